/*
 * Stores counted references in one block of fixed length and copies ranges between or within such
 * arrays. Access from outside goes through at(), whose test also covers lengths below 1: no index
 * passes, so the null storage is not touched.
 */
#include "kvt/lang/DObjectArray.h"

#include <algorithm>
#include <cstring>

#include "kvt/lang/DExceptionBase.h"

namespace kvt::lang {

DObjectArray::DObjectArray(int32_t length) : length_(length) {
    if (length > 0) elements_ = std::make_unique<DObjectPtr[]>(static_cast<size_t>(length));
}

DObjectArray::~DObjectArray() {
    // Deleting the block alone would destroy the elements last to first; this loop fixes the order
    // as first to last.
    for (int32_t i = 0; i < length_; ++i) elements_[i].release();
}

DObjectPtr& DObjectArray::at(int32_t index) {
    if (index < 0 || index >= length_)
        throwException(ExceptionCode::ArrayIndexOutOfBoundsException);
    return elements_[index];
}

const DObjectPtr& DObjectArray::at(int32_t index) const {
    if (index < 0 || index >= length_)
        throwException(ExceptionCode::ArrayIndexOutOfBoundsException);
    return elements_[index];
}

const char* DObjectArray::typedClassName() const {
    static char name[128];
    if (length_ < 1) return "DObjectArray";
    // A null element 0 throws NullPointerException here.
    const char* elementName = elements_[0].get()->getClassName();
    // sizeof "Array" is 6 with its terminator, so at most 122 characters of the element name are
    // kept and the second copy always fits and ends the text.
    size_t used = std::min(std::strlen(elementName), sizeof name - sizeof "Array");
    std::memcpy(name, elementName, used);
    std::memcpy(name + used, "Array", sizeof "Array");
    return name;
}

void arraycopy(DObjectArrayPtr source, int32_t sourcePos, DObjectArrayPtr target, int32_t targetPos,
               int32_t count) {
    if (source.isNull() || target.isNull()) throwException(ExceptionCode::NullPointerException);
    // A position equal to the length passes, so copying nothing at the very end is allowed.
    if (sourcePos < 0 || targetPos < 0 || count < 0 || sourcePos > source->length() ||
        targetPos > target->length()) {
        throwException(ExceptionCode::IndexOutOfBoundsException);
    }
    // Subtracting avoids the overflow that targetPos + count could have. With a target of length
    // 5, targetPos 3 and count 4, n is 2.
    const int32_t n = std::min(count, target->length() - targetPos);
    if (!equals(DObjectPtr(source), DObjectPtr(target))) {
        for (int32_t i = 0; i < n; ++i) {
            if (sourcePos + i >= source->length()) break;
            target->at(targetPos + i).assign(source->at(sourcePos + i));
        }
        return;
    }
    // Within one array: through a temporary, so overlap copies right both ways.
    DObjectArrayPtr temporary = dnew<DObjectArray>(n);
    for (int32_t i = 0; i < n; ++i) temporary->at(i).assign(source->at(sourcePos + i));
    for (int32_t i = 0; i < n; ++i) target->at(targetPos + i).assign(temporary->at(i));
}

}  // namespace kvt::lang
