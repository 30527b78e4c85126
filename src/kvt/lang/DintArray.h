/*
 * Binds the shared number array to signed 32-bit elements and reports its own class name.
 */
#pragma once
#include "kvt/lang/DNumberArray.h"
#include "kvt/lang/DintArray.ptr.h"

namespace kvt::lang {

class DintArray : public DNumberArray<int32_t> {
public:
    using DNumberArray::DNumberArray;
    const char* getClassName() const override { return "DintArray"; }
};

}  // namespace kvt::lang
