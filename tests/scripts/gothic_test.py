#!/usr/bin/env python3
"""The gothic the page and morvane.exe carry, as cmake/gothic.py cuts it: every
character of the texts it is given and of printable ASCII has the whole font's
own glyph, outline for outline; the names it answers to are its own, never the
font's it was cut from, whose licence forbids that; and the copyright and
licence stay in its names. Both forms, the program's TrueType and the page's
WOFF2.

Usage: gothic_test.py SCRIPT FONT TEXTFILE"""
import os
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont

# The family, subfamily-unique, full, PostScript and typographic names.
NAMES = (1, 3, 4, 6, 16, 17)


def check(source, cut, text):
    failures = []
    source_map, cut_map = source.getBestCmap(), cut.getBestCmap()
    source_glyphs, cut_glyphs = source["glyf"], cut["glyf"]
    for char in sorted(set(text) | set(map(chr, range(0x20, 0x7f)))):
        code = ord(char)
        if code not in source_map:
            continue
        if code not in cut_map:
            failures.append(f"U+{code:04X} {char!r} is missing")
            continue
        a = source_glyphs[source_map[code]]
        b = cut_glyphs[cut_map[code]]
        a.expand(source_glyphs)
        b.expand(cut_glyphs)
        outline = lambda g: (getattr(g, "coordinates", None) and list(g.coordinates),
                             getattr(g, "endPtsOfContours", None))
        if outline(a) != outline(b):
            failures.append(f"U+{code:04X} {char!r} is not the font's own outline")
    for record in cut["name"].names:
        value = record.toUnicode()
        if record.nameID in NAMES and ("IPA" in value or "ＩＰＡ" in value):
            failures.append(f"name {record.nameID} is the font's own: {value!r}")
    families = {r.toUnicode() for r in cut["name"].names if r.nameID == 1}
    if families != {"Morvane Gothic"}:
        failures.append(f"the family is {sorted(families)}")
    for kept in (0, 13):
        if not cut["name"].getName(kept, 3, 1, 0x409) and not cut["name"].getName(kept, 1, 0, 0):
            failures.append(f"name {kept} (copyright or licence) is gone")
    return failures


def main():
    script, font, text_file = sys.argv[1:4]
    text = open(text_file, encoding="utf-8").read()
    source = TTFont(font)
    failed = 0
    with tempfile.TemporaryDirectory() as folder:
        for name in ("gothic.ttf", "gothic.woff2"):
            output = os.path.join(folder, name)
            subprocess.run([sys.executable, script, font, output, text_file], check=True)
            failures = check(source, TTFont(output), text)
            for failure in failures:
                print(f"FAILED {name}: {failure}")
            if not failures:
                print(f"ok {name}: every glyph the font's own, under a name of its own")
            failed += bool(failures)
    print(f"{2 - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
