/*
 * Gives arrays of ImageFont a class of their own, with storage, access and constructors all
 * inherited from DTypedObjectArray.
 */
#pragma once
#include "gamelib/ImageFont.h"
#include "gamelib/ImageFontArray.ptr.h"
#include "kvt/lang/DTypedObjectArray.h"

namespace gamelib {

class ImageFontArray : public kvt::lang::DTypedObjectArray<ImageFont> {
public:
    using DTypedObjectArray::DTypedObjectArray;
};

}  // namespace gamelib
