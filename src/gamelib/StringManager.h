#pragma once
// Text tables: files of key=value lines, looked up by key.
//
// Byte mode: a line ends at a CR byte, and the one byte after the CR is
// skipped; each byte becomes one unit, 0x80..0xFF widened as signed values
// (0xE9 gives U+FFE9). A last line without CR and one more byte is lost.
// UTF mode: each line is one text record (16-bit length, modified UTF-8).
//
// Lines: "//" in column 0 is a comment; "#INCLUDE name" (any case) loads the
// named file, lower-cased and trimmed, from the folder of the table loaded
// with reset, into this table; other lines split at their first "=" and are
// stored as they stand (the later of two equal keys wins); lines without "="
// are ignored. A value "#INCLUDE name" becomes the whole text of that file,
// every line followed by LF.

#include <cstdint>

#include "gamelib/StringManager.ptr.h"
#include "kvt/io/DDataInputStream.ptr.h"
#include "kvt/lang/DObject.h"
#include "kvt/lang/DString.ptr.h"
#include "kvt/lang/DStringArray.ptr.h"
#include "kvt/util/DHashtable.ptr.h"

namespace gamelib {

class StringManager : public kvt::lang::DObject {
public:
    // Includes nested deeper than this are refused, so a file that includes
    // itself, directly or in a cycle, cannot exhaust the stack.
    static constexpr int kMaxIncludeDepth = 8;
    // One load opens at most this many included files, the nested ones counted: files
    // that include each other several times over would otherwise open a number of files
    // that grows with the power of the depth.
    static constexpr int kMaxIncludedFiles = 64;

    // An empty table: look-ups give their keys until something is loaded.
    StringManager();

    // Reads the resource into the table; with reset (and only when the resource
    // is found) the table starts empty and the resource's folder becomes the
    // folder of includes. A missing resource changes nothing. The end of the
    // input ends the reading quietly; other faults reach the caller.
    void load(kvt::lang::DStringPtr name, bool utf, bool reset);
    // The value for the key, or the key itself. NullPointerException for null.
    kvt::lang::DStringPtr get(kvt::lang::DStringPtr key);
    // The whole resource, every line followed by LF; "" when absent.
    kvt::lang::DStringPtr readFile(kvt::lang::DStringPtr name, bool utf);

    // The next line. Byte mode: null at the end or on any read failure (the
    // partial line is dropped). UTF mode: EOFException at the end.
    static kvt::lang::DStringPtr readLine(kvt::io::DDataInputStreamPtr input, bool utf);
    // Every byte available, each one unit by the byte-mode rule; null when no
    // byte was read or a read failed.
    static kvt::lang::DStringPtr readAll(kvt::io::DDataInputStreamPtr input);
    // The pieces between separators, empty ones included: one more than there
    // are separators.
    static kvt::lang::DStringArrayPtr split(kvt::lang::DStringPtr text, char16_t separator);

private:
    void loadInto(kvt::lang::DStringPtr name, bool utf, bool reset, int depth);
    void takeLine(kvt::lang::DStringPtr line, bool utf, int depth);
    kvt::lang::DStringPtr includedName(kvt::lang::DStringPtr directive) const;

    kvt::util::DHashtablePtr table_;
    kvt::lang::DStringPtr baseName_;
    int includesLeft_ = 0;  // of the load under way
};

}  // namespace gamelib
