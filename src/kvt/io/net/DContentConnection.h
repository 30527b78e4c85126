#pragma once
// A stream connection whose content has a type, an encoding and a length.

#include <cstdint>

#include "kvt/io/net/DContentConnection.ptr.h"
#include "kvt/io/net/DStreamConnection.h"
#include "kvt/lang/DString.ptr.h"

namespace kvt::microedition::io {

class DContentConnection : public DStreamConnection {
public:
    virtual kvt::lang::DStringPtr getEncoding() = 0;
    virtual int64_t getLength() = 0;
    virtual kvt::lang::DStringPtr getType() = 0;
};

}  // namespace kvt::microedition::io
