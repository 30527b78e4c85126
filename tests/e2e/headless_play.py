#!/usr/bin/env python3
"""The real program, headless, played by message scripts on the real game.dat beside it.

    headless_play.py MUNDORO_BINARY WORK_FOLDER

First run, on a fresh data folder: the language list (English), the introduction, the
sound question (yes), the main menu, a new normal game, level 1 from the level map, its
intro, then seven questions answered by taps on the map's middle square until the level's
result shows; the window is then closed. The progress record the result wrote must be
there. Second run, on the same folder: no language list, the sound question (no), the main
menu, its exit question (yes), which ends the program before its script does. Both end
with status 0, without a message box or a sanitizer report; the first run's frames show
menus, then the map of the play screen. The dumped frames (at most the first 64 that
differ, so the first run's end is known by its stored progress) are kept in
WORK_FOLDER/run1 and WORK_FOLDER/run2 for a person to look at.
"""

import os
import shutil
import sqlite3
import sys

import frames
import scripted_run
from scripted_run import fail, key

SCREEN = (240, 320)
RETURN, F1, F2 = 0x0D, 0x70, 0x71
# The middle of the map's middle square on the 240x320 screen.
TAP = (120, 140)
# The sea of the world map: a good part of the play screen, none of the menus.
SEA = (156, 203, 239)


def tap(pause):
    where = "0x%04X%04X" % (TAP[1], TAP[0])
    return "WM_LBUTTONDOWN 1 %s\nwait 60\nWM_LBUTTONUP 0 %s\nwait %d\n" % (where, where, pause)


FIRST_RUN = (
    "# the logo and the start-up\nwait 4000\n"
    + key(RETURN)  # the language list: English
    + key(F1)  # the introduction
    + key(F1)  # sound: yes
    + key(RETURN)  # GAME
    + key(RETURN)  # the normal mode
    + key(RETURN, 800)  # level 1 chosen on the map
    + key(RETURN)  # ... and started
    + key(RETURN, 900)  # the intro's START
    + "".join(tap(700) + tap(1300) for _ in range(7))  # a segment, then a cell if it zooms
    + "wait 2000\n")

# Long enough that only the exit question ends the run before it.
SECOND_RUN_WAIT = 20000
SECOND_RUN = (
    "wait 4000\n"
    + key(F2)  # sound: no
    + key(F2)  # the main menu's exit question
    + key(F1)  # yes
    + "wait %d\n" % SECOND_RUN_WAIT)


def run(binary, work, name, script_text):
    names, shown, _, took = scripted_run.run(binary, work, name, script_text)
    for n, image in zip(names, shown):
        if image.size != SCREEN:
            fail("%s/%s is %dx%d, not the 240x320 screen" % ((name, n) + image.size))
    return shown, took


def progress_record(work):
    db = sqlite3.connect(os.path.join(work, "data", "registry.db"))
    try:
        rows = db.execute(
            "SELECT v.data FROM reg_values v JOIN reg_keys k ON v.key_id = k.id "
            "WHERE k.path LIKE '%\\vyac' AND v.name = '1'").fetchall()
    finally:
        db.close()
    return bytes(rows[0][0]) if rows else None


def main():
    binary, work = sys.argv[1], sys.argv[2]
    if not os.path.exists(os.path.join(os.path.dirname(binary), "game.dat")):
        fail("no game.dat beside %s: the build packs it there" % binary)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "data"))

    first, _ = run(binary, work, "run1", FIRST_RUN)
    if len(first) < 10:
        fail("run1 showed only %d different frames" % len(first))
    sea = [frames.share_of(image, SEA) for image in first]
    if max(sea) < 0.15:
        fail("run1 never showed the play screen's map")
    if min(sea) > 0.01:
        fail("run1 showed the map on every frame: no menus before it")
    record = progress_record(work)
    if record is None or len(record) != 92:
        fail("no progress record of 92 bytes after the level: %r" % (record,))
    level1 = int.from_bytes(record[8:12], "big", signed=True)
    if level1 < 0:
        fail("the progress holds no score for level 1: the level did not end")
    print("level 1 ended with %d points" % level1)
    with open(os.path.join(work, "data", "langid"), "rb") as f:
        if f.read() != b"\x00\x00\x00\x00":
            fail("the language file does not hold English (index 0)")

    second, took = run(binary, work, "run2", SECOND_RUN)
    if took * 1000 >= SECOND_RUN_WAIT:
        fail("run2 lasted %.1f s: the exit question did not end it" % took)
    if len(second) < 3:
        fail("run2 showed only %d different frames" % len(second))
    print("PASS")


if __name__ == "__main__":
    main()
