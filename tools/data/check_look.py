#!/usr/bin/python3
"""Checks the presentation part of the committed game data with small readers
of its own: text tables, bitmap fonts, atlases, pictures, sounds and music.

    /usr/bin/python3 tools/data/check_look.py [data folder]

Prints one line per fault ("file: fault") and exits with 1 when there is any.
"""

import os
import re
import struct
import sys

import numpy as np
from PIL import Image

LANGS_REQUIRED = ["en", "de", "fr", "es", "ru"]
RESOLUTIONS = ["240x320", "480x640"]
FONTS = ["menu", "game", "game_white", "score", "menu_red", "menu_white"]
KEYBOARD = "ABCDEFGHIJKLMNOPQRSTUVWXYZ- OK<-"

# Every UI text id that the screens look up (besides the question texts and
# the level hints, which depend on levels.dat).
UI_KEYS = [
    "CONTINUE", "GAME", "SETTINGS", "HIGHSCORES", "WORLD_HIGHSCORES", "IQ", "HELP", "MORE_GAMES",
    "ABOUT", "EXIT", "OK", " OK ", "BACK", "YES", "NO", "DOWN", "START", "SITE", "CANCEL",
    "NEW_GAME", "REFRESH_HISCORE", "GAME_CUSTOM", "GAME_HARDCORE", "ENABLE_SOUND", "EXIT_GAME",
    "TERMINATE_GAME", "ASK_REFRESH_GLOBAL_HISCORE", "ASK_NEW_CONTINUE", "LOADING_MSG",
    "HISCORE_UNAVAILABLE", "HISCORE_FAILED",
    "OPEN_URL_MESSAGE", "CONTROLS", "SOUND_ON", "SOUND_OFF", "SOUND_VOL", "MUSIC_VOL", "HELP_STR",
    "START_MSG", "ABOUT_INFO", "LEVEL", "LEVEL_MSG", "POINTS", "BONUS", "TOTAL", "NAME_X",
    "GAME_OVER", "GAME_COMPLETE", "PROGRESS_DIAGRAM", "RATING", "IQ_MIDDLE", "IQ_ADVANCED",
    "IQ_EXPERT", "IQ_PLAYER", "CTRL_ACTIONS", "CTRL_DEFAULT",
]
TOKENS_NEEDED = {
    "ABOUT_INFO": ["%LOGO%", "%VERSION%"],
    "LEVEL_MSG": ["%TOUR%", "%LEVEL%", "%LEVEL_NAME%", "%LEVEL_MESSAGE%"],
    "OPEN_URL_MESSAGE": ["%URL%"],
}
TAGS = {"p", "br", "align", "valign", "anim", "img", "token", "font"}

# atlas: (animation count, indexes with a named rectangle 0, bottom-origin indexes)
ATLASES = {
    "img/Menu": (36, [5, 6, 22, 23, 24], []),
    "img/Game": (36, [0, 35], [25, 35]),
    "img/Tours": (31, [0], []),
    "img/Flajek": (1, [], []),
    "img/Flajek_2": (1, [], []),
    "img/Borders": (2, [], []),
    "img/SignOver": (1, [], []),
    "img/SignComplete": (1, [], []),
    "img/znachki": (3, [], []),
}
IMAGES = ["img/back_menu", "img/back", "img/shelves", "img/splesh", "img/splesh_2", "panel",
          "img/quillmarch", "logo"]
EFFECTS = ["menu_move", "menu_select", "choosesegment", "right", "almost", "wrong2", "question",
           "time", "enlargemap2", "block", "victory", "over"]
MUSIC = ["menu", "game1", "game2", "game3"]
# What the menu screens draw, listed once for the game (which checks it at start-up) and
# for this checker.
MENU_ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src",
                           "voyalis", "MenuAssets.def")
SOUND_BUDGET = 512000


class Faults:
    def __init__(self, root):
        self.root = root
        self.items = []

    def add(self, path, message):
        rel = os.path.relpath(path, self.root) if os.path.isabs(path) else path
        self.items.append("%s: %s" % (rel, message))


# ------------------------------------------------------------------ readers

