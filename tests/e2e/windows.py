#!/usr/bin/env python3
"""morvane.exe under Wine, in an Xvfb and a Wine prefix of its own (the base
prefix MORVANE_WINE_BASE copied), for what only the Windows program has: its
window's frame and styles as Windows sees them, the input method's key, and
its command line. The play itself is play.py's and scales.py's, run on the
same program.

Usage: windows.py PROGRAM PROBE SCENARIO [ARGUMENT], where PROBE is the test
helper probe.exe and SCENARIO is
  window      the client area is 573 × 422, the frame centred on the work
              area, the caption 「モルヴェイン」 (to Windows and on X), a
              minimize box, no maximize box, no sizing border; the X window
              has an icon and allows neither maximizing nor resizing;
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
              restore (Wine without a window manager keeps the X window
              mapped while minimized: the window's state is read in Wine);
  fallback    where "ＭＳ Ｐゴシック" is not to be had (the prefix's mapping of it
              removed), the help is drawn in the installed gothic it falls back
              to, IPAPGothic here: the same pixels as with the mapping, where a
              face without the kana would show boxes;
  accessible R  as a screen reader reads it through Windows' accessibility
              from another process (R, the helper reader.exe, in the same
              prefix): the client モルヴェイン with its parent, the well, the
              score and the key help with their roles, names and places in
              screen pixels, and a status; while real keys play, a hard drop
              changes the score's name and says the new score, P says ポーズ and
              再開, N 新規ゲーム with the score, three seconds of falling say
              nothing; GAME OVER is a dialog titled Morvane saying it, whose
              Return ends the program with status 0; every event counted;
  accessible.150 R  the tree alone at 150 % (MORVANE_TEST_DPI 144), its
              places in device pixels on the game's grid;
  commandline K  --help (and /?) print the usage with the Windows key names
              of the file K, --version the version, a bad argument one line and
              status 2; without a display the program says in one line that it
              cannot open its window and ends with status 1.

Wine does not notice an X client destroying its window, so play.py's destroy
scenario has no counterpart here. Every wait polls with a deadline.
"""

import math
import os
import re
import shutil
import subprocess
import tempfile
import sys
import threading
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import play  # noqa: E402
import scales  # noqa: E402
from driven import NATIVE, Desktop, DrivenGame  # noqa: E402
from harness import (CAPTION, CLIENT, ROWS, TICK, Failure, Wine, check,  # noqa: E402
                     drop_to_gameover, lowest, poll, shifted, stop)

TRY = "; try 'morvane --help'"


def probe(game, *arguments):
    done = game.desktop.run(game.probe, *arguments)
    check(done.returncode == 0,
          f"probe {' '.join(arguments)}: status {done.returncode}, {done.stderr.decode()!r}")
    return done.stdout.decode()


def facts(game):
    found = {}
    for line in probe(game, "window").splitlines():
        name, _, values = line.strip().partition(" ")
        found[name] = values
    return found


def numbers(text):
    return [int(n) for n in text.split()]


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


SUBSTITUTES = r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes"
# The help's box inside the white frame, in pixels: its five lines of text.
HELP = (24, 328, 145, 409)


