"""A Windows shell link (.lnk) read as far as the installer's tests need it."""
import struct

from harness import check


def shortcut(path):
    """The target, working folder and arguments of a shell link (.lnk), from
    its LinkInfo's local base path and its string data (the file format is
    Microsoft's published MS-SHLLINK)."""
    with open(path, "rb") as f:
        data = f.read()
    check(len(data) > 0x4C and struct.unpack_from("<I", data, 0)[0] == 0x4C,
          f"{path} is not a shell link")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & 0x1:  # HasLinkTargetIDList
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = None
    if flags & 0x2:  # HasLinkInfo
        size, header, info_flags, _, base = struct.unpack_from("<5I", data, at)
        if info_flags & 0x1:  # VolumeIDAndLocalBasePath
            if header >= 0x24:
                start = end = at + struct.unpack_from("<I", data, at + 0x1C)[0]
                while data[end:end + 2] != b"\0\0":
                    end += 2
                target = data[start:end].decode("utf-16-le")
            else:
                target = data[at + base:data.index(b"\0", at + base)].decode("latin-1")
        at += size
    strings = {}
    wide = bool(flags & 0x80)  # IsUnicode
    for bit, name in ((0x4, "name"), (0x8, "relative"), (0x10, "workdir"), (0x20, "arguments"),
                      (0x40, "icon")):
        if flags & bit:
            count = struct.unpack_from("<H", data, at)[0]
            at += 2
            width = 2 if wide else 1
            raw = data[at:at + count * width]
            # Wine counts a terminating NUL in, Windows does not.
            strings[name] = raw.decode("utf-16-le" if wide else "latin-1").rstrip("\0")
            at += count * width
    return target, strings.get("workdir"), strings.get("arguments", "")
