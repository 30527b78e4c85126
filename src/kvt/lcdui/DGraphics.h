#pragma once
// The drawing context: rectangles, lines, images with anchors and transforms, images with
// constant alpha, and text from the one-byte glyph masks of a platform font (DFont), all on
// one RGB565 surface and all cut to the clip rectangle. Coordinates are the surface's
// pixels, x to the right, y downward.
//
// Any int32 arguments are accepted: sums such as x + width are formed in 64 bits and cut to
// the clip before a pixel is touched. User-interface thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "kvt/lang/DObject.h"
#include "kvt/lang/DPtr.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DCharMask.h"
#include "kvt/lcdui/DFont.h"
#include "kvt/lcdui/DGraphics.ptr.h"
#include "kvt/lcdui/DImage.ptr.h"

namespace platform {
class FrogRasterizer;
}  // namespace platform
namespace platform {
class FrogSurface;
}  // namespace platform

namespace kvt::microedition::lcdui {

class DGraphics : public kvt::lang::DObject {
public:
    // Anchors: which point of the drawn box (x, y) names. 0 acts as TOP | LEFT.
    static constexpr int32_t HCENTER = 1;
    static constexpr int32_t VCENTER = 2;
    static constexpr int32_t LEFT = 4;
    static constexpr int32_t RIGHT = 8;
    static constexpr int32_t TOP = 16;
    static constexpr int32_t BOTTOM = 32;
    static constexpr int32_t BASELINE = 64;  // text only; images take it as TOP

    // Image transforms. drawImage carries out all but 4 and 7, which draw untransformed.
    static constexpr int32_t TRANS_NONE = 0;
    static constexpr int32_t TRANS_MIRROR_ROT180 = 1;
    static constexpr int32_t TRANS_MIRROR = 2;
    static constexpr int32_t TRANS_ROT180 = 3;
    static constexpr int32_t TRANS_MIRROR_ROT270 = 4;
    static constexpr int32_t TRANS_ROT90 = 5;
    static constexpr int32_t TRANS_ROT270 = 6;
    static constexpr int32_t TRANS_MIRROR_ROT90 = 7;

    struct Rect {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
    };

    // A context on target (not owned), clip = the whole surface, colour black, the default
    // font (DFont::getDefaultFont). owner, when given, is held for as long as the context
    // lives: the image or canvas whose surface target is, so that the surface cannot be freed
    // while the context can still draw on it.
    explicit DGraphics(platform::FrogSurface* target, kvt::lang::DObjectPtr owner = nullptr);
    ~DGraphics() override;

    // rgb is 0xRRGGBB (the top byte is ignored); pixels get its RGB565 truncation.
    void setColor(int32_t rgb);
    // The value last given to setColor.
    int32_t getColor() const { return colour_; }

    // clip := the rectangle cut to the surface; empty (nothing drawn) when they do not meet
    // or a side is 0 or less.
    void setClip(int32_t x, int32_t y, int32_t width, int32_t height);
    // clip := clip intersected with the rectangle. An empty clip stays empty.
    void clipRect(int32_t x, int32_t y, int32_t width, int32_t height);
    // The clip's left, top, width and height; all 0 while the clip is empty.
    int32_t getClipX() const;
    int32_t getClipY() const;
    int32_t getClipWidth() const;
    int32_t getClipHeight() const;

    // Fills columns x..x+width and rows y..y+height, both ends included: (width + 1) x
    // (height + 1) pixels, the whole box whose border drawRect draws.
    void fillRect(int32_t x, int32_t y, int32_t width, int32_t height);
    // The rows y and y + height and the columns x and x + width.
    void drawRect(int32_t x, int32_t y, int32_t width, int32_t height);
    // Both ends included.
    void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

    // The image with its anchor point at (x, y) after the transform; pixels equal to the
    // image's colour key (unless it is -1) leave the destination. Null image:
    // NullPointerException.
    void drawImage(const DImagePtr& image, int32_t x, int32_t y, int32_t anchor, int32_t transform);
    // As drawImage, with every pixel copied: the image's key is off for this call only.
    void drawImageOpaque(const DImagePtr& image, int32_t x, int32_t y, int32_t anchor,
                         int32_t transform);
    // The untransformed image mixed with the destination by (alpha & 0xFF) / 255, key
    // pixels skipped; 252..255 draw opaquely. Null image: NullPointerException.
    void drawImageAlpha(const DImagePtr& image, int32_t x, int32_t y, int32_t alpha,
                        int32_t anchor);
    // The part (sourceX, sourceY, width, height) of the untransformed image, cut to the
    // image, with the part's top-left corner at (x, y): as drawImage draws it when alpha is
    // 255, else as drawImageAlpha. The clip is neither used for more nor changed: many small
    // pieces of one picture (a bitmap font's glyphs) cost one blit each. Null image:
    // NullPointerException.
    void drawRegion(const DImagePtr& image, int32_t sourceX, int32_t sourceY, int32_t width,
                    int32_t height, int32_t x, int32_t y, int32_t alpha);
    // A part of an image and where drawRegion puts it. No defaults, so that a batch of them
    // costs nothing before it is filled: brace-initialise ({} is all 0).
    struct Region {
        int32_t sourceX;
        int32_t sourceY;
        int32_t width;
        int32_t height;
        int32_t x;
        int32_t y;
    };
    // Each region in turn as drawRegion draws it, with the clip and blending set up once for
    // all of them. Null image: NullPointerException.
    void drawRegions(const DImagePtr& image, const Region* regions, size_t count, int32_t alpha);

