#!/usr/bin/env python3
"""The real program, headless, on the real game.dat beside it: it shows "Loading..." and
then the logo, and ends cleanly when its session closes the window.

    headless_start.py MUNDORO_BINARY WORK_FOLDER

The frames it showed are dumped into WORK_FOLDER/frames (MUNDORO_FRAME_DUMP) and kept there
for a person to look at.
"""

import os
import shutil
import subprocess
import sys

import frames

SCREEN = (240, 320)


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def main():
    binary, work = sys.argv[1], sys.argv[2]
    if not os.path.exists(os.path.join(os.path.dirname(binary), "game.dat")):
        fail("no game.dat beside %s: the build packs it there" % binary)
    shutil.rmtree(work, ignore_errors=True)
    dump = os.path.join(work, "frames")
    data = os.path.join(work, "data")
    os.makedirs(dump)
    os.makedirs(data)
    script = os.path.join(work, "session.script")
    with open(script, "w") as f:
        f.write("# the logo's two seconds and a little more, then the window closes\n"
                "wait 3000\n")
    env = dict(os.environ, MUNDORO_HEADLESS="1", MUNDORO_DATA_DIR=data,
               MUNDORO_MESSAGE_SCRIPT=script, MUNDORO_FRAME_DUMP=dump)
    run = subprocess.run([binary], env=env, capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        fail("exit status %d, stderr:\n%s" % (run.returncode, run.stderr))
    if "MESSAGEBOX" in run.stderr:
        fail("a message box:\n" + run.stderr)

    names = sorted(n for n in os.listdir(dump) if n.endswith(".png"))
    print("frames: " + " ".join(names))
    shown = [frames.load(os.path.join(dump, n)) for n in names]
    if len(shown) < 2:
        fail("fewer than two different frames: %s" % names)
    for name, image in zip(names, shown):
        if image.size != SCREEN:
            fail("%s is %dx%d, not the 240x320 screen" % ((name,) + image.size))

    # The loading screen: white, with dark text only in a band across the middle.
    loading = None
    for name, image in zip(names, shown):
        rows = frames.dark_rows(image)
        if frames.share_of(image, frames.WHITE) > 0.9 and rows and \
                min(rows) > SCREEN[1] // 2 - 30 and max(rows) < SCREEN[1] // 2 + 30:
            loading = (name, image)
            break
    if loading is None:
        fail("no frame shows dark text on white across the middle only (\"Loading...\")")
    print("loading screen: " + loading[0])

    # The logo: the last frame, after the loading screen, of many colours, with the version
    # text in the top left corner.
    logo_name, logo = names[-1], shown[-1]
    if logo_name <= loading[0]:
        fail("the last frame is not after the loading screen")
    if frames.differing_pixels(logo, loading[1]) < 300:
        fail("the logo frame hardly differs from the loading screen")
    if frames.colours(logo) < 8:
        fail("the logo frame has only %d colours" % frames.colours(logo))
    corner = logo.crop((0, 0, 40, 16))
    if not frames.dark_rows(corner):
        fail("no version text in the top left corner of the logo frame")
    print("logo screen: %s, %d colours" % (logo_name, frames.colours(logo)))
    print("PASS")


if __name__ == "__main__":
    main()
