#pragma once
// A picture in an RGB565 surface. Loaded images are decoded from PNG or JPEG, found first
// as a file in the program's folder and then as an entry of the resource archive, and may
// be turned or mirrored once while they load; mutable images start white and change only
// through their graphics. Every image has the colour key 0xF81F: its pixels of that value
// are transparent when the image is drawn. User-interface thread only.

#include <cstdint>
#include <memory>

#include "kvt/io/DInputStream.ptr.h"
#include "kvt/lang/DObject.h"
#include "kvt/lang/DString.ptr.h"
#include "kvt/lcdui/DGraphics.ptr.h"
#include "kvt/lcdui/DImage.ptr.h"

namespace platform {
class FrogSurface;
}  // namespace platform

namespace kvt::microedition::lcdui {

class DImage : public kvt::lang::DObject {
public:
    // The image named name (slashes separate folders): the file of that name in the
    // program's folder when it decodes, else the archive entry "image.path" + name (the
    // application's property), else the entry name itself. transform is TRANS_NONE,
    // TRANS_MIRROR, TRANS_ROT180, TRANS_ROT90 or TRANS_ROT270 (DGraphics), applied to the
    // pixels now; other values load the image as it is. Null name: NullPointerException;
    // no such entry, or bytes the decoders do not take: IOException.
    static DImagePtr createImage(kvt::lang::DStringPtr name, int32_t transform);
    // The image whose PNG or JPEG bytes the stream holds, read to its end (at most 64 MiB)
    // and left open for its owner. Null stream: NullPointerException; bytes the decoders do
    // not take, or too many: IOException.
    static DImagePtr createImage(kvt::io::DInputStreamPtr stream);
    // A width x height image, every pixel white (0xFFFF). A side below 0 or above the
    // kit's largest surface (4096): IllegalArgumentException.
    static DImagePtr createMutableImage(int32_t width, int32_t height);

    ~DImage() override;

    // A new context over the pixels, clip = the whole image; it keeps the image alive.
    DGraphicsPtr getGraphics();
    int32_t getWidth() const;
    int32_t getHeight() const;

    // A rectangle of the image's pixels.
    struct Area {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
    };
    // The smallest rectangle inside the part (x, y, width, height), cut to the image, that
    // holds every pixel other than the colour key: the whole cut part while the key is off;
    // width and height 0 when nothing of the part would be drawn. Drawing that rectangle
    // draws what drawing the part does, so that a picture's transparent margins cost nothing.
    Area opaqueArea(int32_t x, int32_t y, int32_t width, int32_t height) const;

    // The pixels, for drawing; never null, owned by the image.
    platform::FrogSurface* getSurface() const { return surface_.get(); }

private:
    friend DImagePtr adoptDecodedImage(std::unique_ptr<platform::FrogSurface> decoded,
                                       int32_t transform);
    DImage(std::unique_ptr<platform::FrogSurface> surface, bool immutable);

    [[maybe_unused]] bool immutable_;  // loaded (true) or made blank (false)
    std::unique_ptr<platform::FrogSurface> surface_;
};

}  // namespace kvt::microedition::lcdui
