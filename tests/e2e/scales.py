#!/usr/bin/env python3
"""The built program under Xvfb at display scales other than 100 %.

Usage: scales.py PROGRAM SCENARIO [PROBE], where SCENARIO is
  150  at 150 % (QT_SCALE_FACTOR=1.5; for morvane.exe under Wine, which
       scales nothing itself, MORVANE_TEST_DPI=144, the dots per inch the
       Windows program then draws at) the client area is 860 × 633 device
       pixels; a piece dropped with Space lies on the floor in cells of 30
       pixels, 29 of colour and a 1-pixel black outline; the well's frame is a
       line of 1 pixel on both sides; no pixel of the well is a blend;
  bad  below 100 % (0.5), and at scales where the window does not fit the
       screen's work area (1.9 to 1e9 on 1024 × 768), the program says so in
       one line and ends with status 1; at 400 % on a screen it fits it opens
       its window and Esc ends it with status 0;
  nopicture  where the window's picture cannot be made (too little memory),
       one line and status 1;
  dpichange  (morvane.exe) started at 100 %, told by the test helper PROBE
       (probe.exe) that its screen's scale changed to 144 dots per inch, as
       Windows does when the window moves to another screen (WM_DPICHANGED):
       then all of 150's checks hold.

A PROGRAM ending in .exe runs under Wine in a prefix of its own
(MORVANE_WINE_BASE copied).
"""

import json
import math
import os
import re
import resource
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import CAPTION, CLIENT, Failure, Game, Wine, Xserver, check, poll  # noqa: E402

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
    try:
        if probe is not None:
            told = subprocess.run(wine.command(probe, "dpi", str(round(96 * RATIO))),
                                  env=wine.env(x.env), capture_output=True, timeout=60)
            check(told.returncode == 0, f"probe dpi: status {told.returncode}")
        played150(game)
    finally:
        game.close()


def played150(game):
    """The checks at 150 % on a game started (or told) at 150 %: its window
    grows to 860 × 633 and plays there."""
    poll("the window at 150 %", lambda: (lambda s: (s.width, s.height))(game.shot()) == (860, 633))
    poll("a piece of four squares in the well", lambda: len(cells(game.shot())) == 4)
    game.key("space")
    landed = poll("the piece on the floor",
                  lambda: (lambda s: s if any(r == 19 for _, r in cells(s)) else None)(
                      game.shot()))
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
    game.key("Escape")
    poll("the program to end after Esc", game.ended, deadline=5.0)
    check(game.process.returncode == 0, f"Esc ended with status {game.process.returncode}")
    print("150 %: 860 × 633, cells of 30 pixels, 1-pixel lines, 3 colours and the next piece's")


def refused(program, env, what, expected, limit=None):
    """The program under ENV (its data held to LIMIT bytes) ends by itself with
    status 1 and one line on stderr that EXPECTED (a function of it) accepts."""
    def held():
        resource.setrlimit(resource.RLIMIT_DATA, (limit, limit))
    try:
        done = subprocess.run([program], env=env, capture_output=True, timeout=60, cwd="/",
                              preexec_fn=held if limit else None)
    except subprocess.TimeoutExpired:
        raise Failure(f"{what}: still running after 60 s")
    err = done.stderr.decode()
    check(done.returncode == 1 and err.count("\n") == 1 and err.endswith("\n") and expected(err),
          f"{what}: status {done.returncode}, stderr {err!r}")


def bad(x, program):
    # On a screen of 1024 × 768: below 100 %, and where the window cannot fit
    # the screen's work area (which Qt gives in the scale's pixels), from 1.9
    # up to scales whose picture could not be made.
    small = "morvane: the display scale of 50 % is below 100 %, which it cannot draw\n"
    refused(program, dict(x.env, QT_SCALE_FACTOR="0.5"), "at 50 %", lambda err: err == small)
    large = ("morvane: cannot open its window: the display scale of {} % leaves the screen a "
             "work area of {} pixels, smaller than the window's 573 × 422\n")
    for scale, percent, area in [("1.9", "190", "539 × 404"), ("2", "200", "512 × 384"),
                                 ("60", "6000", r"\d+ × \d+"), ("100", "10000", r"\d+ × \d+"),
                                 ("200", "20000", r"\d+ × \d+"), ("1e9", "100000000000", "0 × 0")]:
        pattern = re.escape(large.format(percent, "AREA")).replace("AREA", area)
        refused(program, dict(x.env, QT_SCALE_FACTOR=scale), f"at {scale}",
                lambda err, pattern=pattern: re.fullmatch(pattern, err) is not None)
    # At 400 % on a screen it fits: played, and Esc ends it.
    with Xserver(screen="2400x1800") as big:
        process = subprocess.Popen([program], env=dict(big.env, QT_SCALE_FACTOR="4"))
        try:
            window = poll("the window at 400 %", lambda: big.find(CAPTION))
            check(big.screenshot(window)[:2] == (2292, 1688),
                  f"at 400 % the window is {big.screenshot(window)[:2]}")
            big.xdotool("windowfocus", "--sync", window)
            big.xdotool("key", "Escape")
            poll("the program to end after Esc", lambda: process.poll() is not None, deadline=5.0)
            check(process.returncode == 0, f"at 400 % Esc ended with status {process.returncode}")
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
    print("50 %, and 190 % to 1e9 on 1024 × 768: one line and status 1; "
          "400 % on 2400 × 1800: played, Esc ended with status 0")


def nopicture(x, program):
    # A screen of 24000 × 18000 (Qt's offscreen platform, which draws nowhere)
    # at 4000 %: the window fits, and its picture of 22920 × 16880 pixels
    # (1.4 GiB) cannot be made in the 400 MiB the program is given.
    with tempfile.TemporaryDirectory() as folder:
        config = os.path.join(folder, "screen.json")
        with open(config, "w") as out:
            json.dump({"screens": [{"name": "big", "x": 0, "y": 0, "width": 24000,
                                    "height": 18000, "logicalDpi": 96, "dpr": 1}]}, out)
        env = dict(x.env, QT_QPA_PLATFORM=f"offscreen:configfile={config}", QT_SCALE_FACTOR="40")
        expected = ("morvane: cannot make its window's picture of 22920 × 16880 pixels "
                    "(1475.9 MiB): not enough memory\n")
        refused(program, env, "a picture of 1.4 GiB in 400 MiB", lambda err: err == expected,
                limit=400 << 20)
    print("a picture that cannot be made: one line and status 1")


def main():
    program, scenario = sys.argv[1], sys.argv[2]
    try:
        if program.endswith(".exe"):
            check(scenario in ("150", "dpichange"), f"no scenario {scenario} for morvane.exe")
            with Xserver() as x, Wine() as wine:
                at150(x, program, wine, sys.argv[3] if scenario == "dpichange" else None)
        else:
            with Xserver() as x:
                {"150": at150, "bad": bad, "nopicture": nopicture}[scenario](x, program)
    except Failure as failure:
        print(f"FAILED scales {scenario}: {failure}", file=sys.stderr)
        return 1
    print(f"passed scales {scenario}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
