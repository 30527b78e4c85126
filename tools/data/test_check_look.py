#!/usr/bin/python3
"""Feeds check_look broken copies of the committed data and expects each fault
to be named; the committed data itself must pass."""

import os
import shutil
import struct
import sys
import tempfile
import unittest

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import check_look  # noqa: E402
from look_lib import text_record  # noqa: E402

DATA = os.path.abspath(os.path.join(HERE, "..", "..", "data"))


def rewrite_table(path, edit):
    with open(path, "rb") as f:
        lines = check_look.read_records(f.read())
    lines = edit(lines)
    with open(path, "wb") as f:
        f.write(b"".join(text_record(line) for line in lines))


def drop_key(key):
    return lambda lines: [line for line in lines if not line.startswith(key + "=")]


def set_value(key, value):
    return lambda lines: [key + "=" + value if line.startswith(key + "=") else line
                          for line in lines]


def animation_offsets(data):
    """Byte offsets of the animation count and of each animation record."""
    pos = 2 + 8 * struct.unpack(">h", data[:2])[0]
    count_at = pos
    (count,) = struct.unpack(">h", data[pos:pos + 2])
    pos += 2
    starts = []
    for _ in range(count):
        starts.append(pos)
        (header,) = struct.unpack(">H", data[pos:pos + 2])
        pos += 2
        if header & 0x8000:
            pos += 2
            header &= 0x7FFF
        for _ in range(header):
            (v,) = struct.unpack(">H", data[pos:pos + 2])
            pos += 2
            if not v & 0x8000:
                pos += 7 * v
        has = data[pos]
        pos += 1
        if has:
            for _ in range(header):
                (v,) = struct.unpack(">H", data[pos:pos + 2])
                pos += 2
                if not v & 0x8000:
                    pos += 10 * v
    return count_at, starts


def cut_animations(path, keep):
    with open(path, "rb") as f:
        data = f.read()
    count_at, starts = animation_offsets(data)
    data = data[:count_at] + struct.pack(">h", keep) + data[count_at + 2:starts[keep]]
    with open(path, "wb") as f:
        f.write(data)


def set_pixel(path, xy, colour):
    im = Image.open(path).convert("RGB")
    im.putpixel(xy, colour)
    im.save(path)


def write_file(path, raw, mode="wb"):
    with open(path, mode) as f:
        f.write(raw)


def truncate(path, size):
    with open(path, "r+b") as f:
        f.truncate(size)


def patch_bytes(path, offset, raw):
    with open(path, "r+b") as f:
        f.seek(offset)
        f.write(raw)


class CheckLookTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="check_look_")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def fresh_copy(self, name):
        root = os.path.join(self.tmp, name)
        shutil.copytree(DATA, root)
        return root

    def test_committed_data_passes(self):
        self.assertEqual(check_look.check(DATA), [])

    def test_menu_needs_come_from_the_game_list(self):
        images, atlases = check_look.read_menu_assets()
        self.assertIn("img/back_menu", images)
        self.assertIn(31, atlases["img/Menu"])
        listing = os.path.join(self.tmp, "MenuAssets.def")
        write_file(listing, b'MENU_IMAGE("img/nowhere")\nMENU_ATLAS("img/Flajek", 0, 7)\n')
        saved = check_look.MENU_ASSETS
        check_look.MENU_ASSETS = listing
        try:
            faults = check_look.check(DATA)
        finally:
            check_look.MENU_ASSETS = saved
        for res in check_look.RESOLUTIONS:
            self.assertIn("%s/img/nowhere: picture missing (the menus draw it)" % res, faults)
            self.assertIn("%s/img/Flajek.bin: animation 7 missing (the menus draw it)" % res,
                          faults)

    def test_each_fault_is_named(self):
        r = "240x320"
        cases = [
            ("missing key in one language",
             lambda root: rewrite_table(os.path.join(root, "res_de.dat"), drop_key("HELP")),
             "res_de.dat: text key 'HELP' missing"),
            ("character no font can draw",
             lambda root: rewrite_table(os.path.join(root, "res_fr.dat"),
                                        set_value("HELP", "Aide \u2603")),
             "no glyph for '\u2603'"),
            ("literal less-than sign",
             lambda root: rewrite_table(os.path.join(root, "res_es.dat"),
                                        set_value("BACK", "<- Atrás")),
             "res_es.dat: BACK: a '<' without '>'"),
            ("unknown tag",
             lambda root: rewrite_table(os.path.join(root, "res_es.dat"),
                                        set_value("YES", "<b>Sí</b>")),
             "res_es.dat: YES: unknown tag <b>"),
            ("token outside a tag",
             lambda root: rewrite_table(os.path.join(root, "res_ru.dat"),
                                        set_value("ABOUT_INFO", "%LOGO% %VERSION%")),
             "a token outside a tag: %LOGO%"),
            ("unequal language lists",
             lambda root: rewrite_table(os.path.join(root, "lang.dat"),
                                        set_value("ID", "en;de;fr;es")),
             "LANG has 5 entries, ID 4"),
            ("atlas index missing",
             lambda root: cut_animations(os.path.join(root, r, "img", "Game.bin"), 35),
             "img/Game.bin: animation index 35 missing"),
            ("opaque pixel that reduces to the key",
             lambda root: set_pixel(os.path.join(root, r, "panel.png"), (50, 50), (250, 2, 251)),
             "panel.png: opaque pixel (50, 50) = #FA02FB reduces to the colour key"),
            ("picture with an alpha channel",
             lambda root: Image.open(os.path.join(root, r, "logo.png")).convert("RGBA").save(
                 os.path.join(root, r, "logo.png")),
             "logo.png: has an alpha channel"),
            ("byte-mode line without CR LF",
             lambda root: write_file(os.path.join(root, "240x320.dat"), b"PATH=240x320/\n"),
             "240x320.dat: text after the last CR LF is lost"),
            ("byte-mode line ended by a lone LF",
             lambda root: write_file(os.path.join(root, "480x640.dat"),
                                     b"X=1\nPATH=480x640/\r\n"),
             "480x640.dat: a line ends without CR LF"),
            ("WAV that does not parse",
             lambda root: patch_bytes(os.path.join(root, "snd", "right.wav"), 8, b"WAVX"),
             "snd/right.wav: not a RIFF WAVE file"),
            ("WAV cut short",
             lambda root: truncate(os.path.join(root, "snd", "over.wav"), 1000),
             "snd/over.wav: chunk b'data' cut short"),
            ("MOD without its header",
             lambda root: patch_bytes(os.path.join(root, "snd", "game1.mod"), 1080, b"XXXX"),
             "snd/game1.mod: no M.K. header"),
            ("MOD whose order names more patterns than it holds",
             lambda root: patch_bytes(os.path.join(root, "snd", "menu.mod"), 952 + 127, b"\x20"),
             "the header and 33 patterns need"),
            ("blank glyph 0 drawn",
             lambda root: set_pixel(os.path.join(root, r, "menu_0.png"), (0, 5), (10, 10, 10)),
             "menu_0: glyph 0 of page 0 is not empty"),
            ("font widths that do not fit the strip",
             lambda root: patch_bytes(os.path.join(root, r, "game_0"), 5, b"\x7f"),
             "game_0: glyph widths add up to"),
            ("picture at the bare name",
             lambda root: shutil.copy(os.path.join(root, r, "logo.png"),
                                      os.path.join(root, "logo.png")),
             "logo.png: lies at the bare name"),
            ("level hint taller than its plate",
             lambda root: rewrite_table(os.path.join(root, "quiz_texts_es.dat"),
                                        set_value("FLAGS_NORTH_AMERICA_THEME",
                                                  "Banderas de América del Norte")),
             "res_es.dat: 240x320: the level 17 hint"),
            ("help word wider than its box",
             lambda root: rewrite_table(os.path.join(root, "res_de.dat"),
                                        set_value("HELP_STR", "Hilfe " + "Lang" * 20)),
             "res_de.dat: 240x320: the help's word"),
            ("question word wider than the question box",
             lambda root: rewrite_table(os.path.join(root, "quiz_texts_fr.dat"),
                                        set_value("90", "Saint-Christophe-et-Niévès")),
             "240x320: question 90: 'Saint-Christophe-et-Niévès' is 204 pixels wide"),
            ("vendor switch missing",
             lambda root: os.remove(os.path.join(root, "greedy_vendors")),
             "greedy_vendors: missing"),
        ]
        for i, (what, breaks, expected) in enumerate(cases):
            with self.subTest(what):
                root = self.fresh_copy("case%d" % i)
                breaks(root)
                faults = check_look.check(root)
                self.assertTrue(any(expected in f for f in faults),
                                "%s: expected %r among %r" % (what, expected, faults[:8]))
                shutil.rmtree(root)


if __name__ == "__main__":
    unittest.main()
