"""morvane.exe played through the driver (morvane_driver.exe), a Windows
program that presses its keys with SendInput, reads its window's pixels from
the window's own device context and finds its message box by class and title:
nothing of X, so that the same tests run under Wine here and on Windows itself.

Desktop is where the Windows programs run: on Windows, its own desktop; here,
an Xvfb and a Wine prefix of its own (MORVANE_WINE_BASE copied). DrivenGame
has harness.Game's ways (key, hold, release, shot, box, boxes, title, area,
focus, ended, close), so the scenarios of play.py play it as they play the Qt
program. MORVANE_DRIVER_LOG=1 prints what was said to the driver and what it
answered: every key, focus and start; of the polls (window, status, box,
boxes, shot) each answer that differs from the one before, with how many times
that one came; a picture as its size, the squares lit in the well and a digest
of its pixels.
"""

import hashlib
import os
import subprocess
import sys
import threading

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import CAPTION, CLIENT, Failure, Shot, Wine, Xserver, check, poll  # noqa: E402

NATIVE = sys.platform == "win32"
X11DRIVER = r"HKCU\Software\Wine\X11 Driver"


class Desktop:
    """The desktop the Windows programs run on. `screen` is the Xvfb's size
    under Wine; `frames` (under Wine) has Wine draw the windows' frames itself,
    as Windows does, where a window manager would draw them: the close box is
    then on the screen to be clicked. `fonts` (under Wine) is a fontconfig
    file (FONTCONFIG_FILE) that the prefix's programs alone find their fonts
    by: the fonts that the base prefix's registry names from elsewhere are
    struck from it, as though never installed."""

    def __init__(self, screen="1024x768", frames=False, fonts=None):
        self.screen, self.frames, self.fonts = screen, frames, fonts
        self.x = self.wine = None

    def __enter__(self):
        if NATIVE:
            return self
        self.x = Xserver(self.screen).__enter__()
        try:
            self.wine = Wine().__enter__()
            if self.fonts:
                self.x.env = dict(self.x.env, FONTCONFIG_FILE=self.fonts)
                self.forget_fonts()
            if self.frames:
                done = self.run("reg", "add", X11DRIVER, "/v", "Managed", "/d", "N", "/f")
                check(done.returncode == 0, f"reg add Managed: status {done.returncode}")
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def forget_fonts(self):
        # Wine notes each font file it found through fontconfig in the
        # registry (its fonts and its external fonts, by their Z: paths); a
        # font of the system's own folders kept only there is still loaded.
        for name in ("system.reg", "user.reg"):
            path = os.path.join(self.wine.prefix, name)
            with open(path, encoding="utf-8", errors="surrogateescape") as f:
                lines = f.readlines()
            kept = [line for line in lines if not line.startswith('"') or "Z:\\\\usr" not in line]
            with open(path, "w", encoding="utf-8", errors="surrogateescape") as f:
                f.writelines(kept)

    def __exit__(self, *exc):
        if self.wine is not None:
            self.wine.__exit__(*exc)
        if self.x is not None:
            self.x.__exit__(*exc)

    def command(self, program, *arguments):
        return [program, *arguments] if NATIVE else self.wine.command(program, *arguments)

    def env(self, extra=None):
        if NATIVE:
            return dict(os.environ, **(extra or {}))
        return self.wine.env(dict(self.x.env, **(extra or {})))

    def run(self, program, *arguments, env=None, timeout=60):
        # Under Wine from the root, a folder Wine always has (Z:\); on Windows
        # from the test's own, never a folder that an uninstaller removes.
        return subprocess.run(self.command(program, *arguments), env=self.env(env),
                              capture_output=True, timeout=timeout, cwd=None if NATIVE else "/")

    def path(self, program):
        """`program` as Windows names it: under Wine, on the drive Z: that
        is the whole file system."""
        program = os.path.abspath(program)
        return program if NATIVE else "Z:" + program.replace("/", "\\")


class Process:
    """The started program's end as the driver sees it."""

    def __init__(self):
        self.returncode = None
        self.pid = None


