/*
 * Binds the shared number array to signed 8-bit elements, so the bits 0xFF read as -1.
 */
#pragma once
#include "kvt/lang/DNumberArray.h"
#include "kvt/lang/DbyteArray.ptr.h"

namespace kvt::lang {

class DbyteArray : public DNumberArray<int8_t> {
public:
    using DNumberArray::DNumberArray;
    const char* getClassName() const override { return "DbyteArray"; }
};

}  // namespace kvt::lang
