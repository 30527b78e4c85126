"""A private X server (Xvfb) for the whole-program tests under X, and the program's
environment on it."""

import os
import select
import shlex
import shutil
import signal
import subprocess
import sys
import time

SKIP = 77


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def need_tools(*tools):
    """Exits 77 (skipped) when one of the tools is not installed."""
    for tool in tools:
        if shutil.which(tool) is None:
            print("SKIP: %s is not installed (scripts/install-deps installs it)" % tool)
            sys.exit(SKIP)


def fresh_work_folder(work):
    """Empties the work folder and makes the program's data folder in it; its path."""
    shutil.rmtree(work, ignore_errors=True)
    data = os.path.join(work, "data")
    os.makedirs(data)
    return data


def start_server(size):
    """Xvfb with one screen of size (width, height) on a display number it picks itself
    (so that tests running at once never meet), once it answers: (process, ":N")."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                               "%dx%dx24" % size, "-nolisten", "tcp"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 20
    try:
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([read_end], [], [], 0.5)
            if ready:
                chunk = os.read(read_end, 16)
                if not chunk:
                    break
                number += chunk
    finally:
        os.close(read_end)
    if not number.strip().isdigit():
        stop(server)
        fail("Xvfb did not come up")
    return server, ":" + number.strip().decode()


def stop(process, timeout=10):
    """Ends a process that may still run: SIGTERM, then SIGKILL after the time-out."""
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def end_program(program, errors_path):
    """Asks the program to end (SIGTERM, which SDL turns into closing the window); it must
    end within 30 s with status 0, or the test fails with its stderr."""
    program.send_signal(signal.SIGTERM)
    try:
        status = program.wait(timeout=30)
    except subprocess.TimeoutExpired:
        fail("the program did not end within 30 s of SIGTERM")
    if status != 0:
        with open(errors_path) as f:
            fail("exit status %d after SIGTERM, stderr:\n%s" % (status, f.read()))


def program_environment(display, data):
    """The program's environment on the display, with its data folder: no headless
    settings, and SDL drawing in software (Xvfb has no GPU; through Mesa's software GL
    driver SDL would also leave allocations behind at exit, from a library unloaded by
    then, which the leak checker of the sanitizer build cannot name)."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("MUNDORO_HEADLESS", "MUNDORO_MESSAGE_SCRIPT", "SDL_VIDEODRIVER",
                        "WAYLAND_DISPLAY", "MUNDORO_FRAME_DUMP")}
    env.update(DISPLAY=display, MUNDORO_DATA_DIR=data, SDL_AUDIODRIVER="dummy",
               SDL_RENDER_DRIVER="software", SDL_FRAMEBUFFER_ACCELERATION="0")
    return env


def xdotool(display, *arguments):
    """xdotool's output on the display, or None when it fails."""
    run = subprocess.run(["xdotool"] + list(arguments), env=dict(os.environ, DISPLAY=display),
                         capture_output=True, text=True, timeout=10)
    return run.stdout.strip() if run.returncode == 0 else None


def wait_for(test, seconds, step=0.1):
    """test()'s first true answer within the time, or None."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = test()
        if found:
            return found
        time.sleep(step)
    return None


def start_window_manager(display, work):
    """openbox on the display once it has ended its start-up (it gives no focus to a window
    mapped before that), or None when it is not installed or does not start."""
    if shutil.which("openbox") is None:
        return None
    started = os.path.join(work, "openbox-started")
    manager = subprocess.Popen(
        ["openbox", "--sm-disable", "--startup", "touch " + shlex.quote(started)],
        env=dict(os.environ, DISPLAY=display), stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL)
    if wait_for(lambda: os.path.exists(started), 60) is None:
        stop(manager)
        return None
    return manager


def screen_dump(display, path):
    """The whole X screen as an X window dump (xwd) at path; its bytes."""
    subprocess.run(["xwd", "-root", "-silent", "-display", display, "-out", path],
                   check=True, timeout=30)
    with open(path, "rb") as f:
        return f.read()


def settled(display, path, seconds):
    """Waits until two screen dumps (at path) half a second apart are the same; False when
    the picture still changes at the end of the time."""
    before = screen_dump(display, path)
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        time.sleep(0.5)
        now = screen_dump(display, path)
        if now == before:
            return True
        before = now
    return False
