#!/usr/bin/python3
"""Contact sheets of the presentation data for a person to look at: every
atlas animation with its index, the pictures, a page of each font, and two
screens put together from the pieces the way the game lays them out.

    /usr/bin/python3 tools/data/contact_sheet_look.py [data folder] [output folder]

Writes <output>/<resolution>/atlases.png, pictures.png, fonts.png, screens.png
(default output: build/contact_sheets).
"""

import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from check_look import (ATLASES, FONTS, IMAGES, RESOLUTIONS, find_image, frame_box,  # noqa: E402
                        read_atlas, read_font_page, read_utf_table)

LABEL = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 11)
KEY = (255, 0, 255)


def keyed(path):
    """The picture and its mask: 0 where the colour key is."""
    im = Image.open(path).convert("RGB")
    a = np.asarray(im)
    key = (a[:, :, 0] == 255) & (a[:, :, 1] == 0) & (a[:, :, 2] == 255)
    return im, Image.fromarray(np.where(key, 0, 255).astype(np.uint8))


def checker(w, h, cell=8):
    img = Image.new("RGB", (w, h), (120, 120, 120))
    d = ImageDraw.Draw(img)
    for y in range(0, h, cell):
        for x in range((y // cell) % 2 * cell, w, 2 * cell):
            d.rectangle((x, y, x + cell - 1, y + cell - 1), fill=(150, 150, 150))
    return img


class AtlasView:
    def __init__(self, root, res, name):
        _, pic = find_image(root, res, name)
        self.sheet, self.mask = keyed(pic)
        self.regions, self.animations = read_atlas(os.path.join(root, res, name + ".bin"))

    def parts(self, index, frame=0):
        frames = self.animations[index][0]
        fr = frames[frame % len(frames)]
        return frames[fr] if isinstance(fr, int) else fr

    def box(self, index, frame=0):
        return frame_box(self.regions, self.parts(index, frame))

    def size(self, index):
        x0, y0, x1, y1 = self.box(index)
        return x1 - x0, y1 - y0

    def draw(self, dst, index, x, y, frame=0):
        """Draws a frame with its origin at (x, y), as the game does."""
        for dx, dy, im, fl in self.parts(index, frame):
            rx, ry, rw, rh = self.regions[im & 0x7FFF]
            piece = self.sheet.crop((rx, ry, rx + rw, ry + rh))
            mask = self.mask.crop((rx, ry, rx + rw, ry + rh))
            dst.paste(piece, (x + dx, y + dy), mask)

    def rect0(self, index):
        rects = self.animations[index][1]
        if not rects:
            return None
        first = rects[0]
        for r in first:
            if r[0] == 0:
                return r[1:]
        return None


class BitmapFont:
    def __init__(self, root, res, name):
        self.pages = []
        for i in range(11):
            _, pic = find_image(root, res, "%s_%d" % (name, i))
            if pic is None:
                break
            chars, widths, spacing = read_font_page(os.path.join(root, res, "%s_%d" % (name, i)))
            im, m = keyed(pic)
            offs = [0]
            for w in widths:
                offs.append(offs[-1] + w)
            self.pages.append((im, m, chars, widths, offs))
        self.height = self.pages[0][0].size[1]

    def glyph(self, ch):
        for p in self.pages:
            if ch in p[2]:
                k = p[2].index(ch)
                return p, k
        return None, None

    def width(self, text):
        total = 0
        for ch in text:
            if ch == " ":
                total += self.pages[0][3][0]
                continue
            p, k = self.glyph(ch)
            if p:
                total += p[3][k]
        return total

    def draw(self, dst, text, x, y, centre=False):
        if centre:
            x -= self.width(text) // 2
        for ch in text:
            if ch == " ":
                x += self.pages[0][3][0]
                continue
            p, k = self.glyph(ch)
            if not p:
                continue
            im, m, _, widths, offs = p
            box = (offs[k], 0, offs[k] + widths[k], im.size[1])
            dst.paste(im.crop(box), (x, y), m.crop(box))
            x += widths[k]

    def wrap(self, text, width):
        lines, line = [], ""
        for word in text.split(" "):
            trial = (line + " " + word).strip()
            if self.width(trial) > width and line:
                lines.append(line)
                line = word
            else:
                line = trial
        lines.append(line)
        return lines


def atlas_sheet(root, res):
    tiles = []
    for name in ATLASES:
        view = AtlasView(root, res, name)
        for index in range(len(view.animations)):
            frames = view.animations[index][0]
            for f in range(len(frames)):
                x0, y0, x1, y1 = view.box(index, f)
                w, h = max(1, x1 - x0), max(1, y1 - y0)
                tile = checker(max(w + 8, 70), h + 24)
                view.draw(tile, index, 4 - x0, 18 - y0, f)
                label = "%s %d" % (name.split("/")[-1], index) + ("/%d" % f if len(frames) > 1 else "")
                ImageDraw.Draw(tile).text((2, 2), label, font=LABEL, fill=(255, 255, 255))
                tiles.append(tile)
    return grid(tiles, 1200)


def grid(tiles, width):
    rows, row, x, h = [], [], 0, 0
    for t in tiles:
        if x + t.size[0] > width and row:
            rows.append((row, h))
            row, x, h = [], 0, 0
        row.append(t)
        x += t.size[0] + 4
        h = max(h, t.size[1])
    if row:
        rows.append((row, h))
    out = Image.new("RGB", (width, sum(h + 4 for _, h in rows) + 4), (40, 40, 40))
    y = 4
    for row, h in rows:
        x = 4
        for t in row:
            out.paste(t, (x, y))
            x += t.size[0] + 4
        y += h + 4
    return out


def picture_sheet(root, res):
    codes = read_utf_table(os.path.join(root, "lang.dat"))[0]["ID"].split(";")
    tiles = []
    for name in IMAGES + ["lang_" + c for c in codes]:
        _, path = find_image(root, res, name)
        im, m = keyed(path)
        bg = Image.new("RGB", im.size, (255, 255, 255)) if name == "img/quillmarch" else \
            checker(*im.size)
        bg.paste(im, (0, 0), m)
        tile = Image.new("RGB", (max(bg.size[0], 90), bg.size[1] + 16), (40, 40, 40))
        tile.paste(bg, (0, 16))
        ImageDraw.Draw(tile).text((2, 2), name, font=LABEL, fill=(255, 255, 255))
        tiles.append(tile)
    return grid(tiles, 1300)


def font_sheet(root, res, sample):
    tiles = []
    for name in FONTS:
        f = BitmapFont(root, res, name)
        for pi, (im, m, chars, widths, offs) in enumerate(f.pages[:4]):
            bg = checker(min(im.size[0], 1100), im.size[1])
            bg.paste(im.crop((0, 0, bg.size[0], im.size[1])), (0, 0),
                     m.crop((0, 0, bg.size[0], im.size[1])))
            tile = Image.new("RGB", (bg.size[0], bg.size[1] + 16), (40, 40, 40))
            tile.paste(bg, (0, 16))
            ImageDraw.Draw(tile).text((2, 2), "/%s page %d" % (name, pi), font=LABEL,
                                      fill=(255, 255, 255))
            tiles.append(tile)
        for bgcol in ((62, 38, 26), (236, 220, 178)):
            t = Image.new("RGB", (1100, f.height * len(sample) + 8), bgcol)
            for i, line in enumerate(sample):
                f.draw(t, line, 4, 4 + i * f.height)
            tiles.append(t)
    return grid(tiles, 1120)


def screens(root, res, s):
    W, H = 240 * s, 320 * s
    menu = AtlasView(root, res, "img/Menu")
    game = AtlasView(root, res, "img/Game")
    tours = AtlasView(root, res, "img/Tours")
    fonts = {n: BitmapFont(root, res, n) for n in FONTS}
    texts = read_utf_table(os.path.join(root, "res_en.dat"))[0]

    def picture(name):
        _, p = find_image(root, res, name)
        return keyed(p)

    # main menu
    scr = picture("img/back_menu")[0].copy()
    hT, hB = menu.size(31)[1], menu.size(4)[1]
    for x in range(0, W, menu.size(31)[0]):
        menu.draw(scr, 31, x, 0)
    for x in range(0, W, menu.size(4)[0]):
        menu.draw(scr, 4, x, H - hB)
    menu.draw(scr, 21, 0, 0)
    menu.draw(scr, 25, W - menu.size(25)[0], 0)
    wB, hB22 = menu.size(22)
    items = ["GAME", "SETTINGS", "HIGHSCORES", "WORLD_HIGHSCORES", "IQ", "HELP", "ABOUT", "EXIT"]
    y = hT - hT // 8
    for i, key in enumerate(items):
        idx = 24 if i == 0 else 22
        x = (W - wB) // 2
        menu.draw(scr, idx, x, y)
        rx, ry, rw, rh = menu.rect0(idx)
        f = fonts["menu"]
        f.draw(scr, texts[key], x + rx + rw // 2, y + ry + (rh - f.height) // 2, centre=True)
        y += hB22
    for idx, key, x in ((5, "OK", 0), (6, "EXIT", W - menu.size(6)[0])):
        menu.draw(scr, idx, x, H - menu.size(idx)[1])
        rx, ry, rw, rh = menu.rect0(idx)
        f = fonts["menu"]
        f.draw(scr, texts[key], x + rx + rw // 2, H - menu.size(idx)[1] + ry + (rh - f.height) // 2,
               centre=True)
    menu.draw(scr, 0, (W - menu.size(0)[0]) // 2, H - hT // 2)
    out = [scr]

    # play screen
    scr = picture("img/back_menu")[0].copy()
    M = 180 * s
    h24, h35 = game.size(24)[1], game.size(35)[1]
    mx = (W - M) >> 1
    my = h24 + ((H - h24 - h35 + h35 // 3 - M) >> 1)
    back = picture("img/back")[0]
    scr.paste(back.crop((mx, my, mx + M, my + M)), (mx, my))
    mp = find_image(root, res, "1")[1]
    if mp:
        im, m = keyed(mp)
        scr.paste(im, (mx, my), m)
    d = ImageDraw.Draw(scr)
    c = M // 3
    for k in (1, 2):
        d.line((mx, my + k * c - 1, mx + M, my + k * c - 1), fill=(0x34, 0x26, 0x1B))
        d.line((mx + k * c - 1, my, mx + k * c - 1, my + M), fill=(0x34, 0x26, 0x1B))
    d.rectangle((mx, my, mx + M - 1, my + M - 1), outline=(0x34, 0x26, 0x1B))
    w1 = game.size(1)[0]
    for y in range(0, H, game.size(1)[1]):
        game.draw(scr, 1, (w1 >> 1) - w1, y)
        game.draw(scr, 2, W - game.size(2)[0] + (w1 - (w1 >> 1)), y)
    for x in range(0, W, game.size(24)[0]):
        game.draw(scr, 24, x, 0)
        game.draw(scr, 25, x, H)
    game.draw(scr, 23, 0, 0)
    for r in range(3):
        for k in range(3):
            game.draw(scr, 26 + 3 * r + k, mx + k * c, my + r * c)
    d.rectangle((mx + c - 1, my + c - 1, mx + 2 * c - 1, my + 2 * c - 1), outline=(0x1D, 0xF9, 0x42))
    flaj = AtlasView(root, res, "img/Flajek")
    flaj.draw(scr, 0, mx + M // 2, my + M // 2)
    w0 = game.size(0)[0]
    game.draw(scr, 0, (W - w0) >> 1, 0)
    rx, ry, rw, rh = game.rect0(0)
    fs = fonts["score"]
    fs.draw(scr, "1250", W >> 1, ((ry + rh) >> 1) - fs.height // 2, centre=True)
    w35 = game.size(35)[0]
    game.draw(scr, 35, (W - w35) >> 1, H)
    rx, ry, rw, rh = game.rect0(35)
    fg = fonts["game"]
    lines = fg.wrap("Where is Ouagadougou, the capital of Burkina Faso?", rw)
    for i, line in enumerate(lines):
        fg.draw(scr, line, ((W - w35) >> 1) + rx + rw // 2, H + ry + i * fg.height, centre=True)
    game.draw(scr, 22, W - game.size(22)[0], 0)
    game.draw(scr, 3, W - game.size(5)[0], 0)
    game.draw(scr, 6 + 9, W - game.size(15)[0], 0)
    out.append(scr)

    # level map
    scr = Image.new("RGB", (W, H), (0, 0, 0))
    shelves = picture("img/shelves")[0]
    ys = (H - shelves.size[1]) // 2
    scr.paste(shelves.crop((0, 0, W, shelves.size[1])), (0, ys))
    borders = AtlasView(root, res, "img/Borders")
    for x in range(0, W, borders.size(0)[0]):
        borders.draw(scr, 0, x, 0)
        borders.draw(scr, 1, x, H - borders.size(1)[1])
    menu_path = os.path.join(root, res, "levels_menu.dat")
    if os.path.exists(menu_path):
        with open(menu_path, "rb") as f:
            lines = f.read().decode("latin-1").split("\r\n")
        pos = dict(line.split("=", 1) for line in lines if "=" in line and not line.startswith("//"))
    else:
        # the quiz data's layout: button k of tour t at (20 + 66 k, 14 + 80 t)
        pos = {"LEVEL_%d" % (7 * t + k + 1): "%dx%d" % (s * (20 + 66 * k), s * (14 + 80 * t))
               for t in range(3) for k in range(7)}
    for n in range(1, 22):
        x, y = (int(v) for v in pos["LEVEL_%d" % n].split("x"))
        if x < W:
            tours.draw(scr, 5 + n, x, y + ys)
            if n in (1, 2):
                bw, bh = tours.size(5 + n)
                mw, mh = tours.size(1)
                tours.draw(scr, 1, x + bw // 2 - mw // 2, y + ys + bh)
    bw, bh = tours.size(8)
    x, y = (int(v) for v in pos["LEVEL_3"].split("x"))
    sw, sh = tours.size(30)
    tours.draw(scr, 30, x + (bw - sw) // 2, y + ys + (bh - sh) // 2)
    tw, th = tours.size(0)
    tours.draw(scr, 0, (W - tw) // 2, H - th)
    rx, ry, rw, rh = tours.rect0(0)
    fg = fonts["game"]
    fg.draw(scr, "Countries", W // 2, H - th + ry + 2 * s, centre=True)
    fg.draw(scr, "Europe", W // 2, H - th + ry + 2 * s + fg.height, centre=True)
    tours.draw(scr, 28, 0, H // 2 - tours.size(28)[1] // 2)
    tours.draw(scr, 27, W - tours.size(27)[0], H // 2 - tours.size(27)[1] // 2)
    tours.draw(scr, 29, W - tours.size(29)[0], 0)
    out.append(scr)

    # level passed: background, panel, banner with the sign, result rows, badges
    scr = picture("img/splesh_2")[0].copy()
    panel, pm = picture("panel")
    scr.paste(panel, ((W - panel.size[0]) // 2, (H - panel.size[1]) // 2), pm)
    red, f0 = fonts["menu_red"], fonts["menu"]
    x, y = W >> 1, (H - 8 * red.height) >> 1
    banner = texts["LEVEL"] + " 2-3"
    red.draw(scr, banner, x, y - red.height // 2, centre=True)
    sign = AtlasView(root, res, "img/SignComplete")
    hs = sign.size(0)[1]
    sign.draw(scr, 0, x + red.width(banner) // 2 + red.width(" "), y + hs // 5 - hs // 2, 6)
    p = panel.size[0] // 3
    rows = [("", ""), ("", ""), (texts["POINTS"], "120"), (texts["BONUS"], "20"),
            (texts["TOTAL"], "480"), ("", "5"), ("", "1"), ("", "1")]
    for i, (left, right) in enumerate(rows):
        f = red if i == 4 else f0
        f.draw(scr, left, x - p, y + i * f0.height)
        f.draw(scr, right, x + p - f.width(right), y + i * f0.height)
    badges = AtlasView(root, res, "img/znachki")
    by = y + (f0.height + f0.height // 4) * 4
    for i in range(3):
        badges.draw(scr, i, x - p, by)
        by += f0.height + (f0.height // 4 >> 2)
    out.append(scr)

    sheet = Image.new("RGB", (len(out) * (W + 10) + 10, H + 20), (30, 30, 30))
    for i, im in enumerate(out):
        sheet.paste(im, (10 + i * (W + 10), 10))
    return sheet


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data"))
    out = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else
                          os.path.join(here, "..", "..", "build", "contact_sheets"))
    sample = ["Mundoro — geography quiz 0123456789",
              "Straße Größe Île-de-France Ñandú São Tomé Łódź Čeština",
              "Москва, Санкт-Петербург: «Где находится столица?»"]
    for res, s in zip(RESOLUTIONS, (1, 2)):
        folder = os.path.join(out, res)
        os.makedirs(folder, exist_ok=True)
        atlas_sheet(root, res).save(os.path.join(folder, "atlases.png"))
        picture_sheet(root, res).save(os.path.join(folder, "pictures.png"))
        font_sheet(root, res, sample).save(os.path.join(folder, "fonts.png"))
        screens(root, res, s).save(os.path.join(folder, "screens.png"))
        print(folder)


if __name__ == "__main__":
    main()
