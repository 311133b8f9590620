#!/usr/bin/env python3
"""The Debian package, as a user gets it: the release's source and binary
packages checked by lintian, the .deb's fields and files read, and the .deb
unpacked with dpkg-deb into a root of its own and played there under an Xvfb of
its own, its desktop entry and metainfo validated.

Usage: package.py lintian CHANGES            no tag at all but the overridden ones
       package.py fields DEB VERSION          the control fields and the files
       package.py unpacked DEB VERSION KEYS_FILE   the unpacked files and program
The program must say MORVANE_VERSION (the environment's) to --version.
"""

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
    "usr/share/metainfo/io.github.morvane.morvane.metainfo.xml",
    "usr/share/icons/hicolor/scalable/apps/morvane.svg",
    "usr/share/man/man6/morvane.6.gz",
    "usr/share/doc/morvane/copyright",
    "usr/share/doc/morvane/changelog.gz",
    "usr/share/doc/morvane/changelog.Debian.gz",
    "usr/share/lintian/overrides/morvane",
} | {f"usr/share/icons/hicolor/{n}x{n}/apps/morvane.png" for n in (16, 22, 24, 32, 48, 64, 128, 256)}

def run(*command, cwd=None):
    done = subprocess.run(command, capture_output=True, timeout=240, cwd=cwd)
    return done.returncode, done.stdout.decode(errors="replace") + done.stderr.decode(
        errors="replace")


def lintian(changes):
    # Every tag shown, down to the pedantic and experimental ones, and those
    # the overrides explain (O:); any other tag fails.
    status, text = run("lintian", "--display-info", "--pedantic", "--display-experimental",
                       "--show-overrides", changes)
    text = "\n".join(line for line in text.splitlines()
                     if line != "running with root privileges is not recommended!")
    print(text or "lintian: nothing to report")
    check(status == 0, f"lintian ended with status {status}")
    tags = re.findall(r"^[EWIPX]: .*", text, re.MULTILINE)
    check(not tags, f"{len(tags)} tags not overridden, the first: {tags[:1]}")


def fields(deb, version):
    control = {}
    for name in ("Package", "Version", "Section", "Priority", "Maintainer", "Depends"):
        _, value = run("dpkg-deb", "-f", deb, name)
        control[name] = value.strip()
        print(f"{name}: {control[name]}")
    check(control["Package"] == "morvane", "Package")
    check(re.fullmatch(re.escape(version) + r"-[0-9]+", control["Version"]),
          f"Version {control['Version']} is not a revision of {version}")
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


def unpacked(deb, version, keys_file):
    keys = open(keys_file, encoding="utf-8").read()
    root = tempfile.mkdtemp(prefix="morvane-package-")
    try:
        status, text = run("dpkg-deb", "-x", deb, root)
        check(status == 0, f"dpkg-deb -x: {text}")
        share = os.path.join(root, "usr", "share")
        desktop = os.path.join(share, "applications", "morvane.desktop")
        metainfo = os.path.join(share, "metainfo", "io.github.morvane.morvane.metainfo.xml")

        status, text = run("desktop-file-validate", desktop)
        print(f"desktop-file-validate: status {status}\n{text}")
        check(status == 0 and not text.strip(), "desktop-file-validate found faults")

        # The metainfo and, beside it, the desktop entry and icons it names.
        status, text = run("appstreamcli", "validate-tree", "--pedantic", "--no-net", root)
        print(f"appstreamcli validate-tree --pedantic --no-net: status {status}\n{text}")
        check(status == 0, "appstreamcli found faults")
        status, text = run("appstreamcli", "validate", "--pedantic", "--no-net", metainfo)
        check(status == 0, f"appstreamcli validate --pedantic: status {status}\n{text}")

        status, text = run("appstream-util", "validate", "--nonet", metainfo)
        print(f"appstream-util validate --nonet: status {status}\n{text}")
        check(status == 0, "appstream-util validate failed")
        for needed in ("<release version=\"" + version + "\" date=", "<content_rating ",
                       "<launchable type=\"desktop-id\">morvane.desktop<", "<binary>morvane<",
                       "<keyword>puzzle<", "<keyword xml:lang=\"ja\">"):
            check(needed in open(metainfo, encoding="utf-8").read(), f"the metainfo lacks {needed}")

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
        {"lintian": lintian, "fields": fields, "unpacked": unpacked}[action](
            *arguments)
    except Failure as failure:
        print(f"FAILED package {action}: {failure}", file=sys.stderr)
        return 1
    print(f"passed package {action}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
