#pragma once
// Rows are separate DbyteArray objects; they may differ in length or be null.
#include "kvt/lang/DTypedObjectArray.h"
#include "kvt/lang/DbyteArray.h"
#include "kvt/lang/DbyteArray2d.ptr.h"

namespace kvt::lang {

class DbyteArray2d : public DTypedObjectArray<DbyteArray> {
public:
    explicit DbyteArray2d(int32_t rows) : DTypedObjectArray(rows) {}
    const char* getClassName() const override { return "DbyteArray2d"; }
};

}  // namespace kvt::lang
