#!/usr/bin/env python3
"""Writes the release's manifests for the Windows package managers, from the
release's files as they are:

    manifests.py OUT RELEASE VERSION FORGE DATE

  OUT      the folder to write winget/ and scoop/ into
  RELEASE  the folder of the release's files and their SHA256SUMS
  VERSION  the project's version, as in the files' names
  FORGE    the project's address on its forge (https://HOST/OWNER/NAME), whose
           releases page holds the tag vVERSION's files
  DATE     the release's date, YYYY-MM-DD

winget/ gets the multi-file manifest (ManifestVersion 1.6.0): Morvane.Morvane.yaml
(the version), .installer.yaml (the installer per user and per machine, with the
installer's switch for each, and the zip as a portable program) and
.locale.en-US.yaml (the default locale). scoop/ gets morvane.json. The sums are
SHA256SUMS's; the names those of packaging/downloads.txt; the entry the
installer leaves in "Apps & features" (its key, the ProductCode, and its name
and publisher) is read from morvane.nsi, which writes it."""
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
IDENTIFIER = "Morvane.Morvane"
MANIFEST_VERSION = "1.6.0"
LOCALE = "en-US"
DESCRIPTION = "A falling-block puzzle game with a Japanese interface"
TAGS = ["game", "puzzle", "falling-blocks", "japanese"]
# The program is under the MIT licence; the gothic it carries, cut from IPA P
# Gothic, under the IPA Font License (gothic-licence.txt beside it).
LICENCE = "MIT; the gothic it carries: IPA Font License"
# MultiUser.nsh's command-line switches for the two kinds of install.
SCOPES = (("user", "/CurrentUser"), ("machine", "/AllUsers"))


