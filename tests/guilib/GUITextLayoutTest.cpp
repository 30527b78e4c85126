/*
 * Lays out small mark-up strings with the fixture's text object and checks where the words land,
 * how high and wide the text gets, and when a finished layout is reused. Asking for a height or
 * width parses the mark-up, if there is no parse yet, and then lays it out for that width, so the
 * tests read chunk positions and fonts from the root after such a call. New text, a changed token
 * or another language discards earlier results. The last tests take their mark-up from a string
 * table that the engine looks up by key.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "gamelib/StringManager.h"
#include "guilib/GUIAlign.h"
#include "guilib/GUIEngine.h"
#include "guilib/GUIFont.h"
#include "guilib/GUIText.h"
#include "guilib/GUITextChunk.h"
#include "guilib/GUITextTestFixture.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DFont.h"
#include "kvt/lcdui/DImage.h"
#include "support/TestHelpers.h"

using namespace kvt::lang;
using namespace gamelib;
using guitexttest::kFontHeight;
using kvt::microedition::lcdui::DFont;
using kvt::microedition::lcdui::DImage;
using testsupport::thrownCode;

namespace {

// Words are 5 pixels a letter, blanks 2, lines 10 high.
class GUITextLayoutTest : public guitexttest::GUITextTestBase {};

// align is the text's own alignment, in force until a tag changes it. places names the words in
// reading order as word@x,y, with x and y counted from the top left corner of the text.
struct LayoutCase {
    int32_t align;
    const char16_t* markup;
    int32_t width;
    const char* places;
    int32_t height;
};

// Free space is the width less the line's own width. For "aa bb" in 30 pixels that is 30 - 22 = 8,
// so right alignment starts at 8 and centring at 4. An odd remainder rounds down: a 5 pixel word
// centred in 31 starts at 26 / 2 = 13.
TEST_F(GUITextLayoutTest, WordsWrapAndAlign) {
    const LayoutCase cases[] = {
        // "aa bb" is 10 + 2 + 10 = 22 wide.
        {GUI_ALIGN_LEFT, u"aa bb", 22, "aa@0,0 bb@12,0", 10},
        {GUI_ALIGN_LEFT, u"aa bb", 21, "aa@0,0 bb@0,10", 20},
        {GUI_ALIGN_RIGHT, u"aa bb", 30, "aa@8,0 bb@20,0", 10},
        {GUI_ALIGN_HCENTER, u"aa bb", 30, "aa@4,0 bb@16,0", 10},
        // A word wider than the line stands alone, overflowing; centred it starts mid-line.
        {GUI_ALIGN_LEFT, u"a longword b", 20, "a@0,0 longword@0,10 b@0,20", 30},
        {GUI_ALIGN_HCENTER, u"longword", 20, "longword@10,0", 10},
        {GUI_ALIGN_LEFT, u"longword", 20, "longword@0,0", 10},
        // Two breaks give an empty line between; a break at the end adds none.
        {GUI_ALIGN_LEFT, u"a<br><br>b", 50, "a@0,0 b@0,20", 30},
        {GUI_ALIGN_LEFT, u"a<br>", 50, "a@0,0", 10},
        // Justified: a wrapped line fills the width (25 px: three words of 5 and two blanks
        // leave 6 px, so the two gaps are 2 + 3), the last line stays as it falls.
        {GUI_ALIGN_JUSTIFY, u"a b c d e", 25, "a@0,0 b@10,0 c@20,0 d@0,10 e@7,10", 20},
        // An alignment tag changes the following parts.
        {GUI_ALIGN_LEFT, u"a<align align=right>b", 30, "a@0,0 b@25,0", 10},
        {GUI_ALIGN_LEFT, u"<align align=center>a<br>b", 31, "a@13,0 b@13,10", 20},
        // A row of a result table: a label on the left, its number on the right.
        {GUI_ALIGN_LEFT, u"<ALIGN ALIGN=LEFT>ab<ALIGN ALIGN=RIGHT>12<BR><ALIGN ALIGN=LEFT>c", 50,
         "ab@0,0 12@40,0 c@0,10", 20},
        // A nested paragraph starts on a new line with the text's alignment.
        {GUI_ALIGN_LEFT, u"a<p>b</p>c", 50, "a@0,0 b@0,10 c@0,20", 30},
        {GUI_ALIGN_RIGHT, u"<align align=left>a<p>b", 50, "a@0,0 b@45,10", 20},
    };
    for (const LayoutCase& c : cases) {
        // Set before the layout, since the alignment decides the x positions that placed()
        // reports.
        text->align = c.align;
        std::string where = "align " + std::to_string(c.align) + ", mark-up " +
                            DStringPtr(c.markup)->toUtf8() + ", width " + std::to_string(c.width);
        EXPECT_EQ(placed(c.markup, c.width), c.places) << where;
        EXPECT_EQ(text->getHeight(c.width), c.height) << where;
    }
}

// In the first text the upper line is 27 wide and the lower 5, so the answer is 27 and not the 100
// offered. The 13 letters of the second need 65 pixels in a line of 20. Such a word stands alone
// and leaves the width at 0, so a caller can't take this result as the space the word covers.
TEST_F(GUITextLayoutTest, WidthIsTheWidestLinePart) {
    text->setText(u"aaa bb<br>a");
    EXPECT_EQ(text->getWidth(100), 15 + 2 + 10);
    text->setText(u"averylongword");
    EXPECT_EQ(text->getWidth(20), 0) << "a word that stands alone is not counted";
}

TEST_F(GUITextLayoutTest, VerticalAlignmentPlacesItemsInTheLine) {
    text->setToken(u"%img%", DImage::createMutableImage(4, 30));
    EXPECT_EQ(placed(u"<valign align=bottom>a <img src=%img%> b", 100), "a@0,20 b@13,20");
    EXPECT_EQ(text->getHeight(100), 30);
    EXPECT_EQ(placed(u"<valign align=vcenter>a <img src=%img%>", 100), "a@0,10");
}

// The picture leaves 34 - 10 = 24 pixels beside it. "aa bb" needs 22 and fits, while "cc" would
// bring the line to 34 and wraps. The second line starts at 10, still above the picture's lower
// edge at 15, so it is narrowed too; a third line at 20 is clear of it.
TEST_F(GUITextLayoutTest, FloatsNarrowTheLinesBesideThem) {
    text->setToken(u"%img%", DImage::createMutableImage(10, 15));
    EXPECT_EQ(placed(u"<img src=%img% align=left>aa bb cc", 34), "aa@10,0 bb@22,0 cc@10,10");
    const GUITextChunk& image = *text->getRoot()->childAt(0);
    EXPECT_EQ(image.kind, GUI_CHUNK_FLOAT_IMAGE);
    EXPECT_EQ(image.x, 0);
    // Below the picture the lines have the whole width again.
    EXPECT_EQ(placed(u"<img src=%img% align=left>aa<br>bb<br>cc", 34), "aa@10,0 bb@10,10 cc@0,20");
    EXPECT_EQ(placed(u"<img src=%img% align=right>aa bb cc", 34), "aa@0,0 bb@12,0 cc@0,10");
    // A float on the right ends at the text's edge: 34 - 10 = 24. The words then start at 0, and
    // the free width stays 24.
    EXPECT_EQ(text->getRoot()->childAt(0)->x, 24);
}

// Without the flag a newline counts as a blank, which puts "b" at 5 + 2 = 7. With it, the same
// character ends the line.
TEST_F(GUITextLayoutTest, NewlinesOnlySeparateWordsUnlessTheyBreak) {
    EXPECT_EQ(placed(u"a\nb", 50), "a@0,0 b@7,0");
    text->newlineBreaks = true;
    EXPECT_EQ(placed(u"a\nb", 50), "a@0,0 b@0,10");
}

// Font tags are chunks of their own, so the words sit at children 0, 2, 4 and 5, with the tags at
// 1 and 3 and the nested paragraph at 6. An index here shifts as soon as a tag is added to the
// mark-up.
TEST_F(GUITextLayoutTest, FontTagsChangeTheFontOfTheFollowingWords) {
    text->setText(u"a<font size=large>b<font face=system size=large bold>c d<p>e</p>");
    text->getHeight(200);
    const GUITextChunk& root = *text->getRoot();
    GUIFontPtr base = GUIEngine::getInstance()->getDefaultFont();
    EXPECT_EQ(root.childAt(0)->font, base);
    EXPECT_EQ(root.childAt(2)->font, base) << "a size without a face changes nothing";
    GUIFontPtr large = root.childAt(4)->font;
    ASSERT_FALSE(large.isNull());
    EXPECT_EQ(large->kind, GUI_FONT_SYSTEM);
    // Compares addresses, so it relies on getFont handing out the same object for the same face,
    // style and size.
    EXPECT_EQ(large->systemFont.ptr(),
              DFont::getFont(DFont::FACE_SYSTEM, DFont::STYLE_BOLD, DFont::SIZE_LARGE, 1).ptr());
    EXPECT_EQ(root.childAt(5)->font, large);
    EXPECT_EQ(root.childAt(6)->childAt(0)->font, base) << "a nested paragraph starts over";
    // A word's height comes from the font in force, so a larger font makes the chunk itself
    // higher.
    EXPECT_EQ(root.childAt(4)->h, large->getHeight());
}

// The long word overflows the 20 pixels and closes its line, and the tag follows without a blank
// between. The layout must still apply the tag on its way to the next word, or "b" would keep the
// old font.
TEST_F(GUITextLayoutTest, AFontChangeRightAfterAWordThatStandsAloneStillCounts) {
    text->setText(u"averylongword<font face=system>b");
    text->getHeight(20);
    EXPECT_EQ(text->getRoot()->childAt(2)->font->kind, GUI_FONT_SYSTEM);
}

TEST_F(GUITextLayoutTest, LayoutRunsOncePerWidth) {
    text->setText(u"aa bb");
    text->getHeight(100);
    // Fetched after the first layout, because the chunks exist only once the text is parsed. A new
    // width moves these same chunks and parses nothing again, which is why the reference still
    // serves below.
    GUITextChunk& second = *text->getRoot()->childAt(1);
    second.x = 77;  // a second layout for the same width would move it back
    EXPECT_EQ(text->getHeight(100), 10);
    EXPECT_EQ(second.x, 77);
    // One pixel less than the 22 that both words need, so the second moves to the start of the
    // next line.
    text->getHeight(21);
    EXPECT_EQ(second.x, 0);
    EXPECT_EQ(second.y, 10);
    EXPECT_EQ(text->getLayoutWidth(), 21);
}

// Heights are remembered for two widths, but the chunks hold the positions of one layout. Going
// back to the earlier width must answer from memory; otherwise a measure between two paints would
// move the chunks and cost a layout every time.
TEST_F(GUITextLayoutTest, AMeasureAtTheWidthBeforeTheLastTakesNoNewLayout) {
    // A widget measures its text at its client width and paints it at a narrower area.
    text->setText(u"aa bb");
    EXPECT_EQ(text->getHeight(100), 10);
    EXPECT_EQ(text->getHeight(21), 20);
    GUITextChunk& second = *text->getRoot()->childAt(1);
    second.x = 77;  // a new layout would move it back
    EXPECT_EQ(text->getHeight(100), 10);
    EXPECT_EQ(second.x, 77);
    EXPECT_EQ(text->getLayoutWidth(), 21) << "the painted layout stays";

    // A new text forgets both.
    text->setText(u"aa");
    // The same width gave 20 for the old text, so a height left over from it would show here.
    EXPECT_EQ(text->getHeight(21), 10);
    EXPECT_EQ(text->getHeight(100), 10);
    text->setText(u"aa bb");
    EXPECT_EQ(text->getHeight(21), 20);
}

// The token is set in lower case and asked for in upper case; both spellings name the same entry.
// Replacing its value drops the parsed tree, since the old value is already built into its chunks.
TEST_F(GUITextLayoutTest, ATokenChangeForcesANewParse) {
    text->setToken(u"%name%", DStringPtr(u"ann"));
    text->setText(u"hi <token token=%NAME%>");
    text->getHeight(100);
    GUITextChunkPtr first = text->getRoot();
    EXPECT_EQ(text->getRoot(), first) << "asking again reuses the parse";
    text->setToken(u"%NAME%", DStringPtr(u"bob"));
    EXPECT_TRUE(text->getRoot().isNull());
    // -1 stands for no layout, so no real width can match it.
    EXPECT_EQ(text->getLayoutWidth(), -1);
    EXPECT_EQ(placed(u"hi <token token=%NAME%>", 100), "hi@0,0 bob@12,0");
}

// A text without a font of its own falls back on the engine's default, so the default must be
// removed to reach this case. The failed call must leave no remembered height behind, or the
// second request would never use the new font.
TEST_F(GUITextLayoutTest, ATextWithoutAnyFontThrowsWhenLaidOut) {
    GUIEngine::getInstance()->setDefaultFont(nullptr);
    text->setText(u"a");
    EXPECT_EQ(thrownCode([&] { text->getHeight(50); }), ExceptionCode::NullPointerException);
    text->setFont(dnew<GUIFont>(font));
    EXPECT_EQ(text->getHeight(50), kFontHeight) << "a failed layout is tried again";
}

TEST_F(GUITextLayoutTest, AnEmptyTextHasNoHeightWithoutMarkup) {
    EXPECT_EQ(text->getHeight(50), 0);
    EXPECT_EQ(text->getWidth(50), 0);
    text->setText(nullptr);
    EXPECT_EQ(text->getHeight(50), 0);
}

// The left and right margins add up to more than a 32-bit integer holds, and signed overflow is
// undefined in C++. The check asks for at least one line of height and leaves open what the
// margins come to.
TEST_F(GUITextLayoutTest, HugeMarginsDoNotOverflow) {
    text->setToken(u"%img%", DImage::createMutableImage(2, 2));
    text->setText(
        u"<img src=%img% margin-left=2147483647 margin-right=2147483647> a"
        u"<img src=%img% margin-top=-2147483647 margin-bottom=-2147483647> b");
    EXPECT_GE(text->getHeight(100), kFontHeight);
}

TEST_F(GUITextLayoutTest, AChunkOfNoKnownKindIsPassedOver) {
    text->setText(u"a");
    // Parses without a layout, so there is a root to add to. The following getHeight keeps this
    // tree, and the added chunks with it.
    text->validate();
    // The layout must step past a kind it doesn't handle; a loop that moves on only for known
    // kinds would never end. The text chunk added next has no content and must not add to the
    // height either.
    text->getRoot()->addChild(dnew<GUITextChunk>(42, 0));
    text->getRoot()->addChild(dnew<GUITextChunk>(GUI_CHUNK_TEXT, 0));
    EXPECT_EQ(text->getHeight(50), kFontHeight) << "the layout ends";
}

class GUITextKeyedTest : public guitexttest::GUITextTestBase {
protected:
    void SetUp() override {
        GUITextTestBase::SetUp();
        // One KEY=value entry to a line, stored under the path that load() asks for.
        resources.files["/texts"] = "HELLO=Hello there\r\nBYE=Bye\r\n";
        strings = dnew<StringManager>();
        strings->load(u"/texts", false, true);
        GUIEngine::getInstance()->setStringManager(strings);
        GUIEngine::getInstance()->languageIndex = 0;
    }
    void TearDown() override {
        strings = nullptr;
        GUITextTestBase::TearDown();
    }
    StringManagerPtr strings;
};

// The text remembers the language index it was loaded under and compares it with the engine's when
// measured. Changing the table alone therefore leaves the text as it is; changing the index
// fetches the key again, and the break in the new value gives 2 * 10 = 20.
TEST_F(GUITextKeyedTest, AKeyedTextReloadsWhenTheLanguageChanges) {
    text->setTextId(u"HELLO");
    EXPECT_EQ(text->getMarkup()->toUtf8(), "Hello there");
    EXPECT_EQ(text->getLanguageIndex(), 0);
    EXPECT_EQ(text->getHeight(200), kFontHeight);

    resources.files["/texts"] = "HELLO=Hi<br>you\r\n";
    strings->load(u"/texts", false, true);
    EXPECT_EQ(text->getHeight(200), kFontHeight) << "the same language keeps the text";
    GUIEngine::getInstance()->languageIndex = 1;
    EXPECT_EQ(text->getHeight(200), 2 * kFontHeight);
    EXPECT_EQ(text->getLanguageIndex(), 1);
}

TEST_F(GUITextKeyedTest, AMissingKeyShowsTheKeyAndNoTableKeepsNothing) {
    text->setTextId(u"NOT_THERE");
    EXPECT_EQ(text->getMarkup()->toUtf8(), "NOT_THERE");
    GUIEngine::getInstance()->setStringManager(nullptr);
    // A fresh text, because the fixture's one already holds mark-up from the lookup above.
    auto other = dnew<GUIText>();
    other->setTextId(u"HELLO");
    EXPECT_TRUE(other->getMarkup().isNull());
    EXPECT_EQ(other->getHeight(100), 0);
}

}  // namespace
