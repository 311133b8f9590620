#!/usr/bin/env python3
"""The built program under Xvfb at display scales other than 100 %.

Usage: scales.py PROGRAM SCENARIO [PROBE], where SCENARIO is
  150  at 150 % (QT_SCALE_FACTOR=1.5; for morvane.exe under Wine, which
       scales nothing itself, MORVANE_TEST_DPI=144, the dots per inch the
       Windows program then draws at) the client area is 860 × 633 device
       pixels; a piece dropped with Space lies on the floor in cells of 30
       pixels, 29 of colour and a 1-pixel black outline; the well's frame is a
       line of 1 pixel on both sides; no pixel of the well is a blend;
  bad  below 100 % (0.5) the program says so in one line and ends with status
       1; at 400 % it opens its window and Esc ends it with status 0;
  dpichange  (morvane.exe) started at 100 %, told by the test helper PROBE
       (probe.exe) that its screen's scale changed to 144 dots per inch, as
       Windows does when the window moves to another screen (WM_DPICHANGED):
       then all of 150's checks hold.

A PROGRAM ending in .exe runs under Wine in a prefix of its own
(MORVANE_WINE_BASE copied).
"""

import math
import os
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import CAPTION, CLIENT, Failure, Game, Shot, Wine, Xserver, check, poll  # noqa: E402

RATIO = 1.5


def at(logical):
    return math.floor(logical * RATIO + 0.5)


def runs(shot, y, x0, x1):
    found = []
    for x in range(x0, x1):
        pixel = shot.pixel(x, y)
        if found and found[-1][2] == pixel:
            found[-1][1] += 1
        else:
            found.append([x, 1, pixel])
    return found


def cells(shot):
    found = set()
    for row in range(20):
        for column in range(10):
            if sum(shot.pixel(at(167 + 20 * column + 10), at(20 * row + 10))) > 150:
                found.add((column, row))
    return found


def at150(x, program, wine=None, probe=None):
    if wine is None:
        env = dict(x.env, QT_SCALE_FACTOR=str(RATIO))
    elif probe is None:
        env = dict(x.env, MORVANE_TEST_DPI=str(round(96 * RATIO)))
    else:
        env = x.env
    game = Game(x, program, env=env, wine=wine, size=(860, 633) if probe is None else CLIENT,
                window_deadline=30.0 if wine else 10.0)
    process, window = game.process, game.window
    if probe is not None:
        told = subprocess.run(wine.command(probe, "dpi", str(round(96 * RATIO))),
                              env=wine.env(x.env), capture_output=True, timeout=60)
        check(told.returncode == 0, f"probe dpi: status {told.returncode}")
        poll("the window at 150 %", lambda: x.screenshot(window)[:2] == (860, 633))
    try:
        poll("a piece of four squares in the well",
             lambda: len(cells(Shot(x.screenshot(window)))) == 4)
        x.xdotool("key", "space")
        landed = poll("the piece on the floor",
                      lambda: (lambda s: s if any(r == 19 for _, r in cells(s)) else None)(
                          Shot(x.screenshot(window))))
        bottom = sorted(c for c, r in cells(landed) if r == 19)
        row = runs(landed, at(390), at(165), at(369))
        colours = {pixel for _, _, pixel in row}
        frame = [run for run in row if run[2] == (255, 255, 255)]
        check([(s, n) for s, n, _ in frame] == [(at(165), 1), (at(368), 1)],
              f"the frame's lines across row 19: {frame}")
        tiles = [run for run in row if run[2] not in ((0, 0, 0), (255, 255, 255))]
        check(len(tiles) == len(bottom) and all(n == 29 for _, n, _ in tiles),
              f"the tiles across row 19 of columns {bottom}: {tiles}")
        check(len(colours) == 3, f"colours across the well: {colours}")
        # The next piece may have come in meanwhile, in a colour of its own.
        colours |= {landed.pixel(at(167 + 20 * c + 10), at(20 * r + 10)) for c, r in cells(landed)}
        for y in range(0, at(402)):
            for s, n, pixel in runs(landed, y, at(165), at(369)):
                check(pixel in colours, f"a blend {pixel} at ({s}, {y})")
        x.xdotool("key", "Escape")
        poll("the program to end after Esc", lambda: process.poll() is not None, deadline=5.0)
        check(process.returncode == 0, f"Esc ended with status {process.returncode}")
    finally:
        game.close()
    print(f"150 %: 860 × 633, cells of 30 pixels, 1-pixel lines, {len(colours)} colours")


def bad(x, program):
    done = subprocess.run([program], env=dict(x.env, QT_SCALE_FACTOR="0.5"), capture_output=True,
                          timeout=60)
    err = done.stderr.decode()
    check(done.returncode == 1, f"at 50 % status {done.returncode}, stderr {err!r}")
    check(err == "morvane: the display scale of 50 % is below 100 %, which it cannot draw\n",
          f"at 50 % stderr {err!r}")
    process = subprocess.Popen([program], env=dict(x.env, QT_SCALE_FACTOR="4"))
    try:
        window = poll("the window at 400 %", lambda: x.find(CAPTION))
        x.xdotool("windowfocus", "--sync", window)
        x.xdotool("key", "Escape")
        poll("the program to end after Esc", lambda: process.poll() is not None, deadline=5.0)
        check(process.returncode == 0, f"at 400 % Esc ended with status {process.returncode}")
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    print("50 %: one line and status 1; 400 %: played, Esc ended with status 0")


def main():
    program, scenario = sys.argv[1], sys.argv[2]
    try:
        if program.endswith(".exe"):
            check(scenario in ("150", "dpichange"), f"no scenario {scenario} for morvane.exe")
            with Xserver() as x, Wine() as wine:
                at150(x, program, wine, sys.argv[3] if scenario == "dpichange" else None)
        else:
            with Xserver() as x:
                {"150": at150, "bad": bad}[scenario](x, program)
    except Failure as failure:
        print(f"FAILED scales {scenario}: {failure}", file=sys.stderr)
        return 1
    print(f"passed scales {scenario}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
