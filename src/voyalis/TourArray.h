/*
 * An object array typed to Tour, which adds nothing but the inherited constructors.
 */
#pragma once
#include "kvt/lang/DTypedObjectArray.h"
#include "voyalis/Tour.h"
#include "voyalis/TourArray.ptr.h"

namespace voyalis {

class TourArray : public kvt::lang::DTypedObjectArray<Tour> {
public:
    using DTypedObjectArray::DTypedObjectArray;
};

}  // namespace voyalis
