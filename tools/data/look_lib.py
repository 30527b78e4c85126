"""Shared writers and drawing helpers of the presentation generators.

Everything here is deterministic: the same inputs give the same bytes, so that
`make data` run twice leaves the committed tree unchanged.
"""

import os
import struct

import numpy as np
from PIL import Image, ImageDraw

KEY = (255, 0, 255)          # the colour key, 0xF81F in RGB565
RESOLUTIONS = {"240x320": 1, "480x640": 2}


def reduces_to_key(r, g, b):
    """True when an RGB888 colour becomes 0xF81F once cut to RGB565."""
    return (r >> 3) == 31 and (g >> 2) == 0 and (b >> 3) == 31


# ---------------------------------------------------------------- files

def ensure_dir(path):
    folder = os.path.dirname(path)
    if folder:
        os.makedirs(folder, exist_ok=True)


def write_bytes(path, data):
    ensure_dir(path)
    with open(path, "wb") as out:
        out.write(data)


def modified_utf8(text):
    """Java's modified UTF-8: U+0000 as two bytes, characters beyond the BMP as
    two three-byte surrogates."""
    out = bytearray()
    units = text.encode("utf-16-be")
    for i in range(0, len(units), 2):
        u = (units[i] << 8) | units[i + 1]
        if 0 < u < 0x80:
            out.append(u)
        elif u < 0x800:
            out += bytes((0xC0 | (u >> 6), 0x80 | (u & 0x3F)))
        else:
            out += bytes((0xE0 | (u >> 12), 0x80 | ((u >> 6) & 0x3F), 0x80 | (u & 0x3F)))
    return bytes(out)


def text_record(text):
    body = modified_utf8(text)
    if len(body) > 0xFFFF:
        raise ValueError("text record too long: %r..." % text[:40])
    return struct.pack(">H", len(body)) + body


def write_utf_table(path, lines):
    """A text table read in UTF mode: one text record a line."""
    write_bytes(path, b"".join(text_record(line) for line in lines))


def write_byte_table(path, lines):
    """A text table read in byte mode: ASCII lines, each ended by CR LF."""
    data = bytearray()
    for line in lines:
        raw = line.encode("ascii")
        if b"\r" in raw or b"\n" in raw:
            raise ValueError("line break inside a byte-mode line: %r" % line)
        data += raw + b"\r\n"
    write_bytes(path, bytes(data))


# ---------------------------------------------------------------- images

def new_canvas(w, h):
    return Image.new("RGB", (w, h), KEY)


def key_mask(img):
    a = np.asarray(img.convert("RGB"))
    return (a[:, :, 0] == 255) & (a[:, :, 1] == 0) & (a[:, :, 2] == 255)


