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
import signal
import subprocess
import sys
import time

import frames

SKIP = 77
DESKTOP = (800, 1000)
SCREEN = (240, 320)


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def free_display():
    for number in range(91, 140):
        if not os.path.exists("/tmp/.X%d-lock" % number) and \
                not os.path.exists("/tmp/.X11-unix/X%d" % number):
            return ":%d" % number
    fail("no free X display number")


def wait_for_server(display, deadline):
    while time.monotonic() < deadline:
        probe = subprocess.run(["xwininfo", "-root", "-display", display],
                               capture_output=True, text=True)
        if probe.returncode == 0:
            return
        time.sleep(0.1)
    fail("Xvfb did not come up on " + display)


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
    for tool in ("Xvfb", "xwininfo", "xwd"):
        if shutil.which(tool) is None:
            print("SKIP: %s is not installed (scripts/install-deps installs it)" % tool)
            sys.exit(SKIP)
    shutil.rmtree(work, ignore_errors=True)
    data = os.path.join(work, "data")
    os.makedirs(data)

    display = free_display()
    server = subprocess.Popen(["Xvfb", display, "-screen", "0",
                               "%dx%dx24" % DESKTOP, "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    program = None
    try:
        wait_for_server(display, time.monotonic() + 20)
        env = {k: v for k, v in os.environ.items()
               if k not in ("MUNDORO_HEADLESS", "MUNDORO_MESSAGE_SCRIPT", "SDL_VIDEODRIVER",
                            "WAYLAND_DISPLAY", "MUNDORO_FRAME_DUMP")}
        # Xvfb has no GPU: SDL draws in software. Through Mesa's software GL driver it would
        # also leave allocations behind at exit, from a library unloaded by then, which the
        # leak checker of the sanitizer build cannot name.
        env.update(DISPLAY=display, MUNDORO_DATA_DIR=data, SDL_AUDIODRIVER="dummy",
                   SDL_RENDER_DRIVER="software", SDL_FRAMEBUFFER_ACCELERATION="0")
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

        program.send_signal(signal.SIGTERM)
        try:
            status = program.wait(timeout=30)
        except subprocess.TimeoutExpired:
            fail("the program did not end within 30 s of SIGTERM")
        errors.close()
        if status != 0:
            with open(os.path.join(work, "stderr.txt")) as f:
                fail("exit status %d after SIGTERM, stderr:\n%s" % (status, f.read()))
        print("PASS")
    finally:
        if program is not None and program.poll() is None:
            program.kill()
            program.wait()
        server.terminate()
        try:
            server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()


if __name__ == "__main__":
    main()
