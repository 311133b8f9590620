#!/usr/bin/env python3
"""The Debian package, as a user gets it: made by CPack from this build, checked
by lintian, unpacked with dpkg-deb into a root of its own and played there
under an Xvfb of its own, its desktop entry and metainfo validated.

Usage: package.py build BUILD_DIR OUT_DIR      makes OUT_DIR/morvane_*.deb
       package.py lintian OUT_DIR               no error and no warning
       package.py fields OUT_DIR VERSION        the control fields and the files
       package.py unpacked OUT_DIR VERSION KEYS_FILE   the unpacked files and program
"""

import glob
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import CAPTION, Failure, Game, Xserver, check  # noqa: E402
from play import play  # noqa: E402

# What the package installs, besides the folders that hold it.
FILES = {
    "usr/games/morvane",
    "usr/share/applications/morvane.desktop",
    "usr/share/metainfo/morvane.metainfo.xml",
    "usr/share/icons/hicolor/scalable/apps/morvane.svg",
    "usr/share/man/man6/morvane.6.gz",
    "usr/share/doc/morvane/copyright",
    "usr/share/doc/morvane/changelog.gz",
} | {f"usr/share/icons/hicolor/{n}x{n}/apps/morvane.png" for n in (16, 22, 24, 32, 48, 64, 128, 256)}

# The one warning appstreamcli gives, and why it stays: the component id is the
# desktop id the program gives Qt, "morvane"; a reverse-DNS id would need a
# domain of the project's own.
APPSTREAM_ALLOWED = {"cid-desktopapp-is-not-rdns"}


def run(*command, cwd=None):
    done = subprocess.run(command, capture_output=True, timeout=240, cwd=cwd)
    return done.returncode, done.stdout.decode(errors="replace") + done.stderr.decode(
        errors="replace")


def the_deb(out):
    debs = glob.glob(os.path.join(out, "morvane_*.deb"))
    check(len(debs) == 1, f"{len(debs)} packages in {out}")
    return debs[0]


def build(build_dir, out):
    shutil.rmtree(out, ignore_errors=True)
    status, text = run("cpack", "-G", "DEB", "--config", os.path.join(build_dir, "CPackConfig.cmake"),
                       "-B", out)
    print(text)
    check(status == 0, f"cpack ended with status {status}")
    deb = the_deb(out)
    print(f"{os.path.basename(deb)}: {os.path.getsize(deb)} bytes")


def lintian(out):
    # --fail-on makes the status say whether an error or a warning was found.
    status, text = run("lintian", "--fail-on", "error,warning", "--info", the_deb(out))
    text = "\n".join(line for line in text.splitlines()
                     if line != "running with root privileges is not recommended!")
    print(text or "lintian: nothing to report")
    check(status == 0, f"lintian ended with status {status}")


def fields(out, version):
    deb = the_deb(out)
    check(os.path.basename(deb) == f"morvane_{version}_amd64.deb", f"named {deb}")
    control = {}
    for name in ("Package", "Version", "Section", "Priority", "Maintainer", "Depends"):
        _, value = run("dpkg-deb", "-f", deb, name)
        control[name] = value.strip()
        print(f"{name}: {control[name]}")
    check(control["Package"] == "morvane", "Package")
    check(control["Version"] == version, "Version")
    check(control["Section"] == "games", "Section")
    check(re.fullmatch(r".+ <[^@<>]+@[^@<>]+>", control["Maintainer"]), "Maintainer")
    depends = {d.split()[0] for d in control["Depends"].split(", ")}
    # Found by shlibdeps from the binary, and the font it cannot see.
    for needed in ("libqt6widgets6", "libqt6gui6", "libqt6core6", "libc6",
                   "fonts-ipafont-gothic"):
        check(needed in depends, f"Depends lacks {needed}")

    status, listing = run("dpkg-deb", "-c", deb)
    check(status == 0, "dpkg-deb -c failed")
    entries = {}
    for line in listing.splitlines():
        mode, owner, _, _, _, path = line.split(None, 5)
        entries[path.removeprefix("./").rstrip("/")] = (mode, owner)
    files = {path for path, (mode, _) in entries.items() if not mode.startswith("d")}
    check(files == FILES, f"files differ: extra {sorted(files - FILES)}, missing {sorted(FILES - files)}")
    for path, (mode, owner) in entries.items():
        check(owner == "root/root", f"{path} owned by {owner}")
        want = "-rwxr-xr-x" if path == "usr/games/morvane" else (
            "drwxr-xr-x" if mode.startswith("d") else "-rw-r--r--")
        check(mode == want, f"{path} has mode {mode}")
    print(f"{len(files)} files, as expected")


