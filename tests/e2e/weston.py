#!/usr/bin/env python3
"""The built program natively on Wayland under weston, which draws no title
bars of its own: Qt draws the window's, buttons and all. weston runs with its
X11 back end in an Xvfb of its own, so a real pointer (xdotool) clicks inside
its window and real keys reach its shortcuts.

Usage: weston.py PROGRAM SCENARIO, where SCENARIO is
  maximize  a click where the title bar's maximize button sits, and weston's
            own maximize shortcut (Super+Shift+M) twice, leave the window at
            573 × 422 in its place, and the game goes on: Space lands the
            piece after each; soft drops then end the game, the GAME OVER box
            answers Super+Shift+M the same way, and Return ends the program
            with status 0.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (CELL, CLIENT, COLUMNS, ROWS, WELL_LEFT, Failure, Xserver,  # noqa: E402
                     check, lowest, poll, shifted, stop)

OUTPUT = (960, 720)
# Qt's title bar on Wayland: 30 pixels tall above the client area; the
# middle of its maximize button (the second from the right, 18 pixels wide)
# 32 pixels left of the client area's right edge.
TITLE = 30
MAXIMIZE_FROM_RIGHT = 32


class Weston:
    """weston on its X11 back end, in the top left corner of the Xvfb's
    screen, short of its right and bottom edges."""

    def __init__(self, x):
        self.x = x

    def __enter__(self):
        self.home = tempfile.mkdtemp(prefix="morvane-weston-")
        self.log = open(os.path.join(self.home, "weston.log"), "w")
        # The runtime folder of the Xvfb serves weston's socket. No panel:
        # nothing a stray click can launch, and none of its black. No idle
        # time: nothing blanks the screen mid-test.
        os.makedirs(os.path.join(self.home, ".config"))
        with open(os.path.join(self.home, ".config", "weston.ini"), "w") as ini:
            ini.write("[shell]\npanel-position=none\n")
        self.env = dict(self.x.env, HOME=self.home)
        self.socket = "morvane-weston"
        self.process = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", f"--socket={self.socket}",
             f"--width={OUTPUT[0]}", f"--height={OUTPUT[1]}", "--idle-time=0"],
            env=self.env, stdout=self.log, stderr=subprocess.STDOUT)

        def ready():
            if self.process.poll() is not None:
                raise Failure(f"weston ended with status {self.process.returncode}")
            if not os.path.exists(os.path.join(self.x.runtime, self.socket)):
                return None
            status, out = self.x.run("xdotool", "search", "--class", "^Weston Compositor$")
            return out.split()[0] if status == 0 and out.split() else None
        try:
            self.window = poll("weston's socket and window", ready)
        except Failure:
            self.__exit__(Failure, None, None)
            raise
        self.env.update(WAYLAND_DISPLAY=self.socket)
        return self

    def __exit__(self, *exc):
        stop(self.process)
        self.log.close()
        if exc[0] is not None:
            with open(os.path.join(self.home, "weston.log")) as log:
                sys.stderr.write(log.read()[-3000:])
        shutil.rmtree(self.home, ignore_errors=True)

    def picture(self):
        return self.x.screenshot(self.window)


def client_box(picture):
    """(left, top, right, bottom) of the game's client area on weston's screen:
    the rows with a long run of black, which neither weston's background nor
    its panel nor the pointer has."""
    width, height, rgb = picture
    black = b"\0\0\0"
    left = top = right = bottom = None
    for y in range(height):
        row = rgb[y * width * 3:(y + 1) * width * 3]
        xs = [i // 3 for i in range(0, len(row), 3) if row[i:i + 3] == black]
        if len(xs) < 100:
            continue
        top = y if top is None else top
        bottom = y
        left = xs[0] if left is None else min(left, xs[0])
        right = xs[-1] if right is None else max(right, xs[-1])
    return None if top is None else (left, top, right, bottom)


def cells(picture, box):
    width, _, rgb = picture
    found = set()
    for row in range(ROWS):
        for column in range(COLUMNS):
            at = ((box[1] + CELL * row + CELL // 2) * width + box[0] + WELL_LEFT +
                  CELL * column + CELL // 2) * 3
            if sum(rgb[at:at + 3]) > 150:
                found.add((column, row))
    return frozenset(found)


class Game:
    def __init__(self, weston, program):
        self.weston = weston
        env = {k: v for k, v in weston.env.items() if k != "DISPLAY"}
        # libwayland's log of the program's requests and events tells what the
        # compositor asked and how the program answered.
        env["WAYLAND_DEBUG"] = "client"
        self.process = subprocess.Popen([program], env=env, stderr=subprocess.PIPE)
        self.lines = []
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()
        # Found at its size, and in the same place on two pictures in a row:
        # weston has ended its animation of the window's coming.
        seen = []

        def settled():
            seen.append(self.whole())
            return seen[-1] if seen[-1] and seen[-2:-1] == seen[-1:] else None
        self.box = poll("the window in weston, settled", settled)
        self.below = frozenset()  # the squares at rest

    def read(self):
        for line in self.process.stderr:
            self.lines.append(line.decode(errors="replace"))

    def requests(self, name):
        """How many times the program has sent the xdg_toplevel request `name`."""
        return sum(1 for line in list(self.lines)
                   if re.search(rf"-> xdg_toplevel@\d+\.{name}\(", line))

    def titled(self, title):
        """Whether the program has given a window the title `title`."""
        return any(f'set_title("{title}")' in line for line in list(self.lines))

    def configured(self, title):
        """Whether a window titled `title` has taken its first configure."""
        lines = list(self.lines)
        at = next((i for i, line in enumerate(lines) if f'set_title("{title}")' in line), None)
        return at is not None and any(re.search(r"-> xdg_surface@\d+\.ack_configure\(", line)
                                      for line in lines[at:])

    def whole(self):
        """The client area's box once it shows whole at 573 × 422."""
        self.alive()
        box = client_box(self.weston.picture())
        size = box and (box[2] - box[0] + 1, box[3] - box[1] + 1)
        return box if size == CLIENT else None

    def alive(self):
        if self.process.poll() is not None:
            self.reader.join(timeout=5)
            last = [line.strip() for line in self.lines if not line.startswith("[")][-3:]
            raise Failure(f"the program ended with status {self.process.returncode}: {last}")

    def cells(self):
        return cells(self.weston.picture(), self.box)

    def key(self, *names):
        self.weston.x.xdotool("key", *names)

    def backinplace(self, times):
        """Waits for the program to take the normal state that its `times`th
        request asked for (a configure acknowledged after the request), and
        then for the client area to show in its place again."""
        def taken():
            self.alive()
            asked = [i for i, line in enumerate(list(self.lines))
                     if re.search(r"-> xdg_toplevel@\d+\.unset_fullscreen\(", line)]
            return len(asked) >= times and any(
                re.search(r"-> xdg_surface@\d+\.ack_configure\(", line)
                for line in list(self.lines)[asked[times - 1]:])
        poll(f"the program to take its normal state ({times})", taken)
        poll("the client area back in its place", lambda: self.whole() == self.box)

    def lands(self, when):
        """Space lands the falling piece on the floor or the stack: the game
        still plays, each frame committed after the window system's request
        was answered, and the client area is where it was, at its size."""
        def falling():
            moving = self.cells() - self.below
            return len(moving) == 4 and moving
        piece = poll(f"a falling piece {when}", falling)
        self.key("space")

        def rested():
            self.alive()
            now = self.cells()
            for rows in range(ROWS):
                moved = shifted(piece, rows)
                if lowest(moved) >= ROWS:
                    return False
                below = shifted(moved, 1)
                if moved & self.below:
                    return False
                if moved <= now and (lowest(moved) == ROWS - 1 or below & self.below):
                    self.below |= moved
                    return True
            return False
        try:
            poll(f"the piece at rest after Space {when}", rested)
        except Failure as failure:
            raise Failure(f"{failure}; the client area is at {self.whole()}, was at {self.box}; "
                          f"the well shows {sorted(self.cells())}, the piece was "
                          f"{sorted(piece)}") from None
        box = self.whole()
        check(box == self.box, f"{when} the client area moved or changed size: {box} "
                               f"after {self.box}")

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def maximize(game):
    x = game.weston.x
    left, top, right, _ = game.box
    # The pointer comes into weston's window from outside it, so that weston
    # hears where it is; the click is the one that asks for the maximized
    # state, tried again should weston not have taken the pointer's place.
    button = (right - MAXIMIZE_FROM_RIGHT, top - TITLE // 2)
    for tries in range(1, 4):
        x.xdotool("mousemove", "--sync", str(OUTPUT[0] + 10), str(OUTPUT[1] + 10))
        x.xdotool("mousemove", "--sync", *map(str, button))
        x.xdotool("click", "1")
        try:
            poll("the click to ask for the maximized state",
                 lambda: game.alive() or game.requests("set_maximized"), deadline=3.0)
            break
        except Failure:
            if tries == 3:
                raise
    # Each maximized state is answered with full screen, then the normal one;
    # while full screen, weston shows the client area centred, and the well is
    # read once it is back in its place.
    poll("the program to answer with full screen", lambda: game.requests("set_fullscreen") == 1)
    game.backinplace(1)
    game.lands("after a click on the maximize button")
    for time in (2, 3):
        game.key("super+shift+m")
        poll(f"the program to answer Super+Shift+M with full screen ({time})",
             lambda: game.alive() or game.requests("set_fullscreen") == time)
        game.backinplace(time)
        game.lands(f"after Super+Shift+M ({time - 1})")
    check(game.requests("unset_fullscreen") == 3,
          f"{game.requests('unset_fullscreen')} requests for the normal state, not 3")

    # The GAME OVER box, which has Qt's title bar too, keeps its size the same
    # way. Soft drops until it opens: Down, unlike Space, does nothing to the
    # box when it opens between two keys.
    presses = 0
    while not game.titled("Morvane"):
        check(presses < 2000, f"no GAME OVER after {presses} presses of Down")
        game.alive()
        game.key(*["Down"] * 20)
        presses += 20
    # weston gives the new box the keyboard, and so the shortcut.
    poll("the box on the screen", lambda: game.alive() or game.configured("Morvane"))
    game.key("super+shift+m")
    poll("the box to answer Super+Shift+M with full screen",
         lambda: game.alive() or game.requests("set_fullscreen") == 4)
    poll("the box to ask for its normal state again",
         lambda: game.alive() or game.requests("unset_fullscreen") == 4)
    game.key("Return")
    poll("the program to end after Return", lambda: game.process.poll() is not None,
         deadline=5.0)
    check(game.process.returncode == 0, f"Return ended with status {game.process.returncode}")
    print(f"under weston: the client area stayed 573 × 422 at ({left}, {top}) after the "
          f"maximize button ({tries} clicks) and Super+Shift+M twice, each maximized state "
          f"answered through full screen; GAME OVER after {presses} presses of Down, the box "
          "answered Super+Shift+M the same way, Return ended with status 0")


def main():
    program, scenario = os.path.abspath(sys.argv[1]), sys.argv[2]
    scenarios = {"maximize": maximize}
    try:
        with Xserver() as x, Weston(x) as weston:
            game = Game(weston, program)
            try:
                scenarios[scenario](game)
            except Failure:
                told = [line.strip() for line in list(game.lines) if "xdg_" in line][-25:]
                print("the program's last xdg-shell messages:\n  " + "\n  ".join(told),
                      file=sys.stderr)
                raise
            finally:
                game.close()
    except Failure as failure:
        print(f"FAILED weston {scenario}: {failure}", file=sys.stderr)
        return 1
    print(f"passed weston {scenario}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
