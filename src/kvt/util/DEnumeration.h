#pragma once
// A walk over the elements of a container. The enumerator is an object of its
// own, so a DEnumerationPtr counts it like any other reference.

#include "kvt/lang/DObject.h"
#include "kvt/util/DEnumeration.ptr.h"

namespace kvt::util {

class DEnumeration : public kvt::lang::DObject {
public:
    virtual bool hasMoreElements() = 0;
    // The next element, then advances. The pointer carries no count: it stays
    // valid only while the container holds the element.
    virtual kvt::lang::DObject* nextElement() = 0;
};

}  // namespace kvt::util
