#pragma once
// One character of a platform font as a one-byte mask: height rows of width bytes, 0xFF
// for an ink pixel and 0 otherwise. This is all that DGraphics reads of a glyph: the font
// renders into rows(), DGraphics draws the non-zero bytes in its colour.

#include <cstdint>
#include <memory>

#include "kvt/lang/DObject.h"
#include "kvt/lcdui/DCharMask.ptr.h"

namespace kvt::microedition::lcdui {

class DCharMask : public kvt::lang::DObject {
public:
    // Every byte 0. A negative width or height counts as 0 (a mask without pixels).
    DCharMask(int32_t character, int32_t width, int32_t height);

    // The UTF-16 code unit this is the mask of.
    int32_t getCharacter() const { return character_; }
    int32_t getWidth() const { return width_; }
    int32_t getHeight() const { return height_; }

    // Row r (0 <= r < height): width bytes. Unchecked: callers loop within the sizes.
    uint8_t* row(int32_t r) { return bytes_.get() + static_cast<size_t>(r) * width_; }
    const uint8_t* row(int32_t r) const { return bytes_.get() + static_cast<size_t>(r) * width_; }

private:
    int32_t character_;
    int32_t width_;
    int32_t height_;
    std::unique_ptr<uint8_t[]> bytes_;  // row after row; null without pixels
};

}  // namespace kvt::microedition::lcdui
