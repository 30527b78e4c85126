#pragma once
// A font of the GUI library: a platform font (DFont) drawn in a colour of its own, or a
// bitmap font (ImageFont) drawn with its own pictures. Texts measure and draw words through
// it without caring which. User-interface thread only.

#include <cstdint>

#include "gamelib/ImageFont.ptr.h"
#include "guilib/GUIFont.ptr.h"
#include "kvt/lang/DObject.h"
#include "kvt/lang/DString.ptr.h"
#include "kvt/lcdui/DFont.ptr.h"
#include "kvt/lcdui/DGraphics.ptr.h"

namespace gamelib {

constexpr int32_t GUI_FONT_SYSTEM = 0;
constexpr int32_t GUI_FONT_IMAGE = 1;

class GUIFont : public kvt::lang::DObject {
public:
    // Kind GUI_FONT_IMAGE over font, colour -1.
    explicit GUIFont(ImageFontPtr font);
    // Kind GUI_FONT_SYSTEM over font; colour 0xRRGGBB, or -1 to draw in the colour the
    // graphics already has.
    GUIFont(kvt::microedition::lcdui::DFontPtr font, int32_t colour);
    ~GUIFont() override;

    // Cell height in pixels. NullPointerException when the kind's font is null.
    int32_t getHeight();
    // Advance of the text in pixels. NullPointerException for a null text or font.
    int32_t stringWidth(kvt::lang::DStringPtr text);
    // Draws the text with its anchor point at (x, y) (DGraphics anchors). A platform font
    // sets the graphics' font and (unless colour is -1) colour for the call and restores
    // both afterwards, also when drawing throws; a bitmap font draws opaquely.
    void drawString(const kvt::microedition::lcdui::DGraphicsPtr& g, kvt::lang::DStringPtr text,
                    int32_t x, int32_t y, int32_t anchor);

    int32_t kind;
    ImageFontPtr imageFont;                         // null for a platform font
    kvt::microedition::lcdui::DFontPtr systemFont;  // null for a bitmap font
    int32_t colour = -1;
};

}  // namespace gamelib
