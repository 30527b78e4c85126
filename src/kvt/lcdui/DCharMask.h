#pragma once
// The rendered cell of one character of a platform font: width x height bytes, 0xFF where
// the character has ink and 0 elsewhere, which the drawing context copies in its colour.
// The cell's top-left is the point text is drawn at; the font's ascent gives the baseline.

#include <cstdint>
#include <memory>

#include "kvt/lang/DObject.h"
#include "kvt/lcdui/DCharMask.ptr.h"

namespace kvt::microedition::lcdui {

class DCharMask : public kvt::lang::DObject {
public:
    // A cell of the given size (negative sides count as 0) with every byte 0.
    DCharMask(int32_t character, int32_t width, int32_t height);
    ~DCharMask() override;

    // The UTF-16 unit this cell shows.
    int32_t getCharacter() const { return character_; }
    // The advance: pixels from this character's cell to the next one's.
    int32_t getWidth() const { return width_; }
    // The number of rows, the font's height.
    int32_t getHeight() const { return height_; }

    // Row r (0 <= r < getHeight()): getWidth() bytes, each 0 or 0xFF. The rows follow one
    // another without gaps, so row(0) is also the whole mask.
    uint8_t* row(int32_t r) { return bytes_.get() + static_cast<size_t>(r) * width_; }
    const uint8_t* row(int32_t r) const { return bytes_.get() + static_cast<size_t>(r) * width_; }

private:
    int32_t character_;
    int32_t width_;
    int32_t height_;
    std::unique_ptr<uint8_t[]> bytes_;
};

}  // namespace kvt::microedition::lcdui
