/*
 * The type of the channel table: an array object of player pointers, adding only inherited
 * constructors.
 */
#pragma once
#include "kvt/lang/DTypedObjectArray.h"
#include "kvt/media/DPlayer.h"
#include "kvt/media/DPlayerArray.ptr.h"

namespace kvt::microedition::media {

class DPlayerArray : public kvt::lang::DTypedObjectArray<DPlayer> {
public:
    using DTypedObjectArray::DTypedObjectArray;
};

}  // namespace kvt::microedition::media
