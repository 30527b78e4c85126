#pragma once
// Where the game library finds its resources by name. The application shell
// installs the real lookup (archive entry, then the search paths, then plain
// files); tests install their own to serve tables from memory or a folder.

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
    // Gives the resource's size in bytes, or -1 when there is no such resource.
    using Sizer = std::function<int32_t(kvt::lang::DStringPtr name)>;
    // Gives the decoded picture of a base name, or null.
    using ImageLoader =
        std::function<kvt::microedition::lcdui::DImagePtr(kvt::lang::DStringPtr name)>;

    // Null when no opener is installed or the resource is absent.
    static kvt::io::DInputStreamPtr open(kvt::lang::DStringPtr name);
    // The installed sizer's answer. Without one: the resource's length in bytes
    // (what its new stream has available), or -1 when it is absent or cannot be
    // opened.
    static int32_t size(kvt::lang::DStringPtr name);
    // The installed image loader's answer. Without one: the picture of that base
    // name, the resource name + ".png", else name + ".jpg", decoded untransformed.
    // Null when neither resource exists or the one found does not decode; an
    // exception of the opener itself reaches the caller.
    static kvt::microedition::lcdui::DImagePtr loadImage(kvt::lang::DStringPtr name);
    // Returns the opener it replaces; an empty opener finds nothing.
    static Opener setOpener(Opener opener);
    // Returns the sizer it replaces; an empty one measures through the opener.
    static Sizer setSizer(Sizer sizer);
    // Returns the image loader it replaces; an empty one loads through the opener.
    static ImageLoader setImageLoader(ImageLoader loader);
};

}  // namespace gamelib
