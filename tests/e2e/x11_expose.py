#!/usr/bin/env python3
"""The real program under a real X server (Xvfb) with a window manager (openbox) shows its
picture again when its window is uncovered while another window has the focus: the program
then neither ticks nor paints, and shows a frame only when it changed, so the window
system's exposure alone must bring the last frame back.

    x11_expose.py MUNDORO_BINARY WORK_FOLDER

The screenshots before the cover and after it are saved as WORK_FOLDER/before.png and
WORK_FOLDER/after.png for a person to look at. Exits 77 (skipped) when Xvfb, openbox,
xdotool or the X tools are not installed.
"""

import os
import subprocess
import sys
import time

import frames
import xserver
from xserver import fail

# Room beside the game's window (720x960 at the centre) for the covering window.
DESKTOP = (1600, 1000)
COVER = (400, 900)


def window_shot(display, work, window, name):
    geometry = xserver.xdotool(display, "getwindowgeometry", "--shell", window)
    values = dict(line.split("=") for line in geometry.splitlines())
    x, y, w, h = (int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
    dump = os.path.join(work, name + ".xwd")
    xserver.screen_dump(display, dump)
    shot = frames.read_xwd(dump).crop((x, y, x + w, y + h))
    shot.save(os.path.join(work, name + ".png"))
    return shot, (x, y, w, h)


def main():
    binary, work = sys.argv[1], sys.argv[2]
    xserver.need_tools("Xvfb", "xwd", "openbox", "xdotool", "xlogo")
    data = xserver.fresh_work_folder(work)
    server, display = xserver.start_server(DESKTOP)
    processes = []
    try:
        manager = xserver.start_window_manager(display, work)
        if manager is None:
            fail("openbox did not finish its start-up")
        processes.append(manager)
        env = xserver.program_environment(display, data)
        errors_path = os.path.join(work, "stderr.txt")
        errors = open(errors_path, "w")
        program = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=errors)
        processes.insert(0, program)
        game = xserver.wait_for(lambda: program.poll() is None and
                                xserver.xdotool(display, "search", "--name", "^Mundoro$"), 30)
        if not game:
            fail("no window titled Mundoro")
        game = game.split()[0]
        if not xserver.wait_for(lambda: xserver.xdotool(display, "getactivewindow") == game, 10):
            fail("the game's window never became active")
        # Past the logo's two seconds and the start-up, to the first start's language list,
        # which stands still.
        time.sleep(5)
        if not xserver.settled(display, os.path.join(work, "screen.xwd"), 30):
            fail("the game's picture never stood still")
        before, (x, y, w, h) = window_shot(display, work, game, "before")
        if frames.colours(before) < 16:
            fail("the game shows only %d colours before the cover" % frames.colours(before))

        # A window over the game's takes the focus; the game is inactive from then on.
        cover = subprocess.Popen(["xlogo", "-geometry", "%dx%d+0+0" % COVER],
                                 env=dict(os.environ, DISPLAY=display),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        processes.insert(1, cover)
        logo = xserver.wait_for(lambda: xserver.xdotool(display, "search", "--class", "xlogo"),
                                10)
        if not logo:
            fail("the covering window did not appear")
        logo = logo.split()[0]
        if not xserver.wait_for(lambda: xserver.xdotool(display, "getactivewindow") == logo, 10):
            fail("the covering window did not take the focus")
        xserver.xdotool(display, "windowmove", "--sync", logo, str(x + 60), str(y + 30))
        xserver.settled(display, os.path.join(work, "screen.xwd"), 5)
        # Moved aside, keeping the focus: the part of the game's window it leaves is exposed.
        xserver.xdotool(display, "windowmove", "--sync", logo, "0", "0")
        xserver.settled(display, os.path.join(work, "screen.xwd"), 5)
        if xserver.xdotool(display, "getactivewindow") != logo:
            fail("the covering window lost the focus; the test needs the game inactive")
        after, _ = window_shot(display, work, game, "after")
        changed = frames.differing_pixels(before, after)
        print("pixels that differ after the cover: %d of %d" % (changed, w * h))
        if changed != 0:
            fail("the uncovered window does not show the game's picture again (%d pixels "
                 "differ; see before.png and after.png)" % changed)
        if program.poll() is not None:
            fail("the program ended by itself with status %d" % program.returncode)
        errors.close()
        xserver.end_program(program, errors_path)
        print("PASS")
    finally:
        for process in processes:  # the program first, the window manager last
            xserver.stop(process)
        xserver.stop(server)


if __name__ == "__main__":
    main()
