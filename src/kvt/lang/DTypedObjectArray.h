#pragma once
// An object array whose elements are of one class. Elements are stored as
// plain object references; get() hands them back typed, and null for an
// element of another class, so a stray store can never be misread.

#include "kvt/lang/DCast.h"
#include "kvt/lang/DObjectArray.h"

namespace kvt::lang {

template <class T, bool kNamedAfterElements = true>
class DTypedObjectArray : public DObjectArray {
public:
    using DObjectArray::DObjectArray;

    const char* getClassName() const override {
        return kNamedAfterElements ? typedClassName() : DObject::getClassName();
    }

    DPtr<T> get(int32_t index) const { return DPtr<T>(peek(index)); }
    // For hot paths, the element without taking a count, valid while the array holds it:
    // peek gives null for a null element or one of another class, element throws
    // NullPointerException for them.
    T* peek(int32_t index) const { return kvt::lang::objectCast<T>(at(index).ptr()); }
    T& element(int32_t index) const {
        T* found = peek(index);
        if (found == nullptr) throwNullPointer();
        return *found;
    }
    void set(int32_t index, DPtr<T> element) { at(index).assignRaw(element.ptr()); }
};

}  // namespace kvt::lang
