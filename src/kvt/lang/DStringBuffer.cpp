/*
 * Builds text in one owned block that the appends extend at length_. Appends and setLength first
 * call ensureRoom with one unit more than the text, so a 0 stays behind it; blocks start
 * zero-filled and setLength clears what it cuts, which keeps that tail 0. toString copies the
 * units into a new DString, so later appends leave earlier results alone.
 */
#include "kvt/lang/DStringBuffer.h"

#include <algorithm>
#include <cstring>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"

namespace kvt::lang {

DStringBuffer::DStringBuffer() : DStringBuffer(16) {}

DStringBuffer::DStringBuffer(int32_t capacity)
    : capacity_(capacity), text_(std::make_unique<char16_t[]>(static_cast<size_t>(capacity))) {}

DStringBufferPtr DStringBuffer::DStringBufferFrom(DStringPtr string) {
    std::u16string_view units = string->units();
    // The capacity is exact, so appending one unit to a 3-unit copy needs 5, exceeds 4 and grows
    // to 8.
    DStringBufferPtr buffer(new DStringBuffer(static_cast<int32_t>(units.size()) + 1));
    std::copy(units.begin(), units.end(), buffer->text_.get());
    buffer->length_ = static_cast<int32_t>(units.size());
    return buffer;
}

DStringPtr DStringBuffer::toString() { return dnew<DString>(units()); }

void DStringBuffer::ensureRoom(int64_t need) {
    if (need <= capacity_) return;
    // need is 64-bit, so a sum past INT32_MAX is caught here before narrowing, with the buffer
    // still unchanged.
    if (need > INT32_MAX) throwException(ExceptionCode::StringIndexOutOfBoundsException);
    // At capacity 16, the 16th unit needs 17 and gives 32, while a need of 40 gives 40.
    int64_t grown = std::max<int64_t>(need, 2 * static_cast<int64_t>(capacity_));
    int32_t newCapacity = static_cast<int32_t>(std::min<int64_t>(grown, INT32_MAX));
    auto text = std::make_unique<char16_t[]>(static_cast<size_t>(newCapacity));
    std::copy(text_.get(), text_.get() + length_, text.get());
    text_ = std::move(text);
    capacity_ = newCapacity;
}

DStringBufferPtr DStringBuffer::append(DStringPtr string) {
    appendUnits(string.isNull() ? std::u16string_view(u"null") : string->units());
    return DStringBufferPtr(this);
}

DStringBuffer& DStringBuffer::appendLiteral(const char16_t* literal) {
    return appendUnits(literalOrNull(literal));
}

DStringBuffer& DStringBuffer::appendChar(char16_t unit) {
    ensureRoom(static_cast<int64_t>(length_) + 2);
    text_[static_cast<size_t>(length_++)] = unit;
    return *this;
}

DStringBuffer& DStringBuffer::appendUnits(std::u16string_view units) {
    // Growth frees the old block before the copy, so units must not view this buffer's own text.
    ensureRoom(static_cast<int64_t>(length_) + static_cast<int64_t>(units.size()) + 1);
    std::copy(units.begin(), units.end(), text_.get() + length_);
    length_ += static_cast<int32_t>(units.size());
    return *this;
}

void DStringBuffer::setLength(int32_t n) {
    if (n < 0) throwException(ExceptionCode::StringIndexOutOfBoundsException);
    ensureRoom(static_cast<int64_t>(n) + 1);
    if (n < length_) std::fill(text_.get() + n, text_.get() + length_, u'\0');
    length_ = n;
}

char16_t DStringBuffer::charAt(int32_t index) const {
    if (index < 0 || index >= length_)
        throwException(ExceptionCode::StringIndexOutOfBoundsException);
    return text_[static_cast<size_t>(index)];
}

}  // namespace kvt::lang
