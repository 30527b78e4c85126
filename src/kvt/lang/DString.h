#pragma once
// An immutable sequence of UTF-16 units with a cached hash. The text may hold
// 0 units when built from another string or a buffer; operations that start
// from a 0-terminated C string stop at its first 0.

#include <cstdint>
#include <string>
#include <string_view>

#include "kvt/lang/DObject.h"
#include "kvt/lang/DString.ptr.h"
#include "kvt/lang/DbyteArray.ptr.h"

namespace kvt::lang {

class DString : public DObject {
public:
    // Copies the units up to the first 0; null gives the empty text.
    explicit DString(const char16_t* text);
    // Copies exactly these units, 0 units included.
    explicit DString(std::u16string_view units);
    static DStringPtr DStringCopy(DStringPtr other);
    // Platform text (UTF-8) as UTF-16; malformed bytes become U+FFFD.
    static DStringPtr fromUtf8(std::string_view utf8);

    DStringPtr toString() override;
    int32_t hashCode() override;
    bool equals(DObject* other) override;

    static DStringPtr concat(DStringPtr a, DStringPtr b);
    static DStringPtr concatLiteral(DStringPtr string, const char16_t* literal);
    static DStringPtr literalConcat(const char16_t* literal, DStringPtr string);
    static DStringPtr concatLiterals(const char16_t* left, const char16_t* right);
    static DStringPtr concatInt(DStringPtr string, int32_t n);

    int32_t length() const { return static_cast<int32_t>(text_.size()); }
    // StringIndexOutOfBoundsException outside 0 .. length-1.
    char16_t charAt(int32_t index) const;
    int32_t indexOf(char16_t unit) const;
    int32_t indexOfFrom(char16_t unit, int32_t from) const;
    int32_t lastIndexOf(char16_t unit) const;
    int32_t indexOfString(DStringPtr other) const;
    int32_t indexOfStringFrom(DStringPtr other, int32_t from) const;
    // -1, 0 or 1, unit by unit as unsigned values up to the terminator.
    int32_t compareTo(DStringPtr other) const;
    bool equalsString(DStringPtr other) const;
    bool equalsLiteral(const char16_t* literal) const;
    bool startsWith(DStringPtr other) const;
    bool endsWith(DStringPtr other) const;

    DStringPtr substring(int32_t begin, int32_t end);
    DStringPtr substringFrom(int32_t begin);
    // Returns this same string when there is nothing to drop.
    DStringPtr trim();
    DStringPtr toLowerCase() const;
    DStringPtr toUpperCase() const;
    DStringPtr replace(char16_t oldUnit, char16_t newUnit);
    // Returns this same string when nothing is replaced or the target is empty.
    DStringPtr replaceString(DStringPtr target, DStringPtr replacement);
    // The text in the platform's code page (UTF-8 here), without terminator.
    DbyteArrayPtr getBytes() const;
    // The same, one byte longer, the last byte 0.
    DbyteArrayPtr getBytesTerminated() const;

    // All units, 0 units included.
    std::u16string_view units() const { return text_; }
    // The units up to the first 0 unit.
    std::u16string_view cText() const;
    // The text in the platform's code page (UTF-8).
    std::string toUtf8() const;

private:
    std::u16string text_;
    int32_t hash_ = 0;
};

// The units of a 0-terminated literal; "null" for a null pointer.
std::u16string_view literalOrNull(const char16_t* literal);

}  // namespace kvt::lang
