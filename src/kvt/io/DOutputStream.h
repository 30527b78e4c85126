#pragma once
// The sink of every byte the runtime writes.

#include <cstdint>

#include "kvt/io/DOutputStream.ptr.h"
#include "kvt/lang/DObject.h"
#include "kvt/lang/DbyteArray.ptr.h"

namespace kvt::io {

class DOutputStream : public kvt::lang::DObject {
public:
    virtual void writeArray(kvt::lang::DbyteArrayPtr array, int32_t offset, int32_t length) = 0;
    // writeArray of the whole array.
    virtual void writeAll(kvt::lang::DbyteArrayPtr array);
    // Writes the low 8 bits of value.
    virtual void write(int32_t value) = 0;
    virtual void flush() = 0;
    virtual void close() = 0;
};

}  // namespace kvt::io
