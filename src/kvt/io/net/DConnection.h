#pragma once
// The connections that the connector hands out: HTTP, plain sockets and short messages.
// Every operation runs on the user-interface thread.

#include <cstdint>

#include "kvt/io/net/DConnection.ptr.h"
#include "kvt/lang/DObject.h"

namespace kvt::microedition::io {

class DConnection : public kvt::lang::DObject {
public:
    virtual int32_t getState() = 0;
    virtual void close() = 0;
};

}  // namespace kvt::microedition::io
