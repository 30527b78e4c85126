#pragma once
// The device's platform font: a face, a style and a size, rendered one character at a time
// into ink masks (DCharMask) that the drawing context copies in its colour.
//
// Fonts are shared: getFont gives the one font of a face, style and pixel height for the
// whole process, kept in fontCache until the host releases it. Every font renders each
// character once, on its first measurement or drawing, and keeps the mask as long as
// itself. The faces are outline fonts rendered without anti-aliasing: the system and
// unknown faces as a proportional sans face, the monospace and proportional faces as a
// fixed-pitch one (as the device maps both to its one fixed-pitch typeface).
//
// A font whose file cannot be opened says so once on stderr ("FONT:") and measures and
// draws nothing: height 0 and empty masks. User-interface thread only.

#include <cstdint>
#include <memory>

#include "kvt/lang/DObject.h"
#include "kvt/lang/DString.ptr.h"
#include "kvt/lcdui/DCharMask.h"
#include "kvt/lcdui/DFont.ptr.h"
#include "kvt/util/DHashtable.ptr.h"

namespace platform {
class GlyphRasterizer;
}

namespace kvt::microedition::lcdui {

// The height a new font asks for. sizeUnit 0: size is that height, negative for a character
// height and positive for a cell height, its magnitude bounded by
// platform::GlyphRasterizer::kMaxPixelHeight. Any other unit: size is one of the DFont::SIZE_
// constants, converted from points at 96 dpi to a negative (character) height, and shrunk to
// 8/10 when the host shows every pixel doubled; other sizes give the cell height 13 (10 when
// doubled).
int32_t fontPixelHeight(int32_t size, int32_t sizeUnit);

class DFont : public kvt::lang::DObject {
public:
    static constexpr int32_t FACE_SYSTEM = 0;
    static constexpr int32_t FACE_MONOSPACE = 32;
    static constexpr int32_t FACE_PROPORTIONAL = 64;
    static constexpr int32_t STYLE_PLAIN = 0;
    static constexpr int32_t STYLE_BOLD = 1;
    static constexpr int32_t STYLE_ITALIC = 2;
    static constexpr int32_t STYLE_UNDERLINED = 4;
    static constexpr int32_t SIZE_MEDIUM = 0;
    static constexpr int32_t SIZE_SMALL = 8;
    static constexpr int32_t SIZE_LARGE = 16;

    // The shared font for these values (sizeUnit as for fontPixelHeight), made on first
    // request. Never null.
    static DFontPtr getFont(int32_t face, int32_t style, int32_t size, int32_t sizeUnit);
    // The small plain system font.
    static DFontPtr getDefaultFont();
    // Cache key -> DFont, null until the first getFont; the host releases it at the end.
    static kvt::util::DHashtablePtr fontCache;

    // A font of its own, outside the cache; getFont is the way to a shared one.
    DFont(int32_t face, int32_t style, int32_t size, int32_t sizeUnit);
    ~DFont() override;

    // The face and style bits it was made with.
    int32_t getFace() const { return face_; }
    int32_t getStyle() const { return style_; }
    // Cell height in pixels: ascent plus descent.
    int32_t getHeight() const { return height_; }
    // Rows from the top of a cell to the baseline.
    int32_t getAscent() const { return ascent_; }
    // Rows below the baseline.
    int32_t getDescent() const { return descent_; }

    // The sum of charWidth over the string's units, at most INT32_MAX. NullPointerException
    // for a null string.
    int32_t stringWidth(kvt::lang::DStringPtr text);
    // The advance of one UTF-16 unit: the width of its mask.
    int32_t charWidth(char16_t ch);
    // The mask of one UTF-16 unit, rendered when it is first asked for. Never null; owned by
    // the font (no count taken) and alive as long as the font.
    DCharMask* getCharMask(char16_t ch);

private:
    DCharMask* createCharMask(char16_t ch);

    int32_t face_;
    int32_t style_;
    int32_t height_ = 0;
    int32_t ascent_ = 0;
    int32_t descent_ = 0;
    kvt::util::DHashtablePtr glyphs_;
    std::unique_ptr<platform::GlyphRasterizer> rasterizer_;  // null when the file is missing
};

}  // namespace kvt::microedition::lcdui
