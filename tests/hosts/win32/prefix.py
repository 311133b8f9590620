#!/usr/bin/env python3
"""Makes the Wine prefix that the Windows end-to-end tests copy, once: started
first in an X server (a prefix first started with no display makes later
windowed programs hang), with "ＭＳ Ｐゴシック" mapped to IPAPGothic so that the
score's gothic and the help's kana are found. A prefix made before, complete,
is kept.

Usage: prefix.py FOLDER
"""

import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "e2e"))
from harness import WINE64, WINESERVER, Failure, Xserver  # noqa: E402

SUBSTITUTES = r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes"


def main():
    folder = os.path.abspath(sys.argv[1])
    ready = os.path.join(folder, ".morvane-ready")
    if os.path.exists(ready):
        print(f"kept the prefix in {folder}")
        return 0
    shutil.rmtree(folder, ignore_errors=True)
    try:
        with Xserver() as x:
            env = dict(x.env, WINEPREFIX=folder, WINEDEBUG="-all",
                       WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
            for command in ([WINE64, "wineboot", "--init"],
                            [WINE64, "reg", "add", SUBSTITUTES, "/v", "ＭＳ Ｐゴシック", "/d",
                             "IPAPGothic", "/f"],
                            [WINESERVER, "--wait"]):
                done = subprocess.run(command, env=env, capture_output=True, timeout=240)
                if done.returncode != 0:
                    raise Failure(f"{' '.join(command)} ended with status {done.returncode}: "
                                  f"{done.stderr.decode(errors='replace')}")
    except (Failure, subprocess.TimeoutExpired) as failure:
        print(f"FAILED making the prefix: {failure}", file=sys.stderr)
        return 1
    open(ready, "w").close()
    print(f"made the prefix in {folder}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
