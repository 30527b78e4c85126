"""Pictures of the quiz: map and flag images as the game's image loader takes them.

The game has no alpha channel: a pixel whose RGB565 value is 0xF81F is transparent, and
every other pixel is opaque. So pictures are written as palette PNGs without
transparency, with the key colour only where the picture is meant to be see-through,
and no opaque colour that would reduce to the key.
"""

import io

from PIL import Image

import sources

KEY = (255, 0, 255)
# The flags of iso-flags-png-320x240 sit on a 320 x 240 canvas with a soft shadow; this
# is the flag itself.
FLAG_BOX = (27, 27, 293, 213)
FLAG_COLOURS = 63


def rgb565(c):
    return ((c[0] >> 3) << 11) | ((c[1] >> 2) << 5) | (c[2] >> 3)


def away_from_key(c):
    """The colour, nudged so that it does not reduce to the colour key."""
    if rgb565(c) == 0xF81F:
        return (c[0], 4, c[2])
    return c


def png_bytes(image):
    out = io.BytesIO()
    image.save(out, format="PNG", optimize=True)
    return out.getvalue()


def map_png(image):
    """A palette map picture (fully opaque)."""
    pal = image.getpalette()[:768]
    fixed = []
    for i in range(0, len(pal), 3):
        fixed.extend(away_from_key(tuple(pal[i:i + 3])))
    image = image.copy()
    image.putpalette(fixed)
    return png_bytes(image)


def flag_png(alpha2, height):
    """The flag of a country, height pixels high, the rounded corners keyed out."""
    source = Image.open(sources._need(sources.flag_path(alpha2))).convert("RGBA")
    flag = source.crop(FLAG_BOX)
    width = round(height * flag.width / flag.height)
    flag = flag.resize((width, height), Image.LANCZOS)
    rgb = Image.new("RGB", flag.size)
    opaque = []
    for y in range(height):
        for x in range(width):
            r, g, b, a = flag.getpixel((x, y))
            opaque.append(a >= 128)
            rgb.putpixel((x, y), (r, g, b))
    indexed = rgb.quantize(colors=FLAG_COLOURS, method=Image.Quantize.MEDIANCUT,
                           dither=Image.Dither.NONE)
    pal = indexed.getpalette()[:3 * FLAG_COLOURS]
    pal += [0] * (3 * FLAG_COLOURS - len(pal))
    fixed = []
    for i in range(0, len(pal), 3):
        fixed.extend(away_from_key(tuple(pal[i:i + 3])))
    indexed.putpalette(fixed + list(KEY))
    for i, keep in enumerate(opaque):
        if not keep:
            indexed.putpixel((i % width, i // width), FLAG_COLOURS)
    return png_bytes(indexed)
