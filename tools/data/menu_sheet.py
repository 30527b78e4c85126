#!/usr/bin/python3
"""One sheet per screen size of every menu screen and box as the game paints it, for a
person to look at: a row per screen, a column per language.

    /usr/bin/python3 tools/data/menu_sheet.py <pictures folder> [output folder]

The pictures folder holds <size>/<language>_<screen>.png, as the game's menu test writes
them with MUNDORO_MENU_SHEETS set (`make data-sheets` runs both). Writes
<output>/<size>/menus.png (default output: build/contact_sheets).
"""

import os
import sys

from PIL import Image, ImageDraw, ImageFont

LABEL = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 14)
LANGUAGES = ["en", "de", "fr", "es", "ru"]
GAP = 8
HEAD = 24


def sheet(folder):
    pictures = {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".png") or "_" not in name:
            continue
        language, screen = name[:-4].split("_", 1)
        pictures.setdefault(screen, {})[language] = os.path.join(folder, name)
    if not pictures:
        return None
    languages = [c for c in LANGUAGES if any(c in row for row in pictures.values())]
    languages += sorted({c for row in pictures.values() for c in row} - set(languages))
    first = Image.open(next(iter(next(iter(pictures.values())).values())))
    w, h = first.size
    label_w = 180
    out = Image.new("RGB", (label_w + len(languages) * (w + GAP), HEAD + len(pictures) * (h + GAP)),
                    (40, 40, 40))
    draw = ImageDraw.Draw(out)
    for k, code in enumerate(languages):
        draw.text((label_w + k * (w + GAP), 4), code, fill=(230, 230, 230), font=LABEL)
    for r, (screen, row) in enumerate(pictures.items()):
        y = HEAD + r * (h + GAP)
        draw.text((4, y + 4), screen, fill=(230, 230, 230), font=LABEL)
        for k, code in enumerate(languages):
            if code in row:
                out.paste(Image.open(row[code]).convert("RGB"), (label_w + k * (w + GAP), y))
    return out


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    source = sys.argv[1]
    target = sys.argv[2] if len(sys.argv) > 2 else os.path.join("build", "contact_sheets")
    written = 0
    for size in sorted(os.listdir(source)):
        folder = os.path.join(source, size)
        if not os.path.isdir(folder):
            continue
        picture = sheet(folder)
        if picture is None:
            continue
        os.makedirs(os.path.join(target, size), exist_ok=True)
        path = os.path.join(target, size, "menus.png")
        picture.save(path)
        print("menu_sheet: wrote %s" % path)
        written += 1
    if not written:
        print("menu_sheet: no pictures under %s" % source)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
