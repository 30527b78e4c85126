/*
 * Makes a distinct array class for PlayerInfo records, adding nothing to the inherited
 * DTypedObjectArray behaviour and constructors.
 */
#pragma once
#include "gamelib/PlayerInfo.h"
#include "gamelib/PlayerInfoArray.ptr.h"
#include "kvt/lang/DTypedObjectArray.h"

namespace gamelib {

class PlayerInfoArray : public kvt::lang::DTypedObjectArray<PlayerInfo> {
public:
    using DTypedObjectArray::DTypedObjectArray;
};

}  // namespace gamelib
