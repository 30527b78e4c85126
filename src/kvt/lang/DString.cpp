/*
 * Implements the runtime's UTF-16 string and the operators of its counted reference. No method
 * here changes text_ after construction, so several hand back the same object when there is
 * nothing to do, and the hash can be cached. A text may hold 0 units: searches for strings, case
 * mapping and replace stop at the first one, while equals, charAt and substring work on the full
 * length. The joining forms of DStringPtr forward to the DString statics, which read a null string
 * or literal as "null".
 */
#include "kvt/lang/DString.h"

#include <cstring>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DInteger.h"
#include "kvt/lang/DStringBuffer.h"
#include "kvt/lang/DTextCodec.h"
#include "kvt/lang/DbyteArray.h"

namespace kvt::lang {

namespace {

constexpr std::u16string_view kNull = u"null";

// The view borrows the string's storage, so the reference must stay alive while it is used. ptr()
// is taken because it does not throw on null.
std::u16string_view unitsOrNull(const DStringPtr& string) {
    return string.isNull() ? kNull : string.ptr()->units();
}

std::u16string_view untilZero(std::u16string_view units) {
    size_t zero = units.find(u'\0');
    return zero == std::u16string_view::npos ? units : units.substr(0, zero);
}

DStringPtr joined(std::u16string_view left, std::u16string_view right) {
    std::u16string text;
    text.reserve(left.size() + right.size());
    text.append(left).append(right);
    return dnew<DString>(std::u16string_view(text));
}

DbyteArrayPtr bytesOf(std::u16string_view units, bool terminated) {
    std::string bytes = textcodec::utf16ToUtf8(units);
    // The length counts UTF-8 bytes, not units. The copy below leaves the extra element untouched,
    // so the terminator depends on a new array starting out as zeros.
    DbyteArrayPtr array =
        dnew<DbyteArray>(static_cast<int32_t>(bytes.size() + (terminated ? 1 : 0)));
    // An empty text may come with no storage at all, so the copy is skipped.
    if (!bytes.empty()) std::memcpy(array->data(), bytes.data(), bytes.size());
    return array;
}

}  // namespace

std::u16string_view literalOrNull(const char16_t* literal) {
    // A view cannot be built from a null pointer, as its constructor scans for the terminator.
    return literal == nullptr ? kNull : std::u16string_view(literal);
}

// A null pointer gives an empty text here, not the "null" that the joining calls use.
DString::DString(const char16_t* text) : text_(text == nullptr ? u"" : text) {}

DString::DString(std::u16string_view units) : text_(units) {}

DStringPtr DString::DStringCopy(DStringPtr other) { return dnew<DString>(other->units()); }

DStringPtr DString::fromUtf8(std::string_view utf8) {
    return dnew<DString>(std::u16string_view(textcodec::utf8ToUtf16(utf8)));
}

// The result counts this object, so the object must already be held by a reference: from a count
// of 0, dropping the result would delete it.
DStringPtr DString::toString() { return DStringPtr(this); }

int32_t DString::hashCode() {
    // 0 stands for "not computed yet"; a text that truly hashes to 0, such as the empty one, is
    // just computed again. "ab" gives 31 * 97 + 98 = 3105.
    if (hash_ == 0) {
        uint32_t h = 0;
        for (char16_t unit : text_) h = 31u * h + unit;
        hash_ = static_cast<int32_t>(h);
    }
    return hash_;
}

bool DString::equals(DObject* other) {
    if (other == nullptr) return false;
    // Compares with the other object's text, whatever its class: the string "5" equals a DInteger
    // of 5, although DInteger::equals says no the other way round.
    DStringPtr otherText = other->toString();
    return !otherText.isNull() && otherText->text_ == text_;
}

DStringPtr DString::concat(DStringPtr a, DStringPtr b) {
    return joined(unitsOrNull(a), unitsOrNull(b));
}

DStringPtr DString::concatLiteral(DStringPtr string, const char16_t* literal) {
    return joined(unitsOrNull(string), literalOrNull(literal));
}

DStringPtr DString::literalConcat(const char16_t* literal, DStringPtr string) {
    return joined(literalOrNull(literal), unitsOrNull(string));
}

DStringPtr DString::concatLiterals(const char16_t* left, const char16_t* right) {
    return joined(literalOrNull(left), literalOrNull(right));
}

DStringPtr DString::concatInt(DStringPtr string, int32_t n) {
    // Held in a local because units() only views its text.
    DStringPtr number = DInteger::toString(n);
    return joined(unitsOrNull(string), number->units());
}

char16_t DString::charAt(int32_t index) const {
    if (index < 0 || index >= length())
        throwException(ExceptionCode::StringIndexOutOfBoundsException);
    return text_[static_cast<size_t>(index)];
}

int32_t DString::indexOf(char16_t unit) const { return indexOfFrom(unit, 0); }

int32_t DString::indexOfFrom(char16_t unit, int32_t from) const {
    if (from < 0) from = 0;
    if (from >= length()) return -1;
    size_t found = text_.find(unit, static_cast<size_t>(from));
    return found == std::u16string::npos ? -1 : static_cast<int32_t>(found);
}

int32_t DString::lastIndexOf(char16_t unit) const {
    size_t found = text_.rfind(unit);
    return found == std::u16string::npos ? -1 : static_cast<int32_t>(found);
}

int32_t DString::indexOfString(DStringPtr other) const {
    return indexOfStringFrom(std::move(other), 0);
}

int32_t DString::indexOfStringFrom(DStringPtr other, int32_t from) const {
    if (from < 0) from = 0;
    // from may equal the length, unlike in indexOfFrom, so that an empty needle is found at the
    // very end: in "abc" from 3 the answer is 3.
    if (from > length()) return -1;
    // Both sides are read as 0-terminated texts.
    std::u16string_view haystack = untilZero(text_);
    std::u16string_view needle = untilZero(other->units());
    if (needle.empty()) return from;
    // from can be within text_ and still lie past its first 0 unit, where the shortened haystack
    // has nothing left.
    if (static_cast<size_t>(from) > haystack.size()) return -1;
    size_t found = haystack.find(needle, static_cast<size_t>(from));
    return found == std::u16string_view::npos ? -1 : static_cast<int32_t>(found);
}

int32_t DString::compareTo(DStringPtr other) const {
    std::u16string_view mine = text_;
    std::u16string_view theirs = other->units();
    // Up to and including the terminator: the end of either text reads as a 0 unit.
    for (size_t i = 0;; ++i) {
        char16_t a = i < mine.size() ? mine[i] : 0;
        char16_t b = i < theirs.size() ? theirs[i] : 0;
        if (a != b) return a < b ? -1 : 1;
        // Reached only with equal units, so when one text ends the other has ended or holds a 0
        // there. "ab" and "ab" followed by 0 and "c" therefore compare as 0, while "ab" against
        // "abc" gives -1.
        if (i >= mine.size() || i >= theirs.size()) return 0;
    }
}

bool DString::equalsString(DStringPtr other) const {
    // Follows compareTo, so a text that goes on after a 0 unit can be equal here and unequal in
    // equals. Null is tested first because compareTo would throw on it.
    return !other.isNull() && compareTo(std::move(other)) == 0;
}

bool DString::equalsLiteral(const char16_t* literal) const {
    if (literal == nullptr) return false;
    // A text of "ab", 0, "c" equals the literal "ab"; "abc" does not.
    std::u16string_view theirs(literal);
    // Unit for unit up to and including the literal's terminator.
    return text_.size() >= theirs.size() &&
           std::u16string_view(text_).substr(0, theirs.size()) == theirs &&
           (text_.size() == theirs.size() || text_[theirs.size()] == 0);
}

bool DString::startsWith(DStringPtr other) const {
    std::u16string_view prefix = other->units();
    return prefix.size() <= text_.size() &&
           std::u16string_view(text_).substr(0, prefix.size()) == prefix;
}

bool DString::endsWith(DStringPtr other) const {
    std::u16string_view suffix = other->units();
    // The size test must come first: with a longer suffix the subtraction would wrap and substr
    // would throw. An empty suffix ends every text.
    return suffix.size() <= text_.size() &&
           std::u16string_view(text_).substr(text_.size() - suffix.size()) == suffix;
}

DStringPtr DString::substring(int32_t begin, int32_t end) {
    // Together the three tests also keep begin within the length. begin equal to end is valid and
    // gives an empty string.
    if (begin < 0 || end > length() || begin > end) {
        throwException(ExceptionCode::StringIndexOutOfBoundsException);
    }
    return dnew<DString>(std::u16string_view(text_).substr(static_cast<size_t>(begin),
                                                           static_cast<size_t>(end - begin)));
}

DStringPtr DString::substringFrom(int32_t begin) { return substring(begin, length()); }

DStringPtr DString::trim() {
    if (text_.empty()) return DStringPtr(this);
    const int32_t n = length();
    int32_t start = 0;
    while (start < n && text_[static_cast<size_t>(start)] <= 32) ++start;
    // end is the last unit kept, not one past it. For " ab " start stops at 1 and end at 2, so
    // substring(1, 3) is returned. Units up to 32 take in the control characters as well as the
    // space.
    int32_t end = n - 1;
    while (end >= start && text_[static_cast<size_t>(end)] <= 32) --end;
    if (start == 0 && end == n - 1) return DStringPtr(this);
    // A text of blanks only leaves start at n and end at n - 1.
    if (end < start) return dnew<DString>(u"");
    return substring(start, end + 1);
}

DStringPtr DString::toLowerCase() const {
    // The copy ends at the first 0 unit, so the result may be shorter than this text. Each unit
    // maps to one unit, so the mapping itself never changes the length.
    std::u16string text(cText());
    for (char16_t& unit : text) unit = textcodec::toLower(unit);
    return dnew<DString>(std::u16string_view(text));
}

DStringPtr DString::toUpperCase() const {
    std::u16string text(cText());
    for (char16_t& unit : text) unit = textcodec::toUpper(unit);
    return dnew<DString>(std::u16string_view(text));
}

DStringPtr DString::replace(char16_t oldUnit, char16_t newUnit) {
    if (text_.empty()) return DStringPtr(this);
    // From here a new string is made even when oldUnit does not occur, and it too ends at the
    // first 0 unit.
    std::u16string text(cText());
    for (char16_t& unit : text) {
        if (unit == oldUnit) unit = newUnit;
    }
    return dnew<DString>(std::u16string_view(text));
}

DStringPtr DString::replaceString(DStringPtr target, DStringPtr replacement) {
    // An empty target would match at every position for ever: nothing to replace.
    if (text_.empty() || target->length() == 0) return DStringPtr(this);
    int32_t match = indexOfStringFrom(target, 0);
    if (match < 0) return DStringPtr(this);
    DStringBufferPtr buffer = dnew<DStringBuffer>();
    int32_t pos = 0;
    // Each turn copies the text between matches, then the replacement, and searches on behind the
    // match. Replacing "-" by "+" in "a-b-c" matches at 1 and 3, with pos going to 2 and 4, and
    // the tail "c" is added after the loop. The replacement is not searched, so putting "aa" for
    // "a" still ends.
    while (match >= 0) {
        buffer->appendUnits(std::u16string_view(text_).substr(static_cast<size_t>(pos),
                                                              static_cast<size_t>(match - pos)));
        buffer->append(replacement);
        pos = match + target->length();
        // The match reached the end of the text, so there is neither more to search nor a tail to
        // add.
        if (pos >= length()) break;
        match = indexOfStringFrom(target, pos);
    }
    if (pos < length())
        buffer->appendUnits(std::u16string_view(text_).substr(static_cast<size_t>(pos)));
    return buffer->toString();
}

DbyteArrayPtr DString::getBytes() const { return bytesOf(text_, false); }

DbyteArrayPtr DString::getBytesTerminated() const { return bytesOf(text_, true); }

std::u16string_view DString::cText() const { return untilZero(text_); }

std::string DString::toUtf8() const { return textcodec::utf16ToUtf8(text_); }

// The counted reference's own forms.

DStringPtr::DStringPtr(const char16_t* literal)
    : DPtr<DString>(literal == nullptr ? nullptr : new DString(literal)) {}

DStringPtr& DStringPtr::assignLiteral(const char16_t* literal) {
    // A null literal makes the reference null, whereas plusLiteral appends the word "null" for it.
    assignRaw(literal == nullptr ? nullptr : new DString(literal));
    return *this;
}

bool DStringPtr::equalsLiteral(const char16_t* literal) const {
    // A null reference equals no literal, not even a null one.
    return !isNull() && ptr()->equalsLiteral(literal);
}

// Works on a null reference too: null plus "a" is "nulla".
DStringPtr DStringPtr::plus(DStringPtr right) const {
    return DString::concat(*this, std::move(right));
}

DStringPtr DStringPtr::plusLiteral(const char16_t* literal) const {
    return DString::concatLiteral(*this, literal);
}

DStringPtr DStringPtr::plusInt(int32_t n) const { return DString::concatInt(*this, n); }

// The joined string is complete before the old one is released, so appending a string to itself
// works. Other references to the old object keep the old text.
void DStringPtr::plusAssign(DStringPtr right) { *this = DString::concat(*this, std::move(right)); }

DStringPtr literalPlusString(const char16_t* literal, DStringPtr string) {
    return DString::literalConcat(literal, std::move(string));
}

}  // namespace kvt::lang
