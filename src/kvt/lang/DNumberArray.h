#pragma once
// A fixed-length, zero-filled array of numbers, every access bounds-tested.
// The length is kept as given, also when it is 0 or negative (no storage then).

#include <cstdint>
#include <memory>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DObject.h"

namespace kvt::lang {

template <class T>
class DNumberArray : public DObject {
public:
    explicit DNumberArray(int32_t length) : length_(length) {
        if (length > 0) elements_ = std::make_unique<T[]>(static_cast<size_t>(length));
    }

    int32_t length() const { return length_; }
    T& at(int32_t index) {
        if (index < 0 || index >= length_)
            throwException(ExceptionCode::ArrayIndexOutOfBoundsException);
        return elements_[index];
    }
    const T& at(int32_t index) const {
        if (index < 0 || index >= length_)
            throwException(ExceptionCode::ArrayIndexOutOfBoundsException);
        return elements_[index];
    }
    // Raw storage for bulk copies; null when the length is below 1.
    T* data() { return elements_.get(); }
    const T* data() const { return elements_.get(); }

private:
    std::unique_ptr<T[]> elements_;
    int32_t length_;
};

}  // namespace kvt::lang
