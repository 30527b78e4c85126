#!/usr/bin/env python3
"""How much of a processor core the real program takes while the player looks at the main
menu in a real window: under a private X server (Xvfb) with a window manager (openbox,
when installed), the program is led by keys from its first start to the main menu; once
the picture has settled, its CPU time (user and system, all threads, from /proc) is read
over a stretch of seconds. A figure, not a test: it prints one line a run and the median.
Beside each run, the yardstick: the host loop's rule alone (mundoro_idle_loop: passes that do
nothing and the 1 ms sleep every 100 passes) over as many seconds, which is what the loop's
sleeps and wake-ups cost on this machine whatever the game does.

    menu_cpu.py MUNDORO_BINARY WORK_FOLDER [--runs N] [--seconds S] [--size WxH]
                [--renderer NAME] [--idle-loop PATH]

--renderer names SDL's render driver ("software", as the other tests under Xvfb use, or
"default" for SDL's own choice). --idle-loop is the yardstick's program (by default
bench/mundoro_idle_loop of the same build); without it the yardstick is left out. Without
Xvfb or xdotool it says so in one line and exits 0, so that `make bench` goes on.
"""

import argparse
import glob
import os
import shutil
import statistics
import subprocess
import sys
import time

import xserver

DESKTOP = (800, 1000)
# The keys from a first start to the main menu: English, the introduction, sound: yes.
KEYS_TO_MENU = ("Return", "F1", "F1")


def cpu_seconds(pid):
    """User plus system time of the whole process (every thread), in seconds."""
    with open("/proc/%d/stat" % pid) as f:
        # The name in brackets may hold blanks; the fields after it are plain numbers.
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = int(fields[11]) + int(fields[12])  # utime, stime
    return ticks / os.sysconf("SC_CLK_TCK")


def wakeups(pid):
    """Context switches of every thread so far: each one is a sleep or a preemption."""
    total = 0
    for status in glob.glob("/proc/%d/task/*/status" % pid):
        try:
            with open(status) as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except OSError:
            pass  # a thread that ended meanwhile
    return total


def one_run(binary, work, options):
    """(percent of a core, wake-ups a second), or a reason as a string."""
    data = xserver.fresh_work_folder(work)
    server, display = xserver.start_server(DESKTOP)
    manager = program = None
    try:
        manager = xserver.start_window_manager(display, work)
        env = xserver.program_environment(display, data)
        if options.renderer == "default":
            env.pop("SDL_RENDER_DRIVER", None)
            env.pop("SDL_FRAMEBUFFER_ACCELERATION", None)
        else:
            env["SDL_RENDER_DRIVER"] = options.renderer
        arguments = [binary]
        if options.size != "240x320":
            width, height = options.size.split("x")
            arguments += ["/nofullscreen", "/width:" + width, "/height:" + height]
        with open(os.path.join(work, "stderr.txt"), "w") as errors:
            program = subprocess.Popen(arguments, env=env, stdout=subprocess.DEVNULL,
                                       stderr=errors)
        window = xserver.wait_for(lambda: program.poll() is None and
                                  xserver.xdotool(display, "search", "--name", "^Mundoro$"), 30)
        if not window:
            return "no window titled Mundoro"
        window = window.split()[0]
        time.sleep(5)  # the logo's two seconds, the splash and the start-up
        for key in KEYS_TO_MENU:
            xserver.xdotool(display, "windowfocus", "--sync", window)
            xserver.xdotool(display, "key", "--window", window, key)
            time.sleep(0.8)
        if not xserver.settled(display, os.path.join(work, "screen.xwd"), 20):
            print("  (the picture still changes)")
        if program.poll() is not None:
            return "the program ended with status %d" % program.returncode
        cpu, woken, started = cpu_seconds(program.pid), wakeups(program.pid), time.monotonic()
        time.sleep(options.seconds)
        cpu = cpu_seconds(program.pid) - cpu
        woken = wakeups(program.pid) - woken
        took = time.monotonic() - started
        if program.poll() is not None:
            return "the program ended with status %d" % program.returncode
        return 100.0 * cpu / took, woken / took
    finally:
        for process in (program, manager):
            xserver.stop(process)
        xserver.stop(server)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("work")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--size", default="240x320", choices=("240x320", "480x640"))
    parser.add_argument("--renderer", default="software")
    parser.add_argument("--idle-loop", default=None)
    options = parser.parse_args()
    missing = [tool for tool in ("Xvfb", "xdotool", "xwd") if shutil.which(tool) is None]
    if missing:
        print("menu CPU: skipped, %s not installed" % " and ".join(missing))
        return 0
    idle_loop = options.idle_loop or os.path.join(
        os.path.dirname(os.path.dirname(os.path.abspath(options.binary))), "bench",
        "mundoro_idle_loop")
    if not os.access(idle_loop, os.X_OK):
        idle_loop = None
    figures, yardsticks = [], []
    for run in range(options.runs):
        result = one_run(options.binary, os.path.join(options.work, "run%d" % run), options)
        if isinstance(result, str):
            print("menu CPU, run %d: failed: %s" % (run + 1, result))
            return 1
        percent, woken = result
        figures.append(percent)
        line = ("menu CPU, %s, %s renderer, run %d: %.1f %% of a core, %.0f wake-ups a second"
                % (options.size, options.renderer, run + 1, percent, woken))
        if idle_loop:
            yardstick = idle_loop_percent(idle_loop, options.seconds)
            if yardstick is None:
                print("menu CPU, run %d: failed: %s gave no figure" % (run + 1, idle_loop))
                return 1
            yardsticks.append(yardstick)
            line += "; the loop's rule alone %.1f %%" % yardstick
        print(line)
    summary = ("menu CPU, %s, %s renderer: median %.1f %% of a core over %d runs of %.0f s"
               " (goal at most 5 %%)" % (options.size, options.renderer,
                                         statistics.median(figures), len(figures),
                                         options.seconds))
    if yardsticks:
        summary += "; the loop's rule alone: median %.1f %%" % statistics.median(yardsticks)
    print(summary)
    return 0


def idle_loop_percent(program, seconds):
    """The yardstick's percent of a core over seconds, or None when it printed no figure."""
    finished = subprocess.run([program, "%g" % seconds], capture_output=True, text=True,
                              timeout=seconds + 30)
    words = finished.stdout.split()
    if finished.returncode != 0 or len(words) < 3 or words[:2] != ["idle", "loop:"]:
        return None
    try:
        return float(words[2])
    except ValueError:
        return None


if __name__ == "__main__":
    sys.exit(main())
