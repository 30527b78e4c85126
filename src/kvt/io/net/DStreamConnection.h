/*
 * A pure interface with one open method for each direction, in a plain and a data form.
 * DSocketConnection implements it and builds each data stream around the plain stream of the same
 * direction.
 */
#pragma once
// A connection that carries bytes both ways through streams.

#include "kvt/io/DDataInputStream.ptr.h"
#include "kvt/io/DDataOutputStream.ptr.h"
#include "kvt/io/DInputStream.ptr.h"
#include "kvt/io/DOutputStream.ptr.h"
#include "kvt/io/net/DConnection.h"
#include "kvt/io/net/DStreamConnection.ptr.h"

namespace kvt::microedition::io {

class DStreamConnection : public DConnection {
public:
    virtual kvt::io::DDataInputStreamPtr openDataInputStream() = 0;
    virtual kvt::io::DInputStreamPtr openInputStream() = 0;
    virtual kvt::io::DDataOutputStreamPtr openDataOutputStream() = 0;
    virtual kvt::io::DOutputStreamPtr openOutputStream() = 0;
};

}  // namespace kvt::microedition::io
