"""Every picture and atlas of the screens, drawn at the scale of each
resolution (1 for 240x320, 2 for 480x640) in one style: an explorer's cabinet
of dark wood, brass fittings and parchment."""

import math
import os

import numpy as np
from PIL import Image, ImageDraw, ImageFont

from look_lib import (KEY, Atlas, new_canvas, save_png, fill_texture, shape_mask, rounded_mask,
                      erode, dilate, paint_mask, bevel, lerp, shade, clamp_from_key, noise)

DEJAVU = "/usr/share/fonts/truetype/dejavu/"

WOOD_D = (58, 34, 18)
WOOD = (104, 64, 34)
WOOD_L = (150, 98, 54)
LEATHER = (62, 38, 26)
BRASS_D = (104, 72, 26)
BRASS = (190, 144, 60)
BRASS_L = (246, 212, 130)
PARCH = (236, 220, 178)
PARCH_L = (250, 240, 212)
PARCH_D = (200, 172, 120)
INK = (46, 28, 14)
SEA = (92, 138, 158)
SEA_D = (52, 92, 118)
RED = (200, 52, 32)
RED_L = (250, 120, 80)
GREEN = (50, 150, 64)
GREEN_L = (130, 220, 120)
YELLOW = (236, 196, 44)
GREY = (150, 142, 128)
TOUR_COLOURS = [(44, 112, 150), (170, 84, 44), (160, 38, 40)]


class Scale:
    def __init__(self, s):
        self.s = s

    def __call__(self, v):
        return int(round(v * self.s))


def font(face, px):
    return ImageFont.truetype(DEJAVU + face, max(6, int(px)))


# ------------------------------------------------------------ building blocks

def textured(w, h, mask, base, seed, strength=0.08, grain=None, gradient=None, img=None):
    img = img or new_canvas(w, h)
    fill_texture(img, mask, base, seed, strength, grain, gradient)
    return img


def plate(S, w, h, face=PARCH, rim=BRASS, radius=5, seed=1, rim_w=2, face_strength=0.06,
          gradient=(1.08, 0.92)):
    """A rounded plate: a brass rim around a textured face, lit from the top left."""
    W, H = S(w), S(h)
    r = max(1, S(radius))
    outer = rounded_mask(W, H, (0, 0, W - 1, H - 1), r)
    img = textured(W, H, outer, rim, seed, 0.05, gradient=(1.15, 0.8))
    rw = max(1, S(rim_w))
    inner = erode(outer, rw)
    textured(W, H, inner, face, seed + 7, face_strength, gradient=gradient, img=img)
    bevel(img, outer, shade(rim, 1.45), shade(rim, 0.55), max(1, S(1)))
    bevel(img, inner, shade(face, 0.7), shade(face, 1.15), max(1, S(1)))
    edge = outer & ~erode(outer, 1)
    paint_mask(img, edge, shade(rim, 0.35))
    return img


def triangle(S, w, h, direction, colour=BRASS, seed=3):
    W, H = S(w), S(h)
    pts = {"down": [(0, 0), (W - 1, 0), ((W - 1) / 2, H - 1)],
           "up": [((W - 1) / 2, 0), (W - 1, H - 1), (0, H - 1)],
           "left": [(W - 1, 0), (W - 1, H - 1), (0, (H - 1) / 2)],
           "right": [(0, 0), (W - 1, (H - 1) / 2), (0, H - 1)]}[direction]
    m = shape_mask(W, H, lambda d: d.polygon(pts, fill=1))
    img = textured(W, H, m, colour, seed, 0.05, gradient=(1.25, 0.75))
    inner = erode(m, max(1, S(1)))
    bevel(img, inner, shade(colour, 1.5), shade(colour, 0.6), 1)
    paint_mask(img, m & ~inner, INK)
    return img


