#!/usr/bin/env python3
"""The installer's pages under Wine in a language, walked with the keyboard
as a person would: the window's caption is the language's own, with nothing
after it (Modern UI's pages once left a blank at its end), on the first page
and again once Enter on the pages before has installed the program.

Usage: pages.py INSTALLER BASEPREFIX WORKDIR LOCALE CAPTION
  LOCALE   LANG for Wine (ja_JP.UTF-8 gives the Japanese pages)
  CAPTION  the caption each page must have"""
import os
import subprocess
import sys

sys.dont_write_bytecode = True
from installer import MODES, Wine  # noqa: E402  (which puts tests/e2e on the path)
import harness  # noqa: E402
from harness import Failure  # noqa: E402


def titled(x, window):
    """The window's caption, as xdotool reads it (_NET_WM_NAME: xdotool's
    search by name reads WM_NAME, where Wine writes Japanese in another
    encoding)."""
    status, name = x.run("xdotool", "getwindowname", window)
    return name.rstrip("\n") if status == 0 else None


def main():
    installer, base, workdir, locale, caption = sys.argv[1:6]
    with harness.Xserver() as x:
        wine = Wine(base, workdir, x, locale)
        process = None
        try:
            # The default for an administrator, as Wine's user is: every user.
            folder = wine.unix(MODES["permachine"][2])
            process = subprocess.Popen([harness.WINE64, installer], env=wine.setup,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            window = harness.poll("the installer's window", lambda: x.find(".*Morvane.*"),
                                  deadline=60)
            harness.poll(f"the first page titled {caption!r}", lambda: titled(x, window) == caption)
            # The install mode, the licence, the folder: Next, I Agree, Install.
            for _ in range(3):
                x.xdotool("windowfocus", "--sync", window)
                x.xdotool("key", "Return")
            harness.poll("the program installed", lambda: os.path.isfile(
                os.path.join(folder, "uninstall.exe")), deadline=60)
            harness.poll(f"the page after the install titled {caption!r}",
                         lambda: titled(x, window) == caption, deadline=20)
            print(f"{locale}: every page checked is captioned {caption!r}")
        except Failure as failure:
            print(f"FAIL pages {locale}: {failure}", file=sys.stderr)
            return 1
        finally:
            if process:
                process.kill()
                process.wait()
            wine.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
