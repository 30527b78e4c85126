/*
 * Reads key=value text into a hash table and answers look-ups from it. A load opens the resource
 * and reads it line by line; each line is dropped, stored as a pair, or followed as an include,
 * which runs the same loop one level deeper into the same table. Nested loads share the table, the
 * base name that include paths start from, and one budget of files. The two line formats signal
 * their end differently, byte mode by null and UTF mode by EOFException, so the reading loops
 * accept both.
 */
#include "gamelib/StringManager.h"

#include "gamelib/ResourceLookup.h"
#include "kvt/io/DDataInputStream.h"
#include "kvt/io/DInputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringArray.h"
#include "kvt/lang/DStringBuffer.h"
#include "kvt/lang/DTextCodec.h"
#include "kvt/util/DHashtable.h"

namespace gamelib {

using kvt::io::DDataInputStream;
using kvt::io::DDataInputStreamPtr;
using kvt::lang::DExceptionBase;
using kvt::lang::dnew;
using kvt::lang::DStringPtr;
namespace ExceptionCode = kvt::lang::ExceptionCode;

namespace {

// Kept in upper case because isIncludeDirective upper-cases the text before comparing.
constexpr char16_t kKeyword[] = u"#INCLUDE";
constexpr int32_t kKeywordLength = 8;

kvt::util::DHashtablePtr newTable() { return dnew<kvt::util::DHashtable>(11, 75); }

// Whether the text begins with the keyword in any case: the first units upper-cased as
// DString::toUpperCase would, without making the upper-cased copy of every line.
bool isIncludeDirective(const DStringPtr& text) {
    const std::u16string_view units = text->units();
    if (units.size() < static_cast<size_t>(kKeywordLength)) return false;
    for (size_t i = 0; i < static_cast<size_t>(kKeywordLength); ++i) {
        if (kvt::lang::textcodec::toUpper(units[i]) != kKeyword[i]) return false;
    }
    return true;
}

// One unit for a byte, widened as a signed value: 0xE9 gives U+FFE9.
char16_t unitOfByte(int8_t b) {
    // The int16_t step extends the sign: byte 0xE9 is -23, which is 0xFFE9 in 16 bits. Bytes below
    // 0x80 keep their value.
    return static_cast<char16_t>(static_cast<uint16_t>(static_cast<int16_t>(b)));
}

// Null stands for a missing resource; both callers test for it before reading.
DDataInputStreamPtr openTable(const DStringPtr& name) {
    kvt::io::DInputStreamPtr stream = ResourceLookup::open(name);
    if (stream.isNull()) return nullptr;
    return dnew<DDataInputStream>(stream);
}

}  // namespace

StringManager::StringManager() : table_(newTable()) {}

void StringManager::load(DStringPtr name, bool utf, bool reset) {
    // The budget is renewed here and not in loadInto, so all nested includes of one load draw on
    // the same count.
    includesLeft_ = kMaxIncludedFiles;
    loadInto(std::move(name), utf, reset, 0);
}

void StringManager::loadInto(DStringPtr name, bool utf, bool reset, int depth) {
    DDataInputStreamPtr input = openTable(name);
    if (input.isNull()) return;
    // The reset waits until the resource is open, so a missing one leaves the old table and folder
    // in use. Nested loads pass reset false and so keep the outer base name.
    if (reset) {
        table_ = newTable();
        baseName_ = name;
    }
    try {
        for (;;) {
            DStringPtr line = readLine(input, utf);
            if (line.isNull()) break;
            takeLine(line, utf, depth);
        }
    } catch (DExceptionBase& e) {
        // Closed before the rethrow, so the stream is released on both ways out. Lines taken
        // before a fault stay in the table.
        input->close();
        rethrowUnlessClass(e, ExceptionCode::EOFException);
        return;
    }
    input->close();
}

void StringManager::takeLine(DStringPtr line, bool utf, int depth) {
    if (line->length() >= 2 && line->charAt(0) == u'/' && line->charAt(1) == u'/') return;
    // Tested before the search for "=", so an include whose file name contains "=" is still an
    // include.
    if (isIncludeDirective(line)) {
        DStringPtr file = includedName(line);
        // A bare keyword names nothing; too deep a nesting is a cycle.
        if (file.isNull() || depth >= kMaxIncludeDepth || includesLeft_ <= 0) return;
        // Counted before the file is opened: the nested load must see the reduced budget, and a
        // missing file uses up a place too.
        --includesLeft_;
        try {
            loadInto(file, utf, false, depth + 1);
        } catch (DExceptionBase& e) {
            // A fault in an included file ends that file alone; the including file goes on with
            // its next line.
            rethrowUnlessClass(e, ExceptionCode::Exception);
        }
        return;
    }
    // Nothing is trimmed: "a=b=c" stores "b=c" under "a", and "a = b" stores " b" under "a ".
    int32_t equalsAt = line->indexOf(u'=');
    if (equalsAt < 0) return;
    DStringPtr key = line->substring(0, equalsAt);
    DStringPtr value = line->substringFrom(equalsAt + 1);
    if (isIncludeDirective(value)) {
        DStringPtr file = includedName(value);
        // The file's text becomes the value as it stands; directives and "=" inside it are not
        // interpreted.
        value = file.isNull() ? DStringPtr(u"") : readFile(file, utf);
    }
    table_->put(key, value);
}

// The file named after the keyword and one separator, lower-cased and trimmed,
// in the folder of the table loaded with reset; null for a bare keyword.
DStringPtr StringManager::includedName(DStringPtr directive) const {
    if (directive->length() <= kKeywordLength) return nullptr;
    // The unit right after the keyword is dropped whatever it is. With base name "lang/en.txt",
    // "#INCLUDE Sub.TXT" gives "lang/sub.txt"; with no slash in the base name it gives "sub.txt".
    DStringPtr file = directive->substringFrom(kKeywordLength + 1)->toLowerCase()->trim();
    DStringPtr folder(u"");
    if (!baseName_.isNull()) {
        int32_t slash = baseName_->lastIndexOf(u'/');
        if (slash >= 0) folder = baseName_->substring(0, slash + 1);
    }
    return folder.plus(file);
}

DStringPtr StringManager::get(DStringPtr key) {
    if (key.isNull()) kvt::lang::throwNullPointer();
    kvt::lang::DObject* value = table_->get(key);
    if (value == nullptr) return key;
    // The cast holds because takeLine, the one place that fills the table, puts strings only.
    return DStringPtr(static_cast<kvt::lang::DString*>(value));
}

// Leaves the table and the include folder alone, and takes the name as given, without adding that
// folder.
DStringPtr StringManager::readFile(DStringPtr name, bool utf) {
    DDataInputStreamPtr input = openTable(name);
    if (input.isNull()) return DStringPtr(u"");
    kvt::lang::DStringBufferPtr text = dnew<kvt::lang::DStringBuffer>();
    try {
        for (;;) {
            DStringPtr line = readLine(input, utf);
            if (line.isNull()) break;
            text->append(line);
            text->appendChar(u'\n');
        }
    } catch (DExceptionBase& e) {
        input->close();
        rethrowUnlessClass(e, ExceptionCode::EOFException);
        // The usual end in UTF mode: the lines gathered so far are the result.
        return text->toString();
    }
    input->close();
    return text->toString();
}

// In byte mode a line feed with no CR before it does not end a line; it becomes a unit of that
// line.
DStringPtr StringManager::readLine(DDataInputStreamPtr input, bool utf) {
    if (utf) return input->readUTF();
    kvt::lang::DStringBufferPtr line = dnew<kvt::lang::DStringBuffer>();
    try {
        for (;;) {
            int8_t b = input->readByte();
            if ((b & 0xFF) == 13) {
                (void)input->readByte();
                return line->toString();
            }
            line->appendChar(unitOfByte(b));
        }
    } catch (DExceptionBase& e) {
        rethrowUnlessClass(e, ExceptionCode::Exception);
        return nullptr;
    }
}

// Knows no lines: CR and LF bytes stay in the text. Reading stops as soon as the stream reports
// nothing available.
DStringPtr StringManager::readAll(DDataInputStreamPtr input) {
    kvt::lang::DStringBufferPtr text = dnew<kvt::lang::DStringBuffer>();
    try {
        while (input->available() != 0) text->appendChar(unitOfByte(input->readByte()));
    } catch (DExceptionBase& e) {
        rethrowUnlessClass(e, ExceptionCode::Exception);
        return nullptr;
    }
    if (text->length() == 0) return nullptr;
    return text->toString();
}

kvt::lang::DStringArrayPtr StringManager::split(DStringPtr text, char16_t separator) {
    std::u16string_view units = text->units();
    // Counted first because the array is created with its final size.
    int32_t separators = 0;
    for (char16_t unit : units) separators += unit == separator ? 1 : 0;
    kvt::lang::DStringArrayPtr pieces = dnew<kvt::lang::DStringArray>(separators + 1);
    int32_t piece = 0;
    size_t start = 0;
    // Runs one step past the last unit to close the final piece; the end test comes first so that
    // units[i] is not read there. "a,,b" gives "a", "" and "b", and an empty text gives one empty
    // piece.
    for (size_t i = 0; i <= units.size(); ++i) {
        if (i == units.size() || units[i] == separator) {
            pieces->set(piece++, dnew<kvt::lang::DString>(units.substr(start, i - start)));
            start = i + 1;
        }
    }
    return pieces;
}

}  // namespace gamelib
