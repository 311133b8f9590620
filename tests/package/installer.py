#!/usr/bin/env python3
"""The Windows installer under Wine, silent, in a Wine folder of its own and
an Xvfb of its own: install, check what it put in place, start the installed
program (its --version, then its window, a falling piece and Esc), uninstall
with the entry's own command, and check that nothing of it is left.

Usage: installer.py MODE INSTALLER VERSION STAGING BASEPREFIX WORKDIR LOCALE [ZIP]
  MODE        peruser (/CurrentUser), permachine (/AllUsers), folder
              (/AllUsers /D=C:\\Games\\Morvane, then again without /D, which
              updates it there), running (per user, and uninstalled first
              while the program runs, which leaves it all), or winget-user and
              winget-machine: the winget manifests written for this installer
              and ZIP, checked, and the installer run as winget runs it for
              that scope, its "Apps & features" entry then the one they name
  INSTALLER   morvane-VERSION-windows-x64-setup.exe
  STAGING     the folder whose morvane.exe, README.txt, LICENSE.txt and
              gothic-licence.txt it holds
  BASEPREFIX  a Wine folder first started on a display, to copy (hard links,
              the registry copied for real)
  WORKDIR     a folder on the same file system, for this test's Wine folder
  LOCALE      the locale Wine runs the installer and uninstaller in (LC_ALL):
              C.UTF-8, or POSIX, where Wine names files in ASCII alone and the
              Start-menu entry can only take its Latin name
"""

import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import harness  # noqa: E402
import yaml  # noqa: E402
from driven import DrivenGame  # noqa: E402
from shelllink import shortcut  # noqa: E402
from harness import WINE64 as WINE, WINESERVER, Failure, check  # noqa: E402

UNINSTALL = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
KEY = UNINSTALL + "Morvane"
SHORTCUT = "モルヴェイン (Morvane).lnk"
LATINSHORTCUT = "Morvane.lnk"
FILES = ("morvane.exe", "README.txt", "LICENSE.txt", "gothic-licence.txt")
TIMEOUT = 120
HERE = os.path.dirname(os.path.abspath(__file__))
WRITER = os.path.join(HERE, "..", "..", "packaging", "windows", "manifests.py")
CHECKER = os.path.join(HERE, "manifests.py")

