#!/usr/bin/env python3
"""Runs a Windows test program (GoogleTest) under Wine in an Xvfb and a Wine
prefix of its own (MORVANE_WINE_BASE copied): a program that opens windows
needs a prefix first started with a display, never the build's own.

Usage: run.py PROGRAM [ARGUMENT...]; ends with the program's status.
"""

import os
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "e2e"))
from harness import Failure, Wine, Xserver  # noqa: E402


def main():
    try:
        # Room for the window at 200 %, which the program refuses a test where
        # it would not fit the screen.
        with Xserver("1280x1024") as x, Wine() as wine:
            done = subprocess.run(wine.command(*sys.argv[1:]), env=wine.env(x.env), timeout=240)
            return done.returncode
    except (Failure, subprocess.TimeoutExpired) as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
