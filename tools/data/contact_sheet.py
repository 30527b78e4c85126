#!/usr/bin/python3
"""Draws contact sheets of the committed maps for a person to look at.

Usage: tools/data/contact_sheet.py [--data DIR] [--out DIR] [--map N ...]

For each map and resolution, one sheet: the whole map with the game's 3x3 grid, the
nine enlarged segments in their places, and the whole map again with the answer points
of every question on it (from points.bin and levels.dat) as red dots. Written to
build/contact-sheets/map-<N>-<resolution>.png by default.
"""

import argparse
import os
import sys

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import check_quiz  # noqa: E402
import gamefiles  # noqa: E402

GAP = 6
BACK = (255, 255, 255)
GRID = (0x34, 0x26, 0x1B)       # the play screen's grid colour
POINT = (220, 0, 0)
TEXT = (0, 0, 0)


def _grid(draw, x0, y0, size):
    c = size / 3
    for k in (1, 2):
        draw.line([(x0 + k * c, y0), (x0 + k * c, y0 + size)], fill=GRID)
        draw.line([(x0, y0 + k * c), (x0 + size, y0 + k * c)], fill=GRID)
    draw.rectangle([x0, y0, x0 + size - 1, y0 + size - 1], outline=GRID)


def sheet(tree, number, resolution, prefixes, questions, levels):
    whole = tree.find_image(str(number), prefixes)
    if whole is None:
        raise SystemExit(f"map {number} has no picture at {resolution}")
    images = {None: Image.open(tree.path(whole)).convert("RGB")}
    for s in range(1, 10):
        entry = tree.find_image(f"{number}/{s}", prefixes)
        if entry is None:
            raise SystemExit(f"map {number} has no segment {s} at {resolution}")
        images[s] = Image.open(tree.path(entry)).convert("RGB")
    m = images[None].width
    label = 16
    width = m + GAP + 3 * m + 2 * GAP + GAP + m
    out = Image.new("RGB", (width + 2 * GAP, 3 * m + 2 * GAP + label + 2 * GAP), BACK)
    draw = ImageDraw.Draw(out)
    top = GAP + label
    names = [l for l in levels if l[3] == number]
    draw.text((GAP, GAP), f"map {number} at {resolution}: whole map, its nine segments, "
              f"answer points of levels {', '.join(str(l[0]) for l in names)}", fill=TEXT)
    out.paste(images[None], (GAP, top))
    _grid(draw, GAP, top, m)
    left = GAP + m + GAP
    for s in range(1, 10):
        row, col = divmod(s - 1, 3)
        x, y = left + col * (m + GAP), top + row * (m + GAP)
        out.paste(images[s], (x, y))
        _grid(draw, x, y, m)
        draw.text((x + 3, y + 2), str(s), fill=TEXT)
    right = left + 3 * m + 3 * GAP
    out.paste(images[None], (right, top))
    _grid(draw, right, top, m)
    for _, first, last, map_number, _ in names:
        for q in range(first, last + 1):
            for x, y in questions[q - 1] if questions and q <= len(questions) else []:
                px, py = right + x * m / 1440, top + y * m / 1440
                draw.rectangle([px - 1, py - 1, px + 1, py + 1], fill=POINT)
    return out


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    root = os.path.dirname(os.path.dirname(HERE))
    parser.add_argument("--data", default=os.path.join(root, "data"))
    parser.add_argument("--out", default=os.path.join(root, "build", "contact-sheets"))
    parser.add_argument("--map", type=int, nargs="*", default=[2])
    args = parser.parse_args(argv[1:])
    tree = gamefiles.Tree(args.data)
    faults = []
    questions = check_quiz.read_points(tree, faults)
    levels = check_quiz.check_levels(tree, faults, questions)
    os.makedirs(args.out, exist_ok=True)
    for number in args.map:
        for resolution, prefixes in sorted(tree.resolutions().items()):
            path = os.path.join(args.out, f"map-{number}-{resolution}.png")
            sheet(tree, number, resolution, prefixes, questions, levels).save(path)
            print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
