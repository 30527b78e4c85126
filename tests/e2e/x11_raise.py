#!/usr/bin/env python3
"""A second start of the real program, under a real X server (Xvfb) with a window manager
(openbox), brings the running program's window to the front and quits within a second:
once while another window covers the first, once while the first is minimised.

    x11_raise.py MUNDORO_BINARY WORK_FOLDER

Exits 77 (skipped) when Xvfb, openbox, xdotool or the X tools are not installed.
"""

import os
import subprocess
import sys
import time

import xserver
from xserver import fail

DESKTOP = (800, 1000)
SECOND_START_SECONDS = 1.0


def wait_until(what, test, seconds):
    found = xserver.wait_for(test, seconds, step=0.05)
    if not found:
        fail(what)
    return found


def active(display):
    return xserver.xdotool(display, "getactivewindow")


def second_start(binary, env, work, name):
    """Starts the program again; it must end by itself, with status 0, within a second."""
    started = time.monotonic()
    with open(os.path.join(work, name + "-stderr.txt"), "w") as errors:
        run = subprocess.run([binary], env=env, stdout=subprocess.DEVNULL, stderr=errors,
                             timeout=30)
    took = time.monotonic() - started
    print("%s: the second start ended with status %d after %.2f s" % (name, run.returncode, took))
    if run.returncode != 0:
        fail("%s: the second start ended with status %d" % (name, run.returncode))
    if took > SECOND_START_SECONDS:
        fail("%s: the second start took %.2f s" % (name, took))


def main():
    binary, work = sys.argv[1], sys.argv[2]
    xserver.need_tools("Xvfb", "xwininfo", "openbox", "xdotool", "xlogo")
    data = xserver.fresh_work_folder(work)

    server, display = xserver.start_server(DESKTOP)
    manager = program = cover = None
    try:
        x_env = dict(os.environ, DISPLAY=display)
        manager = xserver.start_window_manager(display, work)
        if manager is None:
            fail("openbox did not finish its start-up")

        env = xserver.program_environment(display, data)
        errors = open(os.path.join(work, "first-stderr.txt"), "w")
        program = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=errors)
        game = wait_until("the first start shows no window",
                          lambda: program.poll() is None and
                          xserver.xdotool(display, "search", "--name", "^Mundoro$"), 30)
        game = game.split()[0]
        wait_until("the game's window never became active", lambda: active(display) == game, 10)

        # Covered by another window, which takes the focus.
        cover = subprocess.Popen(["xlogo"], env=x_env, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        wait_until("the covering window did not take the focus",
                   lambda: active(display) not in (None, game), 10)
        second_start(binary, env, work, "covered")
        wait_until("covered: the game's window did not come to the front",
                   lambda: active(display) == game, 3)

        # Minimised.
        xserver.xdotool(display, "windowminimize", game)
        wait_until("the game's window was not minimised", lambda: active(display) != game, 10)
        second_start(binary, env, work, "minimised")
        wait_until("minimised: the game's window did not come back to the front",
                   lambda: active(display) == game, 3)

        if program.poll() is not None:
            fail("the first start ended with status %d" % program.returncode)
        errors.close()
        xserver.end_program(program, os.path.join(work, "first-stderr.txt"))
        if os.path.exists(os.path.join(data, "mundoro.sock")):
            fail("the first start left its socket behind")
        print("PASS")
    finally:
        for process in (program, cover, manager):
            xserver.stop(process)
        xserver.stop(server)


if __name__ == "__main__":
    main()
