#!/usr/bin/env python3
"""Times exec to first paint of the program in the X server of $DISPLAY.

Starts PROGRAM, then reads one pixel of the screen over a plain X11 connection
as fast as it can until the white help box shows there, and
prints the milliseconds from just before the exec. The window is centred on
the screen, so the pixel's place follows from the screen's size.

Usage: firstpaint.py PROGRAM
"""

import os
import subprocess
import sys
import time

# The helper is imported from the source tree: leave no byte code there.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
from x11 import X  # noqa: E402

CLIENT = (573, 422)  # as display/layout.h has it
HELPBOX = (20, 360)  # a pixel of the white help box left of its text, in the client area


def main():
    x = X(os.environ["DISPLAY"])
    left = (x.width - CLIENT[0]) // 2
    top = (x.height - CLIENT[1]) // 2
    # Either way of rounding the centre lands inside the white margin.
    px, py = left + HELPBOX[0], top + HELPBOX[1]
    if x.pixel(px, py) != (0, 0, 0):
        raise SystemExit("the screen is not black before the start")
    start = time.perf_counter()
    program = subprocess.Popen([sys.argv[1]])
    try:
        while x.pixel(px, py) != (255, 255, 255):
            if time.perf_counter() - start > 20:
                raise SystemExit("no paint within 20 s")
        elapsed = time.perf_counter() - start
    finally:
        program.kill()
        program.wait()
    print(f"{elapsed * 1000:.1f}")


if __name__ == "__main__":
    main()
