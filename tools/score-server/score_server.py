#!/usr/bin/env python3
"""A small world high-score server for tests and for trying the world table on one machine.

The game POSTs one of its local tables in the query of /servlet/submit_scores_pos:
id (game id), table (online table id), count, tmp (the default name), then n0, s0, n1, s1
... (each name percent-encoded modified UTF-8, each score decimal). The server keeps the
best score of every name per game id and table in an SQLite database and answers with the
world table: lines "position-*-name-*-score" joined by line feeds, in UTF-8, best first.

Entries named as the default name (tmp) or with an empty name are placeholders of an
unfilled table and are not kept. A malformed query gets 400, an over-long request 414 or
413, another path 404, another method 405.

    score_server.py [--host 127.0.0.1] [--port 8080] [--db scores.sqlite3] [--rows 100]

--port 0 takes a free port; the address is printed on the first line of the output.
"""

import argparse
import re
import signal
import sqlite3
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

SUBMIT_PATH = "/servlet/submit_scores_pos"
MAX_QUERY_BYTES = 16 * 1024
MAX_BODY_BYTES = 4 * 1024
MAX_ENTRIES = 100
MAX_NAME_CHARS = 64
SOCKET_TIMEOUT_SECONDS = 10
INT32_MIN, INT32_MAX = -(2**31), 2**31 - 1

