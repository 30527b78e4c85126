#pragma once
// The steps of DImage::createImage below the lookup, for the tests and the fuzz target.

#include <cstdint>

#include "kvt/io/DInputStream.ptr.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DImage.ptr.h"

namespace kvt::microedition::lcdui {

// The entry's bytes, read to their end (at most 64 MiB), decoded and turned as createImage
// does. IOException for bytes the decoders do not take or an entry that is too long; the
// stream is left open for its owner.
DImagePtr loadImageEntry(kvt::io::DInputStreamPtr entry, int32_t transform);

}  // namespace kvt::microedition::lcdui
