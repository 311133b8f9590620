"""Plays a short seeded game in the program's window and records it: a few
pieces moved and dropped, one row cleared, the next piece coming. Used by
scripts/screenshot.sh --animation, which starts the program under Xvfb with its
clock read by libfaketime from the file CLOCK: the game seeds each spawn with
the time of day, and this script sets that time before each spawn (the first
before the program starts), so the same pieces come every run.

Usage: animation.py --first CLOCK   sets CLOCK to the first spawn's time
       animation.py DISPLAY WINDOW CLOCK FOLDER
Writes FOLDER/frame-NNN.ppm, one a change of the window, and FOLDER/delays,
the centiseconds each frame stays. Ends with status 1, saying so, where the game
did not go as planned.
"""

import datetime
import os
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x11 import X  # noqa: E402

LEFT, UP, RIGHT, SPACE = 0xFF51, 0xFF52, 0xFF53, 0x20

# The time of day of the first spawn; each later spawn comes a second later.
# From this one the pieces are an L, a bar, an S, a T and an S.
FIRST_SPAWN = datetime.datetime(2026, 1, 1, 10, 6, 33)

# The pieces, in order, and the keys that place each: an L to the
# left wall, a bar laid flat beside it, an S upright, a T flat at the right
# wall; those fill the bottom row, which clears; the S after them is shown
# falling.
PLAN = [
    [LEFT, LEFT, LEFT, LEFT],
    [UP, LEFT],
    [RIGHT],
    [RIGHT, RIGHT, RIGHT, RIGHT],
]
ROWS_CLEARED = 1

# The well's cells in the client area, in pixels: 20 a side from (2500, 0)
# twips (display/layout.h, 15 twips a pixel); a cell's centre tells if it is
# taken.
CELL, WELL_X, COLUMNS, ROWS = 20, 2500 // 15, 10, 20

SHOWN = 0.3       # seconds a new piece falls in sight before it moves
KEY_GAP = 0.09    # seconds between two moves
BEFORE_DROP = 0.1
FALLING = 0.9     # seconds the piece after the plan is shown falling
LAST_HELD = 0.8   # seconds the last frame stays
FRAME = 0.04      # seconds between two looks at the window


def main():
    display, window, clock, folder = sys.argv[1], int(sys.argv[2], 0), sys.argv[3], sys.argv[4]
    x = X(display)
    codes = {sym: x.keycode(sym) for sym in (LEFT, UP, RIGHT, SPACE)}
    frames = []  # (time, width, height, rgb)

    def look():
        picture = x.picture(window)
        if not frames or frames[-1][3] != picture[2]:
            frames.append((time.monotonic(), *picture))
        return picture

    def wait(seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            look()
            time.sleep(min(FRAME, max(0.0, end - time.monotonic())))

    def press(sym):
        x.key(codes[sym], True)
        x.key(codes[sym], False)
        x.sync()

    def until(condition, what):
        end = time.monotonic() + 10
        while not condition(look()):
            if time.monotonic() > end:
                raise SystemExit(f"animation.py: {what} within 10 s")
            time.sleep(0.01)

    # From the first picture of the window, frame and labels drawn.
    until(lambda picture: b"\xff\xff\xff" in picture[2], "no picture of the window")
    del frames[:-1]
    settled = 0
    for n, keys in enumerate(PLAN):
        # The piece is born above the well and falls into sight a tick or two later.
        until(lambda picture: taken_cells(picture) > settled, f"piece {n + 1} did not come")
        wait(SHOWN)
        for sym in keys:
            press(sym)
            wait(KEY_GAP)
        wait(BEFORE_DROP)
        # The drop lands the piece, and the next one is born at once.
        set_clock(clock, n + 1)
        press(SPACE)
        wait(0.05)
        settled = taken_cells(x.picture(window))
    # The next piece is born above the well: what the well shows is the plan's.
    expected = 4 * len(PLAN) - COLUMNS * ROWS_CLEARED
    if settled != expected:
        print(f"animation.py: the seeded game did not go as planned: {settled} cells of the well"
              f" taken after {len(PLAN)} pieces, not {expected}", file=sys.stderr)
        return 1
    wait(FALLING)
    look()

    os.makedirs(folder, exist_ok=True)
    delays = []
    for n, (at, width, height, rgb) in enumerate(frames):
        following = frames[n + 1][0] if n + 1 < len(frames) else at + LAST_HELD
        delays.append(max(2, round((following - at) * 100)))
        with open(os.path.join(folder, f"frame-{n:03d}.ppm"), "wb") as out:
            out.write(b"P6 %d %d 255\n" % (width, height) + rgb)
    with open(os.path.join(folder, "delays"), "w") as out:
        out.write("\n".join(map(str, delays)) + "\n")
    print(f"animation.py: {len(frames)} frames, {sum(delays) / 100:.1f} s")
    return 0


def set_clock(clock, spawn):
    """Sets the clock that libfaketime reads to the time of the spawn SPAWN."""
    at = FIRST_SPAWN + datetime.timedelta(seconds=spawn)
    with open(clock + ".new", "w") as out:
        out.write(at.strftime("%Y-%m-%d %H:%M:%S") + "\n")
    os.replace(clock + ".new", clock)


def taken_cells(picture):
    width, _, rgb = picture
    taken = 0
    for row in range(ROWS):
        for column in range(COLUMNS):
            px = (WELL_X + CELL * column + CELL // 2, CELL * row + CELL // 2)
            at = (px[1] * width + px[0]) * 3
            taken += rgb[at:at + 3] != b"\0\0\0"
    return taken


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--first":
        set_clock(sys.argv[2], 0)
        sys.exit(0)
    sys.exit(main())
