/*
 * A typed array of GameImage whose constructors and behaviour all come from DTypedObjectArray.
 */
#pragma once
#include "gamelib/GameImage.h"
#include "gamelib/GameImageArray.ptr.h"
#include "kvt/lang/DTypedObjectArray.h"

namespace gamelib {

class GameImageArray : public kvt::lang::DTypedObjectArray<GameImage> {
public:
    using DTypedObjectArray::DTypedObjectArray;
};

}  // namespace gamelib