def text_on(img, xy, text, face, px, colour, anchor="mm", shadow=None):
    """Anti-aliased text: only for pictures drawn without the colour key or for
    text fully inside an opaque shape."""
    d = ImageDraw.Draw(img)
    f = font(face, px)
    if shadow:
        d.text((xy[0] + max(1, px // 14), xy[1] + max(1, px // 14)), text, font=f, fill=shadow,
               anchor=anchor)
    d.text(xy, text, font=f, fill=colour, anchor=anchor)


def text_hard(img, xy, text, face, px, colour, anchor="mm", edge=None, edge_w=1):
    """Text without anti-aliasing, safe on keyed sprites; an optional outline."""
    W, H = img.size
    f = font(face, px)
    m = Image.new("1", (W, H), 0)
    ImageDraw.Draw(m).text(xy, text, font=f, fill=1, anchor=anchor)
    mask = np.asarray(m).astype(bool)
    if edge is not None:
        ring = dilate(mask, edge_w) & ~mask
        paint_mask(img, ring, edge)
    paint_mask(img, mask, colour)
    return mask


def circle_mask(W, H, cx, cy, r):
    return shape_mask(W, H, lambda d: d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=1))


def medallion(S, size, face, rim=BRASS, seed=5, symbol=None, symbol_colour=INK, sym_scale=0.62):
    W = S(size)
    m = circle_mask(W, W, (W - 1) / 2, (W - 1) / 2, (W - 1) / 2)
    img = textured(W, W, m, rim, seed, 0.05, gradient=(1.2, 0.8))
    inner = erode(m, max(1, S(2)))
    textured(W, W, inner, face, seed + 1, 0.06, gradient=(1.12, 0.88), img=img)
    bevel(img, m, shade(rim, 1.5), shade(rim, 0.5), 1)
    paint_mask(img, m & ~erode(m, 1), shade(rim, 0.35))
    if symbol:
        text_hard(img, (W / 2, W / 2), symbol, "DejaVuSans-Bold.ttf", W * sym_scale, symbol_colour)
    return img


def wood_strip(S, w, h, seed, trim_top=False, trim_bottom=False, base=WOOD):
    W, H = S(w), S(h)
    full = np.ones((H, W), bool)
    img = textured(W, H, full, base, seed, 0.10, grain=0.06, gradient=(1.1, 0.85))
    t = max(1, S(2))
    if trim_top:
        sel = np.zeros((H, W), bool)
        sel[:t] = True
        textured(W, H, sel, BRASS, seed + 2, 0.04, img=img)
        row = np.zeros((H, W), bool)
        row[0] = True
        paint_mask(img, row, BRASS_L)
        row = np.zeros((H, W), bool)
        row[t] = True
        paint_mask(img, row, shade(WOOD_D, 0.6))
    if trim_bottom:
        sel = np.zeros((H, W), bool)
        sel[H - t:] = True
        textured(W, H, sel, BRASS, seed + 3, 0.04, img=img)
        row = np.zeros((H, W), bool)
        row[H - t] = True
        paint_mask(img, row, BRASS_L)
        row = np.zeros((H, W), bool)
        row[H - 1] = True
        paint_mask(img, row, BRASS_D)
    return img


def make_tileable_x(img):
    """Blends the right edge into the left so that repeats do not show a seam."""
    a = np.asarray(img).astype(np.float64)
    w = a.shape[1]
    k = max(2, w // 4)
    out = a.copy()
    for i in range(k):
        t = (i + 1) / (k + 1)
        out[:, w - k + i] = a[:, w - k + i] * (1 - t) + a[:, i] * t
    return Image.fromarray(clamp_from_key(out.astype(np.uint8)))


def rivet(img, cx, cy, r):
    W, H = img.size
    m = circle_mask(W, H, cx, cy, r)
    paint_mask(img, m, BRASS)
    bevel(img, m, BRASS_L, BRASS_D, 1)


def compass_rose(draw, cx, cy, r, light, dark):
    for k in range(8):
        a = k * math.pi / 4
        length = r if k % 2 == 0 else r * 0.55
        tip = (cx + length * math.sin(a), cy - length * math.cos(a))
        side = r * 0.14
        l = (cx + side * math.sin(a - math.pi / 2), cy - side * math.cos(a - math.pi / 2))
        rr = (cx + side * math.sin(a + math.pi / 2), cy - side * math.cos(a + math.pi / 2))
        draw.polygon([tip, l, (cx, cy)], fill=light)
        draw.polygon([tip, rr, (cx, cy)], fill=dark)


def vignette(img, amount=0.45):
    a = np.asarray(img).astype(np.float64)
    h, w = a.shape[:2]
    yy, xx = np.mgrid[0:h, 0:w]
    d = np.sqrt(((xx - w / 2) / (w / 2)) ** 2 + ((yy - h / 2) / (h / 2)) ** 2) / math.sqrt(2)
    f = 1 - amount * d ** 2
    a *= f[:, :, None]
    return Image.fromarray(clamp_from_key(np.clip(a, 0, 255).astype(np.uint8)))


def globe(img, cx, cy, r, S, seed=11):
    """A stylised globe: sea, lit sphere, meridians and parallels, a brass ring."""
    W, H = img.size
    m = circle_mask(W, H, cx, cy, r)
    a = np.asarray(img).astype(np.float64).copy()
    yy, xx = np.mgrid[0:H, 0:W]
    nx, ny = (xx - cx) / r, (yy - cy) / r
    nz = np.sqrt(np.clip(1 - nx ** 2 - ny ** 2, 0, 1))
    light = np.clip(0.35 + 0.75 * (-0.5 * nx - 0.6 * ny + 0.62 * nz), 0.2, 1.25)
    n = noise(W, H, seed, 2.0 * S.s)
    land = (n + 0.35 * np.sin(nx * 5 + ny * 3)) > 0.18
    for c in range(3):
        sea = SEA[c] * light
        ground = lerp((120, 150, 84), (186, 160, 96), 0.5)[c] * light
        a[:, :, c] = np.where(m, np.where(land, ground, sea), a[:, :, c])
    img.paste(Image.fromarray(clamp_from_key(np.clip(a, 0, 255).astype(np.uint8))))
    d = ImageDraw.Draw(img)
    line = shade(SEA_D, 0.8)
    for k in range(-2, 3):
        y = cy + r * math.sin(k * math.pi / 6)
        half = r * math.cos(k * math.pi / 6)
        d.line((cx - half, y, cx + half, y), fill=line, width=max(1, S(1)))
    for k in range(-2, 3):
        rx = abs(r * math.sin(k * math.pi / 6))
        if rx < 1:
            d.line((cx, cy - r, cx, cy + r), fill=line, width=max(1, S(1)))
        else:
            d.ellipse((cx - rx, cy - r, cx + rx, cy + r), outline=line, width=max(1, S(1)))
    d.ellipse((cx - r, cy - r, cx + r, cy + r), outline=BRASS_D, width=max(2, S(3)))
    d.ellipse((cx - r + S(1), cy - r + S(1), cx + r - S(1), cy + r - S(1)), outline=BRASS,
              width=max(1, S(1)))


# ------------------------------------------------------------ full pictures

def back_menu(S, W, H):
    """Dark leather with a faint chart grid and compass rose: white text reads on it."""
    img = new_canvas(W, H)
    fill_texture(img, np.ones((H, W), bool), LEATHER, 101, 0.10, gradient=(1.05, 0.9))
    d = ImageDraw.Draw(img)
    faint = shade(LEATHER, 1.12)
    step = S(30)
    for x in range(step // 2, W, step):
        d.line((x, 0, x, H), fill=faint, width=1)
    for y in range(step // 2, H, step):
        d.line((0, y, W, y), fill=faint, width=1)
    compass_rose(d, W / 2, H / 2, W * 0.36, shade(LEATHER, 1.22), shade(LEATHER, 1.08))
    d.ellipse((W / 2 - W * 0.38, H / 2 - W * 0.38, W / 2 + W * 0.38, H / 2 + W * 0.38),
              outline=shade(LEATHER, 1.18), width=max(1, S(1)))
    img = vignette(img, 0.5)
    return img


def back(S, W, H):
    """Sea chart paper, seen only inside the map rectangle."""
    img = new_canvas(W, H)
    fill_texture(img, np.ones((H, W), bool), (150, 186, 196), 202, 0.05)
    d = ImageDraw.Draw(img)
    wave = (128, 168, 182)
    step = S(12)
    for y in range(0, H, step):
        for x in range(-(y // step % 2) * step // 2, W, step):
            d.arc((x, y, x + step, y + step // 2), 200, 340, fill=wave, width=1)
    return img


def splash(S, W, H, title_y=0.30):
    img = new_canvas(W, H)
    fill_texture(img, np.ones((H, W), bool), PARCH, 303, 0.07, gradient=(1.04, 0.9))
    d = ImageDraw.Draw(img)
    faint = shade(PARCH, 0.9)
    for x in range(0, W, S(24)):
        d.line((x, 0, x, H), fill=faint)
    for y in range(0, H, S(24)):
        d.line((0, y, W, y), fill=faint)
    compass_rose(d, W * 0.8, H * 0.82, S(34), shade(PARCH, 0.78), shade(PARCH, 0.66))
    globe(img, W / 2, H * 0.6, S(60), S)
    text_on(img, (W / 2, H * title_y - S(16)), "MUNDORO", "DejaVuSerif-Bold.ttf", S(30), INK,
            shadow=shade(PARCH, 0.7))
    text_on(img, (W / 2, H * title_y + S(12)), "geography quiz", "DejaVuSerif.ttf", S(13),
            shade(INK, 1.3))
    img = vignette(img, 0.55)
    frame = ImageDraw.Draw(img)
    frame.rectangle((S(4), S(4), W - 1 - S(4), H - 1 - S(4)), outline=BRASS_D, width=max(1, S(2)))
    return img


def splash_result(S, W, H):
    img = new_canvas(W, H)
    fill_texture(img, np.ones((H, W), bool), WOOD, 404, 0.10, grain=0.05)
    d = ImageDraw.Draw(img)
    for y in range(0, H, S(40)):
        d.line((0, y, W, y), fill=shade(WOOD, 0.7), width=max(1, S(1)))
    compass_rose(d, W / 2, H / 2, W * 0.46, shade(WOOD, 1.2), shade(WOOD, 1.05))
    return vignette(img, 0.6)


def result_panel(S, W, H):
    return plate(S, 204, 166, face=PARCH, radius=10, seed=505, rim_w=4, face_strength=0.07)


def shelves(S, W, layout):
    """The level map: a wall of dark wood with three shelves, one a tour."""
    w, h = S(layout["width"]), S(layout["height"])
    img = new_canvas(w, h)
    fill_texture(img, np.ones((h, w), bool), WOOD_D, 606, 0.10, grain=0.07)
    d = ImageDraw.Draw(img)
    for x in range(0, w, S(60)):
        d.line((x, 0, x, h), fill=shade(WOOD_D, 0.7), width=max(1, S(1)))
    for t, plank_y in enumerate(layout["planks"]):
        y = S(plank_y)
        ph = S(8)
        sel = np.zeros((h, w), bool)
        sel[y:y + ph] = True
        fill_texture(img, sel, WOOD_L, 607 + t, 0.08, grain=0.05, gradient=None)
        row = np.zeros((h, w), bool)
        row[y] = True
        paint_mask(img, row, shade(WOOD_L, 1.35))
        row = np.zeros((h, w), bool)
        row[min(h - 1, y + ph)] = True
        paint_mask(img, row, shade(WOOD_D, 0.45))
        shadow = np.zeros((h, w), bool)
        shadow[y + ph + 1:min(h, y + ph + S(4))] = True
        a = np.asarray(img).astype(np.float64)
        a[shadow] *= 0.7
        img.paste(Image.fromarray(clamp_from_key(a.astype(np.uint8))))
        # a brass label at the left end of each shelf naming its tour by colour
        lab = medallion(S, 16, TOUR_COLOURS[t], seed=610 + t, symbol=str(t + 1),
                        symbol_colour=PARCH_L)
        paste_keyed(img, lab, (S(2), y - S(18)))
    return img


def paste_keyed(dst, src, xy):
    a = np.asarray(src)
    opaque = ~((a[:, :, 0] == 255) & (a[:, :, 1] == 0) & (a[:, :, 2] == 255))
    dst.paste(src, xy, mask=Image.fromarray((opaque * 255).astype(np.uint8)))


def quillmarch_logo(S):
    """The maker's start logo on white: a quill over an ink line and the name."""
    W, H = S(184), S(70)
    img = new_canvas(W, H)
    name_mask = Image.new("1", (W, H), 0)
    d1 = ImageDraw.Draw(name_mask)
    d1.text((S(114), H * 0.58), "QUILLMARCH", font=font("DejaVuSerif-Bold.ttf", S(16)),
            fill=1, anchor="mm")
    m = np.asarray(name_mask).astype(bool)
    paint_mask(img, m, (40, 44, 70))
    # quill: a feather drawn as a curved blade with a spine
    q = shape_mask(W, H, lambda d: d.polygon(
        [(S(8), S(62)), (S(16), S(34)), (S(30), S(12)), (S(44), S(4)), (S(38), S(20)),
         (S(28), S(38)), (S(14), S(58))], fill=1))
    textured(W, H, q, (196, 72, 46), 707, 0.06, gradient=(1.2, 0.8), img=img)
    bevel(img, q, (240, 140, 110), (120, 36, 24), 1)
    d = ImageDraw.Draw(img)
    d.line((S(8), S(63), S(42), S(6)), fill=(70, 30, 20), width=max(1, S(1)))
    d.line((S(26), H - S(6), W - S(8), H - S(6)), fill=(40, 44, 70), width=max(1, S(2)))
    return img


def game_logo(S):
    """The logo of the about screen: a globe medallion beside the name on a ribbon."""
    W, H = S(150), S(58)
    img = new_canvas(W, H)
    ribbon = rounded_mask(W, H, (S(30), S(14), W - 1, H - S(10)), S(6))
    textured(W, H, ribbon, PARCH, 808, 0.06, gradient=(1.1, 0.9), img=img)
    bevel(img, ribbon, PARCH_L, PARCH_D, max(1, S(1)))
    paint_mask(img, ribbon & ~erode(ribbon, 1), BRASS_D)
    text_on(img, (S(103), H / 2 + S(2)), "MUNDORO", "DejaVuSerif-Bold.ttf", S(16), INK,
            shadow=PARCH_D)
    g = new_canvas(S(56), S(56))
    globe(g, S(28) - 0.5, S(28) - 0.5, S(26), S)
    paint_mask(g, ~circle_mask(S(56), S(56), S(28) - 0.5, S(28) - 0.5, S(27)), KEY)
    paste_keyed(img, g, (0, (H - S(56)) // 2))
    return img


def flag(S, code):
    """The language icons, drawn: 22x15 with a dark frame."""
    W, H = S(22), S(15)
    img = Image.new("RGB", (W, H), (255, 255, 255))
    d = ImageDraw.Draw(img)
    if code == "de":
        for i, c in enumerate([(20, 20, 20), (214, 30, 30), (250, 206, 0)]):
            d.rectangle((0, H * i / 3, W, H * (i + 1) / 3), fill=c)
    elif code == "fr":
        for i, c in enumerate([(0, 60, 160), (250, 250, 250), (230, 40, 50)]):
            d.rectangle((W * i / 3, 0, W * (i + 1) / 3, H), fill=c)
    elif code == "ru":
        for i, c in enumerate([(250, 250, 250), (0, 70, 170), (214, 40, 40)]):
            d.rectangle((0, H * i / 3, W, H * (i + 1) / 3), fill=c)
    elif code == "es":
        d.rectangle((0, 0, W, H), fill=(198, 24, 30))
        d.rectangle((0, H / 4, W, H * 3 / 4), fill=(252, 196, 0))
        d.rectangle((W * 0.22, H * 0.36, W * 0.34, H * 0.64), fill=(170, 21, 27))
    elif code == "en":
        blue, red, white = (1, 33, 105), (200, 16, 46), (255, 255, 255)
        d.rectangle((0, 0, W, H), fill=blue)
        d.line((0, 0, W, H), fill=white, width=max(2, S(3)))
        d.line((0, H, W, 0), fill=white, width=max(2, S(3)))
        d.line((0, 0, W, H), fill=red, width=max(1, S(1)))
        d.line((0, H, W, 0), fill=red, width=max(1, S(1)))
        d.rectangle((W / 2 - S(3), 0, W / 2 + S(3) - 1, H), fill=white)
        d.rectangle((0, H / 2 - S(3), W, H / 2 + S(3) - 1), fill=white)
        d.rectangle((W / 2 - S(2) + 0.5, 0, W / 2 + S(2) - 1.5, H), fill=red)
        d.rectangle((0, H / 2 - S(2) + 0.5, W, H / 2 + S(2) - 1.5), fill=red)
    a = np.asarray(img).astype(np.float64)
    yy = np.mgrid[0:H, 0:W][0] / max(1, H - 1)
    a *= (1.08 - 0.2 * yy)[:, :, None]
    img = Image.fromarray(clamp_from_key(np.clip(a, 0, 255).astype(np.uint8)))
    ImageDraw.Draw(img).rectangle((0, 0, W - 1, H - 1), outline=(40, 30, 20), width=1)
    return img


# ------------------------------------------------------------ atlases

def menu_atlas(S):
    a = Atlas(36)
    a.single(0, triangle(S, 22, 12, "down"))
    a.single(3, triangle(S, 22, 12, "up"))
    a.single(1, triangle(S, 10, 16, "left", colour=BRASS_L))
    a.single(2, triangle(S, 10, 16, "right", colour=BRASS_L))
    top = make_tileable_x(wood_strip(S, 32, 24, 31, trim_bottom=True))
    a.single(31, top)
    bottom = make_tileable_x(wood_strip(S, 32, 26, 41, trim_top=True))
    a.single(4, bottom)
    for index, mirror in ((21, False), (25, True)):
        W = S(30)
        c = new_canvas(W, W)
        m = shape_mask(W, W, lambda d: d.pieslice((-W, -W, W - 1, W - 1), 0, 90, fill=1))
        textured(W, W, m, BRASS, 210 + index, 0.05, gradient=(1.2, 0.8), img=c)
        inner = erode(m, max(1, S(3)))
        textured(W, W, inner, WOOD, 220 + index, 0.08, grain=0.05, img=c)
        bevel(c, m, BRASS_L, BRASS_D, 1)
        rivet(c, S(9), S(9), S(3))
        if mirror:
            c = c.transpose(Image.FLIP_LEFT_RIGHT)
        a.single(index, c)
    # soft-key buttons: a transparent margin keeps them off the screen edge
    for index in (5, 6):
        W, H = S(76), S(25)
        c = new_canvas(W, H)
        p = plate(S, 70, 21, face=PARCH, radius=6, seed=500 + index)
        x = S(4) if index == 5 else S(2)
        paste_keyed(c, p, (x, S(2)))
        a.single(index, c, rects=[(0, x + S(4), S(4), S(62), S(17))])
    # menu buttons: normal, disabled, focused
    btn_rect = [(0, S(10), S(3), S(160), S(22))]
    a.single(22, plate(S, 180, 28, face=PARCH, seed=22), rects=btn_rect)
    a.single(23, plate(S, 180, 28, face=(178, 170, 150), rim=GREY, seed=23,
                       gradient=(1.0, 0.95)), rects=btn_rect)
    focused = plate(S, 180, 28, face=PARCH_L, rim=(214, 92, 40), seed=24, gradient=(1.12, 0.95))
    for x in (S(5), S(180) - S(5) - S(7)):
        dm = shape_mask(focused.size[0], focused.size[1], lambda d, x=x: d.polygon(
            [(x + S(3.5), S(10)), (x + S(7), S(14)), (x + S(3.5), S(18)), (x, S(14))], fill=1))
        paint_mask(focused, dm, (214, 92, 40))
    a.single(24, focused, rects=btn_rect)
    symbols = ["\u2605", "\u2693", "\u2638", "\u265e", "\u2600", "\u2708", "\u265c", "\u2602",
               "\u266b"]
    for i, index in enumerate(range(7, 16)):
        a.single(index, medallion(S, 24, lerp(PARCH, TOUR_COLOURS[i % 3], 0.25), seed=70 + i,
                                  symbol=symbols[i]))
    for index in (16, 17, 18, 19, 20, 32):
        a.placeholder(index)
    # scroll bar: thumb, down button, track, up button, thumb mark
    thumb = plate(S, 12, 28, face=BRASS, rim=BRASS_D, radius=5, seed=26, gradient=(1.2, 0.8))
    a.single(26, thumb)
    for index, direction in ((27, "down"), (29, "up")):
        b = medallion(S, 14, BRASS, rim=BRASS_D, seed=index)
        arrow = triangle(S, 8, 5, direction, colour=INK)
        paste_keyed(b, arrow, ((b.size[0] - arrow.size[0]) // 2, (b.size[1] - arrow.size[1]) // 2))
        a.single(index, b)
    tw, th = S(10), S(16)
    track = new_canvas(tw, th)
    m = np.zeros((th, tw), bool)
    m[:, S(2):tw - S(2)] = True
    textured(tw, th, m, shade(LEATHER, 0.7), 28, 0.08, img=track)
    edge = np.zeros((th, tw), bool)
    edge[:, S(2)] = True
    paint_mask(track, edge, shade(LEATHER, 0.45))
    edge = np.zeros((th, tw), bool)
    edge[:, tw - S(2) - 1] = True
    paint_mask(track, edge, shade(LEATHER, 1.3))
    a.single(28, track)
    mark = new_canvas(S(6), S(10))
    d = ImageDraw.Draw(mark)
    for y in (S(2), S(5), S(8)):
        d.line((0, y, S(6) - 1, y), fill=BRASS_D, width=max(1, S(1)))
    a.single(30, mark)
    # slider knobs: focused, disabled, enabled
    for index, colour in ((33, (226, 96, 40)), (34, GREY), (35, BRASS)):
        k = plate(S, 8, 22, face=colour, rim=shade(colour, 0.55), radius=3, seed=index,
                  rim_w=1, gradient=(1.25, 0.8))
        a.single(index, k)
    return a


def game_atlas(S, layout):
    a = Atlas(36)
    h24, h25 = layout["h24"], layout["h25"]
    a.single(24, make_tileable_x(wood_strip(S, 32, h24, 324, trim_bottom=True)))
    a.single(25, make_tileable_x(wood_strip(S, 32, h25, 325, trim_top=True)), dy=-S(h25))
    c = new_canvas(S(26), S(26))
    m = shape_mask(S(26), S(26), lambda d: d.pieslice((-S(26), -S(26), S(26) - 1, S(26) - 1), 0,
                                                     90, fill=1))
    textured(S(26), S(26), m, BRASS, 323, 0.05, gradient=(1.2, 0.8), img=c)
    bevel(c, m, BRASS_L, BRASS_D, 1)
    rivet(c, S(7), S(7), S(3))
    a.single(23, c)
    for index in (1, 2):
        col = make_tileable_y(wood_strip(S, 24, 32, 300 + index, base=WOOD))
        arr = np.asarray(col).copy()
        t = max(1, S(2))
        arr[:, S(12) - t:S(12)] = BRASS if index == 1 else arr[:, S(12) - t:S(12)]
        arr[:, S(12):S(12) + t] = BRASS if index == 2 else arr[:, S(12):S(12) + t]
        a.single(index, Image.fromarray(clamp_from_key(arr)))
    # score plate: a recessed dark window for the gold digits
    sw, sh = 92, 26
    score = plate(S, sw, sh, face=shade(LEATHER, 0.8), radius=6, seed=330, gradient=(1.0, 1.1))
    a.single(0, score, rects=[(0, S(8), 0, S(sw - 16), S(22))])
    a.single(4, plate(S, layout["w4"], 26, face=WOOD, radius=6, seed=334, gradient=(1.1, 0.9)))
    a.single(22, plate(S, layout["w22"], 26, face=WOOD, radius=6, seed=322, gradient=(1.1, 0.9)))
    # menu button: three ink lines on a parchment plate
    mb = plate(S, layout["w3"], 24, face=PARCH, radius=6, seed=303)
    d = ImageDraw.Draw(mb)
    for y in (8, 12, 16):
        d.rectangle((S(10), S(y) - S(1), S(layout["w3"] - 10) - 1, S(y) + S(1) - 1), fill=INK)
    a.single(3, mb)
    # width of the menu button's place in the timed mode (never drawn)
    a.single(5, new_canvas(S(layout["w3"] + layout["wclock"]), 1))
    for i in range(16):
        a.single(6 + i, clock(S, layout["wclock"], 26, i))
    for seg in range(9):
        tag = medallion(S, 13, PARCH_L, rim=BRASS_D, seed=400 + seg, symbol=str(seg + 1),
                        sym_scale=0.72)
        a.single(26 + seg, tag, dx=S(3), dy=S(3))
    question_panel(a, S, layout)
    return a


def make_tileable_y(img):
    return make_tileable_x(img.transpose(Image.TRANSPOSE)).transpose(Image.TRANSPOSE)


def clock(S, w, h, i):
    """Time indicator: a dial whose coloured sector shows the seconds left (i of 15)."""
    W, H = S(w), S(h)
    img = new_canvas(W, H)
    r = min(W, H) / 2 - S(1)
    cx, cy = W / 2 - 0.5, H / 2 - 0.5
    m = circle_mask(W, H, cx, cy, r)
    textured(W, H, m, BRASS, 600, 0.04, gradient=(1.2, 0.8), img=img)
    inner = erode(m, max(1, S(2)))
    textured(W, H, inner, PARCH_L, 601, 0.04, img=img)
    frac = i / 15.0
    colour = lerp(RED, GREEN, min(1.0, frac * 1.6)) if i > 0 else RED
    if i > 0:
        sector = shape_mask(W, H, lambda d: d.pieslice((cx - r + S(3), cy - r + S(3),
                                                        cx + r - S(3), cy + r - S(3)),
                                                       -90, -90 + 360 * frac, fill=1))
        paint_mask(img, sector & inner, colour)
    d = ImageDraw.Draw(img)
    for k in range(12):
        ang = k * math.pi / 6
        d.point((cx + (r - S(2.5)) * math.sin(ang), cy - (r - S(2.5)) * math.cos(ang)), fill=INK)
    ang = 2 * math.pi * frac
    d.line((cx, cy, cx + (r - S(4)) * math.sin(ang), cy - (r - S(4)) * math.cos(ang)), fill=INK,
           width=max(1, S(1)))
    if i == 0:
        text_hard(img, (cx, cy), "!", "DejaVuSans-Bold.ttf", S(13), RED, edge=PARCH_L)
    bevel(img, m, BRASS_L, BRASS_D, 1)
    return img


def question_panel(atlas, S, layout):
    """The question panel: a parchment scroll in the lower two thirds, a brass
    compass crest above it whose needle swings; frames share the panel."""
    w, h = layout["w35"], layout["h35"]
    body_h = h * 2 // 3
    W, BH = S(w), S(body_h)
    body = new_canvas(W, BH)
    m = rounded_mask(W, BH, (S(6), 0, W - 1 - S(6), BH - 1), S(4))
    textured(W, BH, m, PARCH, 350, 0.07, gradient=(1.06, 0.92), img=body)
    bevel(body, m, PARCH_L, PARCH_D, max(1, S(1)))
    for x0 in (0, W - S(12)):
        roll = rounded_mask(W, BH, (x0, 0, x0 + S(12) - 1, BH - 1), S(5))
        textured(W, BH, roll, PARCH_D, 351 + x0, 0.08, gradient=(1.15, 0.85), img=body)
        bevel(body, roll, PARCH_L, shade(PARCH_D, 0.6), 1)
    paint_mask(body, m & ~erode(m, 1), shade(PARCH_D, 0.55))
    crest_size = h - body_h + 8
    frames = []
    angles = [0, 10, 18, 10, 0, -10, -18, -10]
    body_region = atlas.region(body)
    for ang in angles:
        CW = S(crest_size)
        crest = medallion(S, crest_size, PARCH_L, rim=BRASS, seed=360)
        d = ImageDraw.Draw(crest)
        cx = cy = (CW - 1) / 2
        rr = CW * 0.34
        t = math.radians(ang)
        tip = (cx + rr * math.sin(t), cy - rr * math.cos(t))
        tail = (cx - rr * math.sin(t), cy + rr * math.cos(t))
        side = (math.cos(t) * CW * 0.08, math.sin(t) * CW * 0.08)
        d.polygon([tip, (cx + side[0], cy + side[1]), (cx - side[0], cy - side[1])], fill=RED)
        d.polygon([tail, (cx + side[0], cy + side[1]), (cx - side[0], cy - side[1])], fill=INK)
        frames.append([(0, -S(body_h), body_region, 0), ((W - CW) // 2, -S(h), crest, 0)])
    rects = [[(0, S(16), -S(body_h) + S(4), S(w - 32), S(body_h - 8))]] + [0] * (len(frames) - 1)
    atlas.frames(35, frames, rects)


def flag_marker(S, colour, pole=INK, seed=0):
    frames = []
    for k in range(4):
        W, H = S(16), S(22)
        img = new_canvas(W, H)
        d = ImageDraw.Draw(img)
        wave = [0, 1, 0, -1][k]
        pts = [(S(3), S(1)), (S(9), S(2) + wave * S(1)), (S(14), S(1)), (S(14), S(9)),
               (S(9), S(10) + wave * S(1)), (S(3), S(9))]
        fm = shape_mask(W, H, lambda dd: dd.polygon(pts, fill=1))
        textured(W, H, fm, colour, seed + k, 0.05, gradient=(1.2, 0.85), img=img)
        paint_mask(img, dilate(fm, 1) & ~fm, shade(colour, 0.4))
        d.rectangle((S(1), 0, S(1) + max(1, S(2)) - 1, H - 1), fill=pole)
        frames.append([(-S(2), -H, img, 0)])
    return frames


def pin_marker(S):
    frames = []
    for k in range(2):
        W, H = S(14), S(20)
        img = new_canvas(W, H)
        head = circle_mask(W, H, (W - 1) / 2, S(6), S(6) - k)
        textured(W, H, head, (40, 120, 200), 90 + k, 0.05, gradient=(1.3, 0.7), img=img)
        bevel(img, head, (160, 210, 250), (20, 60, 110), 1)
        d = ImageDraw.Draw(img)
        d.line(((W - 1) / 2, S(12), (W - 1) / 2, H - 1), fill=INK, width=max(1, S(2)))
        frames.append([(-(W // 2), -H, img, 0)])
    return frames


def tours_atlas(S, layout):
    a = Atlas(31)
    hw, hh = layout["hint_w"], layout["hint_h"]
    a.single(0, plate(S, hw, hh, face=PARCH, radius=8, seed=700),
             rects=[(0, S(10), S(4), S(hw - 20), S(hh - 8))])
    seal_colours = [(210, 170, 40), (60, 140, 70), (60, 110, 180), (190, 60, 50), (130, 80, 160)]
    for i in range(5):
        a.single(1 + i, medallion(S, 18, seal_colours[i], rim=shade(seal_colours[i], 0.6),
                                  seed=710 + i, symbol="\u2713", symbol_colour=PARCH_L))
    for k in range(21):
        a.single(6 + k, level_button(S, layout, k // 7, k % 7))
    a.single(27, triangle(S, 18, 34, "right", colour=BRASS_L))
    a.single(28, triangle(S, 18, 34, "left", colour=BRASS_L))
    mb = plate(S, 36, 24, face=PARCH, radius=6, seed=729)
    d = ImageDraw.Draw(mb)
    for y in (8, 12, 16):
        d.rectangle((S(10), S(y) - S(1), S(26) - 1, S(y) + S(1) - 1), fill=INK)
    a.single(29, mb)
    frames = []
    bw, bh = layout["button_w"], layout["button_h"]
    for k in range(6):
        W, H = S(bw + 12), S(bh + 12)
        img = new_canvas(W, H)
        outer = rounded_mask(W, H, (0, 0, W - 1, H - 1), S(8))
        hole = rounded_mask(W, H, (S(4), S(4), W - 1 - S(4), H - 1 - S(4)), S(6))
        glow = lerp((232, 96, 36), (255, 214, 90), abs(3 - k) / 3)
        textured(W, H, outer & ~hole, glow, 740 + k, 0.03, img=img)
        bevel(img, outer & ~hole, shade(glow, 1.4), shade(glow, 0.6), 1)
        frames.append([(0, 0, img, 0)])
    a.frames(30, frames)
    return a


def level_button(S, layout, tour, level):
    """A level on the shelf: a globe (countries), a tower (capitals and cities)
    or a flag on a stand (flags), with the level's number on a brass plate."""
    bw, bh = layout["button_w"], layout["button_h"]
    W, H = S(bw), S(bh)
    img = new_canvas(W, H)
    colour = TOUR_COLOURS[tour]
    hue = lerp(colour, (255, 255, 255), level * 0.05)
    d = ImageDraw.Draw(img)
    # stand
    stand = shape_mask(W, H, lambda dd: dd.polygon(
        [(W * 0.3, H - S(13)), (W * 0.7, H - S(13)), (W * 0.78, H - S(4)), (W * 0.22, H - S(4))],
        fill=1))
    textured(W, H, stand, WOOD_L, 800 + level, 0.08, img=img)
    bevel(img, stand, shade(WOOD_L, 1.3), shade(WOOD_L, 0.6), 1)
    if tour == 0:
        globe(img, W / 2 - 0.5, S(15), S(13), S, seed=810 + level)
        d.line((W / 2, S(28), W / 2, H - S(13)), fill=BRASS_D, width=max(1, S(2)))
    elif tour == 1:
        # a capitol: dome on a drum over a colonnaded hall
        stone = lerp((236, 224, 196), hue, 0.35)
        hall = shape_mask(W, H, lambda dd: dd.rectangle(
            (W * 0.14, S(20), W * 0.86 - 1, H - S(13)), fill=1))
        roof = shape_mask(W, H, lambda dd: dd.polygon(
            [(W * 0.1, S(20)), (W * 0.5, S(15)), (W * 0.9, S(20))], fill=1))
        drum = shape_mask(W, H, lambda dd: dd.rectangle(
            (W * 0.34, S(11), W * 0.66 - 1, S(17)), fill=1))
        dome = shape_mask(W, H, lambda dd: dd.pieslice(
            (W * 0.32, S(3), W * 0.68, S(19)), 180, 360, fill=1))
        textured(W, H, hall | drum, stone, 820 + level, 0.05, gradient=(1.15, 0.85), img=img)
        textured(W, H, roof, shade(stone, 0.85), 825 + level, 0.05, img=img)
        textured(W, H, dome, hue, 830 + level, 0.05, gradient=(1.3, 0.8), img=img)
        bevel(img, hall | roof | drum | dome, shade(stone, 1.3), shade(stone, 0.45), 1)
        for cx in (0.24, 0.38, 0.52, 0.66):
            d.rectangle((W * cx, S(22), W * cx + max(1, S(2)) - 1, H - S(15)),
                        fill=shade(stone, 0.6))
        d.line((W * 0.5, S(1), W * 0.5, S(4)), fill=BRASS_D, width=max(1, S(1)))
    else:
        # a flag on a pole, each level its own colours
        schemes = [[(200, 40, 40), (250, 246, 236)], [(30, 90, 170), (250, 210, 40)],
                   [(40, 140, 70), (250, 246, 236)], [(230, 150, 30), (40, 60, 130)],
                   [(130, 40, 120), (250, 220, 80)], [(20, 20, 20), (210, 40, 40)],
                   [(60, 160, 200), (250, 246, 236)]]
        c1, c2 = schemes[level]
        d.rectangle((W * 0.22, S(3), W * 0.22 + max(1, S(2)) - 1, H - S(13)), fill=INK)
        top = S(4)
        pts = [(W * 0.22 + S(2), top), (W * 0.55, top + S(3)), (W * 0.9, top), (W * 0.9, top + S(18)),
               (W * 0.55, top + S(21)), (W * 0.22 + S(2), top + S(18))]
        fm = shape_mask(W, H, lambda dd: dd.polygon(pts, fill=1))
        textured(W, H, fm, c1, 840 + level, 0.05, gradient=(1.2, 0.85), img=img)
        band = fm & shape_mask(W, H, lambda dd: dd.rectangle((0, top + S(7), W, top + S(12)),
                                                             fill=1))
        textured(W, H, band, c2, 845 + level, 0.04, img=img)
        paint_mask(img, dilate(fm, 1) & ~fm & key_mask_of(img), shade(c1, 0.4))
        d.ellipse((W * 0.22 - S(1), S(1), W * 0.22 + S(3), S(5)), fill=BRASS)
    # number plate
    pw, ph = S(18), S(13)
    px, py = (W - pw) // 2, H - ph - S(1)
    pm = rounded_mask(W, H, (px, py, px + pw - 1, py + ph - 1), S(3))
    textured(W, H, pm, BRASS, 850 + level, 0.05, gradient=(1.25, 0.8), img=img)
    bevel(img, pm, BRASS_L, BRASS_D, 1)
    text_hard(img, (W / 2, py + ph / 2), str(level + 1), "DejaVuSans-Bold.ttf", S(10), INK)
    return img


def key_mask_of(img, invert=False):
    a = np.asarray(img)
    k = (a[:, :, 0] == 255) & (a[:, :, 1] == 0) & (a[:, :, 2] == 255)
    return ~k if invert else k


def borders_atlas(S, layout):
    a = Atlas(2)
    ys = layout["y_shelves"]
    top = make_tileable_x(wood_strip(S, 32, ys, 901, trim_bottom=True, base=WOOD))
    bottom = make_tileable_x(wood_strip(S, 32, ys, 902, trim_top=True, base=WOOD))
    a.single(0, top)
    a.single(1, bottom)
    return a


def sign_atlas(S, good):
    """The result sign: a wax seal stamped on, growing in and settling; it
    plays once and holds its last frame."""
    a = Atlas(1)
    colour = (44, 140, 60) if good else (190, 40, 30)
    symbol = "\u2713" if good else "\u2717"
    size = 34
    frames = []
    for k, f in enumerate([0.35, 0.55, 0.75, 0.95, 1.1, 1.04, 1.0]):
        W = S(size)
        img = new_canvas(W, W)
        r = (W / 2 - 1) * min(1.0, f)
        if f > 1.0:
            r = W / 2 - 1
        cx = cy = (W - 1) / 2
        m = shape_mask(W, W, lambda d: d.regular_polygon((cx, cy, r), 12, fill=1))
        textured(W, W, m, colour, 950 + k, 0.05, gradient=(1.25, 0.8), img=img)
        inner = circle_mask(W, W, cx, cy, r * 0.72)
        bevel(img, m, shade(colour, 1.5), shade(colour, 0.5), 1)
        paint_mask(img, inner & ~erode(inner, 1), shade(colour, 0.55))
        if r > W * 0.3:
            text_hard(img, (cx, cy + S(1)), symbol, "DejaVuSans-Bold.ttf", r * 1.1, PARCH_L)
        frames.append([(0, 0, img, 0)])
    a.frames(0, frames)
    return a


def badge_atlas(S, size):
    a = Atlas(3)
    for i, (colour, symbol) in enumerate([(GREEN, "\u2713"), (YELLOW, "~"), (RED, "\u2717")]):
        a.single(i, medallion(S, size, colour, rim=shade(colour, 0.55), seed=960 + i,
                              symbol=symbol, symbol_colour=PARCH_L if i != 1 else INK,
                              sym_scale=0.7))
    return a


# ------------------------------------------------------------ layout and driver

def layout_for():
    """Sizes at 240x320; every picture is drawn at the resolution's scale."""
    shelves_h = 256
    lay = {
        "h24": 20, "h25": 8, "w3": 36, "w4": 44, "wclock": 30, "w22": 70,
        "w35": 232, "h35": 84,
        "hint_w": 224, "hint_h": 42,
        "button_w": 44, "button_h": 44,
        "width": 480, "height": shelves_h,
        # the quiz data's levels_menu.dat puts button k of tour t at
        # (20 + 66 k, 14 + 80 t); the boards lie under each row
        "planks": [58, 138, 218],
        "y_shelves": (320 - shelves_h) // 2,
    }
    return lay


def generate(data_dir, res, scale, font_height):
    S = Scale(scale)
    W, H = S(240), S(320)
    lay = layout_for()
    root = os.path.join(data_dir, res)
    img = os.path.join(root, "img")
    save_png(back_menu(S, W, H), os.path.join(img, "back_menu.png"))
    save_png(back(S, W, H), os.path.join(img, "back.png"), 64)
    save_png(shelves(S, W, lay), os.path.join(img, "shelves.png"))
    save_png(splash(S, W, H), os.path.join(img, "splesh.png"))
    save_png(splash_result(S, W, H), os.path.join(img, "splesh_2.png"))
    save_png(result_panel(S, W, H), os.path.join(root, "panel.png"))
    save_png(quillmarch_logo(S), os.path.join(img, "quillmarch.png"), 64)
    save_png(game_logo(S), os.path.join(root, "logo.png"))
    for code in ("en", "de", "fr", "es", "ru"):
        save_png(flag(S, code), os.path.join(root, "lang_%s.png" % code), 32)
    menu_atlas(S).write(os.path.join(img, "Menu"))
    game_atlas(S, lay).write(os.path.join(img, "Game"))
    tours_atlas(S, lay).write(os.path.join(img, "Tours"))
    f = Atlas(1)
    f.frames(0, flag_marker(S, RED, seed=970))
    f.write(os.path.join(img, "Flajek"), 64)
    f2 = Atlas(1)
    f2.frames(0, pin_marker(S))
    f2.write(os.path.join(img, "Flajek_2"), 64)
    borders_atlas(S, lay).write(os.path.join(img, "Borders"))
    sign_atlas(S, False).write(os.path.join(img, "SignOver"), 96)
    sign_atlas(S, True).write(os.path.join(img, "SignComplete"), 96)
    badge_atlas(S, max(10, font_height // scale)).write(os.path.join(img, "znachki"), 96)
