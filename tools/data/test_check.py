#!/usr/bin/python3
"""Feeds tools/data/check broken copies of the committed data and expects each fault.

Usage: tools/data/test_check.py [DATA_DIR]   (default: the repository's data/)
"""

import importlib.machinery
import importlib.util
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
DATA = os.path.join(os.path.dirname(os.path.dirname(HERE)), "data")

import gamefiles  # noqa: E402
import tables  # noqa: E402


def _load_driver():
    loader = importlib.machinery.SourceFileLoader("check_driver", os.path.join(HERE, "check"))
    driver_spec = importlib.util.spec_from_loader("check_driver", loader)
    module = importlib.util.module_from_spec(driver_spec)
    loader.exec_module(module)
    return module


DRIVER = _load_driver()


# ---------------------------------------------------------------------------------------
# Small editors of the data formats, for making broken copies.

def read_utf(path):
    with open(path, "rb") as f:
        return gamefiles.utf_lines(f.read())


def write_utf(path, lines):
    with open(path, "wb") as f:
        f.write(b"".join(tables.text_record(line) for line in lines))


def set_key(path, key, value):
    lines = [line for line in read_utf(path) if not line.startswith(key + "=")]
    if value is not None:
        lines.append(f"{key}={value}")
    write_utf(path, lines)


def get_key(path, key):
    for line in read_utf(path):
        if line.startswith(key + "="):
            return line.split("=", 1)[1]
    raise KeyError(key)


def read_points(path):
    with open(path, "rb") as f:
        data = f.read()
    width, height, count = struct.unpack(">hhh", data[:6])
    out, i = [], 6
    for _ in range(count):
        n = data[i]
        out.append([list(struct.unpack(">hh", data[i + 1 + 4 * k:i + 5 + 4 * k]))
                    for k in range(n)])
        i += 1 + 4 * n
    return width, height, out


def write_points(path, width, height, questions):
    with open(path, "wb") as f:
        f.write(tables.points_bin(width, height, questions))


def edit_point(root, q, k, x=None, y=None):
    path = os.path.join(root, "points.bin")
    w, h, questions = read_points(path)
    point = questions[q - 1][k]
    questions[q - 1][k] = [point[0] if x is None else x, point[1] if y is None else y]
    write_points(path, w, h, questions)


