/*
 * Binds the shared number array to signed 16-bit elements, so the bits 0xFFFF read as -1.
 */
#pragma once
#include "kvt/lang/DNumberArray.h"
#include "kvt/lang/DshortArray.ptr.h"

namespace kvt::lang {

class DshortArray : public DNumberArray<int16_t> {
public:
    using DNumberArray::DNumberArray;
    const char* getClassName() const override { return "DshortArray"; }
};

}  // namespace kvt::lang
