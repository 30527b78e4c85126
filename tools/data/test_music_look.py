#!/usr/bin/python3
"""Loads every committed MOD with libxmp (the library the game decodes music
with) and renders it until it loops: each must load, play at least 30 s before
it starts again, and make sound. Every WAV must parse as 16-bit PCM."""

import array
import ctypes
import ctypes.util
import glob
import os
import sys
import unittest
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.abspath(os.path.join(HERE, "..", "..", "data"))


class FrameInfo(ctypes.Structure):
    # struct xmp_frame_info of xmp.h, up to the fields read here and padded past the rest
    _fields_ = [("pos", ctypes.c_int), ("pattern", ctypes.c_int), ("row", ctypes.c_int),
                ("num_rows", ctypes.c_int), ("frame", ctypes.c_int), ("speed", ctypes.c_int),
                ("bpm", ctypes.c_int), ("time", ctypes.c_int), ("total_time", ctypes.c_int),
                ("frame_time", ctypes.c_int), ("buffer", ctypes.c_void_p),
                ("buffer_size", ctypes.c_int), ("total_size", ctypes.c_int),
                ("volume", ctypes.c_int), ("loop_count", ctypes.c_int),
                ("virt_channels", ctypes.c_int), ("virt_used", ctypes.c_int),
                ("sequence", ctypes.c_int), ("rest", ctypes.c_byte * 4096)]


def load_libxmp():
    name = ctypes.util.find_library("xmp") or "libxmp.so.4"
    lib = ctypes.CDLL(name)
    lib.xmp_create_context.restype = ctypes.c_void_p
    for fn in ("xmp_load_module", "xmp_start_player", "xmp_play_frame", "xmp_get_frame_info",
               "xmp_end_player", "xmp_release_module", "xmp_free_context"):
        getattr(lib, fn).argtypes = [ctypes.c_void_p] + {
            "xmp_load_module": [ctypes.c_char_p],
            "xmp_start_player": [ctypes.c_int, ctypes.c_int],
            "xmp_get_frame_info": [ctypes.c_void_p]}.get(fn, [])
    return lib


class MusicTest(unittest.TestCase):
    def test_every_mod_renders_and_loops_after_30_seconds(self):
        lib = load_libxmp()
        mods = sorted(glob.glob(os.path.join(DATA, "snd", "*.mod")))
        self.assertEqual([os.path.basename(m) for m in mods],
                         ["game1.mod", "game2.mod", "game3.mod", "menu.mod"])
        for path in mods:
            with self.subTest(os.path.basename(path)):
                ctx = lib.xmp_create_context()
                try:
                    self.assertEqual(lib.xmp_load_module(ctx, path.encode()), 0, "load")
                    self.assertEqual(lib.xmp_start_player(ctx, 22050, 0), 0, "start")
                    info = FrameInfo()
                    played_us, peak = 0, 0
                    # bounded: no track is longer than ten minutes
                    for _ in range(60000):
                        if lib.xmp_play_frame(ctx) != 0:
                            break
                        lib.xmp_get_frame_info(ctx, ctypes.byref(info))
                        if info.loop_count > 0:
                            break
                        played_us += info.frame_time
                        pcm = array.array("h", ctypes.string_at(info.buffer, info.buffer_size))
                        peak = max(peak, max(map(abs, pcm[::32])) if pcm else 0)
                    self.assertEqual(info.loop_count, 1, "the song comes back to its start")
                    self.assertGreaterEqual(played_us, 30000000, "at least 30 s before it loops")
                    self.assertGreater(peak, 4000, "it makes sound")
                    lib.xmp_end_player(ctx)
                    lib.xmp_release_module(ctx)
                finally:
                    lib.xmp_free_context(ctx)

    def test_every_wav_parses(self):
        wavs = sorted(glob.glob(os.path.join(DATA, "snd", "*.wav")))
        self.assertEqual(len(wavs), 12)
        for path in wavs:
            with self.subTest(os.path.basename(path)):
                with wave.open(path) as w:
                    self.assertEqual(w.getsampwidth(), 2)
                    self.assertIn(w.getframerate(), (22050, 44100))
                    self.assertGreater(w.getnframes(), 0)


if __name__ == "__main__":
    sys.exit(unittest.main())
