#!/usr/bin/env python3
"""Plays the built program in a real X server of its own (Xvfb) with real key
events (xdotool) and reads the well off the window's pixels.

Usage: play.py PROGRAM SCENARIO [ARGUMENT], where SCENARIO is
  play      a piece comes in and falls, Space drops it, P freezes and resumes
            the picture, N empties the well, Esc ends the program;
  gameover  hard drops stack the pieces to the top, "GAME OVER" shows in a
            box titled "Morvane", the box holds the game (for 2 s the well
            stays as it is and no second box comes, as a tick handled behind
            the box would bring), and Return ends the program;
  close     closing the window, as a window manager does, ends the program;
  repeat    Left held down moves the piece again and again (auto-repeat) to
            the well's left wall, where one press moves it one column;
  destroy   another client destroying the window ends the program as closing
            it does;
  layout L  under the keyboard layout L (ru, gr: no Latin letters), the keys
            at the places of P and N pause and start a new game;
  traces    started without a session bus and with an empty home, it plays
            to GAME OVER and leaves no process running and no file in the home;
  posix     started in the POSIX locale, the window is found by its caption
            (WM_NAME, as xdotool search --name reads it), and plays;
  valgrind S  the program under valgrind with the suppression file S: moves,
            drops, pause, N, hard drops to GAME OVER, Return; it ends with
            status 0 only if valgrind saw no error and no definite leak.

A PROGRAM ending in .exe runs under Wine, in a prefix of its own copied from
MORVANE_WINE_BASE.

Every wait polls for its condition up to a deadline; nothing relies on a
fixed sleep being long enough.
"""

import contextlib
import os
import shutil
import signal
import sys
import tempfile
import time

# The harness is imported from the source tree: leave no byte code there.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (CAPTION, DEADLINE, ROWS, TICK, Failure, Game, Wine, X, Xserver,  # noqa: E402
                     check, drop_to_gameover, lowest, poll, shifted)

def piece_in_view(game):
    """Waits for the first piece to be wholly in the well; returns its cells and time."""
    def whole():
        cells = game.shot().cells()
        return cells if len(cells) == 4 else None
    cells = poll("a piece of four squares in the well", whole)
    return cells, time.monotonic()


def pause_resume_new(game, p, n):
    """P freezes the picture, P again lets it move, N while paused empties the
    well. Returns how long the picture was seen frozen."""
    game.key(p)
    frames, start = [], time.monotonic()
    while time.monotonic() - start < 3.0:
        frames.append((time.monotonic(), game.shot().rgb))
    changes = [t for (t, a), (_, b) in zip(frames, frames[1:]) if a != b]
    # At most a tick that came before P was handled, then nothing for seconds.
    check(len(changes) <= 1, f"the picture changed {len(changes)} times while paused")
    frozen_since = changes[-1] if changes else start
    check(frames[-1][0] - frozen_since >= 2.0, "the picture was frozen for less than 2 s")
    frozen = frames[-1][1]

    game.key(p)
    poll("the picture to move after the second P", lambda: game.shot().rgb != frozen)

    # Paused first, so the new game waits and the well stays empty.
    game.key(p)
    game.key(n)
    poll("an empty well after N", lambda: not game.shot().cells())
    return frames[-1][0] - frozen_since