def save_png(img, path, colours=255):
    """Writes a palette PNG: opaque pixels quantised to at most `colours`
    entries, key pixels on one entry of their own. No opaque entry may reduce
    to the key, so such entries are nudged away from it."""
    rgb = img.convert("RGB")
    arr = np.asarray(rgb).copy()
    mask = (arr[:, :, 0] == 255) & (arr[:, :, 1] == 0) & (arr[:, :, 2] == 255)
    opaque = ~mask
    if opaque.any():
        fill = arr[opaque][0]
    else:
        fill = np.array([0, 0, 0], dtype=np.uint8)
    work = arr.copy()
    work[mask] = fill
    colours = max(1, min(colours, 255))
    q = Image.fromarray(work).quantize(colors=colours, method=Image.Quantize.MEDIANCUT,
                                       dither=Image.Dither.NONE)
    pal = q.getpalette()[: colours * 3]
    pal += [0, 0, 0] * (colours - len(pal) // 3)
    for i in range(colours):
        r, g, b = pal[3 * i: 3 * i + 3]
        if reduces_to_key(r, g, b):
            pal[3 * i + 1] = 8
    idx = np.asarray(q).copy()
    idx[mask] = colours
    out = Image.fromarray(idx.astype(np.uint8), "P")
    out.putpalette(pal + list(KEY))
    ensure_dir(path)
    out.save(path, optimize=True)


def clamp_from_key(arr):
    """Moves opaque colours that would reduce to the key off it (in place)."""
    near = (arr[:, :, 0] >= 248) & (arr[:, :, 1] < 4) & (arr[:, :, 2] >= 248)
    exact = (arr[:, :, 0] == 255) & (arr[:, :, 1] == 0) & (arr[:, :, 2] == 255)
    arr[near & ~exact, 1] = 8
    return arr


def lerp(c0, c1, t):
    return tuple(int(round(a + (b - a) * t)) for a, b in zip(c0, c1))


def shade(c, f):
    """Scales a colour towards black (f < 1) or white (f > 1)."""
    if f <= 1:
        return tuple(int(round(v * f)) for v in c)
    return tuple(int(round(v + (255 - v) * (f - 1))) for v in c)


def noise(w, h, seed, scale=1.0):
    """Deterministic smooth-ish noise in -1..1, made from a few octaves of
    nearest-upsampled random grids blurred by averaging."""
    rng = np.random.RandomState(seed)
    total = np.zeros((h, w))
    amp = 1.0
    norm = 0.0
    for cell in (max(1, int(16 * scale)), max(1, int(6 * scale)), max(1, int(2 * scale)), 1):
        gh, gw = h // cell + 2, w // cell + 2
        grid = rng.uniform(-1, 1, (gh, gw))
        up = np.kron(grid, np.ones((cell, cell)))[:h, :w]
        if cell > 1:
            up = (up + np.roll(up, cell // 2, 0) + np.roll(up, cell // 2, 1)
                  + np.roll(np.roll(up, cell // 2, 0), cell // 2, 1)) / 4
        total += amp * up
        norm += amp
        amp *= 0.55
    return total / norm


def fill_texture(img, mask, base, seed, strength=0.08, grain=None, gradient=None):
    """Paints `base` with noise (and optionally wood grain or a vertical
    gradient) into the pixels of `mask` (a bool array)."""
    w, h = img.size
    arr = np.asarray(img).astype(np.float64).copy()
    n = noise(w, h, seed)
    f = 1.0 + strength * n
    if grain is not None:
        yy, xx = np.mgrid[0:h, 0:w]
        f += grain * np.sin(yy * 0.9 + 3.0 * noise(w, h, seed + 1, 2.0) * 3.0)
    if gradient is not None:
        top, bottom = gradient
        yy = np.mgrid[0:h, 0:w][0] / max(1, h - 1)
        f *= top + (bottom - top) * yy
    col = np.array(base, dtype=np.float64)
    for c in range(3):
        arr[:, :, c] = np.where(mask, np.clip(col[c] * f, 0, 255), arr[:, :, c])
    out = clamp_from_key(arr.astype(np.uint8))
    img.paste(Image.fromarray(out))


def shape_mask(w, h, draw_fn):
    """A bool mask from drawing on a 1-bit image (never anti-aliased)."""
    m = Image.new("1", (w, h), 0)
    draw_fn(ImageDraw.Draw(m))
    return np.asarray(m).astype(bool)


def rounded_mask(w, h, box, radius):
    return shape_mask(w, h, lambda d: d.rounded_rectangle(box, radius=radius, fill=1))


def erode(mask, n=1):
    m = mask.copy()
    for _ in range(n):
        m = (m & np.roll(m, 1, 0) & np.roll(m, -1, 0) & np.roll(m, 1, 1) & np.roll(m, -1, 1))
        m[0, :] = False
        m[-1, :] = False
        m[:, 0] = False
        m[:, -1] = False
    return m


def dilate(mask, n=1):
    m = mask.copy()
    for _ in range(n):
        m = (m | np.roll(m, 1, 0) | np.roll(m, -1, 0) | np.roll(m, 1, 1) | np.roll(m, -1, 1))
    return m


def paint_mask(img, mask, colour):
    arr = np.asarray(img).copy()
    arr[mask] = colour
    img.paste(Image.fromarray(clamp_from_key(arr)))


def bevel(img, mask, light, dark, width=1):
    """Lights the upper-left rim and darkens the lower-right rim of a shape."""
    arr = np.asarray(img).astype(np.int32).copy()
    for i in range(width):
        inner = erode(mask, i)
        up = inner & ~np.roll(inner, 1, 0)
        left = inner & ~np.roll(inner, 1, 1)
        down = inner & ~np.roll(inner, -1, 0)
        right = inner & ~np.roll(inner, -1, 1)
        for sel, col in ((down | right, dark), (up | left, light)):
            arr[sel] = col
    img.paste(Image.fromarray(clamp_from_key(arr.astype(np.uint8))))


def outline(img, mask, colour, n=1):
    ring = dilate(mask, n) & ~mask
    paint_mask(img, ring, colour)
    return mask | ring


# ---------------------------------------------------------------- atlases

class Atlas:
    """An image atlas: regions packed into one picture, animations made of
    parts over those regions, written as N.bin and N.png."""

    def __init__(self, count):
        self.regions = []                 # list of RGB images
        self.animations = [None] * count  # list of (frames, rects)

    def region(self, img):
        self.regions.append(img.convert("RGB"))
        return len(self.regions) - 1

    def single(self, index, img, dx=0, dy=0, rects=None):
        """An animation of one frame showing one picture at (dx, dy)."""
        r = self.region(img)
        self.animations[index] = ([[(dx, dy, r, 0)]], [rects] if rects else None)

    def frames(self, index, frames, rects=None):
        """frames: a list of frames, each a list of (dx, dy, image or region,
        flags); rects: None or one list of (id, x, y, w, h) per frame."""
        out = []
        for frame in frames:
            if isinstance(frame, int):
                out.append(frame)
                continue
            parts = []
            for dx, dy, pic, flags in frame:
                r = pic if isinstance(pic, int) else self.region(pic)
                parts.append((dx, dy, r, flags))
            out.append(parts)
        self.animations[index] = (out, rects)

    def placeholder(self, index):
        """An index no screen draws: one part over a 1x1 transparent region."""
        if not hasattr(self, "_blank"):
            self._blank = self.region(new_canvas(1, 1))
        self.animations[index] = ([[(0, 0, self._blank, 0)]], None)

    def pack(self):
        """Shelf packing by height; returns the positions and the sheet size."""
        order = sorted(range(len(self.regions)),
                       key=lambda i: (-self.regions[i].size[1], -self.regions[i].size[0], i))
        total = sum(im.size[0] * im.size[1] for im in self.regions)
        widest = max(im.size[0] for im in self.regions)
        sheet_w = max(widest, int((total ** 0.5) * 1.3) + 1)
        sheet_w = min(max(sheet_w, widest), 4096)
        pos = {}
        x = y = row_h = 0
        for i in order:
            w, h = self.regions[i].size
            if x + w > sheet_w:
                x = 0
                y += row_h + 1
                row_h = 0
            pos[i] = (x, y)
            x += w + 1
            row_h = max(row_h, h)
        return pos, sheet_w, y + row_h

    def write(self, base, colours=255):
        for i, a in enumerate(self.animations):
            if a is None:
                raise ValueError("%s: animation %d missing" % (base, i))
        pos, sw, sh = self.pack()
        sheet = new_canvas(sw, sh)
        for i, im in enumerate(self.regions):
            sheet.paste(im, pos[i])
        data = bytearray(struct.pack(">h", len(self.regions)))
        for i, im in enumerate(self.regions):
            data += struct.pack(">hhhh", pos[i][0], pos[i][1], im.size[0], im.size[1])
        data += struct.pack(">h", len(self.animations))
        for frames, rects in self.animations:
            data += struct.pack(">H", len(frames))
            for fr in frames:
                if isinstance(fr, int):
                    data += struct.pack(">H", 0x8000 | fr)
                else:
                    data += struct.pack(">H", len(fr))
                    for dx, dy, r, flags in fr:
                        data += struct.pack(">hhhB", dx, dy, r, flags)
            if rects:
                data.append(1)
                for fr in rects:
                    if isinstance(fr, int):
                        data += struct.pack(">H", 0x8000 | fr)
                    else:
                        data += struct.pack(">H", len(fr))
                        for rid, x, y, w, h in fr:
                            data += struct.pack(">hhhhh", rid, x, y, w, h)
            else:
                data.append(0)
        write_bytes(base + ".bin", bytes(data))
        save_png(sheet, base + ".png", colours)
