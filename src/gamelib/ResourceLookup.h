#pragma once
// Where the game library finds its resources by name. While the application shell runs
// (GameLib::instance is set) it answers: it installs its opener (archive entry, then the
// search paths, then plain files), and sizes and images are its own (GameLib::resourceSize,
// GameLib::loadImage). Without it, tests and fuzz targets install an opener of their own to
// serve resources from memory; a lookup with neither logs a "RESOURCES:" line and finds
// nothing.

#include <cstdint>
#include <functional>

#include "kvt/io/DInputStream.ptr.h"
#include "kvt/lang/DString.ptr.h"
#include "kvt/lcdui/DImage.ptr.h"

namespace gamelib {

class ResourceLookup {
public:
    // Gives an open stream for the name, or null when there is no such resource.
    using Opener = std::function<kvt::io::DInputStreamPtr(kvt::lang::DStringPtr name)>;

    // Null when no opener is installed (after the "RESOURCES:" line) or the resource is
    // absent.
    static kvt::io::DInputStreamPtr open(kvt::lang::DStringPtr name);
    // The shell's answer while it runs. Without it: the resource's length in bytes
    // (what its new stream has available), or -1 when it is absent or cannot be
    // opened.
    static int32_t size(kvt::lang::DStringPtr name);
    // The shell's answer while it runs. Without it: the picture of that base
    // name, the resource name + ".png", else name + ".jpg", decoded untransformed.
    // Null when neither resource exists or the one found does not decode; an
    // exception of the opener itself reaches the caller.
    static kvt::microedition::lcdui::DImagePtr loadImage(kvt::lang::DStringPtr name);
    // Returns the opener it replaces; an empty one stands for none.
    static Opener setOpener(Opener opener);
};

}  // namespace gamelib