def play(game):
    # A piece comes in around column 4: square 1 of every piece is born there.
    first = poll("a piece coming into the well", lambda: game.shot().cells())
    check({c for c, _ in first} <= {3, 4, 5}, f"piece came in at {sorted(first)}")
    check(lowest(first) <= 2, f"first seen far below the top: {sorted(first)}")

    # It falls a row a tick, keeping its shape.
    cells, since = piece_in_view(game)
    columns = {c for c, _ in cells}
    check(4 in columns and columns <= {3, 4, 5}, f"piece in the well at {sorted(cells)}")
    samples = [(since, cells)]
    while lowest(samples[-1][1]) < 8:
        now, seen = time.monotonic(), game.shot().cells()
        check(len(seen) == 4, f"the falling piece shows {len(seen)} squares")
        rows = lowest(seen) - lowest(cells)
        check(seen == shifted(cells, rows), "the piece changed its shape while falling")
        if seen != samples[-1][1]:
            samples.append((now, seen))
        check(now - since < DEADLINE, "the piece stopped falling")
    for (t0, c0), (t1, c1) in zip(samples, samples[1:]):
        step = lowest(c1) - lowest(c0)
        check(step >= 1, "the piece rose")
        # Screenshots can come late, but the piece can never be faster than a tick.
        check(step <= (t1 - t0) / TICK + 1.5, f"fell {step} rows in {t1 - t0:.2f} s")
    check(any(lowest(c1) - lowest(c0) == 1 for (_, c0), (_, c1) in zip(samples, samples[1:])),
          "never saw a fall of one row")

    # Space drops it straight onto the floor: no row in between is ever seen
    # but those that the ticks since the picture before it can explain.
    seen_at = time.monotonic()
    before = game.shot().cells()
    floor = shifted(before, ROWS - 1 - lowest(before))
    game.key("space")

    def landed():
        seen = game.shot().cells()
        low = frozenset(cell for cell in seen if cell[1] >= 8)
        if low == floor:
            return True
        ticks = int((time.monotonic() - seen_at) / TICK) + 1
        check(any(seen == shifted(before, rows) for rows in range(ticks + 1)),
              "after Space the piece was seen between its place and the floor")
        return False
    poll("the piece on the floor after Space", landed)

    # P freezes the picture while the next piece is in the well.
    poll("the next piece in the well",
         lambda: {cell for cell in game.shot().cells() if cell[1] < 8})
    frozen_for = pause_resume_new(game, "p", "n")

    # Esc ends the program with status 0 at once.
    game.key("Escape")
    pressed = time.monotonic()
    poll("the program to end after Esc", game.ended, deadline=5.0, every=0.005)
    took = time.monotonic() - pressed
    check(game.process.returncode == 0, f"Esc ended with status {game.process.returncode}")
    check(took < 1.0, f"Esc took {took:.2f} s to end the program")
    print(f"fell {lowest(samples[-1][1]) - lowest(samples[0][1])} rows in "
          f"{samples[-1][0] - samples[0][0]:.2f} s over {len(samples)} frames; "
          f"frozen {frozen_for:.1f} s by P; Esc ended it in {took * 1000:.0f} ms")


def gameover(game, inspect=None):
    """`inspect`, where given, is called with the box's window before it is
    dismissed."""
    box, drops = drop_to_gameover(game)

    top = game.shot().cells()
    check(any(r == 0 for _, r in top), "GAME OVER before the pieces reached the top row")
    title = game.title(box)
    check(title == "Morvane", f"the box is titled {title!r}")
    check(not game.ended(), "the program ended before the box was dismissed")
    # The Qt program's box looks up no icon for its OK button: none of Qt's
    # image or icon plugins is loaded for it; and it is set in the labels'
    # gothic, the one font file mapped.
    pid = getattr(game.process, "pid", None)
    if pid is not None and os.readlink(f"/proc/{pid}/exe").endswith("/morvane"):
        with open(f"/proc/{pid}/maps") as maps:
            files = {line.split()[-1] for line in maps if len(line.split()) > 5}
        plugins = {f for f in files if "/imageformats/" in f or "/iconengines/" in f}
        check(not plugins, f"the box loaded {sorted(plugins)}")
        fonts = {f for f in files if f.startswith("/usr/share/fonts/")}
        check(len(fonts) == 1, f"the font files mapped with the box open: {sorted(fonts)}")
    if inspect is not None:
        inspect(box)

    # The box holds the game: once the picture behind it has settled, nothing
    # of the game moves for 2 s. A tick handled behind the box would lock the
    # piece that ended the game once more and open a second box. The box may
    # lie over the window, and its own pixels are no part of the game's.
    left, top, right, bottom = game.area(box)

    def behind():
        shot, rows = game.shot(), []
        for y in range(shot.height):
            row = shot.rgb[y * shot.width * 3:(y + 1) * shot.width * 3]
            if top <= y < bottom:
                row = row[:max(0, left) * 3] + row[max(0, min(shot.width, right)) * 3:]
            rows.append(row)
        return b"".join(rows)

    def settled():
        first = behind()
        return first if behind() == first else None
    held = poll("the picture behind the box to settle", settled)
    watch_end = time.monotonic() + 8 * TICK
    while time.monotonic() < watch_end:
        boxes = game.boxes()
        check(boxes <= 1, f"{boxes} boxes titled Morvane")
        check(behind() == held, "the window changed while the box was open")
        check(not game.ended(), "the program ended before the box was dismissed")

    game.focus(box)
    game.key("Return")
    poll("the program to end after Return", game.ended, deadline=5.0)
    check(game.process.returncode == 0, f"ended with status {game.process.returncode}")
    print(f"GAME OVER after {drops} hard drops; Return ended the program with status 0")


