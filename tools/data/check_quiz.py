"""Checks the quiz data against the rules that the game relies on without checking them.

points.bin, the tour, level, diagram, answer and level-map tables, the question texts of
every language, the map pictures of every level and the flag pictures of the flag
questions. Every fault names the file it is about.
"""

import struct
import unicodedata

from PIL import Image

import gamefiles

MAP_UNITS = 1440            # the play screen puts the marker at M x / 480 on a segment
MAX_QUESTIONS = 708
FLAG_FIRST, FLAG_LAST = 280, 411
LEVELS = 21
MIN_POOL = 7
MAX_THINKING_TIME = 30
TOUR_SUFFIXES = ["POINTS1", "POINTS2", "BONUS1", "BONUS2", "BONUS3", "PASS_POINTS",
                 "BONUS_PASS_POINTS", "THINKING_TIME", "LOST_POINTS", "MAX_POINTS"]
DIAGRAM_KEYS = ["beginner", "advanced", "expert"]
DEFAULT_LANGUAGES = ["en", "de", "fr", "es", "ru"]


def read_points(tree, faults):
    """[[(x, y)]] of points.bin, or None when it cannot be read."""
    name = "points.bin"
    if not tree.has(name):
        faults.append(f"{name}: missing")
        return None
    data = tree.read(name)
    if len(data) < 6:
        faults.append(f"{name}: shorter than its header")
        return None
    width, height, count = struct.unpack(">hhh", data[:6])
    if width != MAP_UNITS or height != MAP_UNITS:
        faults.append(f"{name}: map size {width} x {height}, not {MAP_UNITS} x {MAP_UNITS}")
    if not 0 <= count <= MAX_QUESTIONS:
        faults.append(f"{name}: {count} questions; the game holds at most {MAX_QUESTIONS}")
        return None
    questions = []
    i = 6
    for q in range(1, count + 1):
        if i >= len(data):
            faults.append(f"{name}: ends in question {q} of {count}")
            return None
        n = data[i]
        i += 1
        if i + 4 * n > len(data):
            faults.append(f"{name}: ends in the answer points of question {q}")
            return None
        questions.append([struct.unpack(">hh", data[i + 4 * k:i + 4 * k + 4])
                          for k in range(n)])
        i += 4 * n
    if i != len(data):
        faults.append(f"{name}: {len(data) - i} bytes after the last question")
    g = MAP_UNITS // 3
    c = g // 3
    for q, points in enumerate(questions, start=1):
        if not points:
            faults.append(f"{name}: question {q} has no answer point")
        for x, y in points:
            if not (0 <= x < MAP_UNITS and 0 <= y < MAP_UNITS):
                faults.append(f"{name}: question {q} has the point ({x}, {y}) outside its "
                              f"map (0..{MAP_UNITS - 1})")
        # In a segment that the nine points fill, the game takes the cell-5 point as the
        # answer, and reads index 0 as "not full": that point must come last.
        for segment in range(1, 10):
            inside = [(k, x, y) for k, (x, y) in enumerate(points)
                      if 0 <= x < MAP_UNITS and 0 <= y < MAP_UNITS
                      and (y // g) * 3 + x // g + 1 == segment]
            if len(inside) != 9:
                continue
            k, x, y = inside[-1]
            if ((y % g) // c) * 3 + (x % g) // c + 1 != 5:
                faults.append(f"{name}: question {q} fills segment {segment} but its last "
                              "point there is not in cell 5")
    return questions


def _utf_table(tree, name, faults, prefixes=()):
    try:
        table, _ = gamefiles.load_table(tree, name, True, list(prefixes))
        return table
    except gamefiles.TableError as e:
        faults.append(str(e) if str(e).startswith(name) else f"{name}: {e}")
        return None


def check_tours(tree, faults):
    name = "tours_params.dat"
    table = _utf_table(tree, name, faults)
    if table is None:
        return
    for t in (1, 2, 3):
        values = {}
        for suffix in TOUR_SUFFIXES:
            key = f"{t}_{suffix}"
            v = gamefiles.integer(table, key)
            if v is None:
                faults.append(f"{name}: {key} is missing or not an integer")
            else:
                values[suffix] = v
        if len(values) != len(TOUR_SUFFIXES):
            continue
        if not 1 <= values["THINKING_TIME"] <= MAX_THINKING_TIME:
            faults.append(f"{name}: {t}_THINKING_TIME is {values['THINKING_TIME']}, not "
                          f"1..{MAX_THINKING_TIME} seconds")
        most = gamefiles.max_points(values)
        if values["MAX_POINTS"] != most:
            faults.append(f"{name}: {t}_MAX_POINTS is {values['MAX_POINTS']}, but a level "
                          f"can give at most {most}")
        if values["PASS_POINTS"] > most:
            faults.append(f"{name}: {t}_PASS_POINTS {values['PASS_POINTS']} cannot be reached")
        for suffix in TOUR_SUFFIXES:
            if values[suffix] < 0:
                faults.append(f"{name}: {t}_{suffix} is negative")


def check_levels(tree, faults, questions):
    """[(level 1..21, first, last, map, category)] of levels.dat, for the other checks."""
    name = "levels.dat"
    table = _utf_table(tree, name, faults)
    if table is None:
        return []
    count = len(questions) if questions is not None else None
    levels = []
    for n in range(1, LEVELS + 1):
        first = gamefiles.integer(table, f"B{n}_L")
        last = gamefiles.integer(table, f"B{n}_R")
        map_number = gamefiles.integer(table, f"B{n}_MAP")
        category = table.get(f"B{n}_CAT")
        bad = False
        for key, v in ((f"B{n}_L", first), (f"B{n}_R", last), (f"B{n}_MAP", map_number)):
            if v is None:
                faults.append(f"{name}: {key} is missing or not an integer")
                bad = True
        if not category:
            faults.append(f"{name}: B{n}_CAT is missing or empty")
            bad = True
        if bad:
            continue
        if last - first + 1 < MIN_POOL:
            faults.append(f"{name}: the pool of level {n} ({first}..{last}) holds "
                          f"{max(0, last - first + 1)} questions, fewer than {MIN_POOL}")
        if first < 1 or (count is not None and last > count):
            faults.append(f"{name}: the pool of level {n} ({first}..{last}) is outside the "
                          f"questions 1..{count} of points.bin")
        if map_number < 1:
            faults.append(f"{name}: B{n}_MAP is {map_number}")
        levels.append((n, first, last, map_number, category))
    # A question's points are in the space of one map.
    owner = {}
    for n, first, last, map_number, _ in levels:
        for q in range(first, last + 1):
            if q in owner and owner[q][1] != map_number:
                faults.append(f"{name}: question {q} is in level {owner[q][0]} on map "
                              f"{owner[q][1]} and in level {n} on map {map_number}")
                break
            owner.setdefault(q, (n, map_number))
    return levels


def check_flag_numbers(tree, faults, levels, resolutions):
    name = "levels.dat"
    flags = set(range(FLAG_FIRST, FLAG_LAST + 1))
    covered = set()
    for n, first, last, _, _ in levels:
        pool = set(range(first, last + 1))
        if n > 14:
            if not pool <= flags:
                faults.append(f"{name}: the flag level {n} ({first}..{last}) reaches beyond "
                              f"the flag questions {FLAG_FIRST}..{FLAG_LAST}")
            covered |= pool
        elif pool & flags:
            faults.append(f"{name}: level {n} ({first}..{last}) holds flag questions "
                          f"(numbers {FLAG_FIRST}..{FLAG_LAST} show a flag, not a text)")
    if levels and covered & flags != flags:
        missing = sorted(flags - covered)
        faults.append(f"{name}: flag questions {missing[0]}..{missing[-1]} are in no flag "
                      "level")
    for res, prefixes in sorted(resolutions.items()):
        for q in range(FLAG_FIRST, FLAG_LAST + 1):
            base = f"img/flags/{q + 1}"
            entry = tree.find_image(base, prefixes)
            if entry is None:
                faults.append(f"{prefixes[0]}{base}.png: missing, the flag of question {q} "
                              f"at {res}")
                continue
            try:
                with Image.open(tree.path(entry)) as im:
                    im.load()
            except Exception as e:  # noqa: BLE001 - any decoding failure is the fault
                faults.append(f"{entry}: does not decode ({e})")


def _key_pixels(im):
    rgb = im.convert("RGB")
    colours = rgb.getcolors(maxcolors=im.width * im.height) or []
    return sum(n for n, (r, g, b) in colours
               if (r >> 3) == 31 and (g >> 2) == 0 and (b >> 3) == 31)


def check_maps(tree, faults, levels, resolutions):
    maps = sorted({m for _, _, _, m, _ in levels})
    for res, prefixes in sorted(resolutions.items()):
        screen_width = int(res.split("x")[0])
        width = screen_width * 3 // 4
        for m in maps:
            for base in [str(m)] + [f"{m}/{s}" for s in range(1, 10)]:
                entry = tree.find_image(base, prefixes)
                if entry is None:
                    faults.append(f"{prefixes[0]}{base}.png: missing, a picture of map {m} "
                                  f"at {res}")
                    continue
                try:
                    with Image.open(tree.path(entry)) as im:
                        im.load()
                        size = im.size
                        keyed = _key_pixels(im)
                except Exception as e:  # noqa: BLE001
                    faults.append(f"{entry}: does not decode ({e})")
                    continue
                if size != (width, width):
                    faults.append(f"{entry}: {size[0]} x {size[1]} px; the maps at {res} are "
                                  f"{width} x {width} (the play screen lays out by the first "
                                  "map it shows)")
                if keyed:
                    faults.append(f"{entry}: {keyed} pixels of the colour key 0xF81F; the "
                                  "background would show through the map")


def check_byte_tables(tree, faults, resolutions):
    byte_mode = [n for n in tree.names
                 if gamefiles.RESOLUTION_FILE.match(n) or n.split("/")[-1] == "levels_menu.dat"]
    for name in byte_mode:
        for fault in gamefiles.crlf_faults(tree.read(name)):
            faults.append(f"{name}: {fault}")
    for res, prefixes in sorted(resolutions.items()):
        entry = tree.find("levels_menu.dat", prefixes)
        if entry is None:
            faults.append(f"{prefixes[0]}levels_menu.dat: missing at {res}")
            continue
        table = gamefiles.byte_table(tree.read(entry))
        shelves = tree.find_image("img/shelves", prefixes)
        size = None
        if shelves is not None:
            with Image.open(tree.path(shelves)) as im:
                size = im.size
        for n in range(1, LEVELS + 1):
            value = table.get(f"LEVEL_{n}")
            parts = value.split("x") if value else []
            if len(parts) != 2 or not all(gamefiles.INTEGER.match(p) for p in parts):
                faults.append(f"{entry}: LEVEL_{n} is {value!r}, not <x>x<y>")
                continue
            x, y = int(parts[0]), int(parts[1])
            if size and not (0 <= x < size[0] and 0 <= y < size[1]):
                faults.append(f"{entry}: LEVEL_{n} at {x}x{y} lies outside {shelves} "
                              f"({size[0]} x {size[1]})")


def check_diagram(tree, faults):
    name = "diagram.dat"
    table = _utf_table(tree, name, faults)
    if table is None:
        return
    for key in DIAGRAM_KEYS:
        value = table.get(key)
        pieces = value.split(";") if value else []
        if not 1 <= len(pieces) <= 12:
            faults.append(f"{name}: {key} holds {len(pieces)} values, not 1..12")
        for p in pieces:
            if not gamefiles.INTEGER.match(p) or not 0 <= int(p) <= 100:
                faults.append(f"{name}: {key} holds {p!r}, not a percentage")
                break


def check_answers(tree, faults, count):
    name = "answers.dat"
    table = _utf_table(tree, name, faults)
    if table is None or count is None:
        return
    for key in table:
        if not gamefiles.INTEGER.match(key) or not 1 <= int(key) <= count:
            faults.append(f"{name}: key {key!r} is no question number 1..{count}")


def _languages(tree, faults):
    if tree.has("lang.dat"):
        table = _utf_table(tree, "lang.dat", faults)
        if table is not None and table.get("ID"):
            return table["ID"].split(";")
    return [c for c in DEFAULT_LANGUAGES if tree.has(f"quiz_texts_{c}.dat")] \
        or DEFAULT_LANGUAGES


def _invisible(text):
    """The first control, format or unpaired surrogate character of a text, or None."""
    for c in text:
        if unicodedata.category(c) in ("Cc", "Cf", "Cs", "Co"):
            return c
    return None


def check_texts(tree, faults, count, levels):
    for code in _languages(tree, faults):
        # The game loads res_<code>.dat; the quiz texts reach it by an include.
        top = f"res_{code}.dat" if tree.has(f"res_{code}.dat") else f"quiz_texts_{code}.dat"
        table = _utf_table(tree, top, faults)
        if table is None:
            continue
        where = f"{top} (with its includes)" if top.startswith("res_") else top
        missing = [str(q) for q in range(1, (count or 0) + 1) if not table.get(str(q))]
        if missing:
            shown = ", ".join(missing[:5]) + (" ..." if len(missing) > 5 else "")
            faults.append(f"{where}: no text for question {shown}")
        for q in range(1, (count or 0) + 1):
            bad = _invisible(table.get(str(q), ""))
            if bad:
                faults.append(f"{where}: question {q} holds the control or format "
                              f"character U+{ord(bad):04X}, which no font draws")
        wanted = []
        for n, _, _, m, category in levels:
            wanted += [category, category + "_THEME", f"MAP_{m}"]
            if top.startswith("res_"):
                # The level map's hint looks the level's category and map up in the texts.
                wanted += [f"B{n}_CAT", f"B{n}_MAP"]
        for key in dict.fromkeys(wanted):
            value = table.get(key)
            if not value:
                faults.append(f"{where}: no text for {key}")
            elif "<" in value or "%" in value:
                faults.append(f"{where}: {key} holds mark-up characters ('<' or '%')")
            elif _invisible(value):
                faults.append(f"{where}: {key} holds the control or format character "
                              f"U+{ord(_invisible(value)):04X}")


def check(data_dir):
    tree = gamefiles.Tree(data_dir)
    faults = []
    resolutions = tree.resolutions()
    if not resolutions:
        faults.append("240x320.dat: no resolution file and no resolution folder")
    questions = read_points(tree, faults)
    count = len(questions) if questions is not None else None
    check_tours(tree, faults)
    levels = check_levels(tree, faults, questions)
    check_flag_numbers(tree, faults, levels, resolutions)
    check_maps(tree, faults, levels, resolutions)
    check_byte_tables(tree, faults, resolutions)
    check_diagram(tree, faults)
    check_answers(tree, faults, count)
    check_texts(tree, faults, count, levels)
    return faults
