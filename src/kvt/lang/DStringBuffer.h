#pragma once
// A growable UTF-16 text. Every unit from length to the end of the buffer is
// 0, so the text is always 0-terminated. Growth: when an operation needs room
// for `need` units and the capacity is smaller, the buffer becomes the larger
// of need and twice the capacity.

#include <cstdint>
#include <memory>
#include <string_view>

#include "kvt/lang/DObject.h"
#include "kvt/lang/DString.ptr.h"
#include "kvt/lang/DStringBuffer.ptr.h"

namespace kvt::lang {

class DStringBuffer : public DObject {
public:
    // Empty, capacity 16.
    DStringBuffer();
    // The string's units, capacity length + 1.
    static DStringBufferPtr DStringBufferFrom(DStringPtr string);

    DStringPtr toString() override;

    // A null string appends "null".
    DStringBufferPtr append(DStringPtr string);
    DStringBuffer& appendLiteral(const char16_t* literal);
    DStringBuffer& appendChar(char16_t unit);
    // Appends exactly these units (0 units included).
    DStringBuffer& appendUnits(std::u16string_view units);
    // StringIndexOutOfBoundsException for n < 0; a shorter length zeros the cut units.
    void setLength(int32_t n);
    char16_t charAt(int32_t index) const;

    int32_t length() const { return length_; }
    int32_t capacity() const { return capacity_; }
    std::u16string_view units() const { return {text_.get(), static_cast<size_t>(length_)}; }

private:
    explicit DStringBuffer(int32_t capacity);
    void ensureRoom(int64_t need);

    int32_t length_ = 0;
    int32_t capacity_;
    std::unique_ptr<char16_t[]> text_;
};

}  // namespace kvt::lang
