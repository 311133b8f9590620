"""The rules of winget's manifests (schema 1.6.0: the version, installer and
defaultLocale files, with the fields they can hold and the fields our
manifests must hold) and of Scoop's app manifest, as the schema checker of
manifests.py reads them: for each value its type, its allowed values (enum), a
pattern, a length (low, high), a list's items, a mapping's fields and those
required, and further checks ("also", functions that return what is wrong).
The patterns and lengths are those the formats publish; a mapping may hold no
field that the format has not."""
import datetime

IDENTIFIER = {"type": str, "length": (0, 128),
              "pattern": r'[^.\s\\/:*?"<>|\x01-\x1f]{1,32}(\.[^.\s\\/:*?"<>|\x01-\x1f]{1,32}){1,7}'}
PACKAGE_VERSION = {"type": str, "length": (0, 128), "pattern": r'[^\\/:*?"<>|\x01-\x1f]+'}
LOCALE_CODE = {"type": str, "length": (0, 20),
               "pattern": r"([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*"}
PART = r"(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])"
MANIFEST_VERSION = {"type": str, "enum": ["1.6.0"], "pattern": rf"{PART}(\.{PART}){{2}}"}
URL = {"type": str, "length": (0, 2048), "pattern": r"[Hh][Tt][Tt][Pp][Ss]?://.+"}
SHA256 = {"type": str, "pattern": r"[A-Fa-f0-9]{64}"}
SWITCH = {"type": str, "length": (1, 512)}


def date(value):
    try:
        datetime.date.fromisoformat(value)
        return []
    except (TypeError, ValueError):
        return [f"{value!r} is not a date (YYYY-MM-DD)"]


def head(kind):
    return {"PackageIdentifier": IDENTIFIER, "PackageVersion": PACKAGE_VERSION,
            "ManifestType": {"type": str, "enum": [kind]}, "ManifestVersion": MANIFEST_VERSION}


VERSION = {
    "type": dict,
    "fields": {**head("version"), "DefaultLocale": LOCALE_CODE},
    "required": ["PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType",
                 "ManifestVersion"],
}

ENTRY = {
    "type": dict,
    "fields": {"DisplayName": {"type": str, "length": (1, 256)},
               "Publisher": {"type": str, "length": (1, 256)},
               "DisplayVersion": {"type": str, "length": (1, 128)},
               "ProductCode": {"type": str, "length": (1, 255)},
               "UpgradeCode": {"type": str, "length": (1, 255)},
               "InstallerType": {"type": str}},
    # Ours name the entry as the installer leaves it.
    "required": ["DisplayName", "Publisher", "DisplayVersion"],
}


def by_type(entry):
    """What each kind of our installers must hold beyond winget's minimum."""
    wanted = {"nullsoft": ["Scope", "InstallerSwitches", "UpgradeBehavior", "ProductCode",
                           "AppsAndFeaturesEntries", "ReleaseDate"],
              "zip": ["NestedInstallerType", "NestedInstallerFiles", "ReleaseDate"]}
    if not isinstance(entry, dict):
        return []
    kind = entry.get("InstallerType")
    found = [f"a {kind} entry without {name}" for name in wanted.get(kind, []) if name not in entry]
    if kind == "nullsoft" and entry.get("InstallerSwitches", {}).get("Silent") != "/S":
        found.append("a nullsoft entry whose silent switch is not /S")
    if kind == "zip" and entry.get("NestedInstallerType") != "portable":
        found.append("the zip's entry is not a portable program")
    return found


INSTALLER_ENTRY = {
    "type": dict,
    "fields": {
        "Architecture": {"type": str, "enum": ["x86", "x64", "arm", "arm64", "neutral"]},
        "InstallerType": {"type": str, "enum": ["msix", "msi", "appx", "exe", "zip", "inno",
                                                "nullsoft", "wix", "burn", "pwa", "portable"]},
        "NestedInstallerType": {"type": str, "enum": ["msix", "msi", "appx", "exe", "inno",
                                                      "nullsoft", "wix", "burn", "portable"]},
        "NestedInstallerFiles": {"type": list, "length": (1, 1024), "items": {
            "type": dict, "required": ["RelativeFilePath"],
            "fields": {"RelativeFilePath": {"type": str, "length": (1, 512)},
                       "PortableCommandAlias": {"type": str, "length": (1, 40)}}}},
        "Scope": {"type": str, "enum": ["user", "machine"]},
        "InstallerUrl": URL,
        "InstallerSha256": SHA256,
        "InstallerSwitches": {"type": dict, "fields": {
            name: SWITCH for name in ("Silent", "SilentWithProgress", "Interactive",
                                      "InstallLocation", "Log", "Upgrade", "Custom")}},
        "UpgradeBehavior": {"type": str, "enum": ["install", "uninstallPrevious", "deny"]},
        "ProductCode": {"type": str, "length": (1, 255)},
        "ReleaseDate": {"type": str, "also": [date]},
        "AppsAndFeaturesEntries": {"type": list, "length": (1, 128), "items": ENTRY},
    },
    "required": ["Architecture", "InstallerType", "InstallerUrl", "InstallerSha256"],
    "also": [by_type],
}


