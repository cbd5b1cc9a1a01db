#!/usr/bin/env python3
"""Makes hlx_page_mono.ttf, the printed page's font, from DejaVu Sans Mono.

The page is printed in one fixed-pitch font of the program's own, so that it
looks the same on every machine. The font keeps the Latin letters, digits and
signs (Basic Latin, Latin-1 and Latin Extended-A) and drops the hinting
programs: a printer or PDF draws outlines at hundreds of dots per inch, where
hinting changes nothing, while running them costs more than the rest of the
text on the page. The family is renamed, as the font's licence requires of a
changed font, and so that it never stands in for the system's own copy.

Run by hand when the font must change (needs Debian's python3-fonttools):
    python3 make_page_font.py /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
"""
import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "HLX Page Mono"
POSTSCRIPT = "HLXPageMono"
UNICODES = "U+0020-007E,U+00A0-017F"


def main() -> None:
    source = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
    target = Path(__file__).with_name("hlx_page_mono.ttf")
    options = subset.Options()
    options.hinting = False
    options.layout_features = []
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.recalc_timestamp = False
    font = TTFont(source)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=subset.parse_unicodes(UNICODES))
    subsetter.subset(font)
    for record in font["name"].names:
        if record.nameID in (1, 16):
            record.string = FAMILY
        elif record.nameID in (4, 18):
            record.string = FAMILY
        elif record.nameID == 6:
            record.string = POSTSCRIPT
        elif record.nameID == 3:
            record.string = POSTSCRIPT + " (made from DejaVu Sans Mono)"
    font.save(str(target))


if __name__ == "__main__":
    main()
