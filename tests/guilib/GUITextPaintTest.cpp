/*
 * Paints texts onto small canvases and compares the pixels, read back as rows of characters in
 * which '.' is background and '#' is the ink of a word. The box given to paint() sets the origin,
 * the width to wrap at and the height to align in. The tests follow that box through word
 * positions, vertical alignment, picture margins and the clip.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "guilib/GUIAlign.h"
#include "guilib/GUIAnimation.h"
#include "guilib/GUIText.h"
#include "guilib/GUITextTestFixture.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/LcduiTestUtil.h"

using namespace kvt::lang;
using namespace std::string_literals;
using namespace gamelib;
using lcduitest::Canvas;
using lcduitest::imageOf;
using lcduitest::Picture;
using lcduitest::show;

namespace {

class GUITextPaintTest : public guitexttest::GUITextTestBase {};

// The rows of the picture that hold any ink ('#'), first and last; -1 when none.
std::pair<int, int> inkRows(const Picture& picture) {
    // first is set once, at the first inked row, while last moves on with each later one. Blank
    // rows between the two go unnoticed.
    int first = -1, last = -1;
    for (size_t y = 0; y < picture.size(); ++y) {
        if (picture[y].find('#') == std::string::npos) continue;
        if (first < 0) first = static_cast<int>(y);
        last = static_cast<int>(y);
    }
    return {first, last};
}

TEST_F(GUITextPaintTest, WordsAreDrawnWhereTheyWereLaidOut) {
    Canvas canvas(16, 24);
    text->setText(u"a bb");
    // The box starts at (1, 2) and is 12 wide and 20 high. Two lines of 10 fill rows 2 to 21, so
    // row 22 must stay empty.
    text->paint(canvas.graphics, 1, 2, 12, 20);
    Picture picture = canvas.picture();
    // "a" at (1, 2); "bb" does not fit beside it (5 + 2 + 10 > 12) and goes below.
    EXPECT_EQ(picture[2], ".#####.........."s) << show(picture);
    EXPECT_EQ(picture[11], ".#####.........."s) << show(picture);
    EXPECT_EQ(picture[12], ".##########....."s) << show(picture);
    EXPECT_EQ(picture[21], ".##########....."s) << show(picture);
    EXPECT_EQ(picture[22], "................"s) << show(picture);
}

// The free height is the box less the 10 pixel line, and the box itself starts at row 4. A box of
// 30 leaves 20, giving row 24 at the bottom and 14 in the middle; a box of 25 leaves 15, which
// halves to 7 and gives row 11. Negative free height counts as none, so a text too high for its
// box never starts above it.
TEST_F(GUITextPaintTest, TheVerticalAlignmentPlacesTheWholeText) {
    struct Case {
        int32_t align;
        int32_t boxHeight;
        int first;
    };
    const Case cases[] = {
        {GUI_ALIGN_TOP, 30, 4},
        {GUI_ALIGN_BOTTOM, 30, 4 + 20},
        {GUI_ALIGN_VCENTER, 30, 4 + 10},
        {GUI_ALIGN_VCENTER, 25, 4 + 7},
        // A text at least as high as its box starts at the top.
        {GUI_ALIGN_BOTTOM, 10, 4},
        {GUI_ALIGN_VCENTER, 5, 4},
    };
    for (const Case& c : cases) {
        // A new canvas for each case, as ink from the one before would falsify the first row.
        Canvas canvas(10, 40);
        text->align = c.align;
        text->setText(u"a");
        text->paint(canvas.graphics, 0, 4, 10, c.boxHeight);
        EXPECT_EQ(inkRows(canvas.picture()).first, c.first)
            << "align " << c.align << ", box height " << c.boxHeight;
    }
}

TEST_F(GUITextPaintTest, PicturesAndAnimationsAreDrawnInsideTheirMargins) {
    Picture tile = {"ab", "cd"};
    text->setToken(u"%img%", imageOf(tile));
    text->setToken(u"%anim%", dnew<GUIAnimation>(imageOf({"ef", "fe"})));
    text->setText(u"<img src=%img% margin-left=1 margin-top=2 margin-right=1><anim src=%anim%>");
    Canvas canvas(8, 5);
    // Margins of 1 and 2 move the picture to column 1, row 2. The line takes 4 + 2 + 2 = 8 pixels,
    // the full width; in a narrower box the animation would wrap.
    text->paint(canvas.graphics, 0, 0, 8, 5);
    // The picture's chunk is 4 wide (2 + margins), the blank 2: the animation starts at 6.
    Picture expected = {"......ef", "......fe", ".ab.....", ".cd.....", "........"};
    EXPECT_EQ(canvas.picture(), expected) << show(canvas.picture());
}

TEST_F(GUITextPaintTest, NothingIsDrawnOutsideTheClip) {
    Canvas canvas(12, 24);
    // The clip ends where the second line begins, so "bb" must leave no trace although the box has
    // room for it.
    canvas.graphics->setClip(0, 0, 12, 10);
    text->setText(u"aa<br>bb");
    text->paint(canvas.graphics, 0, 0, 12, 24);
    EXPECT_EQ(inkRows(canvas.picture()), std::make_pair(0, 9));
}

TEST_F(GUITextPaintTest, AnEmptyTextDrawsNothing) {
    Canvas canvas(10, 10);
    text->paint(canvas.graphics, 0, 0, 10, 10);
    text->setText(u"<br>");
    // Both paints share one canvas, so the single check below covers the text never set and the
    // one with nothing but a break.
    text->paint(canvas.graphics, 0, 0, 10, 10);
    EXPECT_EQ(canvas.picture(), lcduitest::blank(10, 10));
}

}  // namespace
