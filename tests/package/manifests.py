#!/usr/bin/env python3
"""The manifests for winget and Scoop that the release command writes, checked
against their formats' rules and against the files they name:

    manifests.py RELEASE FORGE

RELEASE is a folder of the release's files, SHA256SUMS, winget/ and scoop/;
FORGE the address they were written for. The rules are written here as a small
schema of each format (winget's manifest schema 1.6.0: version, installer and
defaultLocale files; Scoop's app manifest), with the fields the project's
manifests must hold; every field's type, length, pattern and allowed values
are checked, and no field beyond the format's. Then: the three winget files name
the same package and version, every URL is the forge's download of a file of
the release, every hash is that file's and its line in SHA256SUMS, the portable
program and Scoop's bin are in the zip where they say, and Scoop's autoupdate
gives this release's URL for this version. Last, each of a table of broken
copies must be refused, so that the check is seen to catch what it is for."""
import copy
import hashlib
import json
import os
import re
import sys
import zipfile

import yaml

sys.dont_write_bytecode = True
from schemas import INSTALLER, LOCALE, SCOOP, VERSION  # noqa: E402

passed = failed = 0


def check(ok, what):
    global passed, failed
    if ok:
        passed += 1
        print(f"ok {what}")
    else:
        failed += 1
        print(f"FAILED {what}")


def errors(value, rule, where="$"):
    """What in value breaks rule (a schema of schemas.py), as a list of lines."""
    found = []
    kind = rule.get("type")
    if kind and not isinstance(value, kind):
        return [f"{where}: {type(value).__name__}, not {kind.__name__}"]
    if "enum" in rule and value not in rule["enum"]:
        found.append(f"{where}: {value!r} not one of {rule['enum']}")
    if isinstance(value, (str, list)):
        low, high = rule.get("length", (0, None))
        if len(value) < low or (high is not None and len(value) > high):
            found.append(f"{where}: length {len(value)} outside {low}..{high}")
    if isinstance(value, str) and "pattern" in rule and not re.fullmatch(rule["pattern"], value):
        found.append(f"{where}: {value!r} does not match {rule['pattern']}")
    if isinstance(value, list) and "items" in rule:
        for index, item in enumerate(value):
            found += errors(item, rule["items"], f"{where}[{index}]")
    if isinstance(value, dict):
        fields = rule.get("fields", {})
        found += [f"{where}: no {name}" for name in rule.get("required", ()) if name not in value]
        found += [f"{where}: {name} is not a field of the format" for name in value
                  if name not in fields]
        for name, item in value.items():
            if name in fields:
                found += errors(item, fields[name], f"{where}.{name}")
    for extra in rule.get("also", ()):
        found += [f"{where}: {line}" for line in extra(value)]
    return found


def load(release):
    files = {}
    folder = os.path.join(release, "winget")
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            files[name] = yaml.safe_load(f)
    with open(os.path.join(release, "scoop", "morvane.json"), encoding="utf-8") as f:
        files["morvane.json"] = json.load(f)
    return files


