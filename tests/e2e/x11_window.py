#!/usr/bin/env python3
"""The real program under a real X server (Xvfb): it opens a window of the screen's size
at the largest integer scale that fits the desktop, shows its screens, and ends cleanly
when asked to (SIGTERM, which SDL turns into closing the window).

    x11_window.py MUNDORO_BINARY WORK_FOLDER

A screenshot of the whole X screen is saved as WORK_FOLDER/screenshot.png for a person to
look at. Exits 77 (skipped) when Xvfb or the X tools are not installed.
"""

import os
import re
import shutil
import subprocess
import sys
import time

import frames
import xserver
from xserver import fail

DESKTOP = (800, 1000)
SCREEN = (240, 320)


def find_window(display, title):
    """The geometry (x, y, width, height) of the window with the title, or None."""
    tree = subprocess.run(["xwininfo", "-root", "-tree", "-display", display],
                          capture_output=True, text=True, timeout=20).stdout
    for line in tree.splitlines():
        if '"%s"' % title in line:
            match = re.search(r"(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)", line)
            if match:
                w, h, _, _, ax, ay = (int(v) for v in match.groups())
                return ax, ay, w, h
    return None


def main():
    binary, work = sys.argv[1], sys.argv[2]
    xserver.need_tools("Xvfb", "xwininfo", "xwd")
    shutil.rmtree(work, ignore_errors=True)
    data = os.path.join(work, "data")
    os.makedirs(data)

    server, display = xserver.start_server(DESKTOP)
    program = None
    try:
        env = xserver.program_environment(display, data)
        errors = open(os.path.join(work, "stderr.txt"), "w")
        program = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=errors)

        # The logo is up two seconds after the start; look a little later.
        geometry = None
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and program.poll() is None:
            geometry = find_window(display, "Mundoro")
            if geometry is not None:
                break
            time.sleep(0.1)
        if geometry is None:
            fail("no window titled Mundoro (the program %s)" %
                 ("ended with status %s" % program.returncode if program.poll() is not None
                  else "still runs"))
        time.sleep(2.5)
        if program.poll() is not None:
            fail("the program ended by itself with status %d" % program.returncode)
        geometry = find_window(display, "Mundoro")

        scale = max(1, min(DESKTOP[0] // SCREEN[0], DESKTOP[1] // SCREEN[1]))
        expected = (SCREEN[0] * scale, SCREEN[1] * scale)
        print("window at %d,%d size %dx%d" % geometry)
        if geometry[2:] != expected:
            fail("the window is %dx%d, not %dx%d" % (geometry[2:] + expected))

        dump = os.path.join(work, "screen.xwd")
        subprocess.run(["xwd", "-root", "-silent", "-display", display, "-out", dump],
                       check=True, timeout=30)
        shot = frames.read_xwd(dump)
        shot_path = os.path.join(work, "screenshot.png")
        shot.save(shot_path)
        print("screenshot: " + shot_path)
        x, y, w, h = geometry
        inside = shot.crop((x, y, x + w, y + h))
        if frames.colours(inside) < 8:
            fail("the window shows only %d colours: no logo" % frames.colours(inside))

        errors.close()
        xserver.end_program(program, os.path.join(work, "stderr.txt"))
        print("PASS")
    finally:
        if program is not None and program.poll() is None:
            program.kill()
            program.wait()
        xserver.stop(server)


if __name__ == "__main__":
    main()