class DrivenGame:
    """The program started by the driver on `desktop`, its window found by
    class and caption and brought to the foreground. Where it ends, or its
    window does not come, the test fails at once and nothing is left running."""

    def __init__(self, desktop, driver, program, *arguments, env=None, window_deadline=30.0,
                 size=CLIENT, windows_path=False):
        self.desktop = desktop
        self.log = os.environ.get("MORVANE_DRIVER_LOG") == "1"
        self.last = {}
        self.driver = subprocess.Popen(desktop.command(driver), env=desktop.env(env),
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE)
        # What the program (and the driver) write on their standard error.
        self.errors = []
        self.reading = threading.Thread(target=self.readerrors, daemon=True)
        self.reading.start()
        self.process = Process()
        try:
            started = self.ask("start", program if windows_path else desktop.path(program),
                               *arguments)
            check(started.startswith("started "), f"the driver could not start it: {started}")

            def window():
                found = self.ask("window")
                check(found != "none" or not self.ended(),
                      f"the program ended with status {self.process.returncode} before its "
                      f"window showed, saying {self.errors!r}")
                return found.split()[1:] if found != "none" else None
            self.window, *place = poll("the window titled " + CAPTION, window,
                                       deadline=window_deadline)
            self.origin = (int(place[0]), int(place[1]))
            check(tuple(int(n) for n in place[2:]) == size, f"client area {place[2]}×{place[3]}")
            self.focus(self.window)
        except BaseException:
            self.close()
            raise

    def readerrors(self):
        for line in self.driver.stderr:
            self.errors.append(line.decode(errors="replace").rstrip("\r\n"))

    def ask(self, *words):
        """Says one command to the driver; its answer, and a picture's bytes
        after a "shot" answer."""
        line = "\t".join(words)
        try:
            self.driver.stdin.write((line + "\n").encode())
            self.driver.stdin.flush()
            answer = self.driver.stdout.readline().decode().rstrip("\r\n")
        except OSError as error:
            raise Failure(f"the driver has gone ({error})") from error
        check(answer, f"the driver ended on {line!r} with status {self.driver.poll()}")
        if words[0] != "shot":
            self.note(" ".join(words), answer)
        return answer

    def note(self, command, answer):
        """Logs the exchange where `command`'s answer has changed."""
        if not self.log:
            return
        said, times = self.last.get(command, (None, 0))
        polled = command.split(" ")[0] in ("window", "status", "box", "boxes", "shot")
        if polled and answer == said:
            self.last[command] = (said, times + 1)
            return
        self.last[command] = (answer, 1)
        again = f" (after {times} times {said!r})" if times > 1 else ""
        print(f"driver: {command} -> {answer}{again}", flush=True)

    def key(self, name):
        sent = self.ask("key", name)
        check(sent.startswith("sent "), f"key {name}: {sent}")

    def hold(self, name):
        sent = self.ask("down", name)
        check(sent.startswith("sent "), f"down {name}: {sent}")

    def release(self, name):
        sent = self.ask("up", name)
        check(sent.startswith("sent "), f"up {name}: {sent}")

    def shot(self):
        answer = self.ask("shot")
        _, width, height, length = answer.split()
        data = self.driver.stdout.read(int(length))
        check(len(data) == int(length) and int(length) > 0, f"a picture of {len(data)} bytes")
        shot = Shot((int(width), int(height), data))
        if self.log:
            lit = len(shot.cells()) if (shot.width, shot.height) == CLIENT else "-"
            self.note("shot", f"{width}×{height}, {lit} squares lit in the well, "
                              f"sha1 {hashlib.sha1(data).hexdigest()[:10]}")
        return shot

    def box(self):
        found = self.ask("box")
        return None if found == "none" else found.split()[1]

    def boxes(self):
        return int(self.ask("boxes").split()[1])

    def title(self, window):
        # The driver finds the box by its title alone.
        return "Morvane" if window == self.box() else ""

    def area(self, window):
        found = self.ask("box").split()
        check(found[0] == "box" and found[1] == window, f"the box has gone: {found}")
        left, top, right, bottom = (int(n) for n in found[2:])
        ox, oy = self.origin
        return left - ox, top - oy, right - ox, bottom - oy

    def focus(self, window):
        which = "game" if window == self.window else "box"
        focused = self.ask("focus", which)
        check(focused == "focused 1", f"the {which} could not be brought to the foreground")

    def closebox(self):
        """Clicks the window's close box; False where it shows none."""
        return self.ask("closebox").startswith("clicked ")

    def ended(self):
        if self.process.returncode is not None:
            return True
        answer = self.ask("status").split()
        if answer[0] == "ended" and answer[1] != "none":
            self.process.returncode = int(answer[1])
        return self.process.returncode is not None

    def close(self):
        if self.driver.poll() is None:
            try:
                if self.process.returncode is None:
                    self.ask("kill")
                self.driver.stdin.close()
            except (Failure, OSError):
                pass
            try:
                self.driver.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.driver.kill()
                self.driver.wait()
        if self.log:
            print(f"driver: (its input closed; it ended with status {self.driver.returncode})",
                  flush=True)


# The probe's (morvane_probe.exe) answers on a driven game whose `probe` is set.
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


def programs_in(folder):
    names = {"morvane": "morvane.exe", "driver": "morvane_driver.exe",
             "probe": "morvane_probe.exe", "reader": "morvane_reader.exe",
             "uia": "morvane_uia.exe"}
    return {key: os.path.join(os.path.abspath(folder), name) for key, name in names.items()}
