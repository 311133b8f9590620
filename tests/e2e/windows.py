#!/usr/bin/env python3
"""morvane.exe played through the driver (driven.py: SendInput's keys, the
window's own pixels, the box found by class and title), the same under Wine
(an Xvfb and a prefix of its own, MORVANE_WINE_BASE copied) and on Windows.

Usage: windows.py FOLDER SCENARIO, where FOLDER holds the Windows programs
(morvane.exe, morvane_driver.exe, morvane_probe.exe, morvane_reader.exe,
morvane_uia.exe, keys-windows.txt, version.txt: build-windows/windows-tests/),
and SCENARIO is one of play.py's, played through the driver:
  play, gameover, repeat (a held key repeats at the system's rate), close (the
  caption's close box clicked; under Wine, Wine draws the frame itself);
or one of what only the Windows program has:
  window      the client area is 573 × 422, the frame centred on the work
              area, the caption 「モルヴェイン」, a minimize box, no maximize box,
              no sizing border; under Wine, the X window has an icon and
              allows neither maximizing nor resizing;
  processkey  WM_KEYDOWN with 229, as an input method sends for the space bar,
              drops the piece to the floor;
  altf4       Alt+F4 ends the program with status 0 at once;
  endsession  the end of the session (WM_QUERYENDSESSION, WM_ENDSESSION) ends it
              with status 0 at once;
  box         hard drops to GAME OVER (play.py's gameover, to its end): the box
              is the system's, owned by the game's window, which it disables
              while open, with one button (OK), no icon and the text "GAME OVER";
  move        while the system's own loop moves the window (its system menu's
              Move, by the keyboard), the game goes on ticking; an Esc ends
              the move, not the game, and the ticks go on;
  minimize    the settled blocks show again, unchanged, after minimize and
              restore;
  scale.150   scales.py's 150 % (MORVANE_TEST_DPI 144); scale.dpichange the
              same after the probe tells it of a change to 144 (WM_DPICHANGED);
  commandline  --help (and /?) print the usage with the Windows key names,
              --version the version, a bad argument one line and status 2; under
              Wine, without a display, one line and status 1;
or one of winreader.py's (accessible, accessible.150, uia) or winfallbacks.py's
(nojapanese, fallback, refuse.NAME). windows.py --list prints them all.

Wine does not notice an X client destroying its window, so play.py's destroy
scenario has no counterpart here; the X input path into Wine (xdotool's keys
and auto-repeat, the window manager's close) is play.py's own on morvane.exe.
Every wait polls with a deadline.
"""

import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import play  # noqa: E402
import scales  # noqa: E402
import winfallbacks  # noqa: E402
import winreader  # noqa: E402
from driven import NATIVE, Desktop, DrivenGame, facts, numbers, probe, programs_in  # noqa: E402
from harness import (CAPTION, CLIENT, ROWS, TICK, Failure, Wine, check,  # noqa: E402
                     lowest, poll, shifted)

TRY = "; try 'morvane --help'"


def four_cells(game):
    return poll("a piece of four squares in the well",
                lambda: (lambda cells: cells if len(cells) == 4 else None)(game.shot().cells()))


def window(game):
    got = facts(game)
    check(numbers(got["client"]) == [0, 0, *CLIENT], f"client rectangle {got['client']}")
    left, top, right, bottom = numbers(got["frame"])
    wl, wt, wr, wb = numbers(got["work"])
    # Centred to the pixel: the halves of what is left over differ by one at most.
    check(abs((left - wl) - (wr - right)) <= 1 and abs((top - wt) - (wb - bottom)) <= 1,
          f"frame {got['frame']} not centred on the work area {got['work']}")
    ox, oy = numbers(got["origin"])
    check(left <= ox and ox + CLIENT[0] <= right and top < oy and oy + CLIENT[1] <= bottom,
          f"client at {got['origin']} outside the frame {got['frame']}")
    check(got["caption"] == CAPTION, f"caption {got['caption']!r}")
    check((got["minimizebox"], got["maximizebox"], got["sizable"]) == ("1", "0", "0"),
          f"minimize box {got['minimizebox']}, maximize box {got['maximizebox']}, "
          f"sizing border {got['sizable']}")

    if game.desktop.x is not None:
        functions = told(game)
    game.key("Escape")
    poll("the program to end after Esc", game.ended, deadline=5.0)
    check(game.process.returncode == 0, f"Esc ended with status {game.process.returncode}")
    print(f"client 573 × 422 at {ox}, {oy} in a frame {got['frame']} centred on {got['work']}; "
          "minimize box only" + (f"; window manager functions {functions:#x}"
                                 if game.desktop.x is not None else ""))


