#!/usr/bin/env python3
"""Tests of the score server: the query parser as a table and on random bytes, the store,
and the server itself started on a free port, asked over HTTP and stopped."""

import http.client
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import score_server as ss  # noqa: E402


def enc(text):
    """As the game sends a name: every byte of its modified UTF-8 form as %XX."""
    units = text.encode("utf-16-be")
    raw = b"".join(
        chr(int.from_bytes(units[i : i + 2], "big")).encode("utf-8", "surrogatepass")
        for i in range(0, len(units), 2))
    return "".join(f"%{b:02X}" for b in raw)


def query(entries, table="voyal_1", game_id=27, count=10, tmp="NONAME"):
    parts = [f"id={game_id}", f"table={table}", f"count={count}", f"tmp={enc(tmp)}"]
    for i, (name, score) in enumerate(entries):
        parts.append(f"n{i}={enc(name)}")
        parts.append(f"s{i}={score}")
    return "&".join(parts).encode("ascii")


class ParserTest(unittest.TestCase):
    def test_the_game_query_is_read(self):
        s = ss.parse_submit_query(query([("ANN", 950), ("Zoë", 900), ("Борис", 10)]))
        self.assertEqual((s.game_id, s.table, s.count, s.default_name), (27, "voyal_1", 10, "NONAME"))
        self.assertEqual(s.entries, [("ANN", 950), ("Zoë", 900), ("Борис", 10)])

    def test_modified_utf8_surrogate_pairs_make_one_character(self):
        # U+1F600 as two 3-byte surrogate forms, the way the game's text record writes it.
        raw = "%ED%A0%BD%ED%B8%80"
        s = ss.parse_submit_query(b"id=27&table=voyal_1&count=10&tmp=%4E&n0=" + raw.encode() + b"&s0=5")
        self.assertEqual(s.entries, [("\U0001F600", 5)])

    def test_malformed_queries_are_refused(self):
        good = "id=27&table=voyal_1&count=10&tmp=%4E"
        cases = {
            "empty": b"",
            "no id": b"table=voyal_1&count=10&tmp=%4E",
            "field without '='": (good + "&n0").encode(),
            "twice": (good + "&id=27").encode(),
            "id not decimal": b"id=2x&table=voyal_1&count=10&tmp=%4E",
            "id too large": b"id=99999999999&table=voyal_1&count=10&tmp=%4E",
            "table with a slash": b"id=27&table=a/b&count=10&tmp=%4E",
            "count 0": b"id=27&table=voyal_1&count=0&tmp=%4E",
            "count 101": b"id=27&table=voyal_1&count=101&tmp=%4E",
            "name without score": (good + "&n0=%41").encode(),
            "score without name": (good + "&s0=1").encode(),
            "gap in the numbering": (good + "&n0=%41&s0=1&n2=%42&s2=2").encode(),
            "more entries than count": b"id=27&table=t&count=1&tmp=%4E&n0=%41&s0=1&n1=%42&s1=2",
            "unknown field": (good + "&x=1").encode(),
            "leading zero index": (good + "&n00=%41&s00=1").encode(),
            "broken escape": (good + "&n0=%4&s0=1").encode(),
            "bad hex": (good + "&n0=%GG&s0=1").encode(),
            "raw space": (good + "&n0=A B&s0=1").encode(),
            "not utf-8": (good + "&n0=%FF&s0=1").encode(),
            "lone surrogate": (good + "&n0=%ED%A0%BD&s0=1").encode(),
            "modified utf-8 nul": (good + "&n0=%C0%80&s0=1").encode(),
            "line feed in a name": (good + "&n0=%41%0A%42&s0=1").encode(),
            "separator in a name": (good + "&n0=%41%2D%2A%2D%42&s0=1").encode(),
            "score not decimal": (good + "&n0=%41&s0=1e3").encode(),
            "score out of range": (good + "&n0=%41&s0=2147483648").encode(),
            "name too long": (good + "&n0=" + "%41" * 65 + "&s0=1").encode(),
            "too long": (good + "&n0=" + "A" * ss.MAX_QUERY_BYTES + "&s0=1").encode(),
            "non-ascii key": (good + "&\xff=1").encode("latin-1"),
        }
        for what, q in cases.items():
            with self.subTest(what):
                with self.assertRaises(ss.QueryError):
                    ss.parse_submit_query(q)

    def test_random_bytes_give_a_submission_or_a_query_error(self):
        rng = random.Random(2026)
        seeds = [query([("ANN", 950), ("Zoë", 900)]), b"id=27&table=t&count=1&tmp=%4E"]
        alphabet = b"&=%0123456789ABCDEFnsidtablecoumpx\xff\xc0\x80-*"
        for _ in range(20000):
            if rng.random() < 0.5:
                data = bytes(rng.choice(alphabet) for _ in range(rng.randrange(0, 80)))
            else:
                data = bytearray(rng.choice(seeds))
                for _ in range(rng.randrange(1, 6)):
                    at = rng.randrange(0, len(data) + 1)
                    op = rng.randrange(3)
                    if op == 0:
                        data[at:at] = bytes([rng.randrange(256)])
                    elif op == 1 and at < len(data):
                        del data[at]
                    elif at < len(data):
                        data[at] = rng.randrange(256)
                data = bytes(data)
            try:
                s = ss.parse_submit_query(data)
            except ss.QueryError:
                continue
            self.assertLessEqual(len(s.entries), s.count)
            for name, score in s.entries:
                self.assertNotIn("\n", name)
                self.assertNotIn("-*-", name)
                self.assertTrue(ss.INT32_MIN <= score <= ss.INT32_MAX)