def full_segment_without_cell5_last(root):
    # Nine points that fill segment 1, the cell-5 point first.
    path = os.path.join(root, "points.bin")
    w, h, questions = read_points(path)
    cells = [5, 1, 2, 3, 4, 6, 7, 8, 9]
    questions[0] = [[((c - 1) % 3) * 160 + 80, ((c - 1) // 3) * 160 + 80] for c in cells]
    write_points(path, w, h, questions)


def replace_image(root, name, size):
    from PIL import Image
    Image.new("RGB", size, (10, 90, 200)).save(os.path.join(root, name))


def keyed_map(root, name):
    from PIL import Image
    path = os.path.join(root, name)
    im = Image.open(path).convert("RGB")
    im.putpixel((5, 5), (255, 0, 255))
    im.save(path)


def rewrite_lf(root, name):
    path = os.path.join(root, name)
    with open(path, "rb") as f:
        data = f.read()
    with open(path, "wb") as f:
        f.write(data.replace(b"\r\n", b"\n"))


def drop_last_crlf(root, name):
    path = os.path.join(root, name)
    with open(path, "rb") as f:
        data = f.read()
    with open(path, "wb") as f:
        f.write(data[:-2])


def add_file(root, name, data=b"x"):
    path = os.path.join(root, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def truncate(root, name, count):
    path = os.path.join(root, name)
    with open(path, "rb") as f:
        data = f.read()
    with open(path, "wb") as f:
        f.write(data[:-count])


def level_range(root, n):
    path = os.path.join(root, "levels.dat")
    return int(get_key(path, f"B{n}_L")), int(get_key(path, f"B{n}_R"))


def shorten_pool(root):
    first, _ = level_range(root, 3)
    set_key(os.path.join(root, "levels.dat"), "B3_R", str(first + 5))


def overlap_maps(root):
    _, last = level_range(root, 1)
    set_key(os.path.join(root, "levels.dat"), "B2_L", str(last))


# (what breaks, how, the file the fault must name, words the fault must hold)
CASES = [
    ("pool shorter than seven", shorten_pool, "levels.dat", "fewer than 7"),
    ("point right of the map", lambda r: edit_point(r, 1, 0, x=1440), "points.bin",
     "question 1 has the point (1440,"),
    ("point above the map", lambda r: edit_point(r, 2, 0, y=-1), "points.bin",
     "outside its map"),
    ("question on two maps", overlap_maps, "levels.dat", "on map 1 and in level 2 on map 2"),
    ("full segment whose last point is not cell 5", full_segment_without_cell5_last,
     "points.bin", "question 1 fills segment 1"),
    ("points.bin cut short", lambda r: truncate(r, "points.bin", 1), "points.bin", "ends in"),
    ("map segment of another width", lambda r: replace_image(r, "240x320/3/4.png", (181, 181)),
     "240x320/3/4.png", "181 x 181 px"),
    ("whole map not square", lambda r: replace_image(r, "480x640/2.png", (360, 300)),
     "480x640/2.png", "360 x 300 px"),
    ("map segment missing", lambda r: os.remove(os.path.join(r, "480x640/5/9.png")),
     "480x640/5/9.png", "missing"),
    ("map with a key-coloured pixel", lambda r: keyed_map(r, "240x320/6/2.png"),
     "240x320/6/2.png", "colour key"),
    ("flag picture missing",
     lambda r: os.remove(os.path.join(r, "240x320/img/flags/300.png")),
     "240x320/img/flags/300.png", "question 299"),
    ("flag level beyond the flag numbers",
     lambda r: set_key(os.path.join(r, "levels.dat"), "B15_L", "279"), "levels.dat",
     "flag level 15"),
    ("text level on flag numbers",
     lambda r: set_key(os.path.join(r, "levels.dat"), "B8_R", "281"), "levels.dat",
     "level 8 (225..281) holds flag questions"),
    ("byte table with LF line ends", lambda r: rewrite_lf(r, "240x320/levels_menu.dat"),
     "240x320/levels_menu.dat", "LF but no CR"),
    ("byte table whose last line has no CR LF",
     lambda r: drop_last_crlf(r, "480x640/levels_menu.dat"), "480x640/levels_menu.dat",
     "last line has no CR LF"),
    ("level position not <x>x<y>",
     lambda r: add_file(r, "240x320/levels_menu.dat", b"LEVEL_1=12,40\r\n"),
     "240x320/levels_menu.dat", "LEVEL_2"),
    ("thinking time above 30",
     lambda r: set_key(os.path.join(r, "tours_params.dat"), "2_THINKING_TIME", "31"),
     "tours_params.dat", "2_THINKING_TIME is 31"),
    ("thinking time of 0",
     lambda r: set_key(os.path.join(r, "tours_params.dat"), "3_THINKING_TIME", "0"),
     "tours_params.dat", "3_THINKING_TIME is 0"),
    ("tour key missing",
     lambda r: set_key(os.path.join(r, "tours_params.dat"), "1_BONUS2", None),
     "tours_params.dat", "1_BONUS2 is missing"),
    ("most points not what a level gives",
     lambda r: set_key(os.path.join(r, "tours_params.dat"), "1_MAX_POINTS", "259"),
     "tours_params.dat", "1_MAX_POINTS is 259"),
    ("two archive names with one hash",
     lambda r: (add_file(r, "img/xAa.png"), add_file(r, "img/xBB.png")), "img/xBB.png",
     "same archive name hash"),
    ("picture at the bare name hides the resolution's",
     lambda r: shutil.copy(os.path.join(r, "240x320/4.png"), os.path.join(r, "4.png")),
     "240x320/4.png", "hidden by 4.png"),
    ("question text missing in one language",
     lambda r: set_key(os.path.join(r, "quiz_texts_de.dat"), "100", None),
     "quiz_texts_de.dat", "no text for question 100"),
    ("soft hyphen in a question",
     lambda r: set_key(os.path.join(r, "quiz_texts_es.dat"), "12", "Reyk\u00adjavik"),
     "quiz_texts_es.dat", "question 12 holds the control or format character U+00AD"),
    ("level theme missing",
     lambda r: set_key(os.path.join(r, "quiz_texts_ru.dat"), "FLAGS_ASIA_THEME", None),
     "quiz_texts_ru.dat", "FLAGS_ASIA_THEME"),
    ("UTF table cut inside a record", lambda r: truncate(r, "quiz_texts_fr.dat", 3),
     "quiz_texts_fr.dat", "needs"),
    ("diagram curve too long",
     lambda r: set_key(os.path.join(r, "diagram.dat"), "expert", ";".join(["50"] * 13)),
     "diagram.dat", "13 values"),
]


class CheckTest(unittest.TestCase):
    data = DATA

    def copy(self):
        folder = tempfile.mkdtemp(prefix="data-check-")
        self.addCleanup(shutil.rmtree, folder)
        root = os.path.join(folder, "data")
        shutil.copytree(self.data, root)
        return root

    def test_committed_data_passes(self):
        _, faults = DRIVER.run(self.copy())
        self.assertEqual(faults, [], "the committed data should have no fault")

    def test_each_break_is_found(self):
        for what, breaker, name, words in CASES:
            with self.subTest(what):
                root = self.copy()
                breaker(root)
                _, faults = DRIVER.run(root)
                texts = [fault for _, fault in faults]
                # A question-text table is read through the language table that
                # includes it, so its faults may be told under that table's name.
                names = [name + ":"]
                if name.startswith("quiz_texts_"):
                    names.append("res_" + name[len("quiz_texts_"):-len(".dat")] + ".dat")
                self.assertTrue(
                    any(t.startswith(tuple(names)) and words in t for t in texts),
                    f"{what}: expected a fault on {name} with {words!r}, got {texts[:6]}")

    def test_command_fails_with_the_fault(self):
        root = self.copy()
        rewrite_lf(root, "480x640/levels_menu.dat")
        run = subprocess.run([sys.executable, os.path.join(HERE, "check"), root],
                             capture_output=True, text=True, timeout=120)
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        self.assertIn("480x640/levels_menu.dat: line 1 ends with LF but no CR", run.stdout)
        ok = subprocess.run([sys.executable, os.path.join(HERE, "check"), self.data],
                            capture_output=True, text=True, timeout=120)
        self.assertEqual(ok.returncode, 0, ok.stdout + ok.stderr)


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        CheckTest.data = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=1)
