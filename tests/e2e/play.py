#!/usr/bin/env python3
"""Plays the built program in a real X server of its own (Xvfb) with real key
events (xdotool) and reads the well off the window's pixels.

Usage: play.py PROGRAM SCENARIO [ARGUMENT], where SCENARIO is
  play      a piece comes in and falls, Space drops it, P freezes and resumes
            the picture, N empties the well, Esc ends the program;
  gameover  hard drops stack the pieces to the top, "GAME OVER" shows in a
            box titled "Morvane", and Return ends the program;
  close     closing the window, as a window manager does, ends the program;
  destroy   another client destroying the window ends the program as closing
            it does;
  layout L  under the keyboard layout L (ru, gr: no Latin letters), the keys
            at the places of P and N pause and start a new game;
  valgrind S  the program under valgrind with the suppression file S: moves,
            drops, pause, N, hard drops to GAME OVER, Return; it ends with
            status 0 only if valgrind saw no error and no definite leak.

Every wait polls for its condition up to a deadline; nothing relies on a
fixed sleep being long enough.
"""

import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

# The helper is imported from the source tree: leave no byte code there.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "scripts"))
from x11 import X  # noqa: E402

CAPTION = "モルヴェイン"
COLUMNS, ROWS = 10, 20
WELL_LEFT = 167  # pixel of the well's left edge; a cell is 20 pixels
CELL = 20
TICK = 0.25
DEADLINE = 10.0


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def poll(what, condition, deadline=DEADLINE, every=0.02):
    """Calls condition() until it returns something true; returns that."""
    end = time.monotonic() + deadline
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > end:
            raise Failure(f"timed out after {deadline:.0f} s waiting for {what}")
        time.sleep(every)


class Xserver:
    """Xvfb on the first free display, with a runtime folder of its own. It
    never resets: a server resets when its last client leaves (xdotool's
    calls, a probe), and a client that connects while it does so is turned
    away, which a loaded machine makes likely."""

    def __enter__(self):
        self.runtime = tempfile.mkdtemp(prefix="morvane-e2e-")
        os.chmod(self.runtime, 0o700)
        reader, writer = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(writer), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             "-noreset"],
            pass_fds=[writer], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(writer)
        number = b""
        end = time.monotonic() + DEADLINE
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([reader], [], [], max(0.0, end - time.monotonic()))
            check(ready, "Xvfb told no display number")
            chunk = os.read(reader, 16)
            check(chunk, "Xvfb ended before it told its display number")
            number += chunk
        os.close(reader)
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "WAYLAND_DISPLAY")}
        self.env.update(DISPLAY=":" + number.decode().strip(), XDG_RUNTIME_DIR=self.runtime,
                        LC_ALL="C.UTF-8")
        self.pictures = None
        return self

    def __exit__(self, *exc):
        if self.pictures is not None:
            self.pictures.close()
        self.process.terminate()
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.runtime, ignore_errors=True)

    def run(self, *command):
        done = subprocess.run(command, env=self.env, capture_output=True, timeout=30)
        return done.returncode, done.stdout.decode(errors="replace")

    def xdotool(self, *args):
        status, out = self.run("xdotool", *args)
        check(status == 0, f"xdotool {' '.join(args)} failed")
        return out

    def find(self, title):
        """The id of the visible window titled `title`, or None."""
        status, out = self.run("xdotool", "search", "--onlyvisible", "--name", f"^{title}$")
        ids = out.split()
        return ids[0] if status == 0 and ids else None

    def screenshot(self, window):
        """The window's client area as (width, height, RGB bytes)."""
        # Read over the X protocol: ImageMagick's import has been seen to hang
        # on a loaded machine.
        if self.pictures is None:
            self.pictures = X(self.env["DISPLAY"])
        try:
            return self.pictures.picture(int(window))
        except (RuntimeError, OSError) as error:
            raise Failure(f"cannot read the window's picture: {error}") from error


def parse_ppm(data):
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    check(fields[0] == b"P6" and fields[3] == b"255", "not an 8-bit PPM")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:at + 1 + width * height * 3]


