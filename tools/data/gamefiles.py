"""The data tree as the game sees it, for the checkers: entries, search paths, text tables.

These readers are written from the game's formats, independently of the generators, so
that a generator's mistake is not read back as right.
"""

import os
import re

RESOLUTION_FILE = re.compile(r"^(\d+)x(\d+)\.dat$")
RESOLUTION_FOLDER = re.compile(r"^(\d+)x(\d+)$")
INTEGER = re.compile(r"^-?[0-9]+$")


class TableError(Exception):
    pass


class Tree:
    """The entries of the archive-to-be: every file below data_dir, by its relative name."""

    def __init__(self, data_dir):
        self.root = data_dir
        names = []
        for folder, dirs, files in os.walk(data_dir):
            dirs.sort()
            for f in sorted(files):
                rel = os.path.relpath(os.path.join(folder, f), data_dir)
                names.append(rel.replace(os.sep, "/"))
        self.names = names
        self.name_set = set(names)

    def has(self, name):
        return name in self.name_set

    def read(self, name):
        with open(os.path.join(self.root, name), "rb") as f:
            return f.read()

    def path(self, name):
        return os.path.join(self.root, name)

    def resolutions(self):
        """{"WxH": [prefix, ...]}: the search paths of every resolution file (byte mode,
        key PATH); without resolution files, the folders named WxH, one prefix each."""
        out = {}
        for name in self.names:
            m = RESOLUTION_FILE.match(name)
            if not m:
                continue
            table = byte_table(self.read(name))
            prefixes = [p if p.endswith("/") else p + "/"
                        for p in table.get("PATH", "PATH").split(";")]
            out[name[:-4]] = prefixes
        if not out:
            for name in self.names:
                folder = name.split("/")[0]
                if "/" in name and RESOLUTION_FOLDER.match(folder):
                    out.setdefault(folder, [folder + "/"])
        return out

    def find(self, name, prefixes):
        """The entry that the game's resource lookup opens for name, or None."""
        name = name[1:] if name.startswith("/") else name
        for candidate in [name] + [p + name for p in prefixes]:
            if candidate in self.name_set:
                return candidate
        return None

    def find_image(self, base, prefixes):
        """The entry that the game's image lookup takes for a base name, or None."""
        base = base[1:] if base.startswith("/") else base
        for candidate in [base] + [p + base for p in prefixes]:
            for ext in (".png", ".jpg"):
                if candidate + ext in self.name_set:
                    return candidate + ext
        return None


# ---------------------------------------------------------------------------------------
# Text tables

def utf_lines(data):
    """The lines of a UTF-mode table: text records of modified UTF-8."""
    lines = []
    i = 0
    while i < len(data):
        if i + 2 > len(data):
            raise TableError(f"a text record is cut short at byte {i}")
        n = data[i] << 8 | data[i + 1]
        body = data[i + 2:i + 2 + n]
        if len(body) < n:
            raise TableError(f"the text record at byte {i} needs {n} bytes, {len(body)} left")
        lines.append(_modified_utf8(body, i))
        i += 2 + n
    return lines


def _modified_utf8(body, where):
    units = []
    i = 0
    while i < len(body):
        c = body[i]
        if c < 0x80:
            if c == 0:
                raise TableError(f"a zero byte in the text record at byte {where}")
            units.append(c)
            i += 1
        elif c >> 5 == 0b110 and i + 1 < len(body) and body[i + 1] >> 6 == 0b10:
            units.append((c & 0x1F) << 6 | body[i + 1] & 0x3F)
            i += 2
        elif c >> 4 == 0b1110 and i + 2 < len(body) and body[i + 1] >> 6 == 0b10 \
                and body[i + 2] >> 6 == 0b10:
            units.append((c & 0x0F) << 12 | (body[i + 1] & 0x3F) << 6 | body[i + 2] & 0x3F)
            i += 3
        else:
            raise TableError(f"bad modified UTF-8 in the text record at byte {where}")
    raw = b"".join(u.to_bytes(2, "big") for u in units)
    return raw.decode("utf-16-be", errors="surrogatepass")