_TABLE_ID = re.compile(r"[A-Za-z0-9_]{1,32}\Z")
_DECIMAL = re.compile(r"-?[0-9]{1,10}\Z")
_PAIR_KEY = re.compile(r"([ns])(0|[1-9][0-9]{0,2})\Z")
# Bytes that may stand for themselves in a query value.
_PLAIN = frozenset(b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~")


class QueryError(ValueError):
    """The query is not a table the server takes; the text says why."""


class Submission:
    def __init__(self, game_id, table, count, default_name, entries):
        self.game_id = game_id
        self.table = table
        self.count = count
        self.default_name = default_name
        self.entries = entries  # [(name, score)] in the order sent


def _int32(text, what):
    if not _DECIMAL.match(text):
        raise QueryError(f"{what} is not a decimal number")
    value = int(text)
    if not INT32_MIN <= value <= INT32_MAX:
        raise QueryError(f"{what} is out of range")
    return value


def _percent_decode(value):
    """The bytes of a value: %XX escapes and plain unreserved characters only."""
    out = bytearray()
    i = 0
    while i < len(value):
        b = value[i]
        if b == 0x25:  # '%'
            pair = value[i + 1 : i + 3]
            if len(pair) != 2 or not all(c in b"0123456789ABCDEFabcdef" for c in pair):
                raise QueryError("a broken percent escape")
            out.append(int(pair, 16))
            i += 3
        elif b in _PLAIN:
            out.append(b)
            i += 1
        else:
            raise QueryError("a character that must be escaped")
    return bytes(out)


def decode_modified_utf8(data):
    """Text from modified UTF-8 (surrogate pairs as two 3-byte forms) or plain UTF-8."""
    if b"\xc0\x80" in data:
        raise QueryError("a name holds a NUL character")
    try:
        loose = data.decode("utf-8", "surrogatepass")
        return loose.encode("utf-16-le", "surrogatepass").decode("utf-16-le")
    except UnicodeError:
        raise QueryError("a name is not UTF-8") from None


def _name(value, what):
    name = decode_modified_utf8(_percent_decode(value))
    if len(name) > MAX_NAME_CHARS:
        raise QueryError(f"{what} is too long")
    # The reply format cannot carry these: one line per entry, pieces split at "-*-".
    if any(ord(c) < 0x20 or ord(c) == 0x7F for c in name) or "-*-" in name:
        raise QueryError(f"{what} holds a character the table cannot show")
    return name


def parse_submit_query(query):
    """The Submission in a query (bytes, the text after '?'); QueryError when malformed."""
    if not isinstance(query, (bytes, bytearray)):
        raise TypeError("query must be bytes")
    if len(query) > MAX_QUERY_BYTES:
        raise QueryError("the query is too long")
    fields = {}
    for part in bytes(query).split(b"&"):
        key, sep, value = part.partition(b"=")
        if not sep:
            raise QueryError("a field without '='")
        try:
            key = key.decode("ascii")
        except UnicodeDecodeError:
            raise QueryError("a field name that is not ASCII") from None
        if key in fields:
            raise QueryError(f"the field {key!r} is given twice")
        fields[key] = value
    for required in ("id", "table", "count", "tmp"):
        if required not in fields:
            raise QueryError(f"the field {required!r} is missing")

    def ascii_field(key):
        try:
            return fields[key].decode("ascii")
        except UnicodeDecodeError:
            raise QueryError(f"the field {key!r} is not ASCII") from None

    game_id = _int32(ascii_field("id"), "id")
    table = ascii_field("table")
    if not _TABLE_ID.match(table):
        raise QueryError("table is not a table id")
    count = _int32(ascii_field("count"), "count")
    if not 1 <= count <= MAX_ENTRIES:
        raise QueryError("count is out of range")
    default_name = _name(fields["tmp"], "tmp")

    names, scores = {}, {}
    for key, value in fields.items():
        if key in ("id", "table", "count", "tmp"):
            continue
        match = _PAIR_KEY.match(key)
        if not match:
            raise QueryError(f"an unknown field {key!r}")
        index = int(match.group(2))
        if match.group(1) == "n":
            names[index] = _name(value, key)
        else:
            try:
                scores[index] = _int32(value.decode("ascii"), key)
            except UnicodeDecodeError:
                raise QueryError(f"{key} is not a decimal number") from None
    if set(names) != set(scores):
        raise QueryError("a name without a score or a score without a name")
    if set(names) != set(range(len(names))):
        raise QueryError("the entries are not numbered 0, 1, 2 ...")
    if len(names) > count:
        raise QueryError("more entries than count")
    entries = [(names[i], scores[i]) for i in range(len(names))]
    return Submission(game_id, table, count, default_name, entries)


class ScoreStore:
    """The best score of every name per game id and table. Safe across threads."""

    def __init__(self, path):
        self._lock = threading.Lock()
        self._db = sqlite3.connect(path, check_same_thread=False, isolation_level=None)
        self._db.execute(
            "CREATE TABLE IF NOT EXISTS scores (game_id INTEGER NOT NULL, table_id TEXT NOT NULL,"
            " name TEXT NOT NULL, score INTEGER NOT NULL, PRIMARY KEY (game_id, table_id, name))"
        )

    def submit(self, submission):
        with self._lock:
            self._db.execute("BEGIN IMMEDIATE")
            try:
                for name, score in submission.entries:
                    if name == "" or name == submission.default_name:
                        continue
                    self._db.execute(
                        "INSERT INTO scores (game_id, table_id, name, score) VALUES (?, ?, ?, ?)"
                        " ON CONFLICT (game_id, table_id, name)"
                        " DO UPDATE SET score = max(score, excluded.score)",
                        (submission.game_id, submission.table, name, score),
                    )
                self._db.execute("COMMIT")
            except BaseException:
                self._db.execute("ROLLBACK")
                raise

    def best(self, game_id, table, rows):
        """[(name, score)], best first; among equal scores the one kept first."""
        with self._lock:
            return self._db.execute(
                "SELECT name, score FROM scores WHERE game_id = ? AND table_id = ?"
                " ORDER BY score DESC, rowid LIMIT ?",
                (game_id, table, rows),
            ).fetchall()

    def close(self):
        with self._lock:
            self._db.close()


def reply_body(entries):
    """The world table as the game reads it, UTF-8."""
    lines = [f"{i + 1}-*-{name}-*-{score}" for i, (name, score) in enumerate(entries)]
    return "\n".join(lines).encode("utf-8")


class Handler(BaseHTTPRequestHandler):
    server_version = "MundoroScores/1"
    protocol_version = "HTTP/1.1"
    timeout = SOCKET_TIMEOUT_SECONDS

    def log_message(self, format, *args):
        if not self.server.quiet:
            super().log_message(format, *args)

    def _answer(self, status, body=b"", content_type="text/plain; charset=utf-8"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.close_connection = True

    def _refuse(self, status, reason):
        self._answer(status, (reason + "\n").encode("utf-8"))

    def _other_method(self):
        self._refuse(405, "only POST is answered")

    do_GET = do_PUT = do_DELETE = do_HEAD = do_PATCH = _other_method

    def do_POST(self):
        raw_path = self.path.encode("latin-1", "replace")
        if len(raw_path) > MAX_QUERY_BYTES + len(SUBMIT_PATH) + 1:
            return self._refuse(414, "the request is too long")
        path, sep, query = raw_path.partition(b"?")
        if path != SUBMIT_PATH.encode():
            return self._refuse(404, "no such page")
        length = self.headers.get("Content-Length", "0")
        if not length.isdigit() or int(length) > MAX_BODY_BYTES:
            return self._refuse(413, "the body is too long")
        if "chunked" in self.headers.get("Transfer-Encoding", "").lower():
            return self._refuse(413, "a chunked body is not taken")
        self.rfile.read(int(length))
        try:
            if not sep:
                raise QueryError("no query")
            submission = parse_submit_query(query)
        except QueryError as fault:
            return self._refuse(400, f"malformed query: {fault}")
        store = self.server.store
        store.submit(submission)
        self._answer(200, reply_body(store.best(submission.game_id, submission.table,
                                                self.server.rows)))


class ScoreServer(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, address, store, rows=MAX_ENTRIES, quiet=False):
        super().__init__(address, Handler)
        self.store = store
        self.rows = rows
        self.quiet = quiet


def main(argv=None):
    parser = argparse.ArgumentParser(description="World high-score server for Mundoro.")
    parser.add_argument("--host", default="127.0.0.1", help="address to listen on")
    parser.add_argument("--port", type=int, default=8080, help="0 takes a free port")
    parser.add_argument("--db", default="scores.sqlite3", help="SQLite file, or :memory:")
    parser.add_argument("--rows", type=int, default=MAX_ENTRIES, help="rows in the reply")
    parser.add_argument("--max-seconds", type=float, default=0,
                        help="stop after this many seconds (0: run until stopped)")
    parser.add_argument("--quiet", action="store_true", help="no request log")
    args = parser.parse_args(argv)
    if not 0 <= args.port <= 65535:
        parser.error("--port must be 0..65535")
    if not 1 <= args.rows <= MAX_ENTRIES:
        parser.error(f"--rows must be 1..{MAX_ENTRIES}")

    store = ScoreStore(args.db)
    server = ScoreServer((args.host, args.port), store, args.rows, args.quiet)
    host, port = server.server_address[:2]
    print(f"score-server: listening on http://{host}:{port}", flush=True)

    def stop(*_):
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    if args.max_seconds > 0:
        timer = threading.Timer(args.max_seconds, server.shutdown)
        timer.daemon = True
        timer.start()
    try:
        server.serve_forever(poll_interval=0.1)
    finally:
        server.server_close()
        store.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
