"""Reading the program's screens: frames the headless display dumped, and X screenshots."""

import struct

from PIL import Image

WHITE = (255, 255, 255)


def load(path):
    with Image.open(path) as image:
        return image.convert("RGB")


def colours(image):
    """The number of distinct colours in the image."""
    found = image.getcolors(maxcolors=1 << 24)
    return len(found) if found is not None else 1 << 24


def is_dark(pixel):
    return sum(pixel) < 3 * 96


def dark_rows(image):
    """The rows (top to bottom) holding at least one dark pixel."""
    width, height = image.size
    pixels = image.load()
    return [y for y in range(height) if any(is_dark(pixels[x, y]) for x in range(width))]


def share_of(image, colour):
    width, height = image.size
    pixels = image.getdata()
    return sum(1 for p in pixels if p == colour) / float(width * height)


def differing_pixels(a, b):
    if a.size != b.size:
        return a.size[0] * a.size[1]
    return sum(1 for p, q in zip(a.getdata(), b.getdata()) if p != q)


def read_xwd(path):
    """An X window dump (xwd, ZPixmap, 24 or 32 bits a pixel, TrueColor) as an RGB image."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 100:
        raise ValueError("%s: too short for an xwd header" % path)
    fields = struct.unpack(">25I", data[:100])
    (header_size, version, pixmap_format, _depth, width, height, _xoffset, byte_order,
     _bitmap_unit, _bit_order, _bitmap_pad, bits_per_pixel, bytes_per_line, _visual_class,
     red_mask, green_mask, blue_mask, _bits_per_rgb, _entries, ncolors) = fields[:20]
    if version != 7 or pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise ValueError("%s: not a 24/32-bit ZPixmap dump" % path)
    if not (0 < width <= 16384 and 0 < height <= 16384):
        raise ValueError("%s: bad size %dx%d" % (path, width, height))
    start = header_size + 12 * ncolors
    step = bits_per_pixel // 8
    if len(data) < start + bytes_per_line * height:
        raise ValueError("%s: pixels cut short" % path)

    def shift_of(mask):
        shift = 0
        while mask and not mask & 1:
            mask >>= 1
            shift += 1
        return shift

    shifts = [shift_of(m) for m in (red_mask, green_mask, blue_mask)]
    order = "<" if byte_order == 0 else ">"
    unpack = (lambda b: struct.unpack(order + "I", b)[0]) if step == 4 else (
        lambda b: int.from_bytes(b, "little" if byte_order == 0 else "big"))
    out = bytearray()
    for y in range(height):
        row = data[start + y * bytes_per_line:start + y * bytes_per_line + width * step]
        for x in range(width):
            value = unpack(row[x * step:(x + 1) * step])
            out += bytes(((value & m) >> s) & 0xFF
                         for m, s in zip((red_mask, green_mask, blue_mask), shifts))
    return Image.frombytes("RGB", (width, height), bytes(out))
