"""Writers of the game's data formats: key=value text tables and points.bin.

Text tables come in two modes. A byte-mode table is ASCII lines each ended by CR LF (the
reader drops the byte after every CR and loses a last line without one). A UTF-mode
table is a run of text records: a big-endian 16-bit byte count, then the line in
modified UTF-8.
"""

import struct


class FormatError(Exception):
    pass


def modified_utf8(text):
    out = bytearray()
    for unit in _utf16_units(text):
        if 0x0001 <= unit <= 0x007F:
            out.append(unit)
        elif unit <= 0x07FF:
            out += bytes((0xC0 | (unit >> 6) & 0x1F, 0x80 | unit & 0x3F))
        else:
            out += bytes((0xE0 | unit >> 12, 0x80 | (unit >> 6) & 0x3F, 0x80 | unit & 0x3F))
    return bytes(out)


def _utf16_units(text):
    data = text.encode("utf-16-be")
    return [data[i] << 8 | data[i + 1] for i in range(0, len(data), 2)]


def text_record(line):
    body = modified_utf8(line)
    if len(body) > 0xFFFF:
        raise FormatError(f"line of {len(body)} bytes: {line[:40]!r}...")
    return struct.pack(">H", len(body)) + body


def _check_pair(key, value):
    for part in (key, value):
        if "\r" in part or "\n" in part:
            raise FormatError(f"line break in {key!r}")
    if "=" in key:
        raise FormatError(f"'=' in key {key!r}")
    if key.startswith("//") or key.upper().startswith("#INCLUDE"):
        raise FormatError(f"key {key!r} reads as a comment or an include")
    if value.upper().startswith("#INCLUDE"):
        raise FormatError(f"value of {key!r} reads as an include")


def utf_table(pairs, comment=None):
    """A UTF-mode table of (key, value) pairs, in order, after an optional comment."""
    out = bytearray()
    if comment:
        for line in comment.splitlines():
            out += text_record("// " + line)
    for key, value in pairs:
        _check_pair(key, value)
        out += text_record(f"{key}={value}")
    return bytes(out)


def byte_table(pairs, comment=None):
    """A byte-mode table: ASCII lines, each ended by CR LF."""
    lines = []
    if comment:
        lines += ["// " + line for line in comment.splitlines()]
    for key, value in pairs:
        _check_pair(key, value)
        lines.append(f"{key}={value}")
    text = "".join(line + "\r\n" for line in lines)
    try:
        return text.encode("ascii")
    except UnicodeEncodeError as e:
        raise FormatError(f"byte-mode table holds a non-ASCII character: {e}") from None


def points_bin(width, height, questions):
    """points.bin: width, height, count, then per question its count and (x, y) points."""
    out = bytearray(struct.pack(">hhh", width, height, len(questions)))
    for points in questions:
        if not 0 <= len(points) <= 255:
            raise FormatError(f"{len(points)} answer points")
        out.append(len(points))
        for x, y in points:
            out += struct.pack(">hh", x, y)
    return bytes(out)
