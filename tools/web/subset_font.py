#!/usr/bin/python3
"""The web build's copy of a font: only the characters the game can show, hints kept.

    subset_font.py FONT OUT FOLDER...

The desktop game draws with the whole system font; the page carries a copy cut down to the
Latin alphabets, punctuation, currency signs, arrows and symbols, and to every other character
that the game's own text holds (the scene files and the code under FOLDER, written either as the
character itself or as a \\uXXXX escape), which is a tenth of the bytes. A character outside the
set (a name typed in another script, a feed's text) shows as the font's empty box.
Needs fontTools (Debian's python3-fonttools; tools/setup.sh --web installs it).
"""
import os
import re
import sys

RANGES = [
    (0x20, 0x7E),      # Basic Latin
    (0xA0, 0x17F),     # Latin-1 Supplement, Latin Extended-A
    (0x2000, 0x206F),  # General Punctuation
    (0x20A0, 0x20CF),  # Currency Symbols
    (0x2190, 0x21FF),  # Arrows
    (0x25A0, 0x25FF),  # Geometric Shapes
    (0x2600, 0x26FF),  # Miscellaneous Symbols (the stars)
]
SCANNED = (".json", ".cpp", ".h", ".xml", ".txt")
ESCAPE = re.compile(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})")


def characters_in(folders):
    found = set()
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in files:
                if not name.endswith(SCANNED):
                    continue
                with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                    text = f.read()
                found.update(ord(c) for c in text if ord(c) > 0x7E and c != "\ufffd")
                for m in ESCAPE.finditer(text):
                    found.add(int(m.group(1) or m.group(2), 16))
    return found


def main():
    if len(sys.argv) < 4:
        sys.exit("usage: subset_font.py FONT OUT FOLDER...")
    font, out, folders = sys.argv[1], sys.argv[2], sys.argv[3:]
    try:
        import logging
        from fontTools import subset
        logging.getLogger("fontTools").setLevel(logging.ERROR)  # (tables it drops, such as FFTM)
    except ImportError:
        sys.exit("subset_font.py: fontTools is missing (apt-get install python3-fonttools, or tools/setup.sh --web)")
    codes = set()
    for lo, hi in RANGES:
        codes.update(range(lo, hi + 1))
    codes.update(characters_in(folders))
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = True
    try:
        f = subset.load_font(font, options)
    except OSError as e:
        sys.exit(f"subset_font.py: cannot read {font}: {e.strerror}")
    s = subset.Subsetter(options)
    s.populate(unicodes=sorted(codes))
    s.subset(f)
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    subset.save_font(f, out, options)


if __name__ == "__main__":
    main()