def read_records(data):
    """The lines of a UTF-mode table: text records until one cannot be read whole."""
    lines, pos = [], 0
    while pos + 2 <= len(data):
        n = struct.unpack(">H", data[pos:pos + 2])[0]
        if pos + 2 + n > len(data):
            break
        raw = data[pos + 2: pos + 2 + n].replace(b"\xc0\x80", b"\x00")
        lines.append(raw.decode("utf-8", "replace"))
        pos += 2 + n
    return lines


def parse_pairs(lines, base_dir=None, seen=None):
    """Key=value pairs by the table rules, following include lines that exist."""
    pairs, includes = {}, []
    for line in lines:
        if line.startswith("//"):
            continue
        if line.upper().startswith("#INCLUDE"):
            name = line[9:].lower().strip()
            includes.append(name)
            if base_dir is not None:
                path = os.path.join(base_dir, name)
                if os.path.exists(path):
                    with open(path, "rb") as f:
                        sub, _ = parse_pairs(read_records(f.read()))
                    pairs.update(sub)
            continue
        if "=" not in line:
            continue
        k, v = line.split("=", 1)
        pairs[k] = v
    return pairs, includes


def read_utf_table(path, follow=False):
    with open(path, "rb") as f:
        lines = read_records(f.read())
    return parse_pairs(lines, os.path.dirname(path) if follow else None)


def read_byte_lines(data):
    """Byte-mode lines; also the faults of the line ends."""
    lines, faults, pos = [], [], 0
    while True:
        cr = data.find(b"\r", pos)
        if cr < 0:
            if pos < len(data):
                faults.append("text after the last CR LF is lost: %r" % data[pos:pos + 20])
            break
        line = data[pos:cr]
        if b"\n" in line:
            faults.append("a line ends without CR LF: %r" % line[:30])
        if cr + 1 >= len(data):
            faults.append("the last line's CR is the last byte: the line is lost")
            break
        if data[cr + 1] != 0x0A:
            faults.append("a CR not followed by LF: %r" % line[:30])
        if any(b >= 0x80 for b in line):
            faults.append("a byte above 0x7F in a byte-mode line: %r" % line[:30])
        lines.append(line.decode("latin-1"))
        pos = cr + 2
    return lines, faults


def read_font_page(path):
    """(glyph characters, widths, spacing) of a font page data file."""
    with open(path, "rb") as f:
        data = f.read()
    count, spacing = struct.unpack(">bb", data[:2])
    pos, chars, widths = 2, [], []
    for _ in range(count):
        n = struct.unpack(">H", data[pos:pos + 2])[0]
        ch = data[pos + 2:pos + 2 + n].replace(b"\xc0\x80", b"\x00").decode("utf-8")
        pos += 2 + n
        w = struct.unpack(">b", data[pos:pos + 1])[0]
        pos += 1
        chars.append(ch)
        widths.append(w)
    if pos != len(data):
        raise ValueError("%d bytes after the last glyph" % (len(data) - pos))
    return chars, widths, spacing


def read_atlas(path):
    """regions [(x, y, w, h)] and animations [(frames, rects)]; a frame is a
    list of parts (dx, dy, image, flags) or an int naming the frame it reuses."""
    with open(path, "rb") as f:
        data = f.read()
    pos = 0

    def take(fmt):
        nonlocal pos
        size = struct.calcsize(fmt)
        if pos + size > len(data):
            raise ValueError("ends early at byte %d" % pos)
        value = struct.unpack(fmt, data[pos:pos + size])
        pos += size
        return value

    (count,) = take(">h")
    regions = [take(">hhhh") for _ in range(count)]
    animations = []
    if pos < len(data):
        (acount,) = take(">h")
        for _ in range(acount):
            (header,) = take(">H")
            if header & 0x8000:
                take(">bb")
                header &= 0x7FFF
            frames = []
            for _ in range(header):
                (v,) = take(">H")
                if v & 0x8000:
                    frames.append(v & 0x7FFF)
                else:
                    frames.append([take(">hhhB") for _ in range(v)])
            (has,) = take(">B")
            rects = None
            if has:
                rects = []
                for _ in range(header):
                    (v,) = take(">H")
                    if v & 0x8000:
                        rects.append(v & 0x7FFF)
                    else:
                        rects.append([take(">hhhhh") for _ in range(v)])
            animations.append((frames, rects))
    if pos != len(data):
        raise ValueError("%d bytes after the last animation" % (len(data) - pos))
    return regions, animations


