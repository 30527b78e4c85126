#pragma once
// Rows are separate DintArray objects; they may differ in length or be null.
#include "kvt/lang/DTypedObjectArray.h"
#include "kvt/lang/DintArray.h"
#include "kvt/lang/DintArray2d.ptr.h"

namespace kvt::lang {

class DintArray2d : public DTypedObjectArray<DintArray> {
public:
    explicit DintArray2d(int32_t rows) : DTypedObjectArray(rows) {}
    const char* getClassName() const override { return "DintArray2d"; }
    // Every row a new zero-filled row of the given number of columns.
    static DintArray2dPtr DintArray2dFilled(int32_t rows, int32_t columns) {
        DintArray2dPtr array = dnew<DintArray2d>(rows);
        for (int32_t row = 0; row < rows; ++row) array->set(row, dnew<DintArray>(columns));
        return array;
    }
};

}  // namespace kvt::lang