def scopes(installers):
    """One nullsoft entry for each scope, each with its switch, and the zip."""
    found = []
    if not isinstance(installers, list):
        return found
    kinds = sorted((str(e.get("InstallerType")), str(e.get("Scope", ""))) for e in installers
                   if isinstance(e, dict))
    if kinds != [("nullsoft", "machine"), ("nullsoft", "user"), ("zip", "")]:
        found.append(f"the installers are {kinds}, not the installer per machine and per user "
                     "and the zip")
    switches = {e.get("Scope"): e.get("InstallerSwitches", {}).get("Custom")
                for e in installers if isinstance(e, dict) and e.get("InstallerType") == "nullsoft"}
    if switches and switches != {"user": "/CurrentUser", "machine": "/AllUsers"}:
        found.append(f"the scopes' switches are {switches}")
    return found


INSTALLER = {
    "type": dict,
    "fields": {**head("installer"),
               "Installers": {"type": list, "length": (1, 1024), "items": INSTALLER_ENTRY,
                              "also": [scopes]}},
    "required": ["PackageIdentifier", "PackageVersion", "Installers", "ManifestType",
                 "ManifestVersion"],
}

LOCALE = {
    "type": dict,
    "fields": {**head("defaultLocale"),
               "PackageLocale": LOCALE_CODE,
               "Publisher": {"type": str, "length": (2, 256)},
               "PackageName": {"type": str, "length": (2, 256)},
               "License": {"type": str, "length": (3, 512)},
               "LicenseUrl": {**URL, "length": (0, 2000)},
               "ShortDescription": {"type": str, "length": (3, 256)},
               "Tags": {"type": list, "length": (0, 16),
                        "items": {"type": str, "length": (1, 40), "pattern": r"\S+"}}},
    "required": ["PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher",
                 "PackageName", "License", "LicenseUrl", "ShortDescription", "Tags",
                 "ManifestType", "ManifestVersion"],
}

SCOOP_URL = {"type": str, "pattern": r"(https?|ftp)://\S+"}
SCOOP = {
    "type": dict,
    "fields": {
        "version": {"type": str, "pattern": r"[\w.\-+]+"},
        "description": {"type": str, "length": (1, None)},
        "homepage": SCOOP_URL,
        # SPDX identifiers: "A,B" where both apply, "A|B" where one is chosen.
        "license": {"type": str, "pattern": r"[A-Za-z0-9.+-]+([,|][A-Za-z0-9.+-]+)*"},
        "url": SCOOP_URL,
        "hash": {"type": str, "pattern": r"([a-fA-F0-9]{64}|sha256:[a-fA-F0-9]{64})"},
        "extract_dir": {"type": str, "length": (1, None)},
        "bin": {"type": str, "length": (1, None)},
        "shortcuts": {"type": list, "length": (1, None), "items": {
            "type": list, "length": (2, 4), "items": {"type": str, "length": (1, None)}}},
        "checkver": {"type": dict, "required": ["url", "regex"],
                     "fields": {"url": SCOOP_URL, "regex": {"type": str, "length": (1, None)}}},
        "autoupdate": {"type": dict, "required": ["url", "hash"], "fields": {
            "url": SCOOP_URL,
            "extract_dir": {"type": str},
            "hash": {"type": dict, "required": ["url"], "fields": {
                "url": {"type": str, "pattern": r"(\$baseurl|https?://)\S*"}}}}},
    },
    "required": ["version", "description", "homepage", "license", "url", "hash", "bin",
                 "shortcuts", "checkver", "autoupdate"],
}
