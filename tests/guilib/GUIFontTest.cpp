/*
 * Checks that a GUI font measures like the font it wraps, be it a bitmap font or a platform font,
 * and judges its drawing by the pixels left on a small canvas. It also pins down what happens to
 * the graphics' own colour and font, both after a normal draw and after one that throws.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "guilib/GUIFont.h"
#include "guilib/GUITextTestFixture.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DFont.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/LcduiTestUtil.h"
#include "support/TestHelpers.h"

using namespace kvt::lang;
using namespace gamelib;
using kvt::microedition::lcdui::DFont;
using kvt::microedition::lcdui::DFontPtr;
using lcduitest::Canvas;
using testsupport::thrownCode;

namespace {

class GUIFontTest : public guitexttest::GUITextTestBase {};

TEST_F(GUIFontTest, AnImageFontMeasuresAndDrawsWithTheBitmapFont) {
    auto guiFont = dnew<GUIFont>(font);
    EXPECT_EQ(guiFont->kind, GUI_FONT_IMAGE);
    EXPECT_EQ(guiFont->getHeight(), guitexttest::kFontHeight);
    // The bitmap font's letters are 5 wide and its space 2, which makes 17.
    EXPECT_EQ(guiFont->stringWidth(u"ab c"), 5 + 5 + 2 + 5);
    Canvas canvas(12, 12);
    guiFont->drawString(canvas.graphics, u"a", 2, 1, 0);
    // Drawn at x 2, the 5 pixel glyph leaves two blank columns before it and five after it on the
    // 12 pixel canvas. Row 0 stays blank because the text starts at y 1.
    EXPECT_EQ(canvas.picture()[1], "..#####.....") << lcduitest::show(canvas.picture());
    EXPECT_EQ(canvas.picture()[0], "............");
}

TEST_F(GUIFontTest, APlatformFontDrawsInItsColourAndRestoresTheGraphics) {
    DFontPtr large = DFont::getFont(DFont::FACE_SYSTEM, DFont::STYLE_BOLD, DFont::SIZE_LARGE, 1);
    auto guiFont = dnew<GUIFont>(large, 0x0000FF);
    EXPECT_EQ(guiFont->kind, GUI_FONT_SYSTEM);
    EXPECT_EQ(guiFont->getHeight(), large->getHeight());
    EXPECT_EQ(guiFont->stringWidth(u"Wx"), large->stringWidth(u"Wx"));

    Canvas canvas(40, 40);
    DFontPtr before = canvas.graphics->getFont();
    // A colour unlike the font's own, so that a missing restore would show.
    canvas.graphics->setColor(0x123456);
    guiFont->drawString(canvas.graphics, u"W", 0, 0, 0);
    EXPECT_EQ(canvas.graphics->getColor(), 0x123456);
    EXPECT_EQ(canvas.graphics->getFont(), before);
    bool blue = false;
    for (int32_t y = 0; y < 40; ++y) {
        // The surface holds 16-bit pixels with 5, 6 and 5 bits for red, green and blue, so
        // 0x0000FF becomes 0x001F. One pixel of the pure colour is enough, as the glyph's shape is
        // not at issue.
        for (int32_t x = 0; x < 40; ++x) blue = blue || canvas.surface->row(y)[x] == 0x001F;
    }
    EXPECT_TRUE(blue) << "the text is drawn in the font's colour";

    auto inherits = dnew<GUIFont>(large, -1);
    Canvas other(40, 40);
    other.graphics->setColor(0xFF0000);
    inherits->drawString(other.graphics, u"W", 0, 0, 0);
    bool red = false;
    for (int32_t y = 0; y < 40; ++y) {
        // Pure red, 0xFF0000, in the same 16-bit form: 31 << 11.
        for (int32_t x = 0; x < 40; ++x) red = red || other.surface->row(y)[x] == 0xF800;
    }
    EXPECT_TRUE(red) << "colour -1 keeps the graphics' colour";
}

TEST_F(GUIFontTest, AFontOverNothingThrowsNullPointer) {
    // Construction over a null font succeeds; the exception comes at the first use.
    auto none = dnew<GUIFont>(gamelib::ImageFontPtr());
    EXPECT_EQ(thrownCode([&] { none->getHeight(); }), ExceptionCode::NullPointerException);
    auto noSystem = dnew<GUIFont>(DFontPtr(), -1);
    Canvas canvas(4, 4);
    DFontPtr before = canvas.graphics->getFont();
    EXPECT_EQ(thrownCode([&] { noSystem->drawString(canvas.graphics, u"a", 0, 0, 0); }),
              ExceptionCode::NullPointerException);
    // The failed draw must not leave the graphics with another font for whoever draws next.
    EXPECT_EQ(canvas.graphics->getFont(), before);
}

}  // namespace