def told(game):
    """What a window manager is told under Wine: the title, the icon (the
    program's own, from its resources) and the functions offered."""
    x = game.desktop.x
    window = x.find(CAPTION)
    _, title = x.run("xprop", "-id", window, "-notype", "_NET_WM_NAME")
    check(f'"{CAPTION}"' in title, f"_NET_WM_NAME {title.strip()!r}")
    _, icon = x.run("xprop", "-id", window, "-notype", "_NET_WM_ICON")
    check("Icon (" in icon, "no _NET_WM_ICON")
    _, motif = x.run("xprop", "-id", window, "-notype", "_MOTIF_WM_HINTS")
    fields = [int(v, 0) for v in motif.split("=")[1].split(",")] if "=" in motif else []
    check(len(fields) >= 2 and fields[0] & 1, f"_MOTIF_WM_HINTS {motif.strip()!r}")
    functions = fields[1]
    resize, minimize, maximize, close = 2, 8, 16, 32
    check(functions & minimize and functions & close and not functions & (resize | maximize),
          f"the window manager may {functions:#x} (_MOTIF_WM_HINTS functions)")
    return functions


def processkey(game):
    before = four_cells(game)
    floor = shifted(before, ROWS - 1 - lowest(before))
    sent = time.monotonic()
    probe(game, "key", "229")

    def dropped():
        low = frozenset(cell for cell in game.shot().cells() if cell[1] >= ROWS - 4)
        return low == floor
    poll("the piece on the floor after 229", dropped, deadline=5.0)
    took = time.monotonic() - sent
    # Falling by itself it would take a tick a row.
    rows = ROWS - 1 - lowest(before)
    check(took < (rows - 4) * TICK, f"{took:.2f} s to the floor, as fast as falling {rows} rows")
    game.key("Escape")
    poll("the program to end after Esc", game.ended, deadline=5.0)
    check(game.process.returncode == 0, f"Esc ended with status {game.process.returncode}")
    print(f"229 dropped the piece {rows} rows to the floor in {took:.2f} s")


def ends(game, what, act):
    poll("a piece in the well", lambda: game.shot().cells())
    started = time.monotonic()
    act()
    poll(f"the program to end after {what}", game.ended, deadline=5.0, every=0.005)
    took = time.monotonic() - started
    check(game.process.returncode == 0, f"{what} ended with status {game.process.returncode}")
    check(took < 1.0, f"{what} took {took:.2f} s to end the program")
    print(f"{what} ended the program with status 0 in {took * 1000:.0f} ms")


def altf4(game):
    ends(game, "Alt+F4", lambda: game.key("alt+F4"))


def endsession(game):
    ends(game, "the end of the session", lambda: probe(game, "endsession"))


def box(game):
    def inspect(_):
        got = {}
        for line in probe(game, "box").splitlines():
            name, _, value = line.partition(" ")
            got[name] = value
        check(got.get("buttons") == "1" and got.get("icons") == "0",
              f"the box shows {got.get('buttons')} buttons and {got.get('icons')} icons")
        check(got.get("text") == "GAME OVER", f"the box says {got.get('text')!r}")
        check(got.get("owned") == "1" and got.get("gameenabled") == "0",
              f"the box is owned by the game: {got.get('owned')}, the game enabled: "
              f"{got.get('gameenabled')}")
    play.gameover(game, inspect)