def frame_box(regions, parts):
    x0 = min(dx for dx, dy, im, fl in parts)
    y0 = min(dy for dx, dy, im, fl in parts)
    x1 = max(dx + regions[im & 0x7FFF][2] for dx, dy, im, fl in parts)
    y1 = max(dy + regions[im & 0x7FFF][3] for dx, dy, im, fl in parts)
    return x0, y0, x1, y1


def pixels(path):
    im = Image.open(path)
    im.load()
    transparency = "transparency" in im.info or im.mode in ("RGBA", "LA", "PA")
    return im.convert("RGBA"), transparency


# ------------------------------------------------------------------ checks

def markup_faults(text):
    """Mark-up rules: every '<' opens a known, closed tag; tokens only as
    attribute values."""
    out = []
    i = 0
    outside = []
    while i < len(text):
        lt = text.find("<", i)
        if lt < 0:
            outside.append(text[i:])
            break
        outside.append(text[i:lt])
        gt = text.find(">", lt)
        if gt < 0:
            out.append("a '<' without '>' (write a literal one as &lt;)")
            break
        name = re.split(r"[ >]", text[lt + 1:gt + 1], 1)[0].lower()
        if not name or (name.lstrip("/") not in TAGS and not name.startswith("/")):
            out.append("unknown tag <%s> (write a literal '<' as &lt;)" % name)
        i = gt + 1
    for piece in outside:
        if re.search(r"%[A-Z_]+%", piece):
            out.append("a token outside a tag: %s" % re.search(r"%[A-Z_]+%", piece).group(0))
    return out


def level_hint_keys(root):
    path = os.path.join(root, "levels.dat")
    if not os.path.exists(path):
        return []
    table, _ = read_utf_table(path)
    keys = []
    for n in range(1, 22):
        cat = table.get("B%d_CAT" % n)
        if cat is not None:
            keys += [cat, cat + "_THEME"]
        m = table.get("B%d_MAP" % n)
        if m is not None:
            keys.append("MAP_" + m)
    return keys


def check_texts(root, faults):
    lang_path = os.path.join(root, "lang.dat")
    if not os.path.exists(lang_path):
        faults.add(lang_path, "missing")
        return [], {}
    lang, _ = read_utf_table(lang_path)
    names = lang.get("LANG", "").split(";")
    codes = lang.get("ID", "").split(";")
    if len(names) != len(codes):
        faults.add(lang_path, "LANG has %d entries, ID %d" % (len(names), len(codes)))
    for code in codes:
        if not re.fullmatch(r"[a-z]+", code):
            faults.add(lang_path, "language code %r is not lower-case ASCII" % code)
    for code in LANGS_REQUIRED:
        if code not in codes:
            faults.add(lang_path, "language %s missing" % code)
    tables = {}
    for code in codes:
        path = os.path.join(root, "res_%s.dat" % code)
        if not os.path.exists(path):
            faults.add(path, "missing")
            continue
        pairs, includes = read_utf_table(path, follow=True)
        tables[code] = pairs
        for inc in ("levels.dat", "quiz_texts_%s.dat" % code):
            if inc not in includes:
                faults.add(path, "no #INCLUDE %s" % inc)
    required = set(UI_KEYS) | set(level_hint_keys(root))
    every = set()
    for pairs in tables.values():
        every |= set(k for k in pairs)
    for code, pairs in tables.items():
        path = os.path.join(root, "res_%s.dat" % code)
        for key in sorted(required | every):
            if key not in pairs:
                faults.add(path, "text key %r missing" % key)
        for key, tokens in TOKENS_NEEDED.items():
            for tok in tokens:
                if key in pairs and tok not in pairs[key]:
                    faults.add(path, "%s lacks the token %s" % (key, tok))
        for key, value in pairs.items():
            for fault in markup_faults(value):
                faults.add(path, "%s: %s" % (key, fault))
    url = os.path.join(root, "url.dat")
    if not os.path.exists(url) or "VENDOR_URL" not in read_utf_table(url)[0]:
        faults.add(url, "missing or without VENDOR_URL")
    if not os.path.exists(os.path.join(root, "greedy_vendors")):
        faults.add(os.path.join(root, "greedy_vendors"), "missing: the vendor links would show")
    texts = list(names)
    for pairs in tables.values():
        texts += list(pairs.values())
    return texts, tables


