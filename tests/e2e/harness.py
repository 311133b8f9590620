"""What every end-to-end script shares: an Xvfb of its own, the program in it
with its window found and focused, real keys through xdotool, the window's
pixels read over the X protocol, and polling with a deadline. A Windows
program (morvane.exe) runs under Wine in a prefix of its own (Wine).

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

# The program's fixed values, as display/layout.h (caption, client area,
# Timer1interval) and rules/state.h, rules/start.h (the well) define them.
CAPTION = "モルヴェイン"
CLIENT = (573, 422)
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


def stop(process, grace=5.0):
    """Ends `process`: TERM, then KILL if it has not gone after `grace` seconds."""
    if process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


class Xserver:
    """Xvfb on the first free display, with a runtime folder of its own. It
    never resets: a server resets when its last client leaves (xdotool's
    calls, a probe), and a client that connects while it does so is turned
    away, which a loaded machine makes likely. Its screen is SCREEN pixels
    (width x height)."""

    def __init__(self, screen="1024x768"):
        self.screen = screen

    def __enter__(self):
        self.runtime = tempfile.mkdtemp(prefix="morvane-e2e-")
        os.chmod(self.runtime, 0o700)
        reader, writer = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(writer), "-screen", "0", self.screen + "x24", "-nolisten",
             "tcp", "-noreset"],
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
        stop(self.process)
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


WINE64 = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"


class Wine:
    """A Wine prefix of one test's own: a hard-linked copy of the base prefix
    (MORVANE_WINE_BASE, first started with a display and mapping the score's
    gothic to IPAPGothic) with real copies of its registry files, which Wine
    rewrites. It gets a wineserver of its own, and so a keyboard focus of its
    own: tests in one prefix would take each other's keys."""

    def __init__(self, base=None):
        self.base = base or os.environ.get("MORVANE_WINE_BASE", "")

    def __enter__(self):
        check(os.path.isfile(os.path.join(self.base, "system.reg")),
              f"no Wine prefix at {self.base!r} (MORVANE_WINE_BASE)")
        # Beside the base, on its file system: hard links cannot cross to
        # another (a /tmp of its own, as tmpfs often is).
        self.folder = tempfile.mkdtemp(prefix="morvane-wine-",
                                       dir=os.path.dirname(os.path.abspath(self.base)))
        self.prefix = os.path.join(self.folder, "prefix")
        subprocess.run(["cp", "-al", self.base, self.prefix], check=True)
        for name in ("system.reg", "user.reg", "userdef.reg"):
            copy = os.path.join(self.prefix, name)
            os.unlink(copy)
            shutil.copy2(os.path.join(self.base, name), copy)
        return self

    def __exit__(self, *exc):
        env = self.env(os.environ)
        subprocess.run([WINESERVER, "-k"], env=env, capture_output=True, timeout=30)
        # -k only tells the server to end; until it has, it and its programs
        # may still write into the prefix being removed.
        try:
            subprocess.run([WINESERVER, "-w"], env=env, capture_output=True, timeout=30)
        except subprocess.TimeoutExpired:
            pass
        shutil.rmtree(self.folder, ignore_errors=True)

    def env(self, env):
        # No prompt to install Mono or Gecko, none of Wine's chatter, and
        # nothing of winemenubuilder's (menus, file types) in $HOME.
        return dict(env, WINEPREFIX=self.prefix, WINEDEBUG="-all",
                    WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")

    def command(self, program, *arguments):
        return [WINE64, program, *arguments]


def drop_to_gameover(game, deadline=DEADLINE, wait=poll, each=None):
    """Hard drops until the GAME OVER box opens; returns the box and the
    number of drops. `wait` is the poll to wait with, and `each`, where
    given, is called after each drop that left the game going."""
    for drops in range(1, 201):
        before = game.shot().rgb
        game.key("space")
        # The drop always shows; the box, when the drop ends the game, opens
        # before the well is painted.
        wait("the hard drop to show", lambda: game.box() or game.shot().rgb != before,
             deadline=deadline)
        # The next Space must not reach a box that is about to open: it would
        # press OK. Only ticks change the picture twice more, and none is
        # handled while the box is open.
        seen = [game.shot().rgb]

        def box_or_ticks():
            found = game.box()
            if found:
                return found
            now = game.shot().rgb
            if now != seen[-1]:
                seen.append(now)
            return len(seen) > 2
        wait("the next piece to fall, or the box", box_or_ticks, deadline=deadline)
        box = game.box()
        if box:
            return box, drops
        check(not game.ended(), "the program ended before GAME OVER")
        if each is not None:
            each()
    raise Failure("no GAME OVER after 200 hard drops")


class Game:
    """The program running in the X server, its window found and focused; a
    Windows program under `wine`, a Wine prefix. Where the program ends, or
    its window does not come, the test fails at once and nothing is left
    running."""

    def __init__(self, x, program, *arguments, env=None, window_deadline=DEADLINE, wine=None,
                 size=CLIENT):
        self.x = x
        command = [program, *arguments]
        env = env or x.env
        if wine is not None:
            command, env = wine.command(*command), wine.env(env)
        self.process = subprocess.Popen(command, env=env)
        try:
            def window():
                found = x.find(CAPTION)
                check(found or not self.ended(),
                      f"the program ended with status {self.process.returncode} before its "
                      "window showed")
                return found
            self.window = poll("the window titled " + CAPTION, window, deadline=window_deadline)
            width, height, _ = self.x.screenshot(self.window)
            check((width, height) == size, f"client area {width}×{height}")
            self.focus(self.window)
        except BaseException:
            self.close()
            raise

    def focus(self, window):
        self.x.xdotool("windowfocus", "--sync", window)

    def key(self, name):
        self.x.xdotool("key", name)

    def hold(self, name):
        self.x.xdotool("keydown", name)

    def release(self, name):
        self.x.xdotool("keyup", name)

    def box(self):
        """The message box titled Morvane, or None."""
        return self.x.find("Morvane")

    def boxes(self):
        """How many boxes titled Morvane show: a search can miss the one box
        while windows come and go around it, and never sees two unless a
        second opened."""
        _, found = self.x.run("xdotool", "search", "--onlyvisible", "--name", "^Morvane$")
        return len(found.split())

    def title(self, window):
        _, title = self.x.run("xdotool", "getwindowname", window)
        return title.strip()

    def area(self, window):
        """The rectangle (left, top, right, bottom; right and bottom excluded)
        of `window` in the game's client area."""
        def geometry(of):
            _, out = self.x.run("xdotool", "getwindowgeometry", "--shell", of)
            fields = dict(line.split("=", 1) for line in out.split() if "=" in line)
            return int(fields["X"]), int(fields["Y"]), int(fields["WIDTH"]), int(fields["HEIGHT"])
        bx, by, bw, bh = geometry(window)
        wx, wy, _, _ = geometry(self.window)
        return bx - wx, by - wy, bx - wx + bw, by - wy + bh

    def shot(self):
        return Shot(self.x.screenshot(self.window))

    def ended(self):
        return self.process.poll() is not None

    def close(self):
        if not self.ended():
            self.process.kill()
            self.process.wait()