def move(game):
    def ticks(count, what):
        """Waits for `count` changes of the picture: ticks, each moving the
        piece down or bringing the next one."""
        seen = [game.shot().rgb]

        def changed():
            now = game.shot().rgb
            if now != seen[-1]:
                seen.append(now)
            return len(seen) > count
        poll(what, changed, deadline=count * TICK + 3.0)

    four_cells(game)
    probe(game, "move")
    poll("the system's loop to move the window", lambda: facts(game)["moving"] == "1")
    ticks(2, "two ticks during the move")
    check(facts(game)["moving"] == "1", "the move ended by itself")
    # The system's loop reads the window's keys: the Esc ends the move, and
    # the game never sees it.
    probe(game, "key", "27")
    poll("the move to end after Esc", lambda: facts(game)["moving"] == "0")
    check(not game.ended(), "the Esc that ended the move ended the program")
    ticks(2, "two ticks after the move")
    game.focus(game.window)
    game.key("Escape")
    poll("the program to end after Esc", game.ended, deadline=5.0)
    check(game.process.returncode == 0, f"Esc ended with status {game.process.returncode}")
    print("the piece fell on while the window was being moved, and after")


def minimize(game):
    # A piece dropped to the floor: a settled block the game does not redraw
    # by itself.
    before = four_cells(game)
    game.key("space")
    floor = shifted(before, ROWS - 1 - lowest(before))
    poll("the piece on the floor", lambda: floor <= game.shot().cells())
    probe(game, "minimize")
    poll("the window to be minimized", lambda: facts(game)["iconic"] == "1")
    probe(game, "restore")
    poll("the window to be restored", lambda: facts(game)["iconic"] == "0")
    shot = poll("the settled piece after restore",
                lambda: (lambda s: s if floor <= s.cells() else None)(game.shot()))
    low = frozenset(cell for cell in shot.cells() if cell[1] >= ROWS - 4)
    check(low == floor, f"after restore the floor holds {sorted(low)}, not {sorted(floor)}")
    game.focus(game.window)
    game.key("Escape")
    poll("the program to end after Esc", game.ended, deadline=5.0)
    check(game.process.returncode == 0, f"Esc ended with status {game.process.returncode}")
    print("the settled piece showed again after minimize and restore")


def commandline(desktop, program, keys, version):
    def run(arguments, env):
        done = desktop.run(program, *arguments, env=env)
        return done.returncode, done.stdout.decode(), done.stderr.decode()

    usage_end = "\nKeys:\n" + keys
    # (arguments, status, stdout or None, stderr)
    cases = [
        (["--version"], 0, f"morvane {version}\n", ""),
        (["--help"], 0, None, ""),
        (["/?"], 0, None, ""),
        (["--fast"], 2, "", "morvane: unknown option '--fast'" + TRY + "\n"),
        (["-platform", "xcb"], 2, "", "morvane: unknown option '-platform'" + TRY + "\n"),
        (["level9"], 2, "", "morvane: unexpected argument 'level9'" + TRY + "\n"),
    ]
    for arguments, status, out, err in cases:
        got_status, got_out, got_err = run(arguments, None)
        what = " ".join(arguments)
        check(got_status == status, f"{what}: status {got_status}, stderr {got_err!r}")
        check(got_err == err, f"{what}: stderr {got_err!r}")
        if out is None:
            check(got_out.startswith("Usage: morvane [--help] [--version]\n"),
                  f"{what}: {got_out!r}")
            check(got_out.endswith(usage_end), f"{what}: the keys differ from {keys!r}")
        else:
            check(got_out == out, f"{what}: stdout {got_out!r}")
    print("--help, /?, --version and bad arguments answered")

    # A test's scale is taken whole or refused, in a line, before any window.
    refused = "morvane: cannot open its window: MORVANE_TEST_DPI "
    for asked, err in [
            ("150x", refused + "'150x' is not a whole number of dots per inch from 96 to 480\n"),
            ("１４４", refused + "'１４４' is not a whole number of dots per inch from 96 to 480\n"),
            ("95", refused + "'95' is not a whole number of dots per inch from 96 to 480\n"),
            ("1440000000", refused + "is not a whole number of dots per inch from 96 to 480\n"),
            ("480", refused + "480 makes a window of ")]:
        got_status, got_out, got_err = run([], {"MORVANE_TEST_DPI": asked})
        check(got_status == 1 and got_out == "" and got_err.startswith(err)
              and got_err.count("\n") == 1,
              f"MORVANE_TEST_DPI={asked}: status {got_status}, stderr {got_err!r}")
    print("MORVANE_TEST_DPI refused in a line where it is not whole, or too large for the screen")


