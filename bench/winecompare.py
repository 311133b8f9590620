#!/usr/bin/env python3
"""Holds morvane.exe against the Windows floor, a bare Win32 window doing the
game's shape of work (bench/floor/win32.cpp), both under Wine, side by side
under one Xvfb of its own: the game on screen 0, the floor on screen 1. The
counterpart of bench/compare.py, whose rounds and figures it takes over; never
run by the tests.

Each program runs in a Wine folder of its own (a hard-linked copy of one made
under this Xvfb, so that both start alike and neither steals the other's
keyboard focus), whose wineserver is started beforehand and kept, so that
exec → first paint is the program's start and not Wine's. Where Windows does
a program's window work in its kernel, Wine does part of it in the
wineserver, which here serves that one program: the CPU figures are the
program's and its wineserver's together; wake-ups and memory are the
program's alone.

Usage: bench/winecompare.py [--rounds N] [--seconds S] [--falling S] [--keys K]
                            [--game PROGRAM] [--floor PROGRAM]
(defaults: the release build of scripts/package.sh windows,
build-windows-package/morvane.exe and, built there with
cmake --build build-windows-package --target morvane_floor,
build-windows-package/bench/floor/morvane_floor.exe)
"""

import os
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import compare  # noqa: E402

ROOT = os.path.join(HERE, "..")
BUILD = os.path.join(ROOT, "build-windows-package")
WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
GOTHIC = ("HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes",
          "ＭＳ Ｐゴシック", "IPAPGothic")


def wineenv(env, prefix):
    env = dict(env, WINEPREFIX=prefix, WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
    return env


def makebase(server, base):
    """A Wine folder first started on this server's display (one first started
    without a display hangs windowed programs later), the gothic mapped to
    the IPA font as on a Japanese Windows."""
    if os.path.exists(os.path.join(base, "system.reg")):
        return
    shutil.rmtree(base, ignore_errors=True)
    env = wineenv(server.env(0), base)
    subprocess.run([WINE, "wineboot", "-i"], env=env, check=True, capture_output=True)
    key, name, value = GOTHIC
    subprocess.run([WINE, "reg", "add", key, "/v", name, "/d", value, "/f"], env=env, check=True,
                   capture_output=True)
    subprocess.run([WINESERVER, "-w"], env=env, check=True)


def copyprefix(base, prefix):
    shutil.rmtree(prefix, ignore_errors=True)
    subprocess.run(["cp", "-al", base, prefix], check=True)
    for name in ("system.reg", "user.reg", "userdef.reg"):
        os.unlink(os.path.join(prefix, name))
        shutil.copy(os.path.join(base, name), os.path.join(prefix, name))


def serverpid(prefix):
    """The wineserver of a Wine folder: the process working in its server
    folder, which Wine names for the folder's device and inode (under the
    runtime or the temporary folder)."""
    info = os.stat(prefix)
    folder = f"/server-{info.st_dev:x}-{info.st_ino:x}"
    # A server just started may not have moved to its folder yet.
    end = time.monotonic() + 10
    while time.monotonic() < end:
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                if os.readlink(f"/proc/{pid}/cwd").endswith(folder):
                    with open(f"/proc/{pid}/comm") as f:
                        if f.read().startswith("wineserver"):
                            return int(pid)
            except OSError:
                pass
        time.sleep(0.1)
    raise SystemExit(f"no wineserver for {prefix}")


class WineProgram(compare.Program):
    """One Windows program under Wine on one screen, in its Wine folder."""

    places = {}  # where each program's client area shows, found at its first start

    def __init__(self, name, path, server, screen, prefix):
        super().__init__(name, path, server, screen)
        self.command = [WINE, path]
        self.env = wineenv(self.env, prefix)
        self.prefix = prefix
        self.server = serverpid(prefix)
        self.screen = screen
        if name in self.places:
            self.left, self.top = self.places[name]

    def servercpu(self):
        return compare.cpu(self.server)

    def cpu(self):
        return compare.cpu(self.process.pid) + self.servercpu() - self.server0

    def start(self, deadline=20):
        self.server0 = self.servercpu()
        if self.name not in self.places:
            self.find(deadline)
        super().start(deadline)

    def find(self, deadline):
        """Starts the program once to learn where Wine puts its client area
        (no window manager: the X window is the client area alone)."""
        process = subprocess.Popen(self.command, env=self.env, stdout=subprocess.DEVNULL)
        try:
            found = subprocess.run(
                ["xdotool", "search", "--sync", "--screen", str(self.screen), "--name",
                 "モルヴェイン"],  # the caption, as display/layout.h has it
                env=self.env, capture_output=True, text=True,
                timeout=deadline).stdout.split()
            end = time.monotonic() + deadline
            while True:
                for window in found:
                    shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                                           env=self.env, capture_output=True, text=True).stdout
                    geometry = dict(line.split("=", 1) for line in shell.split())
                    if (int(geometry["WIDTH"]), int(geometry["HEIGHT"])) == compare.CLIENT:
                        self.places[self.name] = (int(geometry["X"]), int(geometry["Y"]))
                        self.left, self.top = self.places[self.name]
                        return
                if time.monotonic() > end:
                    raise SystemExit(f"{self.name}: no window of {compare.CLIENT} found")
                time.sleep(0.1)
        finally:
            process.kill()
            process.wait()
            self.waitblack(deadline)

    def waitblack(self, deadline):
        end = time.monotonic() + deadline
        while any(b != 0 for b in self.grab(compare.LABEL2)[0::4]):
            if time.monotonic() > end:
                raise SystemExit(f"{self.name}: its window stays after the end")
            time.sleep(0.05)


FIGURES = [(key, label.replace("CPU", "CPU with the wineserver"), unit)
           if key in ("startcpu", "falling", "idle") else (key, label, unit)
           for key, label, unit in compare.FIGURES]


def main():
    args = compare.arguments(__doc__.split("\n\n")[0], os.path.join(BUILD, "morvane.exe"),
                             os.path.join(BUILD, "bench", "floor",
                                          "morvane_floor.exe")).parse_args()
    for path in (args.game, args.floor):
        if not os.path.isfile(path):
            raise SystemExit(f"no {path}: see the usage in {__file__}")
    work = os.path.join(os.path.dirname(os.path.abspath(args.game)), "bench-wine")
    os.makedirs(work, exist_ok=True)
    base = os.path.join(work, "base")
    prefixes = {name: os.path.join(work, name) for name in ("game", "floor")}
    with compare.Xvfb() as server:
        makebase(server, base)
        servers = []
        try:
            for name, prefix in prefixes.items():
                copyprefix(base, prefix)
                env = wineenv(server.env(0), prefix)
                subprocess.run([WINESERVER, "-p"], env=env, check=True)
                servers.append(env)

            def make(name, path, server_, screen):
                return WineProgram(name, path, server_, screen, prefixes[name])

            results = compare.measure(args, server, make)
        finally:
            for env in servers:
                subprocess.run([WINESERVER, "-k"], env=env)
    compare.report(args, results, FIGURES)


if __name__ == "__main__":
    main()
