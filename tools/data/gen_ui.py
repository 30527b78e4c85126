#!/usr/bin/python3
"""Regenerates the presentation part of the game's data under data/: texts of
the five languages, resolution files, fonts, pictures, atlases, sounds, music.

Run with Debian's /usr/bin/python3 (it has python3-pil and numpy):
    /usr/bin/python3 tools/data/gen_ui.py [data folder]
It runs after the quiz generator (gen_quiz.py) when both run in name order,
so that the fonts cover the question texts.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import look_art  # noqa: E402
import look_fonts  # noqa: E402
import look_sound  # noqa: E402
import look_texts  # noqa: E402
from look_lib import RESOLUTIONS  # noqa: E402
from PIL import Image  # noqa: E402


def generate(data_dir, log=print):
    log("gen_ui: texts, fonts, pictures, atlases, sounds and music in " + data_dir)
    look_texts.generate(data_dir)
    texts = look_texts.all_texts(data_dir)
    for res, scale in RESOLUTIONS.items():
        look_fonts.generate(data_dir, res, scale, texts)
        with Image.open(os.path.join(data_dir, res, "menu_0.png")) as page:
            height = page.size[1]
        look_art.generate(data_dir, res, scale, height)
    look_sound.generate(data_dir)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    generate(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data"))


if __name__ == "__main__":
    main()