def check_byte_table(path, faults):
    if not os.path.exists(path):
        faults.add(path, "missing")
        return {}
    with open(path, "rb") as f:
        lines, problems = read_byte_lines(f.read())
    for p in problems:
        faults.add(path, p)
    pairs = {}
    for line in lines:
        if "=" in line and not line.startswith("//"):
            k, v = line.split("=", 1)
            pairs[k] = v
    return pairs


def check_resolution(root, res, faults):
    path = os.path.join(root, res + ".dat")
    pairs = check_byte_table(path, faults)
    if "PATH" not in pairs:
        faults.add(path, "no PATH")
    else:
        for prefix in pairs["PATH"].split(";"):
            if not os.path.isdir(os.path.join(root, prefix)):
                faults.add(path, "search path %r is no folder of the data" % prefix)
    # the level positions come with the quiz data; checked where they are
    for menu in (os.path.join(root, res, "levels_menu.dat"), os.path.join(root, "levels_menu.dat")):
        if not os.path.exists(menu):
            continue
        table = check_byte_table(menu, faults)
        for n in range(1, 22):
            v = table.get("LEVEL_%d" % n)
            if v is None or not re.fullmatch(r"-?\d+x-?\d+", v):
                faults.add(menu, "LEVEL_%d missing or not <x>x<y>" % n)


def find_image(root, res, name):
    for candidate in (name, res + "/" + name):
        for ext in (".png", ".jpg"):
            p = os.path.join(root, candidate + ext)
            if os.path.exists(p):
                return candidate, p
    return None, None


def check_picture(path, faults):
    try:
        im, transparency = pixels(path)
    except Exception as e:  # noqa: BLE001 - any unreadable picture is a fault
        faults.add(path, "unreadable picture: %s" % e)
        return None
    if transparency:
        faults.add(path, "has an alpha channel or tRNS: transparency must be the colour key only")
    a = np.asarray(im)
    r, g, b = a[:, :, 0], a[:, :, 1], a[:, :, 2]
    bad = ((r >> 3) == 31) & ((g >> 2) == 0) & ((b >> 3) == 31) & ~((r == 255) & (g == 0) & (b == 255))
    if bad.any():
        y, x = (int(v[0]) for v in np.nonzero(bad))
        faults.add(path, "opaque pixel (%d, %d) = #%02X%02X%02X reduces to the colour key"
                   % ((x, y) + tuple(int(c) for c in a[y, x, :3])))
    return im


def check_images(root, res, faults):
    codes = read_utf_table(os.path.join(root, "lang.dat"))[0].get("ID", "").split(";") \
        if os.path.exists(os.path.join(root, "lang.dat")) else LANGS_REQUIRED
    for name in IMAGES + ["lang_" + c for c in codes]:
        found, path = find_image(root, res, name)
        if path is None:
            faults.add(os.path.join(res, name), "picture missing")
            continue
        if found == name:
            faults.add(path, "lies at the bare name, which every resolution finds first")
        check_picture(path, faults)


