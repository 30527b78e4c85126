"""The twelve sound effects, synthesised as 16-bit mono WAV at 22050 Hz, and the
four music tracks, composed here as 4-channel M.K. MOD files (melody, bass,
drums and arpeggiated chords) that loop back to their start."""

import math
import os
import random
import struct

import numpy as np

from look_lib import write_bytes

RATE = 22050


# ------------------------------------------------------------------ effects

def t_axis(seconds):
    return np.arange(int(RATE * seconds)) / RATE


def env(n, attack=0.005, release=0.05):
    e = np.ones(n)
    a = max(1, int(RATE * attack))
    r = max(1, int(RATE * release))
    e[:a] = np.linspace(0, 1, a)
    e[-r:] *= np.linspace(1, 0, r)
    return e


def tone(freq, seconds, shape="sine", decay=6.0, vol=0.5):
    t = t_axis(seconds)
    ph = 2 * np.pi * np.cumsum(np.broadcast_to(freq, t.shape)) / RATE
    if shape == "sine":
        w = np.sin(ph)
    elif shape == "tri":
        w = 2 / np.pi * np.arcsin(np.sin(ph))
    elif shape == "square":
        w = np.sign(np.sin(ph)) * 0.6 + 0.4 * np.sin(ph)
    else:
        w = np.sin(ph) + 0.35 * np.sin(2 * ph) + 0.15 * np.sin(3 * ph)
    return vol * w * np.exp(-decay * t) * env(len(t))


def seq(*parts):
    return np.concatenate(parts)


def mix(a, b, offset=0.0):
    o = int(RATE * offset)
    n = max(len(a), o + len(b))
    out = np.zeros(n)
    out[:len(a)] += a
    out[o:o + len(b)] += b
    return out


def noise_burst(seconds, decay, seed, vol=0.5, lowpass=0.0):
    rng = np.random.RandomState(seed)
    n = int(RATE * seconds)
    w = rng.uniform(-1, 1, n)
    if lowpass > 0:
        out = np.zeros(n)
        acc = 0.0
        for i in range(n):
            acc += lowpass * (w[i] - acc)
            out[i] = acc
        w = out / max(1e-9, np.abs(out).max())
    return vol * w * np.exp(-decay * t_axis(seconds)) * env(n, 0.001, 0.02)


def note_hz(n):
    """MIDI note number to Hz."""
    return 440.0 * 2 ** ((n - 69) / 12)


def effects():
    fx = {}
    fx["menu_move"] = tone(1320, 0.05, "sine", 40, 0.35)
    fx["menu_select"] = mix(tone(880, 0.12, "rich", 18, 0.35), tone(1320, 0.12, "sine", 20, 0.3),
                            0.05)
    fx["choosesegment"] = mix(noise_burst(0.03, 80, 1, 0.4, 0.3),
                              tone(np.linspace(500, 900, int(RATE * 0.15)), 0.15, "tri", 14, 0.4))
    arp = [note_hz(n) for n in (72, 76, 79, 84)]
    right = np.zeros(1)
    for i, f in enumerate(arp):
        right = mix(right, tone(f, 0.3, "rich", 8, 0.3), 0.07 * i)
    fx["right"] = right
    fx["almost"] = mix(tone(note_hz(76), 0.2, "rich", 10, 0.32),
                       tone(note_hz(74), 0.3, "rich", 8, 0.32), 0.14)
    fx["wrong2"] = mix(tone(np.linspace(220, 140, int(RATE * 0.45)), 0.45, "square", 4, 0.28),
                       tone(np.linspace(233, 147, int(RATE * 0.45)), 0.45, "square", 4, 0.2))
    fx["question"] = mix(tone(note_hz(84), 0.35, "sine", 9, 0.3), tone(note_hz(91), 0.3, "sine",
                                                                       12, 0.12), 0.0)
    fx["time"] = mix(noise_burst(0.02, 150, 2, 0.5, 0.5), tone(1800, 0.06, "sine", 60, 0.25))
    n = int(RATE * 0.32)
    sweep = noise_burst(0.32, 3, 3, 0.5)
    cutoff = np.linspace(0.02, 0.5, n)
    acc = 0.0
    out = np.zeros(n)
    for i in range(n):
        acc += cutoff[i] * (sweep[i] - acc)
        out[i] = acc
    fx["enlargemap2"] = out * env(n, 0.05, 0.12) * 2.0
    fx["block"] = mix(tone(np.linspace(160, 90, int(RATE * 0.12)), 0.12, "sine", 25, 0.6),
                      noise_burst(0.03, 100, 4, 0.2, 0.2))
    victory = np.zeros(1)
    melody = [(72, 0.0, 0.18), (76, 0.16, 0.18), (79, 0.32, 0.18), (84, 0.48, 0.7),
              (79, 0.48, 0.7), (76, 0.48, 0.7)]
    for m, start, dur in melody:
        victory = mix(victory, tone(note_hz(m), dur + 0.3, "rich", 3, 0.22), start)
    fx["victory"] = victory
    over = np.zeros(1)
    for i, m in enumerate((67, 63, 60, 55)):
        over = mix(over, tone(note_hz(m), 0.5 if i < 3 else 0.9, "tri", 3, 0.35), 0.3 * i)
    fx["over"] = over
    return fx


