"""Checks the entry names of the archive-to-be.

The game finds an archive entry by the hash of its name alone (31 h + c over the name's
bytes taken as signed, in wrapping 32-bit arithmetic) and never compares the names. So
two entries with one hash make the later one unreachable, and a name that the game asks
for before the real one (the bare name before the resolution folder, the ".png" before
the ".jpg") must not hash like any entry, or the game opens that entry instead.
"""

import gamefiles

MAX_NAME = 255


def name_hash(name):
    h = 0
    for c in name.encode("latin-1"):
        signed = c - 256 if c >= 128 else c
        h = (31 * h + signed) & 0xFFFFFFFF
    return h - (1 << 32) if h >= 1 << 31 else h


def _lang_codes(tree):
    if not tree.has("lang.dat"):
        return []
    try:
        table, _ = gamefiles.load_table(tree, "lang.dat", True, [])
    except gamefiles.TableError:
        return []
    return [c for c in table.get("ID", "").split(";") if c]


def _earlier_candidates(name, prefixes):
    """Names the game asks the archive for before it reaches entry name, for every
    resolution whose search paths hold the entry's folder."""
    out = []
    stem, ext = (name[:-4], name[-4:]) if name.endswith((".png", ".jpg")) else (name, "")
    for resolution, paths in prefixes.items():
        found = None
        for i, p in enumerate(paths):
            if stem.startswith(p):
                found = i
                break
        bases = []
        rest = stem
        if found is not None:
            rest = stem[len(paths[found]):]
            bases = [rest] + [p + rest for p in paths[:found]]
        if ext:
            for b in bases:
                out += [b + ".png", b + ".jpg"]
            if ext == ".jpg":
                out.append(stem + ".png")
        else:
            out += bases
    return out


def check(data_dir):
    tree = gamefiles.Tree(data_dir)
    faults = []
    by_hash = {}
    for name in tree.names:
        try:
            encoded = name.encode("ascii")
        except UnicodeEncodeError:
            faults.append(f"{name}: entry name is not ASCII (the game narrows names to bytes)")
            continue
        if len(encoded) > MAX_NAME:
            faults.append(f"{name}: entry name longer than {MAX_NAME} bytes")
        h = name_hash(name)
        if h in by_hash:
            faults.append(f"{name}: same archive name hash ({h}) as {by_hash[h]}; "
                          "the game cannot tell them apart")
        else:
            by_hash[h] = name
    prefixes = tree.resolutions()
    for name in tree.names:
        for candidate in _earlier_candidates(name, prefixes):
            other = by_hash.get(name_hash(candidate))
            if other is not None and other != name:
                if other == candidate:
                    faults.append(f"{name}: hidden by {other}, which the game looks up first")
                else:
                    faults.append(f"{name}: the game looks up {candidate} first, which has "
                                  f"the archive name hash of {other}")
    # Names the game probes and takes as absent when the archive lacks them.
    probed = ["greedy_vendors"] + [f"url_{code}.dat" for code in _lang_codes(tree)]
    for candidate in probed:
        other = by_hash.get(name_hash(candidate))
        if other is not None and other != candidate:
            faults.append(f"{other}: has the archive name hash of {candidate}, which the "
                          "game asks for")
    return faults