    // The font drawString and drawChar use. A null font makes them throw
    // NullPointerException.
    void setFont(DFontPtr font) { font_ = std::move(font); }
    DFontPtr getFont() const { return font_; }

    // Text in the current font and colour, one glyph mask after another, (x, y) being the
    // anchor's point of the text's box (stringWidth x font height). Anchors are tested
    // LEFT, RIGHT, HCENTER and TOP, BOTTOM, VCENTER, BASELINE (the baseline is the font's
    // ascent below the top). Null string: NullPointerException.
    void drawString(kvt::lang::DStringPtr text, int32_t x, int32_t y, int32_t anchor) {
        drawString(*font_, std::move(text), x, y, anchor);
    }
    // One character with its cell (mask width x font height) at (x, y); returns the mask's
    // width.
    int32_t drawChar(char16_t character, int32_t x, int32_t y) {
        return drawChar(*font_, character, x, y);
    }

    // The same with any font: DFont, or a stand-in with int32_t getHeight(),
    // int32_t getAscent(), int32_t stringWidth(DStringPtr) and getCharMask(char16_t) giving
    // a DCharMask* or DCharMaskPtr (null: no glyph, advance 0).
    template <class Font>
    void drawString(Font& font, kvt::lang::DStringPtr text, int32_t x, int32_t y, int32_t anchor);
    template <class Font>
    int32_t drawChar(Font& font, char16_t character, int32_t x, int32_t y);

    // out := r cut to clip; both sides 0 when nothing is left.
    static void intersectRect(const Rect& r, Rect& out, const Rect& clip);

private:
    struct Box {
        int64_t left, top, right, bottom;  // right and bottom exclusive
        bool empty() const { return right <= left || bottom <= top; }
    };
    // The clip cut to the target's present size; empty while the clip is.
    Box drawableClip() const;
    Box cutToClip(int64_t left, int64_t top, int64_t right, int64_t bottom) const;
    void copyTransformed(const platform::FrogSurface& source, int64_t left, int64_t top,
                         const Box& cut, int32_t transform);
    // The pen x after the anchor; y likewise.
    static int64_t textLeft(int64_t x, int32_t anchor, int64_t width);
    static int64_t textTop(int64_t y, int32_t anchor, int64_t height, int64_t ascent);
    int32_t drawMask(const DCharMask* mask, int64_t x, int64_t y, int32_t cellHeight);

    static const DCharMask* maskOf(const DCharMask* mask) { return mask; }
    static const DCharMask* maskOf(const DCharMaskPtr& mask) { return mask.ptr(); }

    // First, so that it is released last, after the rasterizer is gone.
    kvt::lang::DObjectPtr owner_;
    uint16_t colour565_ = 0;
    int32_t colour_ = 0;
    std::unique_ptr<platform::FrogRasterizer> rasterizer_;
    platform::FrogSurface* target_;
    DFontPtr font_;
    bool clipSet_ = false;
};

template <class Font>
void DGraphics::drawString(Font& font, kvt::lang::DStringPtr text, int32_t x, int32_t y,
                           int32_t anchor) {
    const kvt::lang::DString& string = *text;
    int64_t penX = textLeft(x, anchor, font.stringWidth(text));
    int64_t penY = textTop(y, anchor, font.getHeight(), font.getAscent());
    int32_t cellHeight = font.getHeight();
    for (char16_t unit : string.units()) {
        auto mask = font.getCharMask(unit);
        penX += drawMask(maskOf(mask), penX, penY, cellHeight);
    }
}

template <class Font>
int32_t DGraphics::drawChar(Font& font, char16_t character, int32_t x, int32_t y) {
    auto mask = font.getCharMask(character);
    return drawMask(maskOf(mask), x, y, font.getHeight());
}

}  // namespace kvt::microedition::lcdui