def formats(files):
    """Each file against its format's schema, by its ManifestType."""
    found = []
    rules = {"version": VERSION, "installer": INSTALLER, "defaultLocale": LOCALE}
    for name, manifest in files.items():
        if name == "morvane.json":
            found += errors(manifest, SCOOP, name)
            continue
        kind = manifest.get("ManifestType") if isinstance(manifest, dict) else None
        if kind not in rules:
            found.append(f"{name}: ManifestType {kind!r}")
            continue
        identifier = manifest.get("PackageIdentifier")
        expected = {"version": f"{identifier}.yaml", "installer": f"{identifier}.installer.yaml",
                    "defaultLocale": f"{identifier}.locale.{manifest.get('PackageLocale')}.yaml"}
        if name != expected[kind]:
            found.append(f"{name}: a {kind} manifest is named {expected[kind]}")
        found += errors(manifest, rules[kind], name)
    kinds = sorted(m.get("ManifestType", "") for n, m in files.items() if n != "morvane.json")
    if kinds != ["defaultLocale", "installer", "version"]:
        found.append(f"winget: the files are {kinds}, not one of each kind")
    return found


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def against_release(files, release, forge):
    """The manifests against the files of the release they describe."""
    found = []
    sums = {}
    with open(os.path.join(release, "SHA256SUMS"), encoding="utf-8") as f:
        for line in f:
            value, name = line.split()
            sums[name] = value
    winget = [m for n, m in files.items() if n != "morvane.json"]
    version = winget[0]["PackageVersion"]
    for field in ("PackageIdentifier", "PackageVersion"):
        if len({m.get(field) for m in winget}) != 1:
            found.append(f"winget: the files differ in {field}")
    default = next(m for m in winget if m["ManifestType"] == "version")["DefaultLocale"]
    locale = next(m for m in winget if m["ManifestType"] == "defaultLocale")
    if locale["PackageLocale"] != default:
        found.append(f"winget: DefaultLocale {default}, but the locale file is {locale['PackageLocale']}")
    installers = next(m for m in winget if m["ManifestType"] == "installer")["Installers"]
    scoop = files["morvane.json"]
    download = f"{forge}/releases/download/v{version}/"
    for where, url, value in [(f"installer {i}", entry["InstallerUrl"], entry["InstallerSha256"])
                              for i, entry in enumerate(installers)] + [
            ("scoop", scoop["url"], scoop["hash"])]:
        name = url[len(download):]
        path = os.path.join(release, name)
        if not url.startswith(download) or "/" in name or not os.path.isfile(path):
            found.append(f"{where}: {url} is not the forge's download of a file of the release")
        elif not value.lower() == digest(path) == sums.get(name):
            found.append(f"{where}: hash {value} is not that of {name} ({digest(path)}) "
                         f"or not SHA256SUMS's ({sums.get(name)})")
        elif url.endswith(".zip"):
            with zipfile.ZipFile(path) as archive:
                inside = set(archive.namelist())
            paths = [f["RelativeFilePath"].replace("\\", "/")
                     for e in installers if e["InstallerUrl"] == url
                     for f in e.get("NestedInstallerFiles", [])]
            if where == "scoop":
                paths = [f"{scoop.get('extract_dir', '')}/{scoop['bin']}".lstrip("/")]
            found += [f"{where}: {p} is not in {name}" for p in paths if p not in inside]
    if scoop["version"] != version:
        found.append(f"scoop: version {scoop['version']}, winget {version}")
    update = scoop["autoupdate"]
    if "$version" not in update["url"] or \
            update["url"].replace("$version", version) != scoop["url"] or \
            update.get("extract_dir", "").replace("$version", version) != scoop.get("extract_dir", ""):
        found.append(f"scoop: autoupdate gives {update['url']} for {version}, not {scoop['url']}")
    return found


def broken(files):
    """Copies of the manifests, each with one fault the check must find."""
    def change(name, edit):
        copied = copy.deepcopy(files)
        edit(copied[name])
        return copied
    installer = "Morvane.Morvane.installer.yaml"
    first = lambda m: m["Installers"][0]  # noqa: E731
    return [
        ("an installer type winget has not", change(
            installer, lambda m: first(m).update(InstallerType="nsis"))),
        ("a hash one digit short", change(
            installer, lambda m: first(m).update(InstallerSha256=first(m)["InstallerSha256"][1:]))),
        ("another file's hash", change(
            installer, lambda m: first(m).update(InstallerSha256=m["Installers"][-1]["InstallerSha256"]))),
        ("no ManifestVersion", change("Morvane.Morvane.yaml", lambda m: m.pop("ManifestVersion"))),
        ("a field the format has not", change(
            installer, lambda m: first(m).update(Silent="/S"))),
        ("a scope as a number", change(installer, lambda m: first(m).update(Scope=1))),
        ("a portable program not in the zip", change(
            installer, lambda m: m["Installers"][-1]["NestedInstallerFiles"][0].update(
                RelativeFilePath="morvane.exe"))),
        ("a tag with a blank", change(
            "Morvane.Morvane.locale.en-US.yaml", lambda m: m["Tags"].append("block game"))),
        ("a Scoop hash of another file", change(
            "morvane.json", lambda m: m.update(hash="0" * 64))),
        ("a Scoop manifest without bin", change("morvane.json", lambda m: m.pop("bin"))),
        ("a Scoop licence that is no SPDX list", change(
            "morvane.json", lambda m: m.update(license="MIT and IPA"))),
        ("an autoupdate to another name", change(
            "morvane.json", lambda m: m["autoupdate"].update(
                url=m["autoupdate"]["url"].replace("windows-x64", "win64")))),
        ("an autoupdate to this release alone", change(
            "morvane.json", lambda m: m["autoupdate"].update(url=m["url"]))),
    ]


def main():
    release, forge = sys.argv[1], sys.argv[2].rstrip("/")
    files = load(release)
    problems = formats(files)
    check(not problems, "the manifests follow winget's and Scoop's formats"
          + "".join(f"\n    {p}" for p in problems))
    if not problems:
        problems = against_release(files, release, forge)
        check(not problems, "every URL is the release's, every hash its file's and SHA256SUMS's"
              + "".join(f"\n    {p}" for p in problems))
        for what, copied in broken(files):
            try:
                caught = formats(copied) or against_release(copied, release, forge)
            except (KeyError, TypeError, AttributeError) as error:
                caught = [repr(error)]
            check(caught, f"refused: {what}" + (f" ({caught[0]})" if caught else ""))
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