class StoreTest(unittest.TestCase):
    def test_best_entries_across_submissions_per_game_and_table(self):
        store = ss.ScoreStore(":memory:")
        sub = lambda entries, table="voyal_1", game_id=27: ss.parse_submit_query(
            query(entries, table=table, game_id=game_id))
        store.submit(sub([("ANN", 500), ("BOB", 400), ("NONAME", 0)]))
        store.submit(sub([("BOB", 700), ("ANN", 300), ("", 5)]))
        store.submit(sub([("EVE", 999)], table="voyal_2"))
        store.submit(sub([("MAL", 999)], game_id=28))
        self.assertEqual(store.best(27, "voyal_1", 100), [("BOB", 700), ("ANN", 500)])
        self.assertEqual(store.best(27, "voyal_2", 100), [("EVE", 999)])
        self.assertEqual(store.best(27, "voyal_1", 1), [("BOB", 700)])
        store.close()

    def test_reply_body_lines(self):
        body = ss.reply_body([("Zoë", 950), ("Борис", 900)])
        self.assertEqual(body, "1-*-Zoë-*-950\n2-*-Борис-*-900".encode("utf-8"))
        self.assertEqual(ss.reply_body([]), b"")


class ServerTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.db = os.path.join(self.folder.name, "scores.sqlite3")
        self.proc = subprocess.Popen(
            [sys.executable, os.path.join(HERE, "score_server.py"), "--port", "0", "--db", self.db,
             "--max-seconds", "60", "--quiet"],
            stdout=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline()
        self.assertIn("listening on http://127.0.0.1:", line)
        self.port = int(line.rsplit(":", 1)[1])

    def tearDown(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(timeout=10)
        finally:
            if self.proc.poll() is None:
                self.proc.kill()
                self.proc.wait(timeout=10)
            self.proc.stdout.close()
            self.folder.cleanup()

    def ask(self, method, path):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            conn.request(method, path, headers={"Content-Type": "text/xml", "Connection": "close"})
            response = conn.getresponse()
            return response.status, response.read(), response.getheader("Content-Type")
        finally:
            conn.close()

    def test_a_submission_answers_the_world_table_in_utf8_and_is_kept(self):
        path = "/servlet/submit_scores_pos?" + query([("Zoë", 950), ("Борис", 900)]).decode()
        status, body, content_type = self.ask("POST", path)
        self.assertEqual(status, 200)
        self.assertEqual(content_type, "text/plain; charset=utf-8")
        self.assertEqual(body.decode("utf-8"), "1-*-Zoë-*-950\n2-*-Борис-*-900")
        status, body, _ = self.ask("POST", "/servlet/submit_scores_pos?" + query([("ANN", 925)]).decode())
        self.assertEqual(body.decode("utf-8"), "1-*-Zoë-*-950\n2-*-ANN-*-925\n3-*-Борис-*-900")
        with sqlite3.connect(self.db) as db:
            rows = db.execute("SELECT name, score FROM scores ORDER BY score DESC").fetchall()
        self.assertEqual(rows, [("Zoë", 950), ("ANN", 925), ("Борис", 900)])

    def test_refusals(self):
        cases = [
            ("malformed query", "POST", "/servlet/submit_scores_pos?id=27&table=voyal_1", 400),
            ("no query", "POST", "/servlet/submit_scores_pos", 400),
            ("other path", "POST", "/other?" + query([]).decode(), 404),
            ("other method", "GET", "/servlet/submit_scores_pos?" + query([]).decode(), 405),
            ("too long", "POST", "/servlet/submit_scores_pos?" + "A" * (ss.MAX_QUERY_BYTES + 10), 414),
        ]
        for what, method, path, status in cases:
            with self.subTest(what):
                self.assertEqual(self.ask(method, path)[0], status)

    def test_a_body_over_the_cap_is_refused(self):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            conn.request("POST", "/servlet/submit_scores_pos?" + query([]).decode(),
                         body=b"x" * (ss.MAX_BODY_BYTES + 1))
            self.assertEqual(conn.getresponse().status, 413)
        finally:
            conn.close()


if __name__ == "__main__":
    unittest.main()
