#!/usr/bin/env python3
"""The gothic the page and morvane.exe carry: IPA P Gothic cut down to the
glyphs they draw (every character of the text files given, where their texts
are, and printable ASCII), its outlines and hinting as they are, so that it
draws as the whole font does, under a name of its own: the font's licence lets
no font made from it carry its name. Its copyright, licence and licence's
address are kept in its names. An OUTPUT ending in .woff2 is written as WOFF2.

Usage: gothic.py FONT OUTPUT TEXTFILE..."""
import sys

from fontTools import subset

FAMILY = "Morvane Gothic"


def main():
    font_file, output, *text_files = sys.argv[1:]
    if not text_files:
        sys.exit(__doc__)
    options = subset.Options()
    options.hinting = True
    # The copyright, the licence and its address kept with the names.
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6, 13, 14]
    options.name_languages = ["*"]
    options.notdef_outline = True
    if output.endswith(".woff2"):
        options.flavor = "woff2"
    font = subset.load_font(font_file, options)
    text = "".join(open(name, encoding="utf-8").read() for name in text_files)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text + "".join(map(chr, range(0x20, 0x7f))))
    subsetter.subset(font)
    names = {1: FAMILY, 3: FAMILY, 4: FAMILY, 6: FAMILY.replace(" ", "")}
    for record in font["name"].names:
        if record.nameID in names:
            record.string = names[record.nameID]
    font["name"].names = [r for r in font["name"].names if r.nameID not in (16, 17)]
    subset.save_font(font, output, options)


if __name__ == "__main__":
    main()