def check_atlases(root, res, faults):
    for name, (count, rect_indexes, bottom) in ATLASES.items():
        found, pic = find_image(root, res, name)
        bin_path = os.path.join(root, res, name + ".bin")
        if not os.path.exists(bin_path):
            faults.add(bin_path, "atlas description missing")
            continue
        if pic is None:
            faults.add(os.path.join(res, name), "atlas picture missing")
            continue
        im = check_picture(pic, faults)
        try:
            regions, animations = read_atlas(bin_path)
        except (ValueError, struct.error) as e:
            faults.add(bin_path, "unreadable: %s" % e)
            continue
        for i, (x, y, w, h) in enumerate(regions):
            if im is not None and (x < 0 or y < 0 or w < 1 or h < 1 or x + w > im.size[0]
                                   or y + h > im.size[1]):
                faults.add(bin_path, "region %d (%d, %d, %d, %d) outside the picture"
                           % (i, x, y, w, h))
        for index in range(count):
            if index >= len(animations):
                faults.add(bin_path, "animation index %d missing" % index)
                continue
            frames, rects = animations[index]
            if not frames:
                faults.add(bin_path, "animation %d has no frame" % index)
                continue
            for fi, fr in enumerate(frames):
                if isinstance(fr, int):
                    if fr >= len(frames) or isinstance(frames[fr], int):
                        faults.add(bin_path, "animation %d frame %d reuses a bad frame" % (index, fi))
                    continue
                if not fr:
                    faults.add(bin_path, "animation %d frame %d has no part" % (index, fi))
                for dx, dy, image, flags in fr:
                    if (image & 0x7FFF) >= len(regions):
                        faults.add(bin_path, "animation %d uses region %d of %d"
                                   % (index, image & 0x7FFF, len(regions)))
            if index in rect_indexes:
                first = rects[0] if rects else None
                if not first or isinstance(first, int) or not any(r[0] == 0 for r in first):
                    faults.add(bin_path, "animation %d has no named rectangle 0" % index)
            if index in bottom and not isinstance(frames[0], int) and frames[0]:
                try:
                    box = frame_box(regions, frames[0])
                except IndexError:
                    continue
                if box[3] != 0:
                    faults.add(bin_path, "animation %d must end at its origin's row (bottom %d)"
                               % (index, box[3]))


def read_menu_assets(path=None):
    """The pictures and {atlas: [animation indexes]} of MenuAssets.def."""
    with open(path or MENU_ASSETS, encoding="utf-8") as f:
        text = f.read()
    images = re.findall(r'^MENU_IMAGE\("([^"]+)"\)', text, re.M)
    atlases = {}
    for name, indexes in re.findall(r'^MENU_ATLAS\("([^"]+)"((?:, *\d+)*)\)', text, re.M):
        atlases[name] = [int(i) for i in re.findall(r"\d+", indexes)]
    return images, atlases


def check_menu_assets(root, res, faults):
    images, atlases = read_menu_assets()
    for name in images:
        if find_image(root, res, name)[1] is None:
            faults.add(os.path.join(res, name), "picture missing (the menus draw it)")
    for name, indexes in atlases.items():
        bin_path = os.path.join(root, res, name + ".bin")
        try:
            _, animations = read_atlas(bin_path)
        except (OSError, ValueError, struct.error):
            faults.add(bin_path, "atlas missing or unreadable (the menus draw it)")
            continue
        for index in indexes:
            if index >= len(animations) or not animations[index][0]:
                faults.add(bin_path, "animation %d missing (the menus draw it)" % index)


def check_fonts(root, res, texts, faults):
    needed = set()
    for t in texts + [KEYBOARD]:
        needed |= set(t)
    needed -= {"\n"}
    for name in FONTS:
        have = set()
        pages = 0
        for i in range(11):
            _, pic = find_image(root, res, "%s_%d" % (name, i))
            data = os.path.join(root, res, "%s_%d" % (name, i))
            if pic is None:
                break
            pages += 1
            im = check_picture(pic, faults)
            if not os.path.exists(data):
                faults.add(data, "font page data missing")
                continue
            try:
                chars, widths, _ = read_font_page(data)
            except (ValueError, struct.error, UnicodeDecodeError) as e:
                faults.add(data, "unreadable: %s" % e)
                continue
            if im is not None and sum(widths) != im.size[0]:
                faults.add(data, "glyph widths add up to %d, the strip is %d wide"
                           % (sum(widths), im.size[0]))
            if i == 0:
                if not chars or chars[0] != " ":
                    faults.add(data, "glyph 0 of page 0 is not the blank")
                elif im is not None:
                    blank = im.crop((0, 0, widths[0], im.size[1])).convert("RGB")
                    if any(px != (255, 0, 255) for px in blank.getdata()):
                        faults.add(data, "glyph 0 of page 0 is not empty")
            have |= set(chars)
        if pages == 0:
            faults.add(os.path.join(res, name + "_0"), "font page 0 missing")
            continue
        missing = sorted(needed - have)
        for ch in missing[:10]:
            faults.add(os.path.join(res, name), "no glyph for %r (U+%04X)" % (ch, ord(ch)))


# ------------------------------------------------------------------ text fit

