#!/usr/bin/env python3
"""The Windows installer as a player runs it, the same on Windows and under
Wine: silent, per user (/CurrentUser) or per machine (/AllUsers); its entry
among the installed programs (the uninstall key's version, folder and quiet
uninstall command), its three files in that folder, the installed program
played through the driver (a piece falls, Esc ends it with status 0), then the
entry's quiet uninstall, after which neither the entry nor the folder is left.
Everything is asked of Windows itself (reg query, the driver's look at a
path), so nothing here knows where Wine keeps its files.

The portable zip too (MODE zip): unpacked, its program plays the same.

Usage: installed.py FOLDER MODE, where FOLDER holds the installer
(morvane-VERSION-windows-x64-setup.exe), the zip, the driver and version.txt,
and MODE is peruser, permachine or zip.
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "e2e"))
from driven import Desktop, DrivenGame  # noqa: E402
from harness import Failure, check, poll  # noqa: E402

KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Morvane"
MODES = {"peruser": ("/CurrentUser", "HKCU"), "permachine": ("/AllUsers", "HKLM")}
FILES = ("morvane.exe", "README.txt", "LICENSE.txt", "gothic-licence.txt")


def entry(desktop, hive):
    """The uninstall key's values, or None where it is not there."""
    done = desktop.run("reg", "query", f"{hive}\\{KEY}")
    if done.returncode != 0:
        return None
    values = {}
    for line in done.stdout.decode(errors="replace").splitlines():
        name, _, rest = line.strip().partition("    ")
        kind, _, value = rest.strip().partition("    ")
        if kind.startswith("REG_"):
            values[name] = value.strip()
    return values


def exists(desktop, folder, path):
    done = subprocess.run(desktop.command(os.path.join(folder, "morvane_driver.exe")),
                          input=f"exists\t{path}\n".encode(), env=desktop.env(),
                          capture_output=True, timeout=60)
    answer = done.stdout.decode(errors="replace").strip()
    check(answer in ("exists 0", "exists 1"), f"the driver's answer on {path!r}: {answer!r}")
    return answer == "exists 1"


def split(command):
    """A command line as Windows splits it: a quoted program, then words."""
    if command.startswith('"'):
        program, _, rest = command[1:].partition('"')
    else:
        program, _, rest = command.partition(" ")
    return [program, *rest.split()]


def played(desktop, folder, program, windows_path=False):
    game = DrivenGame(desktop, os.path.join(folder, "morvane_driver.exe"), program,
                      windows_path=windows_path)
    try:
        first = poll("a piece in the well", lambda: game.shot().cells())
        poll("the piece to fall", lambda: game.shot().cells() not in (first, frozenset()))
        game.key("Escape")
        poll("the program to end after Esc", game.ended, deadline=5.0)
        check(game.process.returncode == 0, f"Esc ended with status {game.process.returncode}")
    finally:
        game.close()


def portable(folder):
    archives = glob.glob(os.path.join(folder, "morvane-*-windows-x64.zip"))
    check(len(archives) == 1, f"zips in {folder}: {archives}")
    unpacked = tempfile.mkdtemp(prefix="morvane-zip-")
    try:
        with zipfile.ZipFile(archives[0]) as archive:
            archive.extractall(unpacked)
        programs = glob.glob(os.path.join(unpacked, "morvane-*", "morvane.exe"))
        check(len(programs) == 1, f"programs in the zip: {programs}")
        for name in FILES:
            check(os.path.isfile(os.path.join(os.path.dirname(programs[0]), name)),
                  f"no {name} in the zip's folder")
        with Desktop() as desktop:
            played(desktop, folder, programs[0])
    finally:
        shutil.rmtree(unpacked, ignore_errors=True)
    print(f"the zip's program played: {os.path.basename(archives[0])}")


def test(folder, mode):
    option, hive = MODES[mode]
    installers = glob.glob(os.path.join(folder, "morvane-*-windows-x64-setup.exe"))
    check(len(installers) == 1, f"installers in {folder}: {installers}")
    version = open(os.path.join(folder, "version.txt"), encoding="utf-8").read().strip()
    with Desktop() as desktop:
        done = desktop.run(installers[0], "/S", option, timeout=180)
        check(done.returncode == 0, f"the installer ended with status {done.returncode}")
        values = poll("the entry among the installed programs", lambda: entry(desktop, hive),
                      deadline=30.0)
        check(version.startswith(values.get("DisplayVersion", "?")),
              f"the entry's version {values.get('DisplayVersion')!r}, the program's {version}")
        where = values.get("InstallLocation", "")
        for name in FILES:
            check(exists(desktop, folder, f"{where}\\{name}"), f"no {name} in {where!r}")
        quiet = values.get("QuietUninstallString", "")
        check(quiet.endswith(" /S"), f"the quiet uninstall command {quiet!r}")

        played(desktop, folder, f"{where}\\morvane.exe", windows_path=True)

        done = desktop.run(*split(quiet), timeout=180)
        check(done.returncode == 0, f"{quiet} ended with status {done.returncode}")
        # The uninstaller runs on from a copy of itself.
        poll("the entry and the folder gone after the quiet uninstall",
             lambda: entry(desktop, hive) is None and not exists(desktop, folder, where),
             deadline=60.0)
    print(f"{mode}: installed into {where}, played, and uninstalled by {quiet!r}")


def main():
    folder, mode = os.path.abspath(sys.argv[1]), sys.argv[2]
    try:
        portable(folder) if mode == "zip" else test(folder, mode)
    except Failure as failure:
        print(f"FAILED installer {mode}: {failure}", file=sys.stderr)
        return 1
    print(f"passed installer {mode}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
