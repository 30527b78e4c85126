/*
 * Gives arrays of animations a type of their own, with the constructors inherited from the typed
 * object array.
 */
#pragma once
#include "gamelib/Animation.h"
#include "gamelib/AnimationArray.ptr.h"
#include "kvt/lang/DTypedObjectArray.h"

namespace gamelib {

class AnimationArray : public kvt::lang::DTypedObjectArray<Animation> {
public:
    using DTypedObjectArray::DTypedObjectArray;
};

}  // namespace gamelib