def font_metrics(root, res, name):
    """(advance of each character, line height) of a bitmap font, or None."""
    try:
        advances = font_advances(root, res, name)
    except (OSError, ValueError, struct.error, UnicodeDecodeError):
        return None
    _, pic = find_image(root, res, "%s_0" % name)
    if not advances or pic is None:
        return None
    return advances, Image.open(pic).size[1]


def text_width(metrics, text):
    return sum(metrics[0].get(ch, 0) for ch in text)


def wrapped_lines(metrics, line, width):
    """How many lines the words of line take at width, as the rich text wraps them."""
    words = line.split()
    if not words:
        return 1
    space = text_width(metrics, " ")
    lines, used = 1, -space
    for word in words:
        w = text_width(metrics, word)
        if used + space + w > width and used > 0:
            lines, used = lines + 1, w
        else:
            used += space + w
    return lines


def plain_words(markup):
    return re.sub(r"<[^>]*>", " ", markup).replace("&lt;", "<").replace("&LT;", "<").split()


def check_text_fit(root, res, tables, faults):
    """The level map's hint (theme, line break, map name) fits its plate in the game font;
    no word of the help is wider than the help's box."""
    metrics = font_metrics(root, res, "game")
    menu_white = font_metrics(root, res, "menu_white")
    try:
        regions, animations = read_atlas(os.path.join(root, res, "img", "Tours.bin"))
        x0, y0, x1, y1 = frame_box(regions, animations[0][0][0])
    except (OSError, ValueError, struct.error, IndexError, TypeError):
        return  # the atlas check reports it
    plate_w, plate_h = x1 - x0, y1 - y0
    levels = {}
    path = os.path.join(root, "levels.dat")
    if os.path.exists(path):
        levels, _ = read_utf_table(path)
    screen_w = int(res.split("x")[0])
    help_w = screen_w - 5 * (screen_w // 16)
    for code, pairs in tables.items():
        where = os.path.join(root, "res_%s.dat" % code)
        for n in range(1, 22):
            cat = pairs.get("B%d_CAT" % n, levels.get("B%d_CAT" % n))
            m = pairs.get("B%d_MAP" % n, levels.get("B%d_MAP" % n))
            if metrics is None or cat is None or m is None:
                continue
            theme = pairs.get(cat + "_THEME", "")
            name = pairs.get("MAP_" + m, "")
            lines = sum(wrapped_lines(metrics, part, plate_w) for part in (theme, name))
            if lines * metrics[1] > plate_h:
                faults.add(where, "%s: the level %d hint %r / %r takes %d lines, the plate "
                           "holds %d" % (res, n, theme, name, lines, plate_h // metrics[1]))
        if menu_white is not None:
            for word in plain_words(pairs.get("HELP_STR", "")):
                if text_width(menu_white, word) > help_w:
                    faults.add(where, "%s: the help's word %r is wider than its box (%d)"
                               % (res, word, help_w))


def font_advances(root, res, name):
    """(advance of each character, advance of a character without a glyph) of a bitmap
    font as the game measures it: the first page holding a character gives its width, the
    blank takes glyph 0 of page 0, and every glyph and blank adds the font's spacing."""
    widths, spacing = {}, 0
    for i in range(11):
        data = os.path.join(root, res, "%s_%d" % (name, i))
        if find_image(root, res, "%s_%d" % (name, i))[1] is None or not os.path.exists(data):
            break
        chars, page_widths, page_spacing = read_font_page(data)
        if page_spacing:
            spacing = page_spacing
        if i == 0 and page_widths:
            widths[" "] = page_widths[0]
        for ch, w in zip(chars, page_widths):
            if ch != " ":
                widths.setdefault(ch, w)
    return {ch: w + spacing for ch, w in widths.items()}


def check_question_fit(root, res, faults):
    """Every question text's longest word fits the question box (named rectangle 0 of the
    question panel, img/Game animation 35) in the game font: the play screen breaks lines
    only at blanks and cuts a wider word to the box."""
    try:
        _, animations = read_atlas(os.path.join(root, res, "img", "Game.bin"))
        advances = font_advances(root, res, "game")
    except (OSError, ValueError, struct.error, UnicodeDecodeError):
        return  # the atlas and font checks name what is wrong
    rects = animations[35][1] if len(animations) > 35 else None
    first = rects[0] if rects else None
    boxes = [r for r in first if r[0] == 0] if isinstance(first, list) else []
    if not boxes:
        return
    box = boxes[0][3]
    for code in LANGS_REQUIRED:
        path = os.path.join(root, "quiz_texts_%s.dat" % code)
        if not os.path.exists(path):
            continue
        texts = read_utf_table(path)[0]
        for key, text in texts.items():
            if not key.isdigit():
                continue
            for word in text.split(" "):
                width = sum(advances.get(ch, 0) for ch in word)
                if width > box:
                    faults.add(path, "%s: question %s: %r is %d pixels wide, the question box "
                               "%d" % (res, key, word, width, box))


def check_wav(path, faults):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        faults.add(path, "not a RIFF WAVE file")
        return
    pos, fmt, pcm = 12, None, None
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if len(body) < size:
            faults.add(path, "chunk %r cut short" % cid)
            return
        if cid == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif cid == b"data":
            pcm = body
        pos += 8 + size + (size & 1)
    if fmt is None or pcm is None:
        faults.add(path, "no fmt or data chunk")
        return
    tag, channels, rate, _, align, bits = fmt
    if tag != 1 or bits != 16 or rate not in (22050, 44100) or channels not in (1, 2):
        faults.add(path, "not 16-bit PCM at 22050 or 44100 Hz (%d, %d bit, %d Hz)"
                   % (tag, bits, rate))
    if len(pcm) % align:
        faults.add(path, "data is not a whole number of frames")


def check_mod(path, faults):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 1084 or data[1080:1084] != b"M.K.":
        faults.add(path, "no M.K. header")
        return
    song_len = data[950]
    if not 1 <= song_len <= 128:
        faults.add(path, "song length %d" % song_len)
    order = data[952:1080]
    patterns = max(order) + 1
    if max(order[:song_len] or b"\0") >= patterns:
        faults.add(path, "order names a missing pattern")
    sample_bytes = 0
    for i in range(31):
        rec = data[20 + 30 * i: 50 + 30 * i]
        length, finetune, vol, ls, ll = struct.unpack(">HBBHH", rec[22:30])
        if vol > 64 or finetune > 15:
            faults.add(path, "sample %d: volume %d, finetune %d" % (i + 1, vol, finetune))
        if length and ll > 1 and ls + ll > length:
            faults.add(path, "sample %d: loop beyond its end" % (i + 1))
        sample_bytes += 2 * length
    expected = 1084 + 1024 * patterns + sample_bytes
    if len(data) != expected:
        faults.add(path, "%d bytes, the header and %d patterns need %d"
                   % (len(data), patterns, expected))
    if len(data) > SOUND_BUDGET:
        faults.add(path, "larger than the sound budget of %d bytes" % SOUND_BUDGET)


def check_sounds(root, faults):
    for name in EFFECTS:
        path = os.path.join(root, "snd", name + ".wav")
        if not os.path.exists(path):
            faults.add(path, "sound missing")
        else:
            check_wav(path, faults)
    for name in MUSIC:
        path = os.path.join(root, "snd", name + ".mod")
        if not os.path.exists(path):
            faults.add(path, "music missing")
        else:
            check_mod(path, faults)


def check(root):
    faults = Faults(root)
    texts, tables = check_texts(root, faults)
    for res in RESOLUTIONS:
        for code in LANGS_REQUIRED:
            q = os.path.join(root, "quiz_texts_%s.dat" % code)
            if os.path.exists(q):
                texts += list(read_utf_table(q)[0].values())
        check_resolution(root, res, faults)
        check_images(root, res, faults)
        check_atlases(root, res, faults)
        check_menu_assets(root, res, faults)
        check_fonts(root, res, texts, faults)
        check_text_fit(root, res, tables, faults)
        check_question_fit(root, res, faults)
    check_sounds(root, faults)
    return faults.items


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data")
    root = os.path.abspath(root)
    items = check(root)
    for line in items:
        print("check_look: " + line)
    if items:
        print("check_look: %d fault(s)" % len(items))
        return 1
    print("check_look: the presentation data is sound")
    return 0


if __name__ == "__main__":
    sys.exit(main())
