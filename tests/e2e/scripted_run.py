"""The real program run headless by a message script, shared by the whole-program tests."""

import os
import subprocess
import sys
import time

import frames


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def key(code, pause=600):
    """A press and release of one virtual key, then a pause in milliseconds."""
    return "WM_KEYDOWN 0x%02X 1\nWM_KEYUP 0x%02X 0xC0000001\nwait %d\n" % (code, code, pause)


def run(binary, work, name, script_text, extra_env=None):
    """Runs the script to its end with frames dumped under work/name; fails on a non-zero exit
    or an error box or sanitizer report on stderr. Gives the frame names, the frames, stderr
    and the seconds the run took."""
    dump = os.path.join(work, name)
    os.makedirs(dump)
    script = os.path.join(work, name + ".script")
    with open(script, "w") as f:
        f.write(script_text)
    env = dict(os.environ, MUNDORO_HEADLESS="1", MUNDORO_DATA_DIR=os.path.join(work, "data"),
               MUNDORO_MESSAGE_SCRIPT=script, MUNDORO_FRAME_DUMP=dump, **(extra_env or {}))
    started = time.monotonic()
    done = subprocess.run([binary], env=env, capture_output=True, text=True, timeout=150)
    took = time.monotonic() - started
    if done.returncode != 0:
        fail("%s: exit status %d, stderr:\n%s" % (name, done.returncode, done.stderr))
    for bad in ("MESSAGEBOX", "Sanitizer", "runtime error"):
        if bad in done.stderr:
            fail("%s: %s in stderr:\n%s" % (name, bad, done.stderr))
    names = sorted(n for n in os.listdir(dump) if n.endswith(".png"))
    shown = [frames.load(os.path.join(dump, n)) for n in names]
    print("%s: %d frames, %.1f s" % (name, len(names), took))
    return names, shown, done.stderr, took
