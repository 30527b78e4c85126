#!/usr/bin/env python3
"""The real program, headless, fetching the world table from tools/score-server.

    world_table.py MUNDORO_BINARY SCORE_SERVER_SCRIPT WORK_FOLDER

The data folder holds a normal high-score table with two names beyond ASCII (and the
language file, so the language list is skipped). The score server runs on a free port of
127.0.0.1; the program, pointed at it by MUNDORO_SCORE_SERVER, answers the sound question,
goes down the main menu to the world table and chooses the normal mode, which sends the
local table and shows the world table. The server's database must then hold both names.
A second run with the server stopped must show the failure box (the program logs the
failure) well within the exchange's deadline. Frames are kept in WORK_FOLDER for a person.
"""

import os
import shutil
import sqlite3
import struct
import subprocess
import sys

import frames
import scripted_run
from scripted_run import fail, key

RETURN, DOWN, F2 = 0x0D, 0x28, 0x71
NAMES = [("Zoë", 950), ("Борис", 900)]
FAILED_LOG = "SCORES: the score server exchange failed"
DEADLINE_SECONDS = 20


SCRIPT = (
    "# the logo and the start-up\nwait 4000\n"
    + key(F2)  # sound: no
    # from New game past the language item, Settings and High scores to World scores
    + key(DOWN) * 4
    + key(RETURN)  # the world-table chooser
    + key(RETURN, 3000)  # the normal mode: the request, then the world table
)


def text_record(text):
    data = text.encode("utf-8")  # these names hold no NUL and no character past U+FFFF
    return struct.pack(">H", len(data)) + data


def table_record():
    names = [n for n, _ in NAMES] + ["NONAME"] * (10 - len(NAMES))
    scores = [s for _, s in NAMES] + [0] * (10 - len(NAMES))
    out = struct.pack(">i", 10) + b"".join(text_record(n) for n in names)
    out += b"".join(struct.pack(">bi", 1, s) for s in scores)
    return out + text_record(NAMES[0][0])


def seed_data(data):
    os.makedirs(data, mode=0o700)
    with open(os.path.join(data, "langid"), "wb") as f:
        f.write(b"\x00\x00\x00\x00")
    path = os.path.join(data, "registry.db")
    db = sqlite3.connect(path)
    db.executescript(
        "CREATE TABLE reg_keys (id INTEGER PRIMARY KEY AUTOINCREMENT, parent_id INTEGER,"
        " path TEXT NOT NULL UNIQUE COLLATE NOCASE);"
        "CREATE INDEX reg_keys_parent ON reg_keys(parent_id);"
        "CREATE TABLE reg_values (id INTEGER PRIMARY KEY, key_id INTEGER NOT NULL,"
        " name TEXT NOT NULL COLLATE NOCASE, type INTEGER NOT NULL, data BLOB NOT NULL,"
        " UNIQUE (key_id, name));"
        "PRAGMA user_version = 1;")
    parent = None
    for path_text in ("Software", "Software\\Quillmarch", "Software\\Quillmarch\\Mundoro",
                      "Software\\Quillmarch\\Mundoro\\vyhs"):
        parent = db.execute("INSERT INTO reg_keys (parent_id, path) VALUES (?, ?)",
                            (parent, path_text)).lastrowid
    db.execute("INSERT INTO reg_values (key_id, name, type, data) VALUES (?, '1', 3, ?)",
               (parent, table_record()))
    db.commit()
    db.close()
    os.chmod(path, 0o600)


def start_server(script, work):
    server = subprocess.Popen(
        [sys.executable, script, "--port", "0", "--db", os.path.join(work, "scores.sqlite3"),
         "--max-seconds", "150", "--quiet"], stdout=subprocess.PIPE, text=True)
    line = server.stdout.readline()
    if "listening on http://127.0.0.1:" not in line:
        server.kill()
        fail("the score server did not start: %r" % line)
    return server, int(line.rsplit(":", 1)[1])


def stop_server(server):
    server.terminate()
    try:
        server.wait(timeout=10)
    except subprocess.TimeoutExpired:
        server.kill()
        server.wait(timeout=10)
    server.stdout.close()


def run(binary, work, name, port):
    _, shown, stderr, took = scripted_run.run(
        binary, work, name, SCRIPT, {"MUNDORO_SCORE_SERVER": "127.0.0.1:%d" % port})
    return shown, stderr, took


def main():
    binary, server_script, work = sys.argv[1], sys.argv[2], sys.argv[3]
    if not os.path.exists(os.path.join(os.path.dirname(binary), "game.dat")):
        fail("no game.dat beside %s: the build packs it there" % binary)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    seed_data(os.path.join(work, "data"))

    server, port = start_server(server_script, work)
    try:
        fetched, stderr, _ = run(binary, work, "with_server", port)
    finally:
        stop_server(server)
    if FAILED_LOG in stderr:
        fail("the exchange failed with the server running:\n" + stderr)
    db = sqlite3.connect(os.path.join(work, "scores.sqlite3"))
    try:
        rows = db.execute("SELECT game_id, table_id, name, score FROM scores"
                          " ORDER BY score DESC").fetchall()
    finally:
        db.close()
    expected = [(27, "voyal_1", n, s) for n, s in NAMES]
    if rows != expected:
        fail("the server holds %r, not %r" % (rows, expected))
    print("the server holds " + ", ".join("%s %d" % (n, s) for n, s in NAMES))

    # The same with nothing listening on the port any more.
    refused, stderr, took = run(binary, work, "without_server", port)
    if FAILED_LOG not in stderr:
        fail("no failure was logged with the server stopped:\n" + stderr)
    if took > DEADLINE_SECONDS + 12:
        fail("the run without a server lasted %.1f s" % took)
    if frames.differing_pixels(fetched[-1], refused[-1]) < 200:
        fail("the world table and the failure box look the same")
    print("PASS")


if __name__ == "__main__":
    main()
