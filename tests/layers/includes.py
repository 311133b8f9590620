#!/usr/bin/env python3
"""Checks what each layer and each host includes, as docs/architecture.md states it.

rules/ includes only the standard library and rules/; display/ adds display/;
control/ adds control/; none of them includes a toolkit or a host. Each host
folder (hosts/NAME/) may include rules/, display/, control/ and its own
folder, and its own toolkit: hosts/qt/ Qt, xkbcommon, xcb's header and the
POSIX socket headers (its probe for a local X server); hosts/web/ Emscripten's
headers; hosts/win32/ windows.h and the Windows headers it brings. No host
includes another. Prints every include that breaks this and exits 1 if any.
Usage: includes.py SOURCE_ROOT
"""
import pathlib
import re
import sys

# The headers of the C++20 standard library, and the C headers it carries.
STANDARD = set("""
algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex
concepts condition_variable coroutine deque exception execution filesystem format
forward_list fstream functional future initializer_list iomanip ios iosfwd iostream
istream iterator latch limits list locale map memory memory_resource mutex new numbers
numeric optional ostream queue random ranges ratio regex scoped_allocator semaphore set
shared_mutex source_location span sstream stack stdexcept stop_token streambuf string
string_view syncstream system_error thread tuple type_traits typeindex typeinfo
unordered_map unordered_set utility valarray variant vector version
cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal
cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
""".split())

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)


def qt(name):
    return re.match(r"Q[A-Za-z]*(/|$)", name) is not None


# Each host's own toolkit, by the include's first path component or its name.
TOOLKITS = {
    "qt": lambda name: qt(name) or name.startswith(("xkbcommon/", "xcb/"))
    or name == "sanitizer/lsan_interface.h"
    or name in ("sys/socket.h", "sys/stat.h", "sys/un.h", "unistd.h"),
    "web": lambda name: name.startswith("emscripten/"),
    "win32": lambda name: name.lower() in WINDOWS,
}

# The Windows SDK's headers a Win32 host may use.
WINDOWS = set("""
windows.h windowsx.h commctrl.h dwmapi.h shellapi.h shellscalingapi.h shlobj.h
uxtheme.h versionhelpers.h winuser.h wingdi.h mmsystem.h timeapi.h oleacc.h
objbase.h ole2.h combaseapi.h imm.h io.h fcntl.h uiautomationcore.h
""".split())

# The layers in order; each may include itself and those before it.
LAYERS = ("rules", "display", "control")


def allowed(path, bracket, name):
    """Whether the file at `path` (relative, posix) may include `name`."""
    parts = path.split("/")
    host = parts[1] if parts[0] == "hosts" and len(parts) > 2 else None
    if bracket == "<":
        if name in STANDARD:
            return True
        return host in TOOLKITS and TOOLKITS[host](name)
    first = name.split("/")[0]
    if host is not None:
        if first == "hosts":
            return name.split("/")[1] == host
        return first in LAYERS
    if parts[0] in LAYERS:
        return first in LAYERS[: LAYERS.index(parts[0]) + 1]
    return True


def main():
    root = pathlib.Path(sys.argv[1])
    faults = []
    checked = 0
    for folder in LAYERS + ("hosts",):
        for file in sorted((root / folder).rglob("*")):
            if file.suffix not in (".h", ".cpp"):
                continue
            path = file.relative_to(root).as_posix()
            checked += 1
            for bracket, name in INCLUDE.findall(file.read_text(encoding="utf-8")):
                if not allowed(path, bracket, name):
                    closing = ">" if bracket == "<" else '"'
                    faults.append(f"{path}: includes {bracket}{name}{closing}")
    for fault in faults:
        print(fault)
    print(f"{checked} files checked, {len(faults)} stray includes")
    return 1 if faults or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