def byte_lines(data):
    """The lines of a byte-mode table as the game reads them: each ends at a CR, the byte
    after the CR is dropped, and a last line without CR and one byte more is lost."""
    lines = []
    i = 0
    while True:
        end = data.find(b"\r", i)
        if end < 0 or end + 1 >= len(data):
            return lines
        lines.append(data[i:end].decode("latin-1"))
        i = end + 2


def crlf_faults(data):
    """Where a byte-mode table breaks the CR LF rule, as texts (empty when it keeps it)."""
    faults = []
    line = 1
    for i, b in enumerate(data):
        if b == 0x0D and (i + 1 >= len(data) or data[i + 1] != 0x0A):
            faults.append(f"line {line} ends with CR but no LF")
        elif b == 0x0A and (i == 0 or data[i - 1] != 0x0D):
            faults.append(f"line {line} ends with LF but no CR")
        if b == 0x0A:
            line += 1
    if data and not data.endswith(b"\r\n"):
        faults.append("the last line has no CR LF (the game does not read it)")
    return faults


def _pairs(lines):
    for line in lines:
        if line.startswith("//"):
            continue
        if line.upper().startswith("#INCLUDE"):
            yield "include", line[9:].lower().strip(), None
            continue
        if "=" in line:
            key, value = line.split("=", 1)
            yield "pair", key, value


def byte_table(data):
    return {key: value for kind, key, value in _pairs(byte_lines(data)) if kind == "pair"}


def load_table(tree, name, utf, prefixes, depth=0, table=None, base=None, sources=None):
    """A text table as StringManager::load builds it, includes resolved the same way.

    Returns (table, sources), sources mapping each key to the entry that set it. Raises
    TableError (naming the entry) when an entry cannot be found or read."""
    table = {} if table is None else table
    sources = {} if sources is None else sources
    entry = tree.find(name, prefixes)
    if entry is None:
        raise TableError(f"{name}: not found")
    if base is None:
        stripped = name[1:] if name.startswith("/") else name
        base = stripped[:stripped.rfind("/") + 1]
    data = tree.read(entry)
    try:
        lines = utf_lines(data) if utf else byte_lines(data)
    except TableError as e:
        raise TableError(f"{entry}: {e}") from None
    for kind, key, value in _pairs(lines):
        if kind == "include":
            if depth > 8:
                raise TableError(f"{entry}: includes nest too deep")
            load_table(tree, base + key, utf, prefixes, depth + 1, table, base, sources)
            continue
        if value.upper().startswith("#INCLUDE"):
            value = _value_include(tree, base + value[9:].lower().strip(), utf, prefixes)
        table[key] = value
        sources[key] = entry
    return table, sources


def _value_include(tree, name, utf, prefixes):
    entry = tree.find(name, prefixes)
    if entry is None:
        return ""
    data = tree.read(entry)
    lines = utf_lines(data) if utf else byte_lines(data)
    return "".join(line + "\n" for line in lines)


def integer(table, key):
    """The key's value as a plain decimal integer, or None."""
    value = table.get(key)
    if value is None or not INTEGER.match(value):
        return None
    return int(value)


def max_points(t):
    """The most a level can give: the best of every outcome of its seven questions."""
    best = 0
    for right in range(8):
        for almost in range(8 - right):
            for seg in range(8 - right - almost):
                points = (right * (t["POINTS1"] + t["POINTS2"])
                          + almost * (t["POINTS1"] + t["POINTS2"] // 2) + seg * t["POINTS1"])
                bonus = t["BONUS1"] if seg == 7 else 0
                if right == 7:
                    bonus = t["BONUS3"]
                elif right == 6:
                    bonus = t["BONUS2"]
                best = max(best, points + bonus)
    return best