def repeat(game):
    cells, _ = piece_in_view(game)
    start = min(c for c, _ in cells)
    check(start >= 3, f"the piece came in at {sorted(cells)}")
    game.hold("Left")
    try:
        # Each repeat moves it one column; a single press could not reach the wall.
        poll("the held key to move the piece to the left wall",
             lambda: (lambda seen: len(seen) == 4 and min(c for c, _ in seen) == 0)(
                 game.shot().cells()), deadline=6.0)
    finally:
        game.release("Left")
    game.key("Escape")
    poll("the program to end after Esc", game.ended, deadline=5.0)
    check(game.process.returncode == 0, f"Esc ended with status {game.process.returncode}")
    print(f"Left held down moved the piece {start} columns to the wall")


def valgrind(game):
    """The program under valgrind: moves, turns, drops, pause, N, then hard
    drops to GAME OVER and Return. The test reads valgrind's summary."""
    poll("a piece in the well", lambda: game.shot().cells(), deadline=60.0)
    for name in ("Left", "Left", "Right", "Up", "Up", "Down", "Down", "space", "Right", "Up",
                 "space"):
        game.key(name)
    before = game.shot().rgb
    game.key("p")
    game.key("p")
    game.key("n")
    poll("the picture to change after N", lambda: game.shot().rgb != before, deadline=60.0)
    box, drops = drop_to_gameover(game, deadline=60.0)
    game.focus(box)
    game.key("Return")
    poll("the program to end after Return", game.ended, deadline=120.0)
    check(game.process.returncode == 0,
          f"status {game.process.returncode}: valgrind's report is above")
    print(f"GAME OVER after {drops} hard drops; Return ended the program under valgrind with "
          "status 0")


def close(game):
    # What the close button does: the window manager sends WM_DELETE_WINDOW.
    poll("a piece in the well", lambda: game.shot().cells())
    x = X(game.x.env["DISPLAY"])
    x.delete_window(int(game.window))
    x.close()
    poll("the program to end after its window was closed", game.ended, deadline=5.0)
    check(game.process.returncode == 0, f"ended with status {game.process.returncode}")
    print("closing the window ended the program with status 0")


def destroy(game):
    # Another client destroys the window outright (a window manager's kill of
    # a window, xdotool windowclose): no WM_DELETE_WINDOW, the window is gone.
    poll("a piece in the well", lambda: game.shot().cells())
    game.x.xdotool("windowclose", str(game.window))
    poll("the program to end after its window was destroyed", game.ended, deadline=5.0)
    check(game.process.returncode == 0, f"ended with status {game.process.returncode}")
    print("destroying the window ended the program with status 0")