def nodisplay(wine, program):
    # A prefix of its own: one first started without a display keeps windowed
    # programs from starting later.
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    done = subprocess.run(wine.command(program), env=wine.env(env), capture_output=True,
                          timeout=60, cwd="/")
    err = done.stderr.decode()
    check(done.returncode == 1, f"without a display status {done.returncode}, stderr {err!r}")
    check(err.startswith("morvane: cannot open its window") and err.count("\n") == 1
          and err.endswith("\n"), f"without a display stderr {err!r}")
    print(f"without a display: {err.strip()!r}, status 1")


def closebox(game):
    poll("a piece in the well", lambda: game.shot().cells())
    check(game.closebox(), "no close box on the window's caption")
    poll("the program to end after its close box", game.ended, deadline=5.0)
    check(game.process.returncode == 0, f"the close box ended it with status "
          f"{game.process.returncode}")
    print("the close box ended the program with status 0")


def scaled(programs, scenario):
    """150: started at 150 % (MORVANE_TEST_DPI 144); dpichange: started at 100 %
    and told by the probe that its screen's scale changed to 144."""
    with Desktop() as desktop:
        told = scenario == "scale.dpichange"
        game = DrivenGame(desktop, programs["driver"], programs["morvane"],
                          env=None if told else {"MORVANE_TEST_DPI": "144"},
                          size=CLIENT if told else (860, 633))
        try:
            if told:
                game.probe = programs["probe"]
                probe(game, "dpi", "144")
            scales.played150(game)
        finally:
            game.close()


# Each scenario with a driven game at 100 %: what it calls, and whether Wine
# must draw the frame (the close box) itself.
PLAYED = {
    "play": (play.play, False), "gameover": (play.gameover, False),
    "repeat": (play.repeat, False), "close": (closebox, True), "altf4": (altf4, False),
    "window": (window, False), "processkey": (processkey, False), "minimize": (minimize, False),
    "box": (box, False), "endsession": (endsession, False), "move": (move, False),
}
SCENARIOS = [*PLAYED, "scale.150", "scale.dpichange", "commandline", *winreader.SCENARIOS,
             *winfallbacks.SCENARIOS]


def run(programs, scenario, keys):
    if scenario in PLAYED:
        act, frames = PLAYED[scenario]
        with Desktop(frames=frames) as desktop:
            game = DrivenGame(desktop, programs["driver"], programs["morvane"])
            game.probe = programs["probe"]
            try:
                act(game)
            finally:
                game.close()
    elif scenario.startswith("scale."):
        scaled(programs, scenario)
    elif scenario == "commandline":
        with Desktop() as desktop:
            version = open(os.path.join(os.path.dirname(programs["morvane"]), "version.txt"),
                           encoding="utf-8").read().strip()
            commandline(desktop, programs["morvane"], keys, version)
        if not NATIVE:
            with Wine() as wine:
                nodisplay(wine, programs["morvane"])
    elif scenario in winreader.SCENARIOS:
        return winreader.run(programs, scenario)
    elif scenario in winfallbacks.SCENARIOS:
        return winfallbacks.run(programs, scenario)
    else:
        raise Failure(f"no scenario {scenario!r}; there are {', '.join(SCENARIOS)}")


def main():
    if sys.argv[1:] == ["--list"]:
        print("\n".join(SCENARIOS))
        return 0
    folder, scenario = sys.argv[1], sys.argv[2]
    keys = open(os.path.join(folder, "keys-windows.txt"), encoding="utf-8").read()
    try:
        if run(programs_in(folder), scenario, keys) == winreader.SKIPPED:
            return winreader.SKIPPED
    except Failure as failure:
        print(f"FAILED {scenario}: {failure}", file=sys.stderr)
        return 1
    print(f"passed {scenario}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