def wav_bytes(signal):
    peak = np.abs(signal).max()
    if peak > 0.95:
        signal = signal * (0.95 / peak)
    pcm = np.clip(np.round(signal * 32767), -32768, 32767).astype("<i2").tobytes()
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack(
        "<I", len(pcm)) + pcm
    return b"RIFF" + struct.pack("<I", len(body)) + body


# ------------------------------------------------------------------ music

PERIODS = [856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
           428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
           214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113]


def period(note):
    """note 0 = C-1 of the tracker (a 32-sample cycle sounds as C3)."""
    if not 0 <= note < len(PERIODS):
        raise ValueError("note out of range: %d" % note)
    return PERIODS[note]


def cycle(shape, n=32):
    ph = np.arange(n) / n * 2 * np.pi
    if shape == "lead":
        w = 0.55 * np.sign(np.sin(ph)) + 0.3 * np.sin(ph) + 0.15 * np.sin(3 * ph)
    elif shape == "bass":
        w = 2 / np.pi * np.arcsin(np.sin(ph)) * 0.8 + 0.2 * np.sin(2 * ph)
    elif shape == "pad":
        w = 0.6 * np.sin(ph) + 0.25 * np.sin(2 * ph) + 0.15 * np.sin(4 * ph)
    else:
        w = np.sin(ph)
    return w


def drum(kind, seed):
    rate = 8287
    rng = np.random.RandomState(seed)
    if kind == "kick":
        n = 1400
        t = np.arange(n) / rate
        f = 110 * np.exp(-t * 18) + 45
        w = np.sin(2 * np.pi * np.cumsum(f) / rate) * np.exp(-t * 9)
    elif kind == "snare":
        n = 1600
        t = np.arange(n) / rate
        w = (0.7 * rng.uniform(-1, 1, n) + 0.3 * np.sin(2 * np.pi * 190 * t)) * np.exp(-t * 14)
    else:
        n = 500
        t = np.arange(n) / rate
        w = rng.uniform(-1, 1, n)
        w = w - np.roll(w, 1)
        w = w / np.abs(w).max() * np.exp(-t * 45)
    return w


def sample_bytes(w, gain=0.9):
    w = np.asarray(w, dtype=np.float64)
    peak = np.abs(w).max() or 1.0
    data = np.clip(np.round(w / peak * gain * 127), -128, 127).astype(np.int8)
    if len(data) % 2:
        data = np.append(data, np.int8(0))
    return data.tobytes()


