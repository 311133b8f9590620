#!/usr/bin/env python3
"""Makes the Wine prefix that the Windows end-to-end tests copy, once: started
first in an X server (a prefix first started with no display makes later
windowed programs hang), with "ＭＳ Ｐゴシック" mapped to IPAPGothic so that the
score's gothic and the help's kana are found. A prefix made before, complete,
is kept.

Usage: prefix.py FOLDER [--windows=VERSION]
  --windows=VERSION  makes FOLDER-VERSION from FOLDER (made before): a copy that
                     reports that version of Windows (winecfg /v VERSION: win7,
                     win81, win10; and win11, which Wine 8's winecfg lacks: win10
                     with build 22000, the number Windows 11 reports, as
                     RtlGetVersion reads it); one made before is kept
"""

import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "e2e"))
from harness import WINE64, WINESERVER, Failure, Xserver  # noqa: E402

CURRENT = r"HKLM\Software\Microsoft\Windows NT\CurrentVersion"
SUBSTITUTES = r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes"


def wine(x, folder):
    """The environment of Wine in the prefix `folder` on the X server `x`,
    quiet, without Mono, Gecko or menu entries."""
    return dict(x.env, WINEPREFIX=folder, WINEDEBUG="-all",
                WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")


def run(env, *commands):
    for command in commands:
        done = subprocess.run(command, env=env, capture_output=True, timeout=240)
        if done.returncode != 0:
            raise Failure(f"{' '.join(command)} ended with status {done.returncode}: "
                          f"{done.stderr.decode(errors='replace')}")


def version(base, name):
    """The copy of the prefix `base` that reports Windows `name`."""
    folder = f"{base}-{name}"
    ready = os.path.join(folder, ".morvane-ready")
    if os.path.exists(ready):
        print(f"kept the prefix in {folder}")
        return 0
    shutil.rmtree(folder, ignore_errors=True)
    # Hard links, but for the registry, which Wine rewrites.
    subprocess.run(["cp", "-al", base, folder], check=True)
    for file in (".morvane-ready", "system.reg", "user.reg", "userdef.reg"):
        os.unlink(os.path.join(folder, file))
    for file in ("system.reg", "user.reg", "userdef.reg"):
        shutil.copy2(os.path.join(base, file), os.path.join(folder, file))
    try:
        with Xserver() as x:
            env = wine(x, folder)
            asked = "win10" if name == "win11" else name
            run(env, [WINE64, "winecfg", "/v", asked], [WINESERVER, "--wait"])
            done = subprocess.run([WINE64, "winecfg", "/v"], env=env, capture_output=True,
                                  timeout=240)
            told = done.stdout.decode(errors="replace").strip()
            if told != asked:
                raise Failure(f"winecfg /v says {told!r} after winecfg /v {asked}")
            if name == "win11":
                for value in ("CurrentBuild", "CurrentBuildNumber"):
                    run(env, [WINE64, "reg", "add", CURRENT, "/v", value, "/d", "22000", "/f"])
            run(env, [WINESERVER, "--wait"])
    except (Failure, subprocess.TimeoutExpired) as failure:
        print(f"FAILED making the prefix for {name}: {failure}", file=sys.stderr)
        return 1
    open(ready, "w").close()
    print(f"made the prefix in {folder}, reporting {name}")
    return 0


def main():
    folder = os.path.abspath(sys.argv[1])
    if len(sys.argv) > 2 and sys.argv[2].startswith("--windows="):
        return version(folder, sys.argv[2].split("=", 1)[1])
    ready = os.path.join(folder, ".morvane-ready")
    if os.path.exists(ready):
        print(f"kept the prefix in {folder}")
        return 0
    shutil.rmtree(folder, ignore_errors=True)
    try:
        with Xserver() as x:
            env = wine(x, folder)
            run(env, [WINE64, "wineboot", "--init"],
                [WINE64, "reg", "add", SUBSTITUTES, "/v", "ＭＳ Ｐゴシック", "/d", "IPAPGothic", "/f"],
                [WINESERVER, "--wait"])
    except (Failure, subprocess.TimeoutExpired) as failure:
        print(f"FAILED making the prefix: {failure}", file=sys.stderr)
        return 1
    open(ready, "w").close()
    print(f"made the prefix in {folder}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
