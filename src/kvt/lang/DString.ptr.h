#pragma once
// DStringPtr: the counted reference to a DString, with the literal forms and
// the joins that write "null" for an absent operand.

#include <cstdint>

#include "kvt/lang/DPtr.h"

namespace kvt::lang {

class DString;

class DStringPtr : public DPtr<DString> {
public:
    using DPtr<DString>::DPtr;
    DStringPtr() = default;
    DStringPtr(const DPtr<DString>& other) : DPtr<DString>(other) {}
    DStringPtr(DPtr<DString>&& other) noexcept : DPtr<DString>(std::move(other)) {}
    // A new string of the 0-terminated UTF-16 literal (null stays null).
    DStringPtr(const char16_t* literal);

    DStringPtr& assignLiteral(const char16_t* literal);
    // False for a null reference.
    bool equalsLiteral(const char16_t* literal) const;

    DStringPtr plus(DStringPtr right) const;
    DStringPtr plusLiteral(const char16_t* literal) const;
    DStringPtr plusInt(int32_t n) const;
    void plusAssign(DStringPtr right);
};

DStringPtr literalPlusString(const char16_t* literal, DStringPtr string);

}  // namespace kvt::lang
