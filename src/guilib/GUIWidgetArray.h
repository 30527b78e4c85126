/*
 * A typed object array whose elements are widgets; it adds nothing beyond the inherited
 * constructors.
 */
#pragma once
#include "guilib/GUIWidget.h"
#include "guilib/GUIWidgetArray.ptr.h"
#include "kvt/lang/DTypedObjectArray.h"

namespace gamelib {

class GUIWidgetArray : public kvt::lang::DTypedObjectArray<GUIWidget> {
public:
    using DTypedObjectArray::DTypedObjectArray;
};

}  // namespace gamelib
