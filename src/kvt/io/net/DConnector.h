#pragma once
// Opens connections by URL: "sms://" a message connection, "socket://" a TCP
// connection, "http://" an HTTP connection (exact, case-sensitive prefixes). The mode
// and the time-outs flag are handed on as they are.

#include <cstdint>

#include "kvt/io/net/DConnection.ptr.h"
#include "kvt/lang/DString.ptr.h"

namespace kvt::microedition::io {

class DConnector {
public:
    // Null for any other URL; the opens' own exceptions pass through.
    static DConnectionPtr openConnection(kvt::lang::DStringPtr url, int32_t mode, bool timeouts);
};

}  // namespace kvt::microedition::io
