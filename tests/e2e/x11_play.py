#!/usr/bin/env python3
"""The real program under a real X server (Xvfb), played by keys: the first start's
language list, introduction and sound question lead to the main menu, which is
photographed; a new normal game's level 1 is then started from the level map and the play
screen photographed. The program ends cleanly on SIGTERM.

    x11_play.py MUNDORO_BINARY WORK_FOLDER

The screenshots are saved as WORK_FOLDER/menu.png and WORK_FOLDER/play.png for a person to
look at. Exits 77 (skipped) when Xvfb, xdotool or the X tools are not installed.
"""

import os
import shutil
import subprocess
import sys
import time

import frames
import xserver
from xserver import fail

DESKTOP = (800, 1000)


def xdotool(display, *arguments):
    """xdotool's output, or None when it fails."""
    run = subprocess.run(["xdotool"] + list(arguments), env=dict(os.environ, DISPLAY=display),
                         capture_output=True, text=True, timeout=10)
    return run.stdout.strip() if run.returncode == 0 else None


def find_window(display, program):
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline and program.poll() is None:
        found = xdotool(display, "search", "--name", "^Mundoro$")
        if found:
            return found.split()[0]
        time.sleep(0.1)
    fail("no window titled Mundoro")


def press(display, window, key, pause=0.8):
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, key)
    time.sleep(pause)


def screenshot(display, window, work, name):
    geometry = xdotool(display, "getwindowgeometry", "--shell", window)
    values = dict(line.split("=") for line in geometry.splitlines())
    x, y, w, h = (int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
    dump = os.path.join(work, name + ".xwd")
    subprocess.run(["xwd", "-root", "-silent", "-display", display, "-out", dump],
                   check=True, timeout=30)
    shot = frames.read_xwd(dump).crop((x, y, x + w, y + h))
    path = os.path.join(work, name + ".png")
    shot.save(path)
    print("%s: %s" % (name, path))
    return shot


def main():
    binary, work = sys.argv[1], sys.argv[2]
    xserver.need_tools("Xvfb", "xwininfo", "xwd", "xdotool")
    shutil.rmtree(work, ignore_errors=True)
    data = os.path.join(work, "data")
    os.makedirs(data)

    server, display = xserver.start_server(DESKTOP)
    program = None
    try:
        env = xserver.program_environment(display, data)
        errors_path = os.path.join(work, "stderr.txt")
        errors = open(errors_path, "w")
        program = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=errors)
        window = find_window(display, program)
        # The logo's two seconds, the splash and the start-up.
        time.sleep(5)
        for key in ("Return", "F1", "F1"):  # English, the introduction, sound: yes
            press(display, window, key)
        menu = screenshot(display, window, work, "menu")
        for key in ("Return", "Return", "Return", "Return", "Return"):
            # GAME, the normal mode, level 1 chosen and started, the intro's START
            press(display, window, key)
        time.sleep(1)
        play = screenshot(display, window, work, "play")
        if program.poll() is not None:
            fail("the program ended by itself with status %d" % program.returncode)
        for name, shot in (("menu", menu), ("play", play)):
            if frames.colours(shot) < 16:
                fail("the %s screenshot shows only %d colours" % (name, frames.colours(shot)))
        changed = frames.differing_pixels(menu, play)
        if changed < menu.size[0] * menu.size[1] // 4:
            fail("the play screen hardly differs from the main menu (%d pixels)" % changed)
        errors.close()
        xserver.end_program(program, errors_path)
        print("PASS")
    finally:
        if program is not None and program.poll() is None:
            program.kill()
            program.wait()
        xserver.stop(server)


if __name__ == "__main__":
    main()
