#!/usr/bin/env python3
"""Writes a zip archive that holds the same bytes whoever makes it, wherever and
whenever: its entries in the order given, each dated SOURCE_DATE_EPOCH (UTC;
without it, the newest file's time), with fixed permissions (rw-r--r--, rwxr-xr-x
for a folder) and no owner, compressed with deflate at level 9.

    zip.py ARCHIVE FOLDER NAME...

stores each NAME, a file or a folder (a folder's files in sorted order), as found
under FOLDER and named as given."""
import os
import sys
import time
import zipfile


def entries(folder, names):
    for name in names:
        path = os.path.join(folder, name)
        if os.path.isdir(path):
            yield name.rstrip("/") + "/"
            inner = sorted(os.listdir(path))
            yield from entries(folder, [f"{name.rstrip('/')}/{entry}" for entry in inner])
        else:
            yield name


def main():
    archive, folder, names = sys.argv[1], sys.argv[2], sys.argv[3:]
    listed = list(entries(folder, names))
    if "SOURCE_DATE_EPOCH" in os.environ:
        epoch = int(os.environ["SOURCE_DATE_EPOCH"])
    else:
        epoch = int(max(os.stat(os.path.join(folder, name)).st_mtime for name in listed))
    # A zip's dates are local times of day from 1980 on, here UTC's.
    date = time.gmtime(max(epoch, 315532800))[:6]
    partial = archive + ".part"
    with zipfile.ZipFile(partial, "w") as out:
        for name in listed:
            info = zipfile.ZipInfo(name, date_time=date)
            info.create_system = 3
            if name.endswith("/"):
                info.external_attr = (0o40755 << 16) | 0x10
                out.writestr(info, b"")
                continue
            info.external_attr = 0o100644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(folder, name), "rb") as source:
                out.writestr(info, source.read(), compresslevel=9)
    os.replace(partial, archive)


if __name__ == "__main__":
    main()
