#!/usr/bin/env python3
"""Checks what each layer includes, as the README states it.

rules/ includes only the standard library and rules/; the toolkit-free part of
display/ adds rules/ and display/; display/qt/ adds Qt, xkbcommon and xcb; control/ includes the
standard library, rules/, display/ and control/, and only its main.cpp may add
display/qt/ and Qt, and its platform.cpp the POSIX socket headers; display/web/ adds Emscripten's
headers, and its main.cpp, the page's main, control/ as well. Prints every include that breaks this
and exits 1 if any.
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


def allowed(path, bracket, name):
    """Whether the file at `path` (relative, posix) may include `name`."""
    if bracket == "<":
        if name in STANDARD:
            return True
        if name in ("sys/socket.h", "sys/un.h", "unistd.h"):
            # The probe for a local X server's socket.
            return path == "control/platform.cpp"
        if name.startswith("emscripten/"):
            return path.startswith("display/web/")
        if name.startswith(("xkbcommon/", "xcb/")):
            return path.startswith("display/qt/")
        return qt(name) and (path.startswith("display/qt/") or path == "control/main.cpp")
    layer = name.split("/")[0]
    if path.startswith("rules/"):
        return layer == "rules"
    if path.startswith("display/qt/"):
        return layer in ("rules", "display")
    if path == "display/web/main.cpp":
        return layer in ("rules", "display", "control") and not name.startswith("display/qt/")
    if path.startswith("display/"):
        return layer in ("rules", "display") and not name.startswith("display/qt/")
    if path == "control/main.cpp":
        return layer in ("rules", "display", "control")
    if path.startswith("control/"):
        return layer in ("rules", "display", "control") and not name.startswith("display/qt/")
    return True


def main():
    root = pathlib.Path(sys.argv[1])
    faults = []
    checked = 0
    for folder in ("rules", "display", "control"):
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
