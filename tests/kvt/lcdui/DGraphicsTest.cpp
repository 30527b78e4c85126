/*
 * Checks drawing into 16-bit 565 surfaces: colours, fills, outlines, lines, clipping, image blits
 * with transforms, colour key and alpha, and text. Most tests make a fresh canvas for each case,
 * draw through its graphics context and compare a picture in which one character stands for one
 * pixel value; mixed or counted results are read from the raw rows. Drawing depends on state kept
 * between calls, such as colour, clip and font, and several tests check that a temporary change to
 * the clip, key or alpha is undone. Extreme coordinates recur because edges computed in 32 bits
 * would wrap.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DCharMask.h"
#include "kvt/lcdui/DFont.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/DImage.h"
#include "kvt/lcdui/LcduiTestUtil.h"
#include "support/TestHelpers.h"

namespace {

using kvt::lang::dnew;
using kvt::lang::DStringPtr;
using kvt::microedition::lcdui::DCharMask;
using kvt::microedition::lcdui::DCharMaskPtr;
using kvt::microedition::lcdui::DFont;
using kvt::microedition::lcdui::DFontPtr;
using kvt::microedition::lcdui::DGraphics;
using kvt::microedition::lcdui::DGraphicsPtr;
using kvt::microedition::lcdui::DImage;
using kvt::microedition::lcdui::DImagePtr;
using lcduitest::blank;
using lcduitest::Canvas;
using lcduitest::imageOf;
using lcduitest::Picture;
using lcduitest::show;
using testsupport::thrownCode;
namespace Code = kvt::lang::ExceptionCode;

using G = DGraphics;

class DGraphicsTest : public lcduitest::SharedFontsReleased {};

// An asymmetric 3 x 2 image: every transform puts its letters somewhere else.
const Picture kAbcDef = {"abc", "def"};

TEST_F(DGraphicsTest, SetColorTruncatesTo565AndKeepsTheArgument) {
    struct Case {
        int32_t rgb;
        uint16_t pixel;
    };
    // Each channel drops its low bits. For 0xFF8040, red 0xFF >> 3 is 31, green 0x80 >> 2 is 32
    // and blue 0x40 >> 3 is 8, which pack to 0xF800 + 0x0400 + 0x0008 = 0xFC08.
    const std::vector<Case> cases = {
        {0xFF8040, 0xFC08},
        {0xFFFFFF, 0xFFFF},
        {0x7FFF8040, 0xFC08},                         // the top byte changes nothing
        {static_cast<int32_t>(0xFF000000u), 0x0000},  // nor when it is all ones
        {0x070307, 0x0000},                           // truncated, not rounded
        {0x080408, 0x0821},                           // the lowest step of each channel
        {0xFF00FF, 0xF81F},                           // magenta is the images' key value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "setColor 0x" << c.rgb);
        Canvas canvas(2, 1);
        canvas.graphics->setColor(c.rgb);
        // The context keeps the full argument next to the packed pixel. Rebuilding the colour from
        // the 565 value would lose the low bits and the top byte.
        EXPECT_EQ(canvas.graphics->getColor(), c.rgb) << "getColor gives the argument back";
        // Width and height 0 still cover one pixel, because a fill reaches width + 1 columns and
        // height + 1 rows.
        canvas.graphics->fillRect(0, 0, 0, 0);
        EXPECT_EQ(canvas.surface->row(0)[0], c.pixel) << "the pixel written";
        EXPECT_EQ(canvas.surface->row(0)[1], 0x0000) << "the neighbour untouched";
    }
}

TEST_F(DGraphicsTest, FillCoversWidthPlusOneByHeightPlusOneAndOutlineItsBorder) {
    struct Case {
        const char* what;
        std::function<void(DGraphics&)> draw;
        Picture expected;
    };
    // Both ends of a box are included: fillRect(0, 0, 3, 1) covers columns 0 to 3 and rows 0 to 1.
    // A negative size is empty, not mirrored. When drawRect(2, 1, 5, 5) is cut, its right column 7
    // and bottom row 6 vanish; they are not pulled in to the surface's edge.
    const std::vector<Case> cases = {
        {"fillRect(1, 1, 0, 0): one pixel",
         [](G& g) { g.fillRect(1, 1, 0, 0); },
         {".....", ".#...", ".....", "....."}},
        {"fillRect(0, 0, 3, 1): 4 x 2",
         [](G& g) { g.fillRect(0, 0, 3, 1); },
         {"####.", "####.", ".....", "....."}},
        {"fillRect with a negative width draws nothing", [](G& g) { g.fillRect(3, 1, -1, 2); },
         blank(5, 4)},
        {"fillRect past the edges is cut",
         [](G& g) { g.fillRect(-2, 2, 10, 10); },
         {".....", ".....", "#####", "#####"}},
        {"drawRect(0, 0, 2, 2): the 8 border pixels of 3 x 3",
         [](G& g) { g.drawRect(0, 0, 2, 2); },
         {"###..", "#.#..", "###..", "....."}},
        {"drawRect(1, 1, 0, 0): one pixel",
         [](G& g) { g.drawRect(1, 1, 0, 0); },
         {".....", ".#...", ".....", "....."}},
        {"drawRect(0, 1, 4, 0): one row",
         [](G& g) { g.drawRect(0, 1, 4, 0); },
         {".....", "#####", ".....", "....."}},
        {"drawRect with a negative height draws nothing", [](G& g) { g.drawRect(0, 2, 3, -1); },
         blank(5, 4)},
        {"drawRect past the right and bottom edges keeps its top and left",
         [](G& g) { g.drawRect(2, 1, 5, 5); },
         {".....", "..###", "..#..", "..#.."}},
        {"fill then outline of the same box cover the same pixels",
         [](G& g) {
             // Both calls name columns 1 to 3 and rows 0 to 2. If outline and fill disagreed by
             // one pixel, a '#' would stick out of the K border or a gap would open inside it.
             g.fillRect(1, 0, 2, 2);
             g.setColor(0xFF00FF);
             g.drawRect(1, 0, 2, 2);
         },
         {".KKK.", ".K#K.", ".KKK.", "....."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new context draws in '#' until setColor is called, so cases that do not set a colour
        // still leave visible ink.
        Canvas canvas(5, 4);
        c.draw(*canvas.graphics);
        EXPECT_EQ(canvas.picture(), c.expected) << show(canvas.picture());
    }
}

TEST_F(DGraphicsTest, ClipIsCutToTheSurfaceAndEmptyClipsDrawNothing) {
    struct Case {
        const char* what;
        std::function<void(DGraphics&)> clip;
        int32_t x, y, width, height;  // expected getClip...
    };
    // setClip starts from the surface, clipRect from the current clip, and an empty result is
    // stored as four zeros. setClip(90, 95, 50, 50) on 100 x 100 leaves 10 x 5. With x = 1 and
    // width INT32_MAX the right edge is 2147483648, one more than 32 bits hold, yet the clip must
    // come out 99 wide.
    const std::vector<Case> cases = {
        {"a new context clips to the whole surface", [](G&) {}, 0, 0, 100, 100},
        {"setClip(-10, -10, 20, 20)", [](G& g) { g.setClip(-10, -10, 20, 20); }, 0, 0, 10, 10},
        {"setClip past the bottom right", [](G& g) { g.setClip(90, 95, 50, 50); }, 90, 95, 10, 5},
        {"setClip(5, 5, 0, 10) is empty", [](G& g) { g.setClip(5, 5, 0, 10); }, 0, 0, 0, 0},
        {"a negative height is empty", [](G& g) { g.setClip(5, 5, 10, -1); }, 0, 0, 0, 0},
        {"wholly left of the surface", [](G& g) { g.setClip(-20, 5, 20, 10); }, 0, 0, 0, 0},
        {"starting at the right edge", [](G& g) { g.setClip(100, 5, 20, 10); }, 0, 0, 0, 0},
        {"x + width beyond 32 bits", [](G& g) { g.setClip(1, 2, INT32_MAX, INT32_MAX); }, 1, 2, 99,
         98},
        {"x + width below 32 bits",
         [](G& g) { g.setClip(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX); }, 0, 0, 0, 0},
        {"clipRect intersects",
         [](G& g) {
             // The clip spans columns 10 to 59 and rows 10 to 59; the new rectangle spans columns
             // 30 to 129 and rows 0 to 19. The overlap is columns 30 to 59 and rows 10 to 19, so
             // 30 x 10.
             g.setClip(10, 10, 50, 50);
             g.clipRect(30, 0, 100, 20);
         },
         30, 10, 30, 10},
        {"clipRect with a huge rectangle keeps the clip",
         [](G& g) {
             g.setClip(10, 10, 50, 50);
             g.clipRect(5, 5, INT32_MAX, INT32_MAX);
         },
         10, 10, 50, 50},
        {"clipRect that does not meet the clip empties it",
         [](G& g) {
             // The clip ends at column 14 and the new rectangle begins at 15: touching edges share
             // no pixel.
             g.setClip(10, 10, 5, 5);
             g.clipRect(15, 10, 5, 5);
         },
         0, 0, 0, 0},
        {"a later clipRect leaves an empty clip empty",
         [](G& g) {
             // The emptied clip is now four zeros. Intersecting it with the whole surface must not
             // be read as having no clip.
             g.setClip(10, 10, 5, 5);
             g.clipRect(15, 10, 5, 5);
             g.clipRect(0, 0, 100, 100);
         },
         0, 0, 0, 0},
        {"setClip after an empty clip sets it again",
         [](G& g) {
             // setClip ignores the clip before it, which makes it the way back from an empty one.
             g.setClip(5, 5, 0, 10);
             g.setClip(1, 2, 3, 4);
         },
         1, 2, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas(100, 100);
        DGraphics& g = *canvas.graphics;
        c.clip(g);
        EXPECT_EQ(g.getClipX(), c.x);
        EXPECT_EQ(g.getClipY(), c.y);
        EXPECT_EQ(g.getClipWidth(), c.width);
        EXPECT_EQ(g.getClipHeight(), c.height);
        // Every operation draws only inside the clip: a fill of everything shows it.
        g.fillRect(-1, -1, 200, 200);
        g.drawLine(0, 0, 99, 99);
        // For the empty cases c.x and c.y are 0, so this asks for a real pixel of the surface,
        // which the empty clip has to refuse.
        g.drawLine(c.x, c.y, c.x, c.y);
        int32_t inked = 0;
        for (int32_t y = 0; y < 100; ++y) {
            for (int32_t x = 0; x < 100; ++x) {
                bool inside = x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height;
                if (canvas.surface->row(y)[x] != 0) {
                    ++inked;
                    EXPECT_TRUE(inside) << "pixel (" << x << ", " << y << ") outside the clip";
                }
            }
        }
        // The loop proves that no ink lies outside the clip. An equal count then proves that no
        // pixel inside was missed.
        EXPECT_EQ(inked, c.width * c.height) << "the whole clip filled";
    }
}

TEST_F(DGraphicsTest, ClipAppliesToOutlinesLinesAndSinglePixels) {
    Canvas canvas(6, 5);
    DGraphics& g = *canvas.graphics;
    // The clip covers columns 1 to 4 and rows 1 to 3. Of the outline, whose columns are 0 and 5,
    // just the top row 1 and the bottom row 3 remain. The vertical line adds one visible pixel
    // between them, at (2, 2).
    g.setClip(1, 1, 4, 3);
    g.drawRect(0, 1, 5, 2);  // its columns lie outside the clip
    g.drawLine(2, 0, 2, 4);
    g.drawLine(0, 0, 0, 0);  // outside: nothing
    g.drawLine(4, 2, 4, 2);  // inside: one pixel
    g.setColor(0xFF00FF);
    g.drawLine(1, 2, 1, 2);
    EXPECT_EQ(canvas.picture(), (Picture{"......", ".####.", ".K#.#.", ".####.", "......"}))
        << show(canvas.picture());
}

TEST_F(DGraphicsTest, OnePixelLineSetsOnlyThatPixelInsideTheClip) {
    struct Case {
        int32_t x, y;
        bool drawn;
    };
    // The clip covers columns and rows 3 to 4, so (4, 4) is its last pixel and (5, 3) is one
    // column too far.
    const std::vector<Case> cases = {{3, 3, true},  {0, 0, false}, {2, 3, false},
                                     {5, 3, false}, {4, 4, true},  {-1, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "drawLine(" << c.x << ", " << c.y << ")");
        Canvas canvas(6, 6);
        canvas.graphics->setClip(3, 3, 2, 2);
        canvas.graphics->drawLine(c.x, c.y, c.x, c.y);
        Picture expected = blank(6, 6);
        // The expected picture is indexed only for cases that draw, since x = -1 would index
        // outside the string.
        if (c.drawn) expected[c.y][c.x] = '#';
        EXPECT_EQ(canvas.picture(), expected) << show(canvas.picture());
    }
}

TEST_F(DGraphicsTest, ExtremeCoordinatesDrawTheVisiblePartWithoutOverflow) {
    struct Case {
        const char* what;
        std::function<void(DGraphics&)> draw;
        Picture expected;
    };
    // The far edges land near zero. INT32_MIN + INT32_MAX is -1, so a box from the smallest
    // coordinate ends just left of the surface and shows nothing. Started at INT32_MIN + 3 it ends
    // at 2, the last column and row of 3 x 3. Subtracting an image's width from INT32_MIN for the
    // RIGHT anchor would wrap in 32 bits and could bring the image into view.
    const std::vector<Case> cases = {
        {"fillRect from the far left to the far right",
         [](G& g) { g.fillRect(INT32_MIN, 1, INT32_MAX, 0); }, blank(3, 3)},
        {"fillRect of the largest size from just off the surface",
         [](G& g) { g.fillRect(-1, -1, INT32_MAX, INT32_MAX); },
         {"###", "###", "###"}},
        {"fillRect at the largest coordinate", [](G& g) { g.fillRect(INT32_MAX, 0, 5, 5); },
         blank(3, 3)},
        {"drawRect of the largest size keeps its top and left",
         [](G& g) { g.drawRect(0, 0, INT32_MAX, INT32_MAX); },
         {"###", "#..", "#.."}},
        {"drawRect from the smallest coordinate keeps its right and bottom",
         [](G& g) { g.drawRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX); }, blank(3, 3)},
        {"drawRect ending on the surface from far away",
         [](G& g) { g.drawRect(INT32_MIN + 3, INT32_MIN + 3, INT32_MAX, INT32_MAX); },
         {"..#", "..#", "###"}},
        {"drawLine across the whole range",
         [](G& g) { g.drawLine(INT32_MIN, 1, INT32_MAX, 1); },
         {"...", "###", "..."}},
        {"drawImage anchored RIGHT at the smallest x",
         [](G& g) { g.drawImage(imageOf({"ab"}), INT32_MIN, 0, G::RIGHT, 0); }, blank(3, 3)},
        {"drawImage anchored BOTTOM at the largest y, turned",
         [](G& g) { g.drawImage(imageOf({"ab"}), 0, INT32_MAX, G::BOTTOM, G::TRANS_ROT90); },
         blank(3, 3)},
        {"drawImageAlpha at the largest x",
         [](G& g) { g.drawImageAlpha(imageOf({"ab"}), INT32_MAX, 0, 128, 0); }, blank(3, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas(3, 3);
        c.draw(*canvas.graphics);
        EXPECT_EQ(canvas.picture(), c.expected) << show(canvas.picture());
    }
}

TEST_F(DGraphicsTest, EveryTransformOfAnAsymmetricImage) {
    struct Case {
        int32_t transform;
        Picture expected;  // drawn at (1, 1), anchor TOP | LEFT
    };
    // A quarter turn swaps the size: TRANS_ROT90 turns clockwise, so the left column read upwards,
    // "da", becomes the top row of a 2 x 3 result. The two mirrored quarter turns, and values
    // outside the set such as 8 and -1, draw the image untransformed.
    const std::vector<Case> cases = {
        {G::TRANS_NONE, {".....", ".abc.", ".def.", ".....", "....."}},
        {G::TRANS_MIRROR_ROT180, {".....", ".def.", ".abc.", ".....", "....."}},
        {G::TRANS_MIRROR, {".....", ".cba.", ".fed.", ".....", "....."}},
        {G::TRANS_ROT180, {".....", ".fed.", ".cba.", ".....", "....."}},
        {G::TRANS_MIRROR_ROT270, {".....", ".abc.", ".def.", ".....", "....."}},
        {G::TRANS_ROT90, {".....", ".da..", ".eb..", ".fc..", "....."}},
        {G::TRANS_ROT270, {".....", ".cf..", ".be..", ".ad..", "....."}},
        {G::TRANS_MIRROR_ROT90, {".....", ".abc.", ".def.", ".....", "....."}},
        {8, {".....", ".abc.", ".def.", ".....", "....."}},
        {-1, {".....", ".abc.", ".def.", ".....", "....."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "transform " << c.transform);
        Canvas canvas(5, 5);
        canvas.graphics->drawImage(imageOf(kAbcDef), 1, 1, G::TOP | G::LEFT, c.transform);
        EXPECT_EQ(canvas.picture(), c.expected) << show(canvas.picture());
        Canvas opaque(5, 5);
        // Anchor 0 means top left too, so both calls must give the same picture. The image holds
        // no key pixel, so keyed and opaque drawing agree here.
        opaque.graphics->drawImageOpaque(imageOf(kAbcDef), 1, 1, 0, c.transform);
        EXPECT_EQ(opaque.picture(), c.expected) << "opaque:" << show(opaque.picture());
    }
}

// Anchors are applied after the transform. TRANS_ROT90 makes the 10 x 20 image 20 x 10, so RIGHT
// and BOTTOM at (100, 100) start it at 100 - 20 = 80 and 100 - 10 = 90. RIGHT wins over HCENTER
// and BOTTOM over VCENTER, and BASELINE has no effect on an image.
TEST_F(DGraphicsTest, ImageAnchorsUseTheTransformedSize) {
    struct Case {
        int32_t transform;
        int32_t anchor;
        int32_t left, top, right, bottom;  // inked box, inclusive
    };
    // A 10 x 20 image drawn at (100, 100) on a 120 x 120 surface.
    const std::vector<Case> cases = {
        {G::TRANS_ROT90, G::RIGHT | G::BOTTOM, 80, 90, 99, 99},
        {G::TRANS_ROT270, G::RIGHT | G::BOTTOM, 80, 90, 99, 99},
        {G::TRANS_NONE, G::RIGHT | G::BOTTOM, 90, 80, 99, 99},
        {G::TRANS_ROT90, G::HCENTER | G::VCENTER, 90, 95, 109, 104},
        {G::TRANS_NONE, G::HCENTER | G::VCENTER, 95, 90, 104, 109},
        {G::TRANS_NONE, G::RIGHT | G::HCENTER | G::BOTTOM | G::VCENTER, 90, 80, 99, 99},
        {G::TRANS_NONE, G::BASELINE, 100, 100, 109, 119},
        {G::TRANS_NONE, 0, 100, 100, 109, 119},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "transform " << c.transform << ", anchor " << c.anchor);
        Canvas canvas(120, 120);
        // A new mutable image has every pixel set and non-zero, so its whole area can be measured
        // as ink.
        DImagePtr image = DImage::createMutableImage(10, 20);
        canvas.graphics->drawImage(image, 100, 100, c.anchor, c.transform);
        // The limits start inverted, so the first inked pixel sets all four. If nothing is drawn
        // they stay impossible and the comparisons fail.
        int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1, count = 0;
        for (int32_t y = 0; y < 120; ++y) {
            for (int32_t x = 0; x < 120; ++x) {
                if (canvas.surface->row(y)[x] == 0) continue;
                ++count;
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
        // 10 x 20 = 200 pixels. The count catches holes that the surrounding box alone would hide.
        EXPECT_EQ(count, 200);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(right, c.right);
        EXPECT_EQ(bottom, c.bottom);
    }
}

TEST_F(DGraphicsTest, ImageCutByTheClipTakesTheSourceOfTheUncutPosition) {
    struct Case {
        const char* what;
        int32_t x, y, transform;
        bool clipped;  // clip (1, 1, 3, 2) instead of the whole 4 x 3 surface
        Picture expected;
    };
    // Cutting the target must move the starting point in the source by the same amount, in the
    // direction that the transform reads. Mirrored, "abc" is drawn as "cba"; at x = -1 the 'c' is
    // lost and "ba" remains. Restarting the source at the visible edge would show "cb" instead.
    const std::vector<Case> cases = {
        {"mirrored, cut on the left by the surface",
         -1,
         0,
         G::TRANS_MIRROR,
         false,
         {"ba..", "ed..", "...."}},
        {"mirrored, cut on the left by the clip",
         0,
         1,
         G::TRANS_MIRROR,
         true,
         {"....", ".ba.", ".ed."}},
        {"mirrored, cut on the right", 2, 0, G::TRANS_MIRROR, false, {"..cb", "..fe", "...."}},
        {"turned by 180, cut at the top", 0, -1, G::TRANS_ROT180, false, {"cba.", "....", "...."}},
        {"upside down, cut on the left",
         -2,
         0,
         G::TRANS_MIRROR_ROT180,
         false,
         {"f...", "c...", "...."}},
        {"turned clockwise, cut on the left and the top",
         -1,
         -1,
         G::TRANS_ROT90,
         false,
         {"b...", "c...", "...."}},
        {"turned counter-clockwise, cut at the top by the clip",
         2,
         0,
         G::TRANS_ROT270,
         true,
         {"....", "..be", "..ad"}},
        {"untransformed, cut on the left", -1, 0, G::TRANS_NONE, false, {"bc..", "ef..", "...."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas(4, 3);
        if (c.clipped) canvas.graphics->setClip(1, 1, 3, 2);
        canvas.graphics->drawImage(imageOf(kAbcDef), c.x, c.y, 0, c.transform);
        EXPECT_EQ(canvas.picture(), c.expected) << show(canvas.picture());
    }
}

TEST_F(DGraphicsTest, KeyPixelsAreSkippedUnlessDrawnOpaqueAndTheKeyComesBack) {
    struct Case {
        int32_t transform;
        Picture keyed, opaque;
    };
    // Where the image holds K, the keyed draw leaves the '#' of the canvas and the opaque draw
    // writes K itself. Mirrored, the first row "aK" becomes "Ka" and appears as "#a" when keyed.
    const std::vector<Case> cases = {
        {G::TRANS_NONE, {"a#", "#b"}, {"aK", "Kb"}},
        {G::TRANS_MIRROR, {"#a", "b#"}, {"Ka", "bK"}},
        {G::TRANS_ROT270, {"#b", "a#"}, {"Kb", "aK"}},
    };
    for (const auto& [transform, keyed, opaque] : cases) {
        SCOPED_TRACE(testing::Message() << "transform " << transform);
        DImagePtr image = imageOf({"aK", "Kb"});

        Canvas first(2, 2, '#');
        first.graphics->drawImage(image, 0, 0, 0, transform);
        EXPECT_EQ(first.picture(), keyed) << "keyed:" << show(first.picture());

        Canvas second(2, 2, '#');
        second.graphics->drawImageOpaque(image, 0, 0, 0, transform);
        EXPECT_EQ(second.picture(), opaque) << "opaque:" << show(second.picture());
        // The key belongs to the image's surface, which every later draw of that image shares. If
        // it stayed off, the next keyed draw would paint the K pixels.
        EXPECT_EQ(image->getSurface()->getColorKey(), 0xF81F) << "the key is put back";

        Canvas third(2, 2, '#');
        third.graphics->drawImage(image, 0, 0, 0, transform);
        EXPECT_EQ(third.picture(), keyed) << "keyed again:" << show(third.picture());
    }
}

// A part of a picture draws what the whole picture draws under a clip narrowed to the part.
TEST_F(DGraphicsTest, ARegionDrawsThePartAsANarrowedClipWould) {
    struct Case {
        const char* what;
        // sx, sy, w and h name the part inside the picture, while x and y say where the part's
        // top-left corner goes.
        int32_t sx, sy, w, h, x, y;
        Picture drawn;
    };
    // The picture "abc/dKf": K is the key.
    const std::vector<Case> cases = {
        {"the middle column", 1, 0, 1, 2, 2, 1, {"....", "..b.", "....", "...."}},
        {"the right part, key skipped", 1, 1, 2, 1, 0, 0, {".f..", "....", "....", "...."}},
        {"cut by the picture's left and top", -1, -1, 2, 2, 0, 0, {"....", ".a..", "....", "...."}},
        {"cut by the clip", 0, 0, 3, 2, 2, 2, {"....", "....", "..ab", "..d."}},
        {"empty", 0, 0, 0, 2, 0, 0, blank(4, 4)},
        {"outside the picture", 3, 0, 2, 2, 0, 0, blank(4, 4)},
        {"moved past int32 by the picture's left", INT32_MIN, 0, INT32_MAX, 2, INT32_MAX, 0,
         blank(4, 4)},
        {"far to the left", 0, 0, 3, 2, INT32_MIN, 0, blank(4, 4)},
        {"far below", 0, 0, 3, 2, 0, INT32_MAX, blank(4, 4)},
    };
    // The picture is placed at x - sx, y - sy and seen through the part's box. For (-1, -1, 2, 2)
    // drawn at (0, 0), picture pixel (0, 0) therefore lands at (1, 1): the missing row and column
    // leave a gap and nothing slides into it.
    DImagePtr image = imageOf({"abc", "dKf"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas(4, 4);
        canvas.graphics->drawRegion(image, c.sx, c.sy, c.w, c.h, c.x, c.y, 255);
        EXPECT_EQ(canvas.picture(), c.drawn) << show(canvas.picture());
        EXPECT_EQ(canvas.graphics->getClipWidth(), 4) << "the clip stays";
    }
    // With alpha it mixes as drawImageAlpha does, and opaque blits come back afterwards.
    Canvas mixed(3, 2);
    mixed.graphics->drawImageAlpha(image, 0, 0, 128, 0);
    Canvas region(3, 2);
    region.graphics->drawRegion(image, 0, 0, 3, 2, 0, 0, 128);
    EXPECT_EQ(lcduitest::pictureOf(*region.surface), lcduitest::pictureOf(*mixed.surface));
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 3; ++x) {
            // The pictures compared above can show different mixed values as the same '?', so the
            // raw pixels are compared as well.
            EXPECT_EQ(region.surface->row(y)[x], mixed.surface->row(y)[x]);
        }
    }
    Canvas after(3, 2);
    after.graphics->drawRegion(image, 0, 0, 3, 2, 0, 0, 128);
    // The 128 of the call before must not carry over: with 255 the 'a' replaces the mixed pixel
    // instead of blending into it.
    after.graphics->drawRegion(image, 0, 0, 1, 1, 0, 0, 255);
    EXPECT_EQ(after.picture()[0][0], 'a') << "opaque again";
    EXPECT_EQ(thrownCode([&] { after.graphics->drawRegion(nullptr, 0, 0, 1, 1, 0, 0, 255); }),
              Code::NullPointerException);
}

// Regions handed over together draw, in order, what the picture draws under a clip narrowed
// to each in turn, past the number that goes to the blit at a time, under any clip and alpha.
TEST_F(DGraphicsTest, RegionsDrawnTogetherDrawWhatTheyDrawOneByOne) {
    DImagePtr image = imageOf({"abcd", "dKfa", "KbKc"});
    std::vector<DGraphics::Region> regions;
    // The remainders run at different periods, so source offsets, sizes and targets combine in
    // many ways. For i = 5 the entry is source (1, 1), size 2 x 3, target (4, 4); its rows 1 to 3
    // overrun the picture's three rows, so the last one draws nothing.
    for (int32_t i = 0; i < 45; ++i) {
        // Overlapping parts, some cut by the picture, some empty, some far away.
        regions.push_back({i % 3 - 1, i % 2, 1 + i % 4, 1 + i % 3, (i * 5) % 19 - 2, i % 7 - 1});
    }
    // The formula gives no empty size and no extreme position. These three add a zero width, a
    // target far to the left, and a shift x - sourceX that does not fit in 32 bits.
    regions.push_back({0, 0, 0, 2, 1, 1});
    regions.push_back({0, 0, 4, 3, INT32_MIN, 0});
    regions.push_back({INT32_MIN, 0, INT32_MAX, 2, INT32_MAX, 0});
    struct Case {
        const char* what;
        DGraphics::Rect clip;
    };
    const std::vector<Case> clips = {
        {"the whole canvas", {0, 0, 16, 6}},
        {"a clip through the parts", {3, 1, 7, 3}},
        {"an empty clip", {5, 5, 0, 0}},
    };
    // Remembered before the loops, which overwrite the key of the shared image in every round.
    const int32_t key = image->getSurface()->getColorKey();
    for (const Case& c : clips) {
        for (int32_t alpha : {255, 253, 128, 0}) {
            for (const bool keyed : {true, false}) {
                SCOPED_TRACE(std::string(c.what) + " alpha " + std::to_string(alpha) +
                             (keyed ? " keyed" : " without a key"));
                // -1 switches the key off, so K pixels are drawn like the others. It is set in
                // each round because the previous one may have left the other choice.
                image->getSurface()->setColorKey(keyed ? key : -1);
                Canvas together(16, 6, '#');
                together.graphics->setClip(c.clip.x, c.clip.y, c.clip.width, c.clip.height);
                together.graphics->drawRegions(image, regions.data(), regions.size(), alpha);
                // Each region as the whole picture under a clip narrowed to the region; those
                // moved past int32 draw nothing.
                Canvas oneByOne(16, 6, '#');
                for (const DGraphics::Region& r : regions) {
                    // The whole picture goes where its chosen part lands on the target: with
                    // target 4 and source column 1 it starts at 3. The subtraction is done in 64
                    // bits so that the range test below sees the true value.
                    const int64_t x = int64_t{r.x} - r.sourceX;
                    const int64_t y = int64_t{r.y} - r.sourceY;
                    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) continue;
                    // clipRect can only shrink the clip, so it is set afresh for each region;
                    // otherwise the second region would be confined to the first one's box.
                    oneByOne.graphics->setClip(c.clip.x, c.clip.y, c.clip.width, c.clip.height);
                    oneByOne.graphics->clipRect(r.x, r.y, r.width, r.height);
                    oneByOne.graphics->drawImageAlpha(image, static_cast<int32_t>(x),
                                                      static_cast<int32_t>(y), alpha, 0);
                }
                oneByOne.graphics->setClip(c.clip.x, c.clip.y, c.clip.width, c.clip.height);
                for (int32_t y = 0; y < 6; ++y) {
                    for (int32_t x = 0; x < 16; ++x) {
                        // Order counts where regions overlap with a partial alpha, since a pixel
                        // mixed twice depends on what was drawn first. Comparing raw values shows
                        // such a difference.
                        ASSERT_EQ(together.surface->row(y)[x], oneByOne.surface->row(y)[x])
                            << "at " << x << "," << y << show(together.picture())
                            << show(oneByOne.picture());
                    }
                }
                EXPECT_EQ(together.graphics->getClipWidth(), c.clip.width) << "the clip stays";
            }
        }
    }
    image->getSurface()->setColorKey(key);
    // The null check has to come before any use of the image, even though the region list and its
    // count are valid here.
    Canvas canvas(2, 2);
    EXPECT_EQ(thrownCode([&] { canvas.graphics->drawRegions(nullptr, regions.data(), 1, 255); }),
              Code::NullPointerException);
}

TEST_F(DGraphicsTest, OpaqueDrawOfANullImageThrowsAndKeepsNothingAlive) {
    Canvas canvas(2, 2);
    EXPECT_EQ(thrownCode([&] { canvas.graphics->drawImage(nullptr, 0, 0, 0, 0); }),
              Code::NullPointerException);
    EXPECT_EQ(thrownCode([&] { canvas.graphics->drawImageOpaque(nullptr, 0, 0, 0, 0); }),
              Code::NullPointerException);
    EXPECT_EQ(thrownCode([&] { canvas.graphics->drawImageAlpha(nullptr, 0, 0, 128, 0); }),
              Code::NullPointerException);
    // Even with an empty clip the image is required.
    canvas.graphics->setClip(0, 0, 0, 0);
    EXPECT_EQ(thrownCode([&] { canvas.graphics->drawImage(nullptr, 0, 0, 0, 0); }),
              Code::NullPointerException);
}

// Within one 565 step of the exact mix in every channel.
bool nearMix(uint16_t actual, uint16_t source, uint16_t dest, int alpha) {
    // Cuts one channel out of a 565 pixel as a small integer, so the mix is checked in the
    // channel's own steps: 0 to 31 for red and blue, 0 to 63 for green.
    auto channel = [](uint16_t p, int shift, int mask) { return (p >> shift) & mask; };
    const int shifts[3] = {11, 5, 0};
    const int masks[3] = {0x1F, 0x3F, 0x1F};
    for (int k = 0; k < 3; ++k) {
        // For white over 0x4444 at alpha 128, red is (31 * 128 + 8 * 127) / 255, about 19.5. Both
        // 19 and 20 pass, so the blend may round either way.
        double exact = (channel(source, shifts[k], masks[k]) * alpha +
                        channel(dest, shifts[k], masks[k]) * (255 - alpha)) /
                       255.0;
        if (std::abs(channel(actual, shifts[k], masks[k]) - exact) > 1.0) return false;
    }
    return true;
}

TEST_F(DGraphicsTest, AlphaMixesWithTheDestinationAndSkipsTheKey) {
    const uint16_t source = 0xFFFF;  // '#'
    const uint16_t dest = 0x4444;    // 'd'
    struct Case {
        int32_t alpha;
        int32_t effective;  // alpha & 0xFF
    };
    // The low eight bits count: 256 acts as 0, -1 as 255, and 383 as 383 - 256 = 127. The entry
    // for 252 departs from that rule, because a value so near to opaque is expected to copy the
    // source exactly.
    const std::vector<Case> cases = {{0, 0},     {255, 255}, {128, 128}, {64, 64},
                                     {252, 255}, {256, 0},   {-1, 255},  {383, 127}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha);
        Canvas canvas(3, 2, 'd');
        // Drawn at x = 1, the white pixel falls on column 1 and the key pixel on column 2, while
        // column 0 and the second row stay outside the image.
        canvas.graphics->drawImageAlpha(imageOf({"#K"}), 1, 0, c.alpha, 0);
        uint16_t mixed = canvas.surface->row(0)[1];
        if (c.effective == 0) {
            EXPECT_EQ(mixed, dest) << "alpha 0 leaves the destination";
        } else if (c.effective == 255) {
            EXPECT_EQ(mixed, source) << "full alpha copies";
        } else {
            EXPECT_TRUE(nearMix(mixed, source, dest, c.effective)) << std::hex << mixed;
        }
        EXPECT_EQ(canvas.surface->row(0)[2], dest) << "the key pixel leaves the destination";
        EXPECT_EQ(canvas.surface->row(0)[0], dest) << "outside the image";
        EXPECT_EQ(canvas.picture()[1], "ddd") << "outside the image";
    }
}

TEST_F(DGraphicsTest, AlphaIsSetBackToOpaqueAfterTheBlendAndHonoursClipAndAnchor) {
    Canvas canvas(4, 3, 'd');
    DGraphics& g = *canvas.graphics;
    // Column 3 stays outside the clip. RIGHT and BOTTOM at (3, 3) put the 2 x 2 image at (1, 1),
    // so it fills the clip's lower right corner, where its K leaves (2, 2) unchanged.
    g.setClip(0, 0, 3, 3);
    g.drawImageAlpha(imageOf({"ab", "cK"}), 3, 3, 0, G::RIGHT | G::BOTTOM);
    EXPECT_EQ(canvas.picture(), (Picture{"dddd", "dddd", "dddd"})) << "alpha 0 at (1, 1)";
    g.drawImageAlpha(imageOf({"ab", "cK"}), 3, 3, 255, G::RIGHT | G::BOTTOM);
    EXPECT_EQ(canvas.picture(), (Picture{"dddd", "dabd", "dcdd"})) << show(canvas.picture());
    g.drawImageAlpha(imageOf({"#"}), 2, 0, 128, 0);
    // '?' stands for a value that has no letter, which shows that the pixel is neither the source
    // nor the old destination.
    EXPECT_EQ(canvas.picture()[0], "dd?d") << "a mix of white and 'd'";
    // A plain draw afterwards is opaque again.
    g.drawImage(imageOf({"ef"}), 0, 0, 0, 0);
    EXPECT_EQ(canvas.picture()[0], "ef?d");
    // An alpha draw wholly outside the clip leaves everything.
    g.drawImageAlpha(imageOf({"ef"}), 3, 0, 255, 0);
    // The image began at column 3, one past the clip's last column, and its second pixel fell off
    // the surface.
    EXPECT_EQ(canvas.picture()[0], "ef?d");
}

// A font stand-in: every character a cell of `width` columns whose ink is given by a
// picture ('#' ink) of `maskRows` rows, in a font of `height` rows and `ascent`.
class StubFont {
public:
    // The font height is given separately from the ink rows, so a test can make a mask shorter
    // than the font claims to be. StubFont has no base class: the drawing calls accept it for the
    // methods it offers.
    StubFont(int32_t height, int32_t ascent, Picture ink)
        : height_(height), ascent_(ascent), ink_(std::move(ink)) {}

    int32_t getHeight() const { return height_; }
    int32_t getAscent() const { return ascent_; }
    // A missing glyph adds no width, which has to match the zero advance that drawChar gives for
    // it; otherwise centred and right-aligned text would shift.
    int32_t stringWidth(DStringPtr text) {
        int32_t width = 0;
        for (char16_t unit : text->units()) {
            DCharMaskPtr mask = getCharMask(unit);
            if (mask) width += mask->getWidth();
        }
        return width;
    }
    // No glyph for '~'.
    DCharMaskPtr getCharMask(char16_t character) {
        if (character == u'~') return nullptr;
        // The first row sets the width for the whole mask, so the rows of the ink picture must be
        // equally long: the loop below writes as many bytes as each row has. An empty picture
        // gives a 0 x 0 mask without touching ink_[0].
        int32_t width = static_cast<int32_t>(ink_.empty() ? 0 : ink_[0].size());
        // A new mask is made for each call, and the returned pointer carries the reference, so a
        // caller has to hold it while reading the rows.
        auto mask = dnew<DCharMask>(character, width, static_cast<int32_t>(ink_.size()));
        for (size_t r = 0; r < ink_.size(); ++r) {
            for (size_t c = 0; c < ink_[r].size(); ++c) {
                mask->row(static_cast<int32_t>(r))[c] = ink_[r][c] == '#' ? 0xFF : 0;
            }
        }
        return mask;
    }

private:
    int32_t height_;
    int32_t ascent_;
    Picture ink_;
};

// The top-left ink pixels of the cells drawn: the font's masks ink only their (0, 0).
std::vector<std::pair<int32_t, int32_t>> inkOf(const platform::FrogSurface& surface) {
    // Pixels come out from top to bottom and left to right, and the caller compares the list
    // directly, so its expected positions have to follow the same order.
    std::vector<std::pair<int32_t, int32_t>> ink;
    for (int32_t y = 0; y < surface.getHeight(); ++y) {
        for (int32_t x = 0; x < surface.getWidth(); ++x) {
            if (surface.row(y)[x] != 0) ink.emplace_back(x, y);
        }
    }
    return ink;
}

TEST_F(DGraphicsTest, TextAnchorsPlaceTheFirstCell) {
    // Seven 3-pixel cells: 21 pixels wide; height 9, ascent 6.
    StubFont font(9, 6, {"#..", "...", "..."});
    DStringPtr text(u"abcdefg");
    struct Case {
        const char* what;
        int32_t anchor;
        int32_t x, y;  // first cell's top-left for the point (50, 30)
    };
    // Odd sizes round down before the subtraction. HCENTER gives 50 - 21 / 2 = 40, VCENTER 30 - 9
    // / 2 = 26, BASELINE 30 - 6 = 24, RIGHT 50 - 21 = 29 and BOTTOM 30 - 9 = 21. When several bits
    // are set, one wins in a fixed order and the rest are ignored.
    const std::vector<Case> cases = {
        {"HCENTER | BASELINE", G::HCENTER | G::BASELINE, 40, 24},
        {"0 acts as TOP | LEFT", 0, 50, 30},
        {"TOP | LEFT", G::TOP | G::LEFT, 50, 30},
        {"RIGHT | BOTTOM", G::RIGHT | G::BOTTOM, 29, 21},
        {"HCENTER | VCENTER", G::HCENTER | G::VCENTER, 40, 26},
        {"LEFT before RIGHT and HCENTER", G::LEFT | G::RIGHT | G::HCENTER, 50, 30},
        {"RIGHT before HCENTER", G::RIGHT | G::HCENTER, 29, 30},
        {"TOP before the others", G::TOP | G::BOTTOM | G::VCENTER | G::BASELINE, 50, 30},
        {"BOTTOM before VCENTER and BASELINE", G::BOTTOM | G::VCENTER | G::BASELINE, 50, 21},
        {"VCENTER before BASELINE", G::VCENTER | G::BASELINE, 50, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas(80, 40);
        canvas.graphics->setColor(0x00FF00);
        canvas.graphics->drawString(font, text, 50, 30, c.anchor);
        std::vector<std::pair<int32_t, int32_t>> expected;
        // Each cell has ink at its top left alone, so seven cells leave seven pixels, three
        // columns apart, on one row.
        for (int32_t k = 0; k < 7; ++k) expected.emplace_back(c.x + 3 * k, c.y);
        EXPECT_EQ(inkOf(*canvas.surface), expected);
        EXPECT_EQ(canvas.surface->row(c.y)[c.x], 0x07E0) << "ink in the current colour";
    }
}

TEST_F(DGraphicsTest, DrawCharReturnsTheAdvanceAndSkipsMissingGlyphs) {
    StubFont font(2, 2, {"##", "#."});
    Canvas canvas(8, 3);
    DGraphics& g = *canvas.graphics;
    EXPECT_EQ(g.drawChar(font, u'x', 1, 0), 2);
    EXPECT_EQ(g.drawChar(font, u'~', 4, 0), 0) << "no glyph: no advance";
    // The two '~' take no room, so the cells of 'x' start at columns 4 and 6 and the four pixels
    // of their top rows join.
    g.drawString(font, DStringPtr(u"~x~x"), 4, 1, 0);
    EXPECT_EQ(canvas.picture(), (Picture{".##.....", ".#..####", "....#.#."}))
        << show(canvas.picture());
    EXPECT_EQ(thrownCode([&] { g.drawString(font, nullptr, 0, 0, 0); }),
              Code::NullPointerException);
    g.setClip(0, 0, 0, 0);
    // Callers add up the advances to place the next character, so the result must not depend on
    // what the clip lets through.
    EXPECT_EQ(g.drawChar(font, u'x', 0, 0), 2) << "the advance also when nothing is drawn";
}

TEST_F(DGraphicsTest, GlyphCutByTheClipSetsOnlyTheRowsAndColumnsInside) {
    StubFont font(6, 5, {"####", "#..#", "####", "#..#", "####", "#..#"});
    struct Case {
        const char* what;
        int32_t clipX, clipY, clipWidth, clipHeight;
        int32_t x, y;
        Picture expected;
    };
    // Clipping moves the start inside the mask, not just the target. With the glyph at y = 0 and a
    // clip from row 2, the first row shown is mask row 2, "####", and then "#..#". At x = -2 the
    // mask is read from column 2 on.
    const std::vector<Case> cases = {
        {"cut at the top and the bottom",
         0,
         2,
         6,
         2,
         1,
         0,
         {"......", "......", ".####.", ".#..#.", "......", "......", "......"}},
        {"cut on the left and the right",
         2,
         0,
         2,
         7,
         1,
         1,
         {"......", "..##..", "......", "..##..", "......", "..##..", "......"}},
        {"cell partly off the surface",
         0,
         0,
         6,
         7,
         -2,
         4,
         {"......", "......", "......", "......", "##....", ".#....", "##...."}},
        {"cell outside the clip", 0, 0, 2, 2, 3, 3, blank(6, 7)},
        {"cell at the far corner of the range", 0, 0, 6, 7, INT32_MAX, INT32_MIN, blank(6, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas(6, 7);
        canvas.graphics->setClip(c.clipX, c.clipY, c.clipWidth, c.clipHeight);
        // The advance is 4 even for the cell at INT32_MAX, where adding the width to x would wrap
        // in 32 bits.
        EXPECT_EQ(canvas.graphics->drawChar(font, u'm', c.x, c.y), 4);
        EXPECT_EQ(canvas.picture(), c.expected) << show(canvas.picture());
    }
}

TEST_F(DGraphicsTest, MaskShorterThanTheFontIsReadOnlyWithinItsRows) {
    // A font 6 rows high whose mask holds 2 rows: the rows below are not ink.
    StubFont font(6, 4, {"##", "##"});
    Canvas canvas(3, 7);
    // Rows must be limited by the mask's own height. Going by the font's 6 rows would read past
    // the 2 rows that the mask holds.
    canvas.graphics->drawChar(font, u'q', 0, 0);
    EXPECT_EQ(canvas.picture(), (Picture{"##.", "##.", "...", "...", "...", "...", "..."}))
        << show(canvas.picture());
}

TEST_F(DGraphicsTest, NewContextTakesTheDefaultFontAndSetFontReplacesIt) {
    Canvas canvas(4, 4);
    DGraphics& g = *canvas.graphics;
    EXPECT_TRUE(g.getFont() == DFont::getDefaultFont());
    DFontPtr large = DFont::getFont(DFont::FACE_MONOSPACE, DFont::STYLE_BOLD, DFont::SIZE_LARGE, 1);
    g.setFont(large);
    EXPECT_TRUE(g.getFont() == large);
    // Setting a null font is accepted, and the failure comes at the next draw that uses the
    // context's font.
    g.setFont(nullptr);
    EXPECT_EQ(thrownCode([&] { g.drawString(DStringPtr(u"a"), 0, 0, 0); }),
              Code::NullPointerException);
    EXPECT_EQ(thrownCode([&] { g.drawChar(u'a', 0, 0); }), Code::NullPointerException);
}

// The ink of the platform font's text: inside the box its anchor names, and the same as its
// characters drawn one after another.
TEST_F(DGraphicsTest, PlatformFontTextLiesInItsBoxAndEqualsItsCharacters) {
    DFontPtr font = DFont::getDefaultFont();
    // An empty font would measure 0 and leave nothing to compare, so the test stops here.
    ASSERT_GT(font->getHeight(), 0) << "the system font's file is installed";
    DStringPtr text(u"Hg");
    const int32_t width = font->stringWidth(text);
    // Repeats the anchor arithmetic by hand: half the width, rounded down, to the left of x = 40,
    // and the ascent above the baseline at y = 30.
    const int32_t left = 40 - (width >> 1);
    const int32_t top = 30 - font->getAscent();

    Canvas whole(80, 60);
    whole.graphics->drawString(text, 40, 30, G::HCENTER | G::BASELINE);
    Canvas pieces(80, 60);
    // drawChar takes the cell's top-left corner, not an anchor point, so the separate characters
    // start from the computed corner and continue by the returned advance.
    int32_t advance = pieces.graphics->drawChar(u'H', left, top);
    EXPECT_EQ(advance, font->charWidth(u'H'));
    pieces.graphics->drawChar(u'g', left + advance, top);
    EXPECT_EQ(whole.picture(), pieces.picture());

    int32_t inked = 0;
    for (int32_t y = 0; y < 60; ++y) {
        for (int32_t x = 0; x < 80; ++x) {
            if (whole.surface->row(y)[x] == 0) continue;
            ++inked;
            EXPECT_TRUE(x >= left && x < left + width && y >= top && y < top + font->getHeight())
                << "ink at (" << x << ", " << y << ")";
        }
    }
    // The box check passes when there is no ink at all; this rules that out.
    EXPECT_GT(inked, 0);
    EXPECT_EQ(thrownCode([&] { whole.graphics->drawString(nullptr, 0, 0, 0); }),
              Code::NullPointerException);
}

TEST_F(DGraphicsTest, IntersectRectCutsToTheClipRectangle) {
    struct Case {
        G::Rect r, clip, expected;
    };
    // A miss on one axis makes both sizes 0, while the position still moves up to the clip's left
    // and top: {5, -20, 10, 10} becomes {5, 0, 0, 0}. In the last case the clip's own right edge
    // lies beyond 32 bits.
    const std::vector<Case> cases = {
        {{5, 5, 10, 10}, {0, 0, 100, 100}, {5, 5, 10, 10}},
        {{-5, 5, 10, 10}, {0, 0, 100, 100}, {0, 5, 5, 10}},
        {{95, 98, 10, 10}, {0, 0, 100, 100}, {95, 98, 5, 2}},
        {{200, 5, 10, 10}, {0, 0, 100, 100}, {200, 5, 0, 0}},
        {{5, -20, 10, 10}, {0, 0, 100, 100}, {5, 0, 0, 0}},
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {0, 0, 100, 100}, {0, 0, 0, 0}},
        {{1, 1, INT32_MAX, INT32_MAX}, {0, 0, 100, 100}, {1, 1, 99, 99}},
        {{0, 0, 10, 10}, {INT32_MAX - 5, 0, INT32_MAX, 100}, {INT32_MAX - 5, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "{" << c.r.x << ", " << c.r.y << ", " << c.r.width
                                        << ", " << c.r.height << "}");
        // Filled with -7, which no case expects, so a field that intersectRect fails to write
        // stands out.
        G::Rect out{-7, -7, -7, -7};
        DGraphics::intersectRect(c.r, out, c.clip);
        EXPECT_EQ(out.x, c.expected.x);
        EXPECT_EQ(out.y, c.expected.y);
        EXPECT_EQ(out.width, c.expected.width);
        EXPECT_EQ(out.height, c.expected.height);
    }
}

TEST_F(DGraphicsTest, ImageDrawnOntoItselfReadsTheOldPixels) {
    DImagePtr image = imageOf({"abc", "def"});
    DGraphicsPtr g = image->getGraphics();
    // Source and target are the same pixels. Working in place, the first step would put 'f' over
    // 'a', and the last step would read that 'f' back where 'a' is needed.
    g->drawImage(image, 0, 0, 0, G::TRANS_ROT180);
    EXPECT_EQ(lcduitest::pictureOf(*image->getSurface()), (Picture{"fed", "cba"}));
    // Copied in place from left to right, the first row "fed" would smear to "fff"; reading the
    // old pixels gives "ffe".
    g->drawImage(image, 1, 0, 0, G::TRANS_NONE);
    EXPECT_EQ(lcduitest::pictureOf(*image->getSurface()), (Picture{"ffe", "ccb"}));
}

TEST_F(DGraphicsTest, ContextKeepsItsImageAlive) {
    DImagePtr image = DImage::createMutableImage(2, 2);
    DGraphicsPtr g = image->getGraphics();
    // The raw pointer is taken while the image is still held here and does not keep it alive.
    // After the reset it stays valid only through the context's reference.
    platform::FrogSurface* surface = image->getSurface();
    image = nullptr;
    // The image's only reference is now the context's: drawing stays on live pixels.
    g->setColor(0);
    // Blackens the top-left pixel of an image that starts out white, so the picture shows one '.'
    // among three '#'.
    g->fillRect(0, 0, 0, 0);
    EXPECT_EQ(lcduitest::pictureOf(*surface), (Picture{".#", "##"}));
}

}  // namespace
