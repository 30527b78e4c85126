/*
 * An object array typed to DMAPIEntry, adding nothing to its base but the inherited constructors.
 */
#pragma once
#include "kvt/lang/DTypedObjectArray.h"
#include "kvt/messaging/DMAPIEntry.h"
#include "kvt/messaging/DMAPIEntryArray.ptr.h"

namespace kvt::wireless::messaging {

class DMAPIEntryArray : public kvt::lang::DTypedObjectArray<DMAPIEntry> {
public:
    using DTypedObjectArray::DTypedObjectArray;
};

}  // namespace kvt::wireless::messaging