def unpacked(out, version, keys_file):
    keys = open(keys_file, encoding="utf-8").read()
    root = tempfile.mkdtemp(prefix="morvane-package-")
    try:
        status, text = run("dpkg-deb", "-x", the_deb(out), root)
        check(status == 0, f"dpkg-deb -x: {text}")
        share = os.path.join(root, "usr", "share")
        desktop = os.path.join(share, "applications", "morvane.desktop")
        metainfo = os.path.join(share, "metainfo", "morvane.metainfo.xml")

        status, text = run("desktop-file-validate", desktop)
        print(f"desktop-file-validate: status {status}\n{text}")
        check(status == 0 and not text.strip(), "desktop-file-validate found faults")

        status, text = run("appstreamcli", "validate", "--no-net", metainfo)
        print(f"appstreamcli validate --no-net: status {status}\n{text}")
        tags = set(re.findall(r"^[EWI]: [^:]+:(?:\d+:)? ?([a-z0-9-]+)", text, re.MULTILINE))
        check(not re.search(r"^E:", text, re.MULTILINE), "appstreamcli found errors")
        check(tags <= APPSTREAM_ALLOWED, f"appstreamcli found {sorted(tags - APPSTREAM_ALLOWED)}")

        status, text = run("appstream-util", "validate-relax", "--nonet", metainfo)
        print(f"appstream-util validate-relax --nonet: status {status}\n{text}")
        check(status == 0, "appstream-util validate-relax failed")

        entry = dict(line.rstrip("\n").split("=", 1) for line in open(desktop, encoding="utf-8")
                     if "=" in line)
        check(entry["Exec"] == "morvane" and entry["Icon"] == "morvane", "Exec or Icon")
        check(entry["Name[ja]"] == CAPTION, "Name[ja] is not the caption")

        man = gzip.open(os.path.join(share, "man", "man6", "morvane.6.gz")).read().decode()
        check(".SH KEYS\n.nf\n" + keys + ".fi\n" in man, "the manual lacks the keys")
        # Read as man reads it in the POSIX locale (ASCII, where the katakana
        # cannot show: words say where they do) and in a UTF-8 one, without a
        # warning from groff in either.
        page = os.path.join(share, "man", "man6", "morvane.6.gz")
        for locale, shown in (("C", "captioned with the game's name in katakana (shown where"
                                    " the manual is read in a UTF-8 locale"),
                              ("C.UTF-8", f"captioned \u201c{CAPTION}\u201d:")):
            done = subprocess.run(["man", "--warnings", "-l", page], capture_output=True, timeout=60,
                                  env={**os.environ, "LC_ALL": locale, "MANWIDTH": "1000"})
            text = done.stdout.decode(errors="replace")
            print(f"man -l in {locale}: status {done.returncode}, {len(text)} characters")
            check(done.returncode == 0 and not done.stderr,
                  f"man -l in {locale}: status {done.returncode}, {done.stderr.decode()!r}")
            check(shown in text, f"man -l in {locale} does not show {shown!r}")

        program = os.path.join(root, "usr", "games", "morvane")
        status, text = run(program, "--version", cwd="/")
        said = os.environ["MORVANE_VERSION"]
        check(status == 0 and said.startswith(version) and text == f"morvane {said}\n",
              f"--version: {text!r}")

        # Played from another working directory, under the harness's own Xvfb.
        with Xserver() as x:
            os.chdir("/")
            game = Game(x, program)
            try:
                status, text = x.run("xprop", "-id", game.window, "WM_CLASS")
                check(f'"{entry["StartupWMClass"]}"' in text,
                      f"StartupWMClass {entry['StartupWMClass']} is not in {text.strip()}")
                play(game)
            finally:
                game.close()
        print("the unpacked program played, and Esc ended it with status 0")
    finally:
        shutil.rmtree(root, ignore_errors=True)


def main():
    action, arguments = sys.argv[1], sys.argv[2:]
    try:
        {"build": build, "lintian": lintian, "fields": fields, "unpacked": unpacked}[action](
            *arguments)
    except Failure as failure:
        print(f"FAILED package {action}: {failure}", file=sys.stderr)
        return 1
    print(f"passed package {action}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
