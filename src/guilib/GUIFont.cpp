/*
 * Measures and draws text through one of two fonts, chosen by kind at construction. Each call
 * branches on kind and uses only the matching pointer, so kind and the font that is set must stay
 * in step. Bitmap fonts draw directly, while platform fonts borrow the graphics' font and colour
 * and hand them back through a scope guard.
 */
#include "guilib/GUIFont.h"

#include <utility>

#include "gamelib/ImageFont.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DFont.h"
#include "kvt/lcdui/DGraphics.h"

namespace gamelib {

using kvt::lang::DStringPtr;
using kvt::microedition::lcdui::DFontPtr;
using kvt::microedition::lcdui::DGraphics;
using kvt::microedition::lcdui::DGraphicsPtr;

namespace {

// Puts the graphics' font and colour back when a platform-font drawing ends, thrown or not.
class SavedGraphicsState {
public:
    SavedGraphicsState(DGraphics& g, bool colourToo)
        : g_(g), font_(g.getFont()), colour_(g.getColor()), colourToo_(colourToo) {}
    // Runs during unwinding too; the colour is written back only if the caller said it would
    // change it.
    ~SavedGraphicsState() {
        g_.setFont(std::move(font_));
        if (colourToo_) g_.setColor(colour_);
    }
    SavedGraphicsState(const SavedGraphicsState&) = delete;
    SavedGraphicsState& operator=(const SavedGraphicsState&) = delete;

private:
    DGraphics& g_;
    DFontPtr font_;
    int32_t colour_;
    bool colourToo_;
};

}  // namespace

GUIFont::GUIFont(ImageFontPtr font) : kind(GUI_FONT_IMAGE), imageFont(std::move(font)) {}

GUIFont::GUIFont(DFontPtr font, int32_t colour)
    : kind(GUI_FONT_SYSTEM), systemFont(std::move(font)), colour(colour) {}

GUIFont::~GUIFont() = default;

int32_t GUIFont::getHeight() {
    if (kind == GUI_FONT_IMAGE) return imageFont->getHeight();
    return systemFont->getHeight();
}

int32_t GUIFont::stringWidth(DStringPtr text) {
    if (kind == GUI_FONT_IMAGE) return imageFont->stringWidth(std::move(text));
    return systemFont->stringWidth(std::move(text));
}

void GUIFont::drawString(const DGraphicsPtr& g, DStringPtr text, int32_t x, int32_t y,
                         int32_t anchor) {
    if (kind == GUI_FONT_IMAGE) {
        imageFont->drawString(std::move(g), std::move(text), x, y, anchor, 255);
        return;
    }
    DGraphics& graphics = *g;
    DFontPtr font = systemFont;
    font.get();
    // Must be built before the two setters below, or it would save the new font and colour. With
    // colour -1 the graphics' colour is neither set nor restored.
    SavedGraphicsState saved(graphics, colour != -1);
    if (colour != -1) graphics.setColor(colour);
    graphics.setFont(font);
    graphics.drawString(std::move(text), x, y, anchor);
}

}  // namespace gamelib
