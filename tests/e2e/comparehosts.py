#!/usr/bin/env python3
"""Plays the same game in the Qt program and in morvane.exe under Wine, each in
an Xvfb of its own, and compares their windows pixel for pixel outside the
labels' text.

The same game: the game seeds each spawn with the time of day, and libfaketime
(Debian's faketime) holds that time still for both programs, so every piece
comes in as the same kind in the same colour; the same keys then place them in
the same cells. After the last drop the game is paused as the next piece comes
in; the top rows of the well (where that piece is, a tick earlier or later in
one of them) are left out with the two labels' boxes.

Usage: comparehosts.py QT_PROGRAM MORVANE_EXE WINE_PREFIX [PERCENT [FOLDER]]
  WINE_PREFIX  a prefix first started with a display (build-windows/wine-window,
               which the Windows end-to-end tests make); it is copied, never used
  PERCENT      the display scale, 100 (the default) or 150: QT_SCALE_FACTOR for
               Qt, MORVANE_TEST_DPI for the Windows program
  FOLDER       where to write the two pictures, qt.ppm and win32.ppm
Prints the pixels compared, those that differ and where; ends with status 1
where any differs.
"""

import math
import os
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import CELL, ROWS, WELL_LEFT, Failure, Game, Wine, Xserver, check, poll  # noqa: E402

FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
# The pieces' moves before each hard drop.
PLAN = ["Left Left Left Left", "Up Left", "", "Right Right", "Up Right Right Right Right",
        "Left Left Left", "Up Up Right"]
# The labels' boxes in logical pixels (left, top, right, bottom; both included),
# as display/layout.h places them.
LABELS = [(24, 328, 144, 408), (384, 24, 569, 56)]
# The well's top rows, where the piece coming in is.
TOPROWS = 4


def topixels(twips):
    return (2 * twips + 15) // 30


def play(x, program, env, wine, ratio):
    size = (math.ceil(573 * ratio), math.ceil(422 * ratio))
    game = Game(x, program, env=env, wine=wine, size=size, window_deadline=30.0)
    at = lambda logical: math.floor(logical * ratio + 0.5)  # noqa: E731

    def cells():
        shot = game.shot()
        found = set()
        for row in range(ROWS):
            for column in range(10):
                px = at(WELL_LEFT + CELL * column + CELL // 2)
                if sum(shot.pixel(px, at(CELL * row + CELL // 2))) > 150:
                    found.add((column, row))
        return found

    try:
        settled = set()
        for moves in PLAN + [None]:
            # The next piece wholly in the well's top rows, above what lies.
            poll("the next piece", lambda: len({c for c in cells() - settled
                                                if c[1] < TOPROWS}) == 4)
            if moves is None:
                break
            names = moves.split() + ["space"]
            game.x.xdotool("key", "--delay", "40", *names)
            poll("the piece to settle",
                 lambda: len({c for c in cells() if c[1] >= TOPROWS}) > len(settled))
            settled = {c for c in cells() if c[1] >= TOPROWS}
        game.key("p")

        def still():
            first = game.shot().rgb
            time.sleep(0.6)
            return first if game.shot().rgb == first else None
        poll("the paused picture", still)
        shot = game.shot()
        game.key("Escape")
        poll("the program to end", game.ended, deadline=5.0)
        return shot
    finally:
        game.close()


def main():
    qt, exe, base = sys.argv[1:4]
    percent = int(sys.argv[4]) if len(sys.argv) > 4 else 100
    ratio = percent / 100
    with tempfile.TemporaryDirectory() as folder:
        clock = os.path.join(folder, "clock")
        with open(clock, "w") as out:
            out.write("2026-01-01 10:06:33\n")
        # Only the time of day stands still: timers run on the monotonic clock,
        # and files keep their times (Wine compares them).
        faked = dict(LD_PRELOAD=FAKETIME, FAKETIME_DONT_FAKE_MONOTONIC="1", NO_FAKE_STAT="1",
                     FAKETIME_TIMESTAMP_FILE=clock, FAKETIME_NO_CACHE="1", TZ="UTC")
        try:
            with Xserver() as x:
                env = dict(x.env, **faked)
                if percent != 100:
                    env["QT_SCALE_FACTOR"] = str(ratio)
                qtshot = play(x, qt, env, None, ratio)
            with Xserver() as x, Wine(base) as wine:
                env = dict(x.env, **faked)
                if percent != 100:
                    env["MORVANE_TEST_DPI"] = str(round(96 * ratio))
                winshot = play(x, exe, env, wine, ratio)
        except (Failure, subprocess.TimeoutExpired) as failure:
            print(f"FAILED: {failure}", file=sys.stderr)
            return 1

    if len(sys.argv) > 5:
        for name, shot in (("qt", qtshot), ("win32", winshot)):
            with open(os.path.join(sys.argv[5], name + ".ppm"), "wb") as out:
                out.write(b"P6 %d %d 255\n" % (shot.width, shot.height) + shot.rgb)
    check((qtshot.width, qtshot.height) == (winshot.width, winshot.height), "sizes differ")
    at = lambda logical: math.floor(logical * ratio + 0.5)  # noqa: E731
    skipped = [(at(l), at(t), at(r + 1) - 1, at(b + 1) - 1) for l, t, r, b in LABELS]
    skipped.append((at(WELL_LEFT), 0, at(WELL_LEFT + 10 * CELL) - 1, at(TOPROWS * CELL) - 1))
    compared = differ = 0
    box = None
    for y in range(qtshot.height):
        for x in range(qtshot.width):
            if any(l <= x <= r and t <= y <= b for l, t, r, b in skipped):
                continue
            compared += 1
            if qtshot.pixel(x, y) != winshot.pixel(x, y):
                differ += 1
                box = (x, y, x, y) if box is None else (min(box[0], x), min(box[1], y),
                                                         max(box[2], x), max(box[3], y))
    lit = sum(1 for y in range(qtshot.height) for x in range(qtshot.width)
              if qtshot.pixel(x, y) != (0, 0, 0))
    print(f"{percent} %: {qtshot.width} × {qtshot.height}, {compared} pixels compared "
          f"({lit} not black in the Qt picture), {differ} differ" +
          (f", within {box}" if box else ""))
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