SAMPLES = [  # name, data, volume, looped
    ("lead", lambda: np.tile(cycle("lead"), 2), 48, True),
    ("bass", lambda: cycle("bass", 64), 60, True),
    ("kick", lambda: drum("kick", 1), 64, False),
    ("snare", lambda: drum("snare", 2), 44, False),
    ("hihat", lambda: drum("hihat", 3), 30, False),
    ("pad", lambda: np.tile(cycle("pad"), 2), 30, True),
]
LEAD, BASS, KICK, SNARE, HIHAT, PAD = 1, 2, 3, 4, 5, 6

SCALES = {"major": [0, 2, 4, 5, 7, 9, 11], "minor": [0, 2, 3, 5, 7, 8, 10],
          "dorian": [0, 2, 3, 5, 7, 9, 10]}

RHYTHMS = [[0, 4, 8, 12], [0, 2, 4, 8, 12, 14], [0, 6, 8, 12], [0, 4, 6, 8, 10, 12],
           [0, 3, 6, 8, 12], [0, 2, 4, 6, 8, 12]]

TRACKS = {
    # name: (seed, key (0 = C .. 11 = B), scale, bpm,
    #        chord degrees per bar, sections)
    "menu": (11, 0, "major", 112, [0, 5, 3, 4], "AABA"),
    "game1": (23, 9, "minor", 126, [0, 5, 2, 6], "ABACA"),
    "game2": (37, 2, "dorian", 132, [0, 3, 0, 6], "AABCA"),
    "game3": (41, 7, "major", 140, [0, 4, 5, 3], "ABABC"),
}


class Pattern:
    def __init__(self):
        self.cells = [[None] * 4 for _ in range(64)]

    def put(self, row, ch, sample=0, note=None, effect=0, param=0):
        self.cells[row][ch] = (sample, note, effect, param)

    def bytes(self):
        out = bytearray()
        for row in self.cells:
            for cell in row:
                if cell is None:
                    out += b"\0\0\0\0"
                    continue
                sample, note, effect, param = cell
                p = period(note) if note is not None else 0
                out += bytes(((sample & 0xF0) | (p >> 8), p & 0xFF,
                              ((sample & 0x0F) << 4) | effect, param))
        return bytes(out)


def chord_tones(tonic, scale, degree):
    sc = SCALES[scale]

    def step(k):
        octave, idx = divmod(degree + k, 7)
        return tonic + 12 * octave + sc[idx]
    return [step(0), step(2), step(4)]


def scale_notes(tonic, scale, low, high):
    sc = SCALES[scale]
    out = []
    for octave in range(-2, 4):
        for s in sc:
            n = tonic + 12 * octave + s
            if low <= n <= high:
                out.append(n)
    return sorted(out)