MODES = {
    # mode: (arguments, hive, install folder, Start-menu folder)
    "peruser": (["/CurrentUser"], "HKCU", r"C:\users\{user}\AppData\Local\Programs\Morvane",
                r"C:\users\{user}\AppData\Roaming\Microsoft\Windows\Start Menu\Programs"),
    "permachine": (["/AllUsers"], "HKLM", r"C:\Program Files\Morvane",
                   r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs"),
    "folder": (["/AllUsers", r"/D=C:\Games\Morvane"], "HKLM", r"C:\Games\Morvane",
               r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs"),
    # per user, and uninstalled first while the program runs
    "running": (["/CurrentUser"], "HKCU",
                r"C:\users\{user}\AppData\Local\Programs\Morvane",
                r"C:\users\{user}\AppData\Roaming\Microsoft\Windows\Start Menu\Programs"),
}
# winget's, the arguments from the manifest's entry for the scope.
MODES["winget-user"] = (None, *MODES["peruser"][1:])
MODES["winget-machine"] = (None, *MODES["permachine"][1:])


class Wine:
    """A Wine folder of its own: the base's files hard-linked, its three
    registry files real copies (Wine rewrites them), and a wineserver of its
    own; its programs on the display of `x`."""

    def __init__(self, base, workdir, x, locale):
        self.work = tempfile.mkdtemp(prefix="installer-", dir=os.path.abspath(workdir))
        self.prefix = os.path.join(self.work, "wine")
        subprocess.run(["cp", "-al", base, self.prefix], check=True)
        for name in ("system.reg", "user.reg", "userdef.reg"):
            os.unlink(os.path.join(self.prefix, name))
            shutil.copy(os.path.join(base, name), os.path.join(self.prefix, name))
        home = os.path.join(self.work, "home")
        os.mkdir(home)
        # No Mono or Gecko prompt; no menu entries written into a home by
        # winemenubuilder when a shortcut is made.
        self.environment = dict(x.env, WINEPREFIX=self.prefix, WINEDEBUG="-all", HOME=home,
                                WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
        # The installer and the uninstaller in LOCALE; the program, which the
        # harness finds by its title, in the harness's C.UTF-8.
        self.setup = dict(self.environment, LC_ALL=locale, LANG=locale)
        self.shortcut, self.othershortcut = SHORTCUT, LATINSHORTCUT
        if "utf" not in locale.lower():
            self.shortcut, self.othershortcut = LATINSHORTCUT, SHORTCUT
        self.user = next(u for u in os.listdir(os.path.join(self.prefix, "drive_c", "users"))
                         if u != "Public")

    def command(self, program, *arguments):
        return [WINE, program, *arguments]

    def env(self, _=None):
        return self.environment

    def run(self, *args, setup=False):
        return subprocess.run([WINE, *args], env=self.setup if setup else self.environment,
                              capture_output=True, text=True, timeout=TIMEOUT)

    def wait(self):
        """Waits until every process of this Wine folder has ended and its
        wineserver has saved the registry."""
        subprocess.run([WINESERVER, "-w"], env=self.environment, check=True, timeout=TIMEOUT)

    def unix(self, path):
        check(path[:3].upper() == "C:\\", f"not on drive C: {path}")
        return os.path.join(self.prefix, "drive_c", *path[3:].split("\\"))

    def files(self):
        root = os.path.join(self.prefix, "drive_c")
        found = set()
        for folder, dirs, names in os.walk(root):
            for name in dirs + names:
                found.add(os.path.relpath(os.path.join(folder, name), root))
        return found

    def key(self, hive, key=KEY):
        """The values of the entry under hive, {} where there is none."""
        out = os.path.join(self.work, "key.reg")
        result = self.run("reg", "export", f"{hive}\\{key}", out, "/y")
        if result.returncode != 0:
            return {}
        with open(out, encoding="utf-16") as f:
            text = f.read()
        os.unlink(out)
        values = {}
        for line in text.splitlines():
            if not line.startswith('"'):
                continue
            name, _, value = line.partition("=")
            name = name.strip('"')
            if value.startswith("dword:"):
                values[name] = int(value[6:], 16)
            else:
                check(value.startswith('"') and value.endswith('"'), f"value of {name}: {value}")
                values[name] = value[1:-1].replace('\\"', '"').replace("\\\\", "\\")
        return values

    def close(self):
        subprocess.run([WINESERVER, "-k"], env=self.environment, timeout=TIMEOUT)
        shutil.rmtree(self.work, ignore_errors=True)


class Seat:
    """This Wine folder as the driver (driven.DrivenGame) runs its programs
    in it, as driven.Desktop does."""

    def __init__(self, wine):
        self.wine = wine

    def command(self, program, *arguments):
        return self.wine.command(program, *arguments)

    def env(self, extra=None):
        return dict(self.wine.environment, **(extra or {}))


def driven(wine, folder):
    """The installed program started from its folder (a Windows path) by the
    driver (MORVANE_DRIVER), its window found."""
    return DrivenGame(Seat(wine), os.environ["MORVANE_DRIVER"], f"{folder}\\morvane.exe",
                      windows_path=True)


def play(wine, folder):
    """The installed program's window shows, a piece falls in it, and Esc
    ends it with status 0."""
    game = driven(wine, folder)
    try:
        first = harness.poll("a piece in the well", lambda: game.shot().cells())
        harness.poll("the piece to fall", lambda: game.shot().cells() not in (first, frozenset()))
        game.key("Escape")
        harness.poll("the program to end after Esc", game.ended, deadline=5.0)
        check(game.process.returncode == 0, f"Esc ended with status {game.process.returncode}")
    finally:
        game.close()


def main():
    mode, installer, version, staging, base, workdir, locale = sys.argv[1:8]
    archive = sys.argv[8] if len(sys.argv) > 8 else None
    with harness.Xserver() as x:
        return test(x, mode, installer, version, staging, base, workdir, locale, archive)


def winget(wine, installer, archive, version, scope):
    """The manifests written for this installer and zip by the release
    command's writer, and checked; returns the installer manifest's entry for
    the scope."""
    release = os.path.join(wine.work, "release")
    os.mkdir(release)
    with open(os.path.join(release, "SHA256SUMS"), "w") as sums:
        for path in (installer, archive):
            shutil.copy(path, release)
            with open(path, "rb") as f:
                sums.write(f"{hashlib.sha256(f.read()).hexdigest()}  {os.path.basename(path)}\n")
    forge = "https://forge.test/owner/morvane"
    subprocess.run([sys.executable, WRITER, release, release, version, forge, "2027-01-01"],
                   check=True, timeout=TIMEOUT)
    checked = subprocess.run([sys.executable, CHECKER, release, forge], capture_output=True,
                             text=True, timeout=TIMEOUT)
    check(checked.returncode == 0, f"the manifests:\n{checked.stdout}{checked.stderr}")
    name = next(n for n in os.listdir(os.path.join(release, "winget")) if ".installer." in n)
    with open(os.path.join(release, "winget", name), encoding="utf-8") as f:
        manifest = yaml.safe_load(f)
    return next(entry for entry in manifest["Installers"]
                if entry["InstallerType"] == "nullsoft" and entry["Scope"] == scope)


def as_listed(wine, hive, entry):
    """The uninstall entry under the manifest's ProductCode holds the
    manifest's name, version and publisher; returns its values."""
    values = wine.key(hive, UNINSTALL + entry["ProductCode"])
    check(values, f"no entry {hive}\\{UNINSTALL}{entry['ProductCode']}, the manifest's ProductCode")
    for name, wanted in entry["AppsAndFeaturesEntries"][0].items():
        check(values.get(name) == wanted,
              f"the entry's {name} is {values.get(name)!r}, the manifest's {wanted!r}")
    return values


def installed(wine, staging, version, arguments, hive, folder, menu):
    """Checks that the install is all in place: the files, the Start-menu
    entry, and the Apps entry under `hive` alone; returns the entry."""
    other = "HKLM" if hive == "HKCU" else "HKCU"
    for name in FILES:
        with open(os.path.join(staging, name), "rb") as f:
            wanted = f.read()
        installed = os.path.join(wine.unix(folder), name)
        check(os.path.isfile(installed), f"{folder}\\{name} not installed")
        with open(installed, "rb") as f:
            check(f.read() == wanted, f"{folder}\\{name} differs from the release's")
    check(os.path.isfile(os.path.join(wine.unix(folder), "uninstall.exe")),
          f"no uninstaller in {folder}")

    link = os.path.join(wine.unix(menu), wine.shortcut)
    check(os.path.isfile(link), f"no Start-menu entry {menu}\\{wine.shortcut}")
    check(not os.path.exists(os.path.join(wine.unix(menu), wine.othershortcut)),
          f"a Start-menu entry {wine.othershortcut} too")
    target, workdir_, link_arguments = shortcut(link)
    check(target is not None and target.lower() == f"{folder}\\morvane.exe".lower(),
          f"the Start-menu entry points to {target}")
    check(workdir_ is not None and workdir_.lower() == folder.lower(),
          f"the Start-menu entry starts in {workdir_!r}")
    check(link_arguments == "", f"the Start-menu entry passes {link_arguments!r}")

    entry = wine.key(hive)
    check(entry, f"no entry {hive}\\{KEY}")
    check(not wine.key(other), f"an entry under {other} too")
    uninstaller = f"{folder}\\uninstall.exe"
    mode_argument = arguments[0]
    expected = {
        "DisplayName": "モルヴェイン (Morvane)",
        "DisplayVersion": version,
        "Publisher": "The Morvane developers",
        "DisplayIcon": f"{folder}\\morvane.exe,0",
        "InstallLocation": folder,
        "UninstallString": f'"{uninstaller}" {mode_argument}',
        "QuietUninstallString": f'"{uninstaller}" {mode_argument} /S',
        "NoModify": 1,
        "NoRepair": 1,
    }
    for name, value in expected.items():
        check(entry.get(name) == value, f"{name} is {entry.get(name)!r}, not {value!r}")
    size = sum(os.path.getsize(os.path.join(wine.unix(folder), name))
               for name in FILES + ("uninstall.exe",))
    check(size // 1024 <= entry.get("EstimatedSize", 0) <= size // 1024 + 8,
          f"EstimatedSize {entry.get('EstimatedSize')} KiB for {size} bytes")
    return entry


def uninstall(wine, entry):
    """Runs the entry's quiet uninstall command, as "Apps & features" does,
    and waits for the copy of itself it goes on from, in the temporary
    folder."""
    command = entry["QuietUninstallString"]
    program, _, rest = command[1:].partition('"')
    result = wine.run(wine.unix(program), *rest.split(), setup=True)
    check(result.returncode == 0, f"uninstaller ended with {result.returncode}")
    harness.poll("the uninstaller's copy to end", lambda: not uninstallers(wine), deadline=60)


def uninstallers(wine):
    """The processes of uninstallers' copies (~nsuN.tmp\\Un.exe) in this Wine
    folder: those that map a file of it."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if b"~nsu" not in f.read():
                    continue
            with open(f"/proc/{pid}/maps") as f:
                if wine.prefix in f.read():
                    found.append(pid)
        except OSError:
            pass
    return found


def nothing_left(wine, hive, folder, before):
    """Checks that the uninstall left no entry, file (against `before`, the
    files before the install), folder or registry value of Morvane."""
    check(not wine.key(hive), f"the entry {hive}\\{KEY} is left")
    left = wine.files() - before
    # What may stay: the folder that holds the install folder where the
    # installer had to make it (the per-user programs folder, a shell
    # folder others share; the parent of a folder given with /D), if it is
    # empty; and the uninstaller's copy in the temporary folder, which it
    # deletes as it ends or, where it cannot, sets to go at the next start
    # of Windows, and its folder there once empty.
    parent = folder.rpartition("\\")[0]
    with open(os.path.join(wine.prefix, "system.reg"), encoding="utf-8",
              errors="replace") as f:
        registry = f.read()
    pending = next((line for line in registry.splitlines()
                    if line.startswith('"PendingFileRenameOperations"')), "")
    for path in sorted(left):
        windows = "C:\\" + path.replace("/", "\\")
        if windows.lower() == parent.lower():
            check(not os.listdir(wine.unix(windows)), f"{windows} is left, not empty")
            continue
        if path.startswith(f"users/{wine.user}/Temp/~nsu"):
            empty = os.path.isdir(wine.unix(windows)) and not os.listdir(wine.unix(windows))
            check(empty or windows.replace("\\", "\\\\") in pending,
                  f"{windows} is left and not set to go")
            continue
        raise Failure(f"{windows} is left after uninstalling")
    for name in ("system.reg", "user.reg"):
        with open(os.path.join(wine.prefix, name), encoding="utf-8", errors="replace") as f:
            lines = [line for line in f if "morvane" in line.lower()]
        check(not lines, f"{name} still names Morvane: {lines[:3]}")


def test(x, mode, installer, version, staging, base, workdir, locale, archive):
    arguments, hive, folder, menu = MODES[mode]
    wine = Wine(base, workdir, x, locale)
    try:
        folder = folder.format(user=wine.user)
        menu = menu.format(user=wine.user)
        silent = ["/S"]
        if arguments is None:
            listed = winget(wine, installer, archive, version, mode.partition("-")[2])
            silent = listed["InstallerSwitches"]["Silent"].split()
            arguments = listed["InstallerSwitches"]["Custom"].split()
        before = wine.files()

        result = wine.run(installer, *silent, *arguments, setup=True)
        check(result.returncode == 0, f"installer ended with {result.returncode}: {result.stderr}")
        if mode == "folder":
            # Installed again without the folder, as an update would be: into
            # the folder of the first install, found through its entry.
            result = wine.run(installer, "/S", *arguments[:1], setup=True)
            check(result.returncode == 0, f"second install ended with {result.returncode}")
            check(not os.path.exists(wine.unix(r"C:\Program Files\Morvane")),
                  "the second install went to C:\\Program Files\\Morvane")

        entry = installed(wine, staging, version, arguments, hive, folder, menu)
        if mode.startswith("winget"):
            entry = as_listed(wine, hive, listed)

        # The program starts from where it was installed, answers and plays.
        program = os.path.join(wine.unix(folder), "morvane.exe")
        result = wine.run(program, "--version")
        check(result.returncode == 0 and version in result.stdout,
              f"installed morvane.exe --version: status {result.returncode}, "
              f"{result.stdout!r} {result.stderr!r}")
        if mode == "running":
            # Uninstalled while the program runs: nothing is removed.
            game = driven(wine, folder)
            try:
                uninstall(wine, entry)
                installed(wine, staging, version, arguments, hive, folder, menu)
                game.key("Escape")
                harness.poll("the program to end after Esc", game.ended, deadline=5.0)
            finally:
                game.close()
        else:
            play(wine, folder)

        uninstall(wine, entry)
        wine.wait()

        nothing_left(wine, hive, folder, before)
        print(f"{mode}: installed into {folder}, entry under {hive}, played, uninstalled")
    except Failure as failure:
        print(f"FAIL {mode}: {failure}", file=sys.stderr)
        return 1
    finally:
        wine.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