def helppixels(programs, mapped, fonts=None, box=None):
    """The pixels of the help's box (or of `box`) once painted."""
    with Desktop(fonts=fonts) as desktop:
        if not mapped:
            done = desktop.run("reg", "delete", SUBSTITUTES, "/v", "ＭＳ Ｐゴシック", "/f")
            check(done.returncode == 0, f"reg delete: status {done.returncode}")
        game = DrivenGame(desktop, programs["driver"], programs["morvane"])
        try:
            left, top, right, bottom = box or HELP

            def pixels():
                shot = game.shot()
                return b"".join(shot.rgb[(y * shot.width + left) * 3:(y * shot.width + right) * 3]
                                for y in range(top, bottom))

            # The white box painted, with text on it, and the same in two
            # pictures running: the first paint is over.
            seen = [b""]

            def text():
                now = pixels()
                white = now.count(b"\xff\xff\xff")
                painted = (3 * white > len(now) // 2 and 3 * white < len(now) if box is None
                           else now.count(b"\0\0\0") < len(now) // 3)
                done = now == seen[0] and painted
                seen[0] = now
                return now if done else None
            return poll("the help's text", text)
        finally:
            game.close()


# A font configuration that knows DejaVu alone, none of whose faces holds a
# kana: a system with no Japanese font at all.
NOJAPANESE = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>{cache}</cachedir></fontconfig>
"""
SCOREBOX = (384, 24, 569, 57)


def nojapanese(programs):
    """With no Japanese font known to the system (a fontconfig of its own that
    holds DejaVu alone, FONTCONFIG_FILE), the help and the score are the same
    pixels as with the gothic installed and mapped: every help line drawn in
    the program's own gothic."""
    folder = tempfile.mkdtemp(prefix="morvane-fonts-")
    try:
        config = os.path.join(folder, "fonts.conf")
        with open(config, "w", encoding="utf-8") as f:
            f.write(NOJAPANESE.format(cache=os.path.join(folder, "cache")))
        listed = subprocess.run(["fc-list", ":lang=ja"], env=dict(os.environ, FONTCONFIG_FILE=config),
                                capture_output=True, text=True, timeout=60)
        check(listed.returncode == 0 and not listed.stdout.strip(),
              f"the font configuration knows Japanese fonts: {listed.stdout!r}")
        for what, box in (("help", None), ("score", SCOREBOX)):
            mapped = helppixels(programs, True, box=box)
            bare = helppixels(programs, True, fonts=config, box=box)
            differ = sum(mapped[i:i + 3] != bare[i:i + 3] for i in range(0, len(mapped), 3))
            check(differ == 0, f"{differ} pixels of the {what} differ with no Japanese font")
            print(f"no Japanese font known: the {what}'s {len(mapped) // 3} pixels as with the "
                  "gothic installed")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def fallback(programs):
    mapped, missing = helppixels(programs, True), helppixels(programs, False)
    differ = sum(mapped[i:i + 3] != missing[i:i + 3] for i in range(0, len(mapped), 3))
    check(differ == 0, f"{differ} pixels of the help differ from those in the mapped gothic")
    print("without ＭＳ Ｐゴシック the help is drawn pixel for pixel as in the gothic it maps to")


class Listener:
    """reader.exe listen, beside the game: the events it hears, as they come."""

    def __init__(self, game, reader):
        self.process = subprocess.Popen(game.desktop.command(reader, "listen"),
                                        env=game.desktop.env(),
                                        stdout=subprocess.PIPE, text=True, encoding="utf-8")
        self.lines = []
        self.reading = threading.Thread(target=self.read, daemon=True)
        self.reading.start()
        poll("the reader to listen", lambda: "listening" in self.lines, deadline=30.0)

    def read(self):
        for line in self.process.stdout:
            self.lines.append(line.rstrip("\n"))

    def events(self, kind=None):
        """The events heard so far, (kind, child, name) each."""
        found = []
        for line in list(self.lines):
            words = line.split(" ", 5)
            if words[0] == "event" and (kind is None or words[1] == kind):
                found.append((words[1], int(words[3]), words[5] if len(words) > 5 else ""))
        return found

    def heard(self, what, kind, child, pattern, after):
        """Waits for an event of `kind` on `child` past the first `after` of
        that kind whose name matches `pattern`; returns that name."""
        def found():
            for got in self.events(kind)[after:]:
                if got[1] == child and re.fullmatch(pattern, got[2]):
                    return got[2]
            return None
        try:
            return poll(what, found, deadline=10.0)
        except Failure as failure:
            raise Failure(f"{failure}; heard {self.events()!r}") from None

    def close(self):
        stop(self.process, grace=10.0)
        self.reading.join(timeout=5)


def readtree(game, reader):
    done = game.desktop.run(reader, "tree")
    out = done.stdout.decode()
    check(done.returncode == 0, f"reader tree: status {done.returncode}, "
          f"{done.stderr.decode()!r}, {out!r}")
    return out


# Each part's pixels in the client area at 100 %, both corners included: the
# well's frame (its top row above the client area), the score, the key help;
# the status shows nothing, an empty place at the score's. The reader writes
# a line break as \n.
BOXES = {1: (165, -1, 368, 402), 2: (384, 24, 568, 56), 3: (24, 328, 144, 408)}
HELPTEXT = "移動:カーソルキー\\n下まで落とす:SPACE\\n新規ゲーム:N\\nポーズ:P\\n終了:ESC"


def checktree(out, origin, ratio):
    """The tree as reader.exe printed it, for the client area at `origin` on
    the screen drawn at `ratio` device pixels a pixel: each place as the game
    snaps it to its grid, clipped to the client area."""
    lines = out.splitlines()
    ox, oy = origin
    width, height = (math.ceil(n * ratio) for n in CLIENT)

    def at(logical):
        return math.floor(logical * ratio + 0.5)

    def place(child):
        if child == 4:
            left, top, _, _ = BOXES[2]
            return at(left), at(top), 0, 0
        left, top, right, bottom = BOXES[child]
        if child == 1:
            # The frame's last pixel reaches a line into the next.
            line = max(1, math.floor(ratio + 1e-9))
            right, bottom = at(right) + line, at(bottom) + line
        else:
            # A label's box is the device pixels its pixels cover.
            right, bottom = at(right + 1), at(bottom + 1)
        left, top = max(at(left), 0), max(at(top), 0)
        right, bottom = min(right, width), min(bottom, height)
        return left, top, right - left, bottom - top
    expected = [
        f"client 0 role client at {ox} {oy} {width} {height}",
        "client 0 name " + CAPTION,
        "parent the game's window",
        "children 4",
    ]
    roles = {1: "graphic", 2: "statictext", 3: "statictext", 4: "statusbar"}
    names = {1: "ウェル", 2: "SCORE : 0", 3: HELPTEXT, 4: ""}
    for child in range(1, 5):
        left, top, w, h = place(child)
        expected.append(f"child {child} role {roles[child]} at {ox + left} {oy + top} {w} {h}")
        expected.append(f"child {child} name {names[child]}".rstrip())
    for line in expected:
        check(line in [got.rstrip() for got in lines], f"no {line!r} in the tree:\n{out}")
    description = next((line for line in lines if line.startswith("child 1 description ")), "")
    check(re.search("[\u3040-\u30ff\u4e00-\u9fff]", description) and "\\n" not in description,
          f"the well's description {description!r} is no line of Japanese")


def accessible(game, reader):
    listener = Listener(game, reader)
    try:
        origin = tuple(numbers(facts(game)["origin"]))
        out = readtree(game, reader)
        checktree(out, origin, 1.0)
        print("the tree:\n" + out.rstrip())
        # UI Automation reads the window through the program's provider: the
        # form's automation id is its own.
        done = game.desktop.run(reader, "uia")
        told = done.stdout.decode()
        check(done.returncode == 0 and f"uia name {CAPTION}" in told.splitlines()
              and "uia automationid Formmain" in told.splitlines(),
              f"reader uia: status {done.returncode}, {told!r}, {done.stderr.decode()!r}")
        print(told.rstrip())
        poll("a piece in the well", lambda: game.shot().cells())

        game.key("space")
        score = listener.heard("the new score said", "liveregion", 4, r"SCORE : [1-9]\d*", 0)
        listener.heard(f"the score renamed {score!r}", "namechange", 2,
                       re.escape(score).replace(" ", " +"), 0)
        for key, said in (("p", "ポーズ"), ("p", "再開"), ("n", "新規ゲーム、SCORE : 0")):
            before = len(listener.events("liveregion"))
            game.key(key)
            listener.heard(said, "liveregion", 4, re.escape(said), before)
        # The score's name changed twice: by the drop, and back to 0 by N.
        listener.heard("the score renamed at N", "namechange", 2, "SCORE :  0", 1)

        # Three seconds of falling: twelve ticks, each changing the picture,
        # and nothing to say.
        heard = listener.events()
        seen = [game.shot().rgb]

        def ticks():
            now = game.shot().rgb
            if now != seen[-1]:
                seen.append(now)
            return len(seen) > 12
        poll("twelve ticks", ticks, deadline=12 * TICK + 5.0)
        check(listener.events() == heard, f"said while falling: {listener.events()[len(heard):]!r}")
        counted = [kind for kind, _, _ in heard]
        check((counted.count("liveregion"), counted.count("namechange")) == (4, 2),
              f"heard {heard!r}: not four messages and two changes of the score")

        box, drops = drop_to_gameover(game)
        done = game.desktop.run(reader, "box")
        told = done.stdout.decode()
        check(done.returncode == 0 and "dialog class #32770 title Morvane" in told
              and "text Static GAME OVER" in told and "text Button OK" in told,
              f"reader box: status {done.returncode}, {told!r}")
        print("the box:\n" + told.rstrip())
        game.focus(box)
        game.key("Return")
        poll("the program to end after Return", game.ended, deadline=10.0)
        check(game.process.returncode == 0, f"ended with status {game.process.returncode}")
        poll("the reader to see the window gone", lambda: "ended" in listener.lines,
             deadline=10.0)
    finally:
        listener.close()
    print("heard:\n" + "\n".join(line for line in listener.lines if line.startswith("event")))
    print(f"{len(listener.events('liveregion'))} messages, "
          f"{len(listener.events('namechange'))} changes of the score, over {drops} drops")


def accessibletree(game, reader):
    origin = tuple(numbers(facts(game)["origin"]))
    out = readtree(game, reader)
    checktree(out, origin, 1.5)
    print("the tree at 150 %:\n" + out.rstrip())
    game.key("Escape")
    poll("the program to end after Esc", game.ended, deadline=5.0)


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


def uia(game, client):
    """What a UI Automation client hears while real keys play: the window's
    element by its caption, the new score after a hard drop, ポーズ, 再開 and
    新規ゲーム with the score of 0 as notifications. Under Wine the client says
    in one line why it is skipped (status 77)."""
    process = subprocess.Popen(game.desktop.command(client, "listen"), env=game.desktop.env(),
                               stdout=subprocess.PIPE, text=True, encoding="utf-8")
    lines = []
    reading = threading.Thread(target=lambda: lines.extend(line.rstrip("\n")
                                                           for line in process.stdout),
                               daemon=True)
    reading.start()
    try:
        poll("the client to listen or to say why not",
             lambda: "listening" in lines or process.poll() is not None, deadline=30.0)
        if process.poll() == SKIPPED:
            reading.join(timeout=5)
            print(lines[-1] if lines else "skipped: the client said nothing")
            return SKIPPED
        check("listening" in lines, f"the client ended with status {process.poll()}: {lines!r}")
        check(f"element {CAPTION}" in lines, f"the window's element: {lines!r}")
        poll("a piece in the well", lambda: game.shot().cells())

        def heard(pattern, after):
            return poll(f"a notification {pattern!r}", lambda: next(
                (line for line in lines[after:]
                 if re.fullmatch("notification " + pattern, line)), None))
        game.key("space")
        heard(r"SCORE : [1-9]\d*", 0)
        for key, said in (("p", "ポーズ"), ("p", "再開"), ("n", "新規ゲーム、SCORE : 0")):
            before = len(lines)
            game.key(key)
            heard(re.escape(said), before)
        game.key("Escape")
        poll("the program to end after Esc", game.ended, deadline=5.0)
        poll("the client to see the window gone", lambda: "ended" in lines, deadline=10.0)
    finally:
        stop(process)
    print("heard through UI Automation:\n" + "\n".join(lines))
    return 0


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
SCENARIOS = [*PLAYED, "scale.150", "scale.dpichange", "fallback", "nojapanese", "accessible",
             "accessible.150", "uia", "commandline"]
SKIPPED = 77


def programs_in(folder):
    names = {"morvane": "morvane.exe", "driver": "morvane_driver.exe",
             "probe": "morvane_probe.exe", "reader": "morvane_reader.exe",
             "uia": "morvane_uia.exe"}
    return {key: os.path.join(folder, name) for key, name in names.items()}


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
    elif scenario == "fallback":
        fallback(programs)
    elif scenario == "nojapanese":
        nojapanese(programs)
    elif scenario == "commandline":
        with Desktop() as desktop:
            version = open(os.path.join(os.path.dirname(programs["morvane"]), "version.txt"),
                           encoding="utf-8").read().strip()
            commandline(desktop, programs["morvane"], keys, version)
        if not NATIVE:
            with Wine() as wine:
                nodisplay(wine, programs["morvane"])
    elif scenario == "uia":
        with Desktop() as desktop:
            game = DrivenGame(desktop, programs["driver"], programs["morvane"])
            try:
                return uia(game, programs["uia"])
            finally:
                game.close()
    elif scenario in ("accessible", "accessible.150"):
        at150 = scenario == "accessible.150"
        with Desktop() as desktop:
            game = DrivenGame(desktop, programs["driver"], programs["morvane"],
                              env={"MORVANE_TEST_DPI": "144"} if at150 else None,
                              size=(860, 633) if at150 else CLIENT)
            game.probe = programs["probe"]
            try:
                (accessibletree if at150 else accessible)(game, programs["reader"])
            finally:
                game.close()
    else:
        raise Failure(f"no scenario {scenario!r}; there are {', '.join(SCENARIOS)}")


def main():
    folder, scenario = sys.argv[1], sys.argv[2]
    keys = open(os.path.join(folder, "keys-windows.txt"), encoding="utf-8").read()
    try:
        if run(programs_in(folder), scenario, keys) == SKIPPED:
            return SKIPPED
    except Failure as failure:
        print(f"FAILED {scenario}: {failure}", file=sys.stderr)
        return 1
    print(f"passed {scenario}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