def compose(name):
    seed, tonic, scale, bpm, prog, sections = TRACKS[name]
    rng = random.Random(seed)
    melody_range = scale_notes(tonic + 12, scale, tonic + 12, min(35, tonic + 31))
    motifs = {}
    patterns = []
    for si, section in enumerate(sections):
        pat = Pattern()
        if section not in motifs:
            motifs[section] = [rng.choice(RHYTHMS) for _ in range(4)], rng.randrange(1000)
        rhythms, mseed = motifs[section]
        mrng = random.Random(mseed + (si if section == "A" and si == len(sections) - 1 else 0))
        last = melody_range[len(melody_range) // 2]
        direction = 1
        for bar in range(4):
            degree = prog[bar] if section != "B" else prog[(bar + 2) % 4]
            tones = chord_tones(tonic + 12, scale, degree)
            base = 16 * bar
            # chords: the root held on the pad, arpeggiated to the third and fifth
            third, fifth = tones[1] - tones[0], tones[2] - tones[0]
            for r in range(16):
                if r in (0, 8):
                    pat.put(base + r, 3, PAD, tones[0], 0, (third << 4) | fifth)
                else:
                    pat.put(base + r, 3, 0, None, 0, (third << 4) | fifth)
            # bass: root on the beats, a fifth or octave as pick-up
            root = tones[0] - 12
            pat.put(base + 0, 1, BASS, root)
            pat.put(base + 6, 1, BASS, root + 12 if root + 12 < 36 else root)
            pat.put(base + 8, 1, BASS, root)
            pat.put(base + 12, 1, BASS, min(35, root + (tones[2] - tones[0])))
            pat.put(base + 14, 1, BASS, root + 12 if root + 12 < 36 else root, 0xC, 40)
            # drums
            for r, s, vol in ((0, KICK, 64), (4, SNARE, 48), (8, KICK, 60), (12, SNARE, 48),
                              (2, HIHAT, 26), (6, HIHAT, 22), (10, HIHAT, 26), (14, HIHAT, 22)):
                pat.put(base + r, 2, s, 12, 0xC, vol)
            if section == "C" and bar == 3:
                for r in (13, 14, 15):
                    pat.put(base + r, 2, SNARE, 12, 0xC, 30 + 10 * (r - 12))
            # melody: mostly steps in one direction, turning at the ends of
            # the range or now and then; chord tones on the strong beats
            rhythm = rhythms[bar]
            chord_classes = [(t - tonic) % 12 for t in tones]
            for k, r in enumerate(rhythm):
                strong = r % 8 == 0
                at = melody_range.index(last) if last in melody_range else 0
                if mrng.random() < 0.3:
                    direction = -direction
                step = direction * (1 if mrng.random() < 0.7 else 2)
                target = min(max(at + step, 0), len(melody_range) - 1)
                if target in (0, len(melody_range) - 1):
                    direction = -direction
                pick = melody_range[target]
                if strong:
                    pick = min((n for n in melody_range if (n - tonic) % 12 in chord_classes),
                               key=lambda n: (abs(n - pick), n == last, n))
                if bar == 3 and k == len(rhythm) - 1:
                    pick = min((n for n in melody_range if (n - tones[0]) % 12 == 0),
                               key=lambda n: abs(n - last))
                pat.put(base + r, 0, LEAD, pick, 0xC, 52 if strong else 40)
                end = rhythm[k + 1] if k + 1 < len(rhythm) else 16
                if end - r >= 4:
                    pat.put(base + r + 2, 0, 0, None, 0xA, 0x02)
                last = pick
        if si == 0:
            pat.put(0, 2, KICK, 12, 0xF, 6)
            pat.put(0, 1, BASS, pat.cells[0][1][1], 0xF, bpm)
        patterns.append(pat)
    return patterns


def mod_bytes(name):
    patterns = compose(name)
    out = bytearray(name.encode("ascii").ljust(20, b"\0"))
    raw = []
    for i in range(31):
        if i < len(SAMPLES):
            sname, make, vol, looped = SAMPLES[i]
            data = sample_bytes(make())
            raw.append(data)
            words = len(data) // 2
            loop_start, loop_len = (0, words) if looped else (0, 1)
            out += sname.encode("ascii").ljust(22, b"\0")
            out += struct.pack(">HBBHH", words, 0, vol, loop_start, loop_len)
        else:
            out += b"\0" * 22 + struct.pack(">HBBHH", 0, 0, 0, 0, 1)
    order = list(range(len(patterns)))
    # 0x7F in the restart byte marks a ProTracker module, whose Fxx of 32 or more sets the tempo
    out += bytes((len(order), 0x7F)) + bytes(order + [0] * (128 - len(order)))
    out += b"M.K."
    for p in patterns:
        out += p.bytes()
    for data in raw:
        out += data
    return bytes(out)


def generate(data_dir):
    for name, signal in effects().items():
        write_bytes(os.path.join(data_dir, "snd", name + ".wav"), wav_bytes(signal))
    for name in TRACKS:
        write_bytes(os.path.join(data_dir, "snd", name + ".mod"), mod_bytes(name))
