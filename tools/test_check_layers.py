#!/usr/bin/python3
"""Runs check-layers on small trees: each leak must be named and fail the check; code
that keeps to the layers, including the layers still to come, must pass."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-layers")

# A tree that keeps to the layers: every layer over the ones below it, kvt and the host
# over the platform, a kvt network class over the platform's sockets.
GOOD = {
    "platform/Clock.h": "#pragma once\n#include <cstdint>\n",
    "platform/Socket.cpp": "#include <sys/socket.h>\n#include <SDL.h>\n",
    "kvt/lang/CurrentTime.h": "#pragma once\n#include <cstdint>\n",
    "kvt/lang/CurrentTime.cpp": '#include "kvt/lang/CurrentTime.h"\n#include "platform/Clock.h"\n',
    "kvt/io/net/DSocket.cpp": '#include "platform/Socket.h"\n#include <thread>\n',
    "gamelib/GameLib.cpp": '#include "kvt/lang/CurrentTime.h"\n#include <vector>\n',
    "guilib/GUIWidget.cpp": '#include "gamelib/GameLib.h"\n#include "kvt/lang/CurrentTime.h"\n',
    "voyalis/GameView.cpp": '#include "guilib/GUIWidget.h"\n#include "gamelib/GameLib.h"\n',
    "host/main.cpp": '#include "voyalis/GameView.h"\n#include "platform/Clock.h"\n'
    "#include <filesystem>\n",
    "platform/Log.cpp": 'void f() { std::fprintf(stderr, "x"); }\n',
    "kvt/lang/Note.cpp": '// one line on stderr\nconst char* t = "stderr";\n',
}

# (what, file, text, words the fault line must hold)
LEAKS = [
    ("a platform header above kvt", "voyalis/Leak.cpp", '#include "platform/Clock.h"\n',
     ["voyalis/Leak.cpp:1", "platform/Clock.h"]),
    ("a layer above", "gamelib/Up.cpp", '#include "voyalis/GameView.h"\n',
     ["gamelib/Up.cpp:1", "a layer above"]),
    ("kvt over the game", "kvt/lang/Up.cpp", '#include "gamelib/GameLib.h"\n',
     ["kvt/lang/Up.cpp:1"]),
    ("a system header above the platform", "kvt/lang/Sys.cpp", "#include <unistd.h>\n",
     ["<unistd.h>"]),
    ("a library header in the game", "guilib/Sdl.cpp", "#include <SDL.h>\n", ["<SDL.h>"]),
    ("files without the file streams", "gamelib/Files.cpp", "#include <filesystem>\n",
     ["<filesystem>"]),
    ("a path around the layers", "voyalis/Around.cpp", '#include "../platform/Clock.h"\n',
     ["../platform/Clock.h"]),
    ("a kvt header that brings the platform", "gamelib/Through.cpp",
     '#include "kvt/media/Source.h"\n', ["kvt/media/Source.h"]),
    ("a write to stderr above the platform", "gamelib/Say.cpp",
     '// said on stderr before\nvoid f() { std::fprintf(stderr, "x"); }\n', ["gamelib/Say.cpp:2"]),
    ("a write to stderr in the platform beside the log", "platform/Registry.cpp",
     'void f() { std::fprintf(stderr, "x"); }\n', ["platform/Registry.cpp:1", "platform::logLine"]),
    ("a write to std::cerr in the host", "host/Say.cpp", "void f() { std::cerr << 1; }\n",
     ["host/Say.cpp:1"]),
    ("a folder that is no layer", "extra/Thing.cpp", "#include <vector>\n", ["extra/"]),
]


def make_tree(root, files):
    for name, text in files.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)


def run_check(root):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True,
                          timeout=60)


class CheckLayersTest(unittest.TestCase):
    def test_a_tree_that_keeps_to_the_layers_passes(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, GOOD)
            result = run_check(root)
            self.assertEqual(result.returncode, 0, result.stdout)

    def test_each_leak_is_named_and_fails(self):
        for what, name, text, words in LEAKS:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                make_tree(root, GOOD)
                make_tree(root, {
                    name: text,
                    "kvt/media/Source.h": '#pragma once\n#include "platform/Clock.h"\n',
                })
                result = run_check(root)
                self.assertEqual(result.returncode, 1, f"{what} must fail: {result.stdout}")
                faults = [line for line in result.stdout.splitlines() if ": " in line
                          and not line.startswith("check-layers")]
                self.assertEqual(len(faults), 1, f"{what}: one fault line: {result.stdout}")
                for word in words:
                    self.assertIn(word, faults[0], what)


if __name__ == "__main__":
    unittest.main()
