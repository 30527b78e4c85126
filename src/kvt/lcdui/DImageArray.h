/*
 * An array object of image pointers, with the typed array template's constructors and nothing of
 * its own.
 */
#pragma once
#include "kvt/lang/DTypedObjectArray.h"
#include "kvt/lcdui/DImage.h"
#include "kvt/lcdui/DImageArray.ptr.h"

namespace kvt::microedition::lcdui {

class DImageArray : public kvt::lang::DTypedObjectArray<DImage> {
public:
    using DTypedObjectArray::DTypedObjectArray;
};

}  // namespace kvt::microedition::lcdui