class Shot:
    def __init__(self, picture):
        self.width, self.height, self.rgb = picture

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.rgb[at:at + 3])

    def cells(self):
        """The occupied cells of the well as (column, row), read at their centres."""
        found = set()
        for row in range(ROWS):
            for column in range(COLUMNS):
                r, g, b = self.pixel(WELL_LEFT + CELL * column + CELL // 2, CELL * row + CELL // 2)
                if r + g + b > 150:
                    found.add((column, row))
        return frozenset(found)


def shifted(cells, rows):
    return frozenset((c, r + rows) for c, r in cells)


def lowest(cells):
    return max(r for _, r in cells)


class Game:
    """The program running in the X server, its window found and focused."""

    def __init__(self, x, program, *arguments, env=None, window_deadline=DEADLINE):
        self.x = x
        self.process = subprocess.Popen([program, *arguments], env=env or x.env)
        self.window = poll("the window titled " + CAPTION, lambda: x.find(CAPTION),
                           deadline=window_deadline)
        width, height, _ = self.x.screenshot(self.window)
        check((width, height) == (573, 422), f"client area {width}×{height}")
        self.focus(self.window)

    def focus(self, window):
        self.x.xdotool("windowfocus", "--sync", window)

    def key(self, name):
        self.x.xdotool("key", name)

    def shot(self):
        return Shot(self.x.screenshot(self.window))

    def ended(self):
        return self.process.poll() is not None

    def close(self):
        if not self.ended():
            self.process.kill()
            self.process.wait()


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


def gameover(game):
    box = None
    for drops in range(1, 201):
        before = game.shot().rgb
        game.key("space")
        # The drop always shows; the box, when the drop ends the game, opens
        # before the well is painted.
        poll("the hard drop to show", lambda: game.x.find("Morvane") or game.shot().rgb != before)
        box = game.x.find("Morvane")
        if box:
            break
        check(not game.ended(), "the program ended before GAME OVER")
    check(box, "no GAME OVER after 200 hard drops")

    top = game.shot().cells()
    check(any(r == 0 for _, r in top), "GAME OVER before the pieces reached the top row")
    _, title = game.x.run("xdotool", "getwindowname", box)
    check(title.strip() == "Morvane", f"the box is titled {title.strip()!r}")
    check(not game.ended(), "the program ended before the box was dismissed")

    game.focus(box)
    game.key("Return")
    poll("the program to end after Return", game.ended, deadline=5.0)
    check(game.process.returncode == 0, f"ended with status {game.process.returncode}")
    print(f"GAME OVER after {drops} hard drops; Return ended the program with status 0")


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
    box = None
    for drops in range(1, 201):
        before = game.shot().rgb
        game.key("space")
        poll("the hard drop to show, or the box",
             lambda: game.x.find("Morvane") or game.shot().rgb != before, deadline=60.0)
        box = game.x.find("Morvane")
        if box:
            break
        check(not game.ended(), "the program ended before GAME OVER")
    check(box, "no GAME OVER after 200 hard drops")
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


def valgrind_command(program, suppressions):
    """valgrind around the program: every error and every definite leak makes
    its status 99; the two reports of the libraries are suppressed."""
    return ["valgrind", "--error-exitcode=99", "--leak-check=full", "--child-silent-after-fork=yes",
            "--show-leak-kinds=definite", "--errors-for-leak-kinds=definite",
            f"--suppressions={suppressions}", program]


def main():
    program, scenario, arguments = sys.argv[1], sys.argv[2], sys.argv[3:]
    scenarios = {"play": play, "gameover": gameover, "close": close, "destroy": destroy,
                 "layout": layout, "valgrind": valgrind}
    with Xserver() as x:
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
            else:
                game = Game(x, program)
            scenarios[scenario](game, *arguments)
        except Failure as failure:
            print(f"FAILED {scenario}: {failure}", file=sys.stderr)
            return 1
        finally:
            if game:
                game.close()
    print(f"passed {scenario}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
