"""The six bitmap fonts, rendered from DejaVu without anti-aliasing into strip
pages of at most 127 glyphs, colours and outlines baked in."""

import os
import struct

import numpy as np
from PIL import Image, ImageDraw, ImageFont

from look_lib import KEY, save_png, text_record, write_bytes, clamp_from_key

DEJAVU = "/usr/share/fonts/truetype/dejavu/"

INK = (46, 28, 14)
CREAM = (250, 242, 222)
DARK = (34, 20, 10)

# name: (face, size at 240x320, fill top, fill bottom, outline colour or None)
FONTS = {
    "menu": ("DejaVuSans-Bold.ttf", 11, (58, 34, 16), (34, 20, 8), None),
    "game": ("DejaVuSans-Bold.ttf", 10, (52, 30, 14), (40, 22, 10), (246, 236, 208)),
    "game_white": ("DejaVuSans-Bold.ttf", 10, (255, 252, 240), (236, 226, 200), DARK),
    "score": ("DejaVuSans-Bold.ttf", 13, (255, 236, 150), (230, 170, 50), DARK),
    "menu_red": ("DejaVuSans-Bold.ttf", 11, (255, 110, 70), (214, 44, 24), DARK),
    "menu_white": ("DejaVuSans-Bold.ttf", 11, (255, 252, 240), (232, 220, 190), DARK),
}
ORDER = ["menu", "game", "game_white", "score", "menu_red", "menu_white"]

KEYBOARD = "ABCDEFGHIJKLMNOPQRSTUVWXYZ- OK<-"
PUNCTUATION = "–—‘’‚“”„«»…•€№‹›°×·"


def base_charset():
    chars = [chr(c) for c in range(0x20, 0x7F)]
    chars += [chr(c) for c in range(0xA0, 0x180)]
    chars += [chr(c) for c in range(0x218, 0x21C)]          # Ș ș Ț ț
    chars += [chr(c) for c in range(0x400, 0x460)]
    chars += list(PUNCTUATION)
    return chars


def charset(texts):
    chars = base_charset()
    have = set(chars)
    for text in texts:
        for ch in text:
            if ch not in have and ch not in "\n\r\t":
                have.add(ch)
                chars.append(ch)
    # The blank is glyph 0 of page 0: its width is the width of every blank.
    chars.remove(" ")
    return [" "] + chars


def has_glyph(font, ch):
    """DejaVu draws a box for characters it lacks; a glyph is there when the
    font's own cmap maps it (checked by comparing with a surely missing one)."""
    if ch == " ":
        return True
    try:
        mask = font.getmask(ch, mode="1")
    except Exception:
        return False
    missing = font.getmask("\uffff", mode="1")
    return not (mask.size == missing.size and bytes(mask) == bytes(missing))


def render_font(name, scale, chars):
    """Returns the pages: a list of (picture, [(char, width)])."""
    face, size, top, bottom, edge = FONTS[name]
    font = ImageFont.truetype(DEJAVU + face, size * scale)
    # a one-pixel outline at every scale: wider ones spread the letters apart
    o = 1 if edge is not None else 0
    ascent, descent = font.getmetrics()
    height = ascent + descent + 2 * o
    glyphs = []
    for ch in chars:
        if not has_glyph(font, ch):
            raise SystemExit("look_fonts: DejaVu has no glyph for U+%04X" % ord(ch))
        adv = int(round(font.getlength(ch)))
        left, _, right, _ = font.getbbox(ch) if ch != " " else (0, 0, 0, 0)
        x0 = max(0, o - left)
        width = max(x0 + adv, x0 + right + o, 1)
        if ch == " ":
            width = max(2, adv)
        if width > 127:
            raise SystemExit("look_fonts: glyph U+%04X too wide" % ord(ch))
        pic = Image.new("1", (width, height), 0)
        if ch != " ":
            ImageDraw.Draw(pic).text((x0, o), ch, font=font, fill=1)
        glyphs.append((ch, width, np.asarray(pic).astype(bool)))
    pages = []
    for start in range(0, len(glyphs), 127):
        part = glyphs[start:start + 127]
        total = sum(g[1] for g in part)
        arr = np.zeros((height, total, 3), dtype=np.uint8)
        arr[:, :] = KEY
        ramp = np.linspace(0, 1, height)[:, None]
        fill = np.zeros((height, 1, 3))
        for c in range(3):
            fill[:, 0, c] = top[c] + (bottom[c] - top[c]) * ramp[:, 0]
        x = 0
        for ch, w, m in part:
            cell = arr[:, x:x + w]
            if edge is not None:
                ring = m.copy()
                for dy in range(-o, o + 1):
                    for dx in range(-o, o + 1):
                        ring |= shift(m, dy, dx)
                ring &= ~m
                cell[ring] = edge
            f = np.broadcast_to(fill, (height, w, 3))
            cell[m] = f[m].astype(np.uint8)
            x += w
        clamp_from_key(arr)
        pages.append((Image.fromarray(arr), [(ch, w) for ch, w, _ in part]))
    return pages


def shift(m, dy, dx):
    out = np.zeros_like(m)
    h, w = m.shape
    ys, yd = (slice(0, h - dy), slice(dy, h)) if dy >= 0 else (slice(-dy, h), slice(0, h + dy))
    xs, xd = (slice(0, w - dx), slice(dx, w)) if dx >= 0 else (slice(-dx, w), slice(0, w + dx))
    out[yd, xd] = m[ys, xs]
    return out


def write_font(folder, name, pages):
    for i, (pic, glyphs) in enumerate(pages):
        base = os.path.join(folder, "%s_%d" % (name, i))
        save_png(pic, base + ".png", colours=48)
        data = bytearray(struct.pack(">bb", len(glyphs), 0))
        for ch, w in glyphs:
            data += text_record(ch) + struct.pack(">b", w)
        write_bytes(base, bytes(data))


def generate(data_dir, res, scale, texts):
    chars = charset(texts + [KEYBOARD])
    folder = os.path.join(data_dir, res)
    for name in ORDER:
        write_font(folder, name, render_font(name, scale, chars))
