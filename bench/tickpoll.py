#!/usr/bin/env python3
"""Measures the tick period of the program as a player sees it, in the X server
of $DISPLAY: reads the well off the screen as fast as it can and takes the time
of every change. A falling piece changes the well once a tick; the gap between
two changes one tick apart is one tick period. When the heap is high the game
is started anew with N, and the gaps around the key are left out. Prints the
gaps' minimum, median, p90 and p99 deviation from 250 ms.

Usage: tickpoll.py PROGRAM SECONDS
"""

import gc
import os
import statistics
import subprocess
import sys
import time

# The helper is imported from the source tree: leave no byte code there.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
from x11 import X  # noqa: E402

# The client area and Timer1interval as display/layout.h has them.
CLIENT = (573, 422)
# Columns 3 to 6 of the well (left, top, width, height in the client area):
# every piece falls there when no key moves it. Fewer bytes, faster polls.
WELL = (167 + 60, 0, 80, 400)
TICK = 0.250


def main():
    program, seconds = sys.argv[1], float(sys.argv[2])
    x = X(os.environ["DISPLAY"])
    left = (x.width - CLIENT[0]) // 2 + WELL[0]
    top = (x.height - CLIENT[1]) // 2 + WELL[1]
    game = subprocess.Popen([program])
    try:
        window = ""
        end = time.monotonic() + 20
        while not window:
            if time.monotonic() > end:
                raise SystemExit("no window within 20 s")
            window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^モルヴェイン$"],
                                    capture_output=True, text=True).stdout.split("\n")[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
        changes, keys = [], []
        # A collection in the middle of the loop would be seen as a late tick.
        gc.disable()
        last = x.area(left, top, WELL[2], WELL[3])
        start = time.monotonic()
        next_n = start + 12.0
        while time.monotonic() - start < seconds:
            now_picture = x.area(left, top, WELL[2], WELL[3])
            now = time.monotonic()
            if now_picture != last:
                changes.append(now)
                last = now_picture
            if now > next_n:
                # A few pieces heap up in 12 s; a new game keeps it from ending.
                keys.append(time.monotonic())
                subprocess.run(["xdotool", "key", "n"], check=True)
                next_n = time.monotonic() + 12.0
            if game.poll() is not None:
                raise SystemExit(f"the program ended with status {game.returncode}")
    finally:
        game.kill()
        game.wait()
    gaps = []
    for a, b in zip(changes, changes[1:]):
        if round((b - a) / TICK) != 1:
            continue
        if any(k - 0.05 <= b and a <= k + 0.6 for k in keys):
            continue
        gaps.append(b - a)
    if len(gaps) < 20:
        raise SystemExit(f"only {len(gaps)} tick gaps seen")
    deviations = sorted(abs(g - TICK) * 1000 for g in gaps)

    def quantile(q):
        return deviations[min(len(deviations) - 1, int(q * len(deviations)))]
    periods = sorted(g * 1000 for g in gaps)
    print(f"{len(gaps)} tick periods over {seconds:.0f} s: period min {periods[0]:.1f} / "
          f"median {statistics.median(periods):.1f} / max {periods[-1]:.1f} ms; deviation "
          f"from 250 ms min {deviations[0]:.2f} / median {statistics.median(deviations):.2f} / "
          f"p90 {quantile(0.9):.2f} / p99 {quantile(0.99):.2f} ms")


if __name__ == "__main__":
    main()