def names(version):
    """The release's file names by key (packaging/downloads.txt)."""
    found = {}
    with open(os.path.join(TOP, "packaging", "downloads.txt"), encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                key, name = line.split()
                found[key] = name.replace("VERSION", version)
    return found


def installer_entry():
    """What morvane.nsi writes: the uninstall key's name, the title it shows
    (DisplayName) and the publisher."""
    with open(os.path.join(HERE, "morvane.nsi"), encoding="utf-8") as f:
        defines = dict(re.findall(r'^!define (\w+) "([^"]*)"', f.read(), re.M))
    return defines["UNINSTALLKEY"].rpartition("\\")[2], defines["TITLE"], defines["PUBLISHER"]


def sums(release, files):
    """The SHA-256 of each of `files`, as SHA256SUMS gives it."""
    found = {}
    with open(os.path.join(release, files["sums"]), encoding="utf-8") as f:
        for line in f:
            digest, name = line.split()
            found[name.lstrip("*")] = digest
    return found


def scalar(value):
    """A YAML scalar: plain where it reads back as the same string, else
    double-quoted (JSON's quoting is YAML's)."""
    if isinstance(value, str) and re.fullmatch(r"[A-Za-z0-9/][\w./:+-]*( [\w()./:+-]+)*", value) \
            and not re.fullmatch(r"[0-9.+-]+|true|false|yes|no|on|off|null|y|n", value, re.I):
        return value
    return json.dumps(value, ensure_ascii=False)


def emit(value, indent=0):
    """Block YAML for nested dicts and lists of scalars, dicts and lists."""
    pad = " " * indent
    lines = []
    if isinstance(value, dict):
        for key, item in value.items():
            if isinstance(item, (dict, list)):
                lines.append(f"{pad}{key}:")
                lines.extend(emit(item, indent + (2 if isinstance(item, dict) else 0)))
            else:
                lines.append(f"{pad}{key}: {scalar(item)}")
    else:
        for item in value:
            inner = emit(item, indent + 2) if isinstance(item, (dict, list)) else [
                f"{pad}  {scalar(item)}"]
            lines.append(f"{pad}- {inner[0].lstrip()}")
            lines.extend(inner[1:])
    return lines


def write_yaml(path, kind, manifest):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(f"# yaml-language-server: $schema=https://aka.ms/winget-manifest.{kind}."
                f"{MANIFEST_VERSION}.schema.json\n")
        f.write("\n".join(emit(manifest)) + "\n")


def winget(out, version, forge, date, files, digest):
    key, title, publisher = installer_entry()
    download = f"{forge}/releases/download/v{version}"
    head = {"PackageIdentifier": IDENTIFIER, "PackageVersion": version}
    tail = {"ManifestVersion": MANIFEST_VERSION}
    setup = files["windows-installer"]
    installers = [{
        "Architecture": "x64",
        "InstallerType": "nullsoft",
        "Scope": scope,
        "InstallerUrl": f"{download}/{setup}",
        "InstallerSha256": digest[setup].upper(),
        "InstallerSwitches": {"Silent": "/S", "Custom": switch},
        "UpgradeBehavior": "install",
        "ProductCode": key,
        "ReleaseDate": date,
        "AppsAndFeaturesEntries": [
            {"DisplayName": title, "Publisher": publisher, "DisplayVersion": version}],
    } for scope, switch in SCOPES]
    archive = files["windows-zip"]
    installers.append({
        "Architecture": "x64",
        "InstallerType": "zip",
        "NestedInstallerType": "portable",
        "NestedInstallerFiles": [{"RelativeFilePath": f"{files['windows-folder']}\\morvane.exe",
                                  "PortableCommandAlias": "morvane"}],
        "InstallerUrl": f"{download}/{archive}",
        "InstallerSha256": digest[archive].upper(),
        "ReleaseDate": date,
    })
    folder = os.path.join(out, "winget")
    os.makedirs(folder, exist_ok=True)
    write_yaml(os.path.join(folder, f"{IDENTIFIER}.yaml"), "version",
               {**head, "DefaultLocale": LOCALE, "ManifestType": "version", **tail})
    write_yaml(os.path.join(folder, f"{IDENTIFIER}.installer.yaml"), "installer",
               {**head, "Installers": installers, "ManifestType": "installer", **tail})
    write_yaml(os.path.join(folder, f"{IDENTIFIER}.locale.{LOCALE}.yaml"), "defaultLocale", {
        **head, "PackageLocale": LOCALE, "Publisher": publisher, "PackageName": "Morvane",
        "License": LICENCE, "LicenseUrl": f"{forge}/blob/v{version}/LICENSE",
        "ShortDescription": DESCRIPTION, "Tags": TAGS, "ManifestType": "defaultLocale", **tail})


def scoop(out, version, forge, files, digest):
    _, title, _ = installer_entry()
    # What the release after this one is named, for Scoop's autoupdate.
    later = names("$version")
    download = f"{forge}/releases/download/v"
    manifest = {
        "version": version,
        "description": DESCRIPTION,
        "homepage": forge,
        "license": "MIT,IPA",
        "url": f"{download}{version}/{files['windows-zip']}",
        "hash": digest[files["windows-zip"]],
        "extract_dir": files["windows-folder"],
        "bin": "morvane.exe",
        "shortcuts": [["morvane.exe", title]],
        "checkver": {"url": f"{forge}/releases/latest", "regex": r"/releases/tag/v([\d.]+)"},
        "autoupdate": {
            "url": f"{download}$version/{later['windows-zip']}",
            "extract_dir": later["windows-folder"],
            "hash": {"url": f"$baseurl/{later['sums']}"},
        },
    }
    folder = os.path.join(out, "scoop")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "morvane.json"), "w", encoding="utf-8", newline="\n") as f:
        json.dump(manifest, f, ensure_ascii=False, indent=4)
        f.write("\n")


def main():
    out, release, version, forge, date = sys.argv[1:6]
    forge = forge.rstrip("/")
    files = names(version)
    digest = sums(release, files)
    winget(out, version, forge, date, files, digest)
    scoop(out, version, forge, files, digest)


if __name__ == "__main__":
    main()