def layout(game, name):
    # The keymap change reaches the game before the keys.
    status, _ = game.x.run("setxkbmap", "-layout", name)
    check(status == 0, f"setxkbmap -layout {name} failed")
    _, query = game.x.run("setxkbmap", "-query")
    check(f"layout:     {name}" in query, f"the layout is not {name}: {query!r}")
    poll("a piece in the well", lambda: game.shot().cells())
    # The physical P and N keys (X key codes 33 and 57), which this layout
    # gives as letters of its own.
    frozen_for = pause_resume_new(game, "33", "57")
    game.key("Escape")
    poll("the program to end after Esc", game.ended, deadline=5.0)
    check(game.process.returncode == 0, f"Esc ended with status {game.process.returncode}")
    print(f"layout {name}: the P key froze the picture {frozen_for:.1f} s, the N key emptied "
          f"the well")


def traces(game, home, marker):
    """Started without a session bus and with a home of its own, the program
    plays to GAME OVER and ends leaving no process and no file behind."""
    gameover(game)
    left = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/environ", "rb") as environ:
                if marker in environ.read().split(b"\0"):
                    with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                        left.append(cmdline.read().replace(b"\0", b" ").decode().strip())
                    # Found, and ended here: a failed run leaves nothing either.
                    os.kill(int(pid), signal.SIGTERM)
        except OSError:
            pass  # gone meanwhile, or another user's
    check(not left, f"processes left running: {left}")
    made = [os.path.relpath(os.path.join(root, name), home)
            for root, dirs, files in os.walk(home) for name in dirs + files]
    check(not made, f"written under $HOME: {made}")
    print("no process left running, nothing written under $HOME")


def posix(game):
    """Started in the POSIX locale, the window was found by its caption in
    WM_NAME, which is what xdotool search --name reads; the game plays."""
    poll("a piece in the well", lambda: game.shot().cells())
    game.key("Escape")
    poll("the program to end after Esc", game.ended, deadline=5.0)
    check(game.process.returncode == 0, f"Esc ended with status {game.process.returncode}")
    print(f"in the POSIX locale the window is found by its name {CAPTION}")


def valgrind_command(program, suppressions):
    """valgrind around the program: every error and every definite leak makes
    its status 99; the two reports of the libraries are suppressed."""
    return ["valgrind", "--error-exitcode=99", "--leak-check=full", "--child-silent-after-fork=yes",
            "--show-leak-kinds=definite", "--errors-for-leak-kinds=definite",
            f"--suppressions={suppressions}", program]


def main():
    program, scenario, arguments = sys.argv[1], sys.argv[2], sys.argv[3:]
    scenarios = {"play": play, "gameover": gameover, "close": close, "destroy": destroy,
                 "layout": layout, "valgrind": valgrind, "repeat": repeat, "traces": traces,
                 "posix": posix}
    wine = Wine() if program.endswith(".exe") else contextlib.nullcontext()
    with Xserver() as x, wine as prefix:
        game = None
        try:
            if scenario == "valgrind":
                # No session bus to reach: without one libdbus would start a
                # dbus-launch, which Debian's minimal set-up lacks, and keep the
                # answer of the failed start.
                env = dict(x.env, DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/bus")
                game = Game(x, *valgrind_command(program, arguments[0]), env=env,
                            window_deadline=120.0)
                arguments = []
            elif scenario == "traces":
                # Every process started from the program's environment carries
                # the marker, also one that leaves the program's process group.
                home = tempfile.mkdtemp(prefix="morvane-home-")
                marker = f"MORVANE_TRACE={os.getpid()}".encode()
                env = {k: v for k, v in x.env.items() if k != "DBUS_SESSION_BUS_ADDRESS"}
                env.update(HOME=home, MORVANE_TRACE=str(os.getpid()))
                game = Game(x, program, env=env)
                arguments = [home, marker]
            elif scenario == "posix":
                game = Game(x, program, env=dict(x.env, LANG="C", LC_ALL="POSIX"))
            else:
                game = Game(x, program, wine=prefix, window_deadline=30.0 if prefix else DEADLINE)
            scenarios[scenario](game, *arguments)
        except Failure as failure:
            print(f"FAILED {scenario}: {failure}", file=sys.stderr)
            return 1
        finally:
            if game:
                game.close()
            if scenario == "traces":
                shutil.rmtree(home, ignore_errors=True)
    print(f"passed {scenario}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
