#pragma once
// Rows are separate DshortArray objects; they may differ in length or be null.
#include "kvt/lang/DTypedObjectArray.h"
#include "kvt/lang/DshortArray.h"
#include "kvt/lang/DshortArray2d.ptr.h"

namespace kvt::lang {

class DshortArray2d : public DTypedObjectArray<DshortArray> {
public:
    explicit DshortArray2d(int32_t rows) : DTypedObjectArray(rows) {}
    const char* getClassName() const override { return "DshortArray2d"; }
};

}  // namespace kvt::lang
