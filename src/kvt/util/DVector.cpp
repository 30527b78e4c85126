/*
 * Keeps references in one array whose first size_ slots are the elements. Growth goes through
 * ensureCapacity, which moves the references to larger storage, while removals first move the
 * dropped references into locals, then correct size_, then release them. Searches go through
 * indexOf, and the enumerator holds just an index that it compares with the current size.
 */
#include "kvt/util/DVector.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DObjectArray.h"

namespace kvt::util {

using kvt::lang::DObject;
using kvt::lang::DObjectArrayPtr;
using kvt::lang::DObjectPtr;
using kvt::lang::throwException;
using kvt::lang::ExceptionCode::ArrayIndexOutOfBoundsException;
using kvt::lang::ExceptionCode::NullPointerException;

namespace {
constexpr int32_t kInitialCapacity = 16;
}

DVector::DVector()
    : capacity_(kInitialCapacity),
      elements_(std::make_unique<DObjectPtr[]>(static_cast<size_t>(kInitialCapacity))) {}

DVector::~DVector() {
    for (int32_t i = 0; i < size_; ++i) elements_[i].release();
}

void DVector::ensureCapacity(int32_t need) {
    if (capacity_ >= need) return;
    // In 64 bits so that doubling a huge capacity cannot overflow.
    const int64_t doubled = int64_t{capacity_} * 2;
    // The larger of need and double: from 16 slots, a 17th element gives 32, while setSize(100)
    // gives 100.
    const auto grown =
        static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(need, doubled), INT32_MAX));
    // Allocated before any element moves, so a failure leaves the vector as it was.
    auto storage = std::make_unique<DObjectPtr[]>(static_cast<size_t>(grown));
    for (int32_t i = 0; i < size_; ++i) storage[i] = std::move(elements_[i]);
    elements_ = std::move(storage);
    capacity_ = grown;
}

void DVector::addElement(DObjectPtr object) {
    if (object.isNull()) throwException(NullPointerException);
    // Keeps size_ + 1 below from overflowing.
    if (size_ == INT32_MAX) throwException(ArrayIndexOutOfBoundsException);
    ensureCapacity(size_ + 1);
    elements_[size_] = std::move(object);
    ++size_;
}

DObject* DVector::elementAt(int32_t index) const {
    if (index < 0 || index >= size_) throwException(ArrayIndexOutOfBoundsException);
    return elements_[index].ptr();
}

void DVector::removeElementAt(int32_t index) {
    if (index < 0 || index >= size_) throwException(ArrayIndexOutOfBoundsException);
    DObjectPtr removed = std::move(elements_[index]);
    // Removing index 1 from A, B, C, D moves C and D down, giving A, C, D. An enumerator already
    // past the index then skips one element.
    for (int32_t i = index; i + 1 < size_; ++i) elements_[i] = std::move(elements_[i + 1]);
    --size_;
    removed.release();
}

void DVector::removeAllElements() {
    std::vector<DObjectPtr> removed;
    // Reserving first means push_back cannot fail with part of the elements moved out.
    removed.reserve(static_cast<size_t>(size_));
    for (int32_t i = 0; i < size_; ++i) removed.push_back(std::move(elements_[i]));
    size_ = 0;
    for (DObjectPtr& element : removed) element.release();
}

int32_t DVector::indexOf(DObjectPtr object) const {
    for (int32_t i = 0; i < size_; ++i) {
        // Null slots only come from growing with setSize; they match nothing.
        DObject* element = elements_[i].ptr();
        // The element's equals receives the argument as it is, even null.
        if (element != nullptr && element->equals(object.ptr())) return i;
    }
    return -1;
}

bool DVector::contains(DObjectPtr object) const { return indexOf(std::move(object)) >= 0; }

bool DVector::removeElement(DObjectPtr object) {
    const int32_t index = indexOf(std::move(object));
    if (index < 0) return false;
    // The index is still in range, as nothing has changed since the search.
    removeElementAt(index);
    return true;
}

void DVector::copyInto(DObjectArrayPtr array) const {
    const int32_t n = std::min(size_, array->length());
    // A copy, not a move: the vector keeps its own reference.
    for (int32_t i = 0; i < n; ++i) array->at(i) = elements_[i];
}

void DVector::setSize(int32_t n) {
    if (n < 0) throwException(ArrayIndexOutOfBoundsException);
    std::vector<DObjectPtr> removed;
    if (n < size_) {
        removed.reserve(static_cast<size_t>(size_ - n));
        for (int32_t i = n; i < size_; ++i) removed.push_back(std::move(elements_[i]));
    } else {
        // An equal n also lands here and changes nothing. Slots from size_ up must be empty,
        // because growing exposes them as they are.
        ensureCapacity(n);
    }
    // Set before the releases, so a destructor that reads the vector sees the new size.
    size_ = n;
    for (DObjectPtr& element : removed) element.release();
}

DEnumerationPtr DVector::elements() { return kvt::lang::dnew<DEnumerator>(DVectorPtr(this)); }

bool DVector::DEnumerator::hasMoreElements() { return index_ < vector_->size(); }

DObject* DVector::DEnumerator::nextElement() {
    if (index_ >= vector_->size()) return nullptr;
    DObject* element = vector_->elementAt(index_);
    ++index_;
    return element;
}

}  // namespace kvt::util
