/*
 * Turns mark-up into a tree of chunks and checks that tree, mostly as a short dump and otherwise
 * by reading the chunks from the root. Parsing happens when the text is validated or measured, not
 * when it is set, so errors in the mark-up appear at that later call. Tokens are looked up first
 * in the text and then in the engine, and a word token is parsed in place as mark-up. Nesting and
 * token expansion have limits, so a text that refers to itself still ends.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "gamelib/ImageFont.h"
#include "guilib/GUIAnimation.h"
#include "guilib/GUIEngine.h"
#include "guilib/GUIFont.h"
#include "guilib/GUIText.h"
#include "guilib/GUITextChunk.h"
#include "guilib/GUITextTestFixture.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DInteger.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DFont.h"
#include "kvt/lcdui/DImage.h"
#include "support/TestHelpers.h"

using namespace kvt::lang;
using namespace gamelib;
using guitexttest::dump;
using kvt::microedition::lcdui::DFont;
using kvt::microedition::lcdui::DImage;
using testsupport::thrownCode;

namespace {

class GUITextParseTest : public guitexttest::GUITextTestBase {};

// chunks is the dump of the tree: words in quotes, BR for a break, A and V with the value of the
// alignment, P{...} for a nested paragraph, F for a font and F- for a font tag that yields none,
// IMG for a picture in the line and FIMG for a floating one.
struct ParseCase {
    const char16_t* markup;
    const char* chunks;
};

// Blanks and newlines separate words, while tabs and carriage returns stay inside them. Tag names
// match in mixed case, but the escape for "<" is known only in all lower or all upper case. An
// unknown tag leaves no chunk yet still splits the word around it. A closing p at the top level
// ends the whole text, so what follows is dropped. An unknown alignment counts as left, A0.
TEST_F(GUITextParseTest, MarkupParsesIntoChunks) {
    const ParseCase cases[] = {
        {u"", ""},
        {u"one  two", "'one' 'two'"},
        {u"a&lt;b &LT;c", "'a<b' '<c'"},
        {u"a&Lt;b", "'a&Lt;b'"},
        {u"tab\there\r >gt", "'tab\there\r' '>gt'"},
        {u"one\ntwo", "'one' 'two'"},
        {u"a<br>b<BR>c<Br >d", "'a' BR 'b' BR 'c' BR 'd'"},
        {u"keep</p>dropped <br> words", "'keep'"},
        {u"a<b>c", "'a' 'c'"},
        {u"a<unknown x y=>b", "'a' 'b'"},
        {u"<ALIGN ALIGN=RIGHT>r<align align=Center>c", "A1 'r' A2 'c'"},
        {u"<align align=justify><align align=left><align align=odd>", "A3 A0 A0"},
        {u"<VALIGN ALIGN=VCENTER><valign align=bottom><valign align=top>", "V8 V4 V0"},
        {u"a<p>in <p>deep</p>back</p>out", "'a' P{'in' P{'deep'} 'back'} 'out'"},
        {u"<p align=right margin-left=3>x", "P{'x'}"},
        {u"<font size=large>x<font face=default>y", "F- 'x' F- 'y'"},
        {u"<img src=%none%><anim src=%NONE% align=left>", "'%none%' '%NONE%'"},
        {u"<img>", "IMG"},
    };
    for (const ParseCase& c : cases) {
        EXPECT_EQ(parsed(c.markup), c.chunks) << "mark-up: " << DStringPtr(c.markup)->toUtf8();
    }
}

// A newline at the very end gives a BR chunk too, with no word after it.
TEST_F(GUITextParseTest, NewlinesBreakOnlyWhenAsked) {
    text->newlineBreaks = true;
    EXPECT_EQ(parsed(u"one\ntwo\n"), "'one' BR 'two' BR");
}

// A tag that isn't closed or has no name runs off the string and gives the index error. So does an
// attribute without a value in an img or p tag. The font tag accepts bare words, as it needs them
// for bold and italic, so a bare size gets further and fails as a number instead.
TEST_F(GUITextParseTest, MalformedTagsAndNumbersThrow) {
    struct Case {
        const char16_t* markup;
        uint32_t code;
    };
    const Case cases[] = {
        {u"a <b c", ExceptionCode::StringIndexOutOfBoundsException},
        {u"word<", ExceptionCode::StringIndexOutOfBoundsException},
        {u"a <br", ExceptionCode::StringIndexOutOfBoundsException},
        {u"< br>", ExceptionCode::StringIndexOutOfBoundsException},
        {u"<>", ExceptionCode::StringIndexOutOfBoundsException},
        {u"<img src>", ExceptionCode::StringIndexOutOfBoundsException},
        {u"<p wide>", ExceptionCode::StringIndexOutOfBoundsException},
        {u"<img margin-left=x>", ExceptionCode::NumberFormatException},
        {u"<font color=zz>", ExceptionCode::NumberFormatException},
        {u"<font face=system size=big>", ExceptionCode::NumberFormatException},
        {u"<font size>", ExceptionCode::NumberFormatException},
    };
    for (const Case& c : cases) {
        text->setText(DStringPtr(c.markup));
        // Measuring starts the parse. setText stands outside the lambda because it must accept bad
        // mark-up without throwing.
        EXPECT_EQ(thrownCode([&] { text->getHeight(100); }), c.code)
            << "mark-up: " << DStringPtr(c.markup)->toUtf8();
        EXPECT_TRUE(text->getRoot().isNull()) << "a failed parse keeps no half tree";
    }
}

TEST_F(GUITextParseTest, TokensAreFoundWithoutRegardToCase) {
    text->setToken(u"%flag%", DStringPtr(u"own"));
    GUIEngine::getInstance()->setToken(u"%GLOBAL%", DStringPtr(u"engine"));
    EXPECT_EQ(parsed(u"<TOKEN TOKEN=%FLAG%> <token token=%global%>"), "'own' 'engine'");

    // The engine now has a token of the same name, which must stay hidden while the text has its
    // own.
    GUIEngine::getInstance()->setToken(u"%flag%", DStringPtr(u"shadowed"));
    EXPECT_EQ(parsed(u"<token token=%Flag%>"), "'own'") << "the text's own token comes first";
    // Setting null takes the text's own token away, so the lookup goes on to the engine.
    text->setToken(u"%FLAG%", nullptr);
    EXPECT_EQ(parsed(u"<token token=%flag%>"), "'shadowed'");
}

TEST_F(GUITextParseTest, AWordTokenIsParsedAsMarkupInPlace) {
    text->setToken(u"%msg%", DStringPtr(u"two <br>lines</p>gone"));
    // The token's chunks join the surrounding paragraph with no P{...} around them, and "b" after
    // the tag is still read.
    EXPECT_EQ(parsed(u"a <token token=%msg%> b"), "'a' 'two' BR 'lines' 'b'")
        << "a closing tag ends only the token's own text";
}

TEST_F(GUITextParseTest, MissingTokensAndValuesOfTheWrongClassShowTheirNames) {
    text->setToken(u"%word%", DStringPtr(u"w"));
    text->setToken(u"%font%", font);
    text->setToken(u"%image%", DImage::createMutableImage(3, 4));
    // What a tag accepts depends on the class of the value: a string for token, a picture for img,
    // an animation for anim, a font for font. Anything else puts the token's name into the text as
    // a word, which keeps the mistake visible, and parsing goes on. A token attribute on an img or
    // font tag is expanded like a token tag, and the other attributes there have no effect.
    const ParseCase cases[] = {
        {u"<token token=%missing%>", "'%missing%'"},
        {u"<token token=%font%>", "'%font%'"},
        {u"<img src=%word%>", "'%word%'"},
        {u"<anim src=%image%>", "'%image%'"},
        {u"<img src=%font% align=left>", "'%font%'"},
        {u"<font face=%word%>x", "'%word%' 'x'"},
        {u"<font face=%missing%>x", "'%missing%' 'x'"},
        {u"<font face=%font%>x", "F 'x'"},
        {u"<img src=%image%><img align=right src=%image%>", "IMG FIMG"},
        {u"<img token=%word% align=left>", "'w'"},
        {u"<font token=%word% face=system>", "'w'"},
    };
    for (const ParseCase& c : cases) {
        EXPECT_EQ(parsed(c.markup), c.chunks) << "mark-up: " << DStringPtr(c.markup)->toUtf8();
    }
}

// A chunk's w and h include the margins, so the layout can treat a picture like a word of that
// size. A negative margin takes space away: 6 - 1 = 5.
TEST_F(GUITextParseTest, PicturesAndAnimationsAreMeasuredWithTheirMargins) {
    text->setToken(u"%image%", DImage::createMutableImage(7, 4));
    text->setToken(u"%anim%", dnew<GUIAnimation>(DImage::createMutableImage(6, 3)));
    parsed(
        u"<img src=%image% margin-left=1 margin-right=2 margin-top=3 margin-bottom=4>"
        u"<anim src=%ANIM% margin-left=-1>");
    const GUITextChunk& image = *text->getRoot()->childAt(0);
    EXPECT_EQ(image.kind, GUI_CHUNK_IMAGE);
    EXPECT_EQ(image.w, 7 + 1 + 2);
    EXPECT_EQ(image.h, 4 + 3 + 4);
    const GUITextChunk& anim = *text->getRoot()->childAt(1);
    EXPECT_EQ(anim.kind, GUI_CHUNK_ANIM);
    EXPECT_EQ(anim.w, 6 - 1);
    EXPECT_EQ(anim.h, 3);
}

TEST_F(GUITextParseTest, PlatformFontTagsBuildTheirFont) {
    parsed(u"<FONT FACE=SYSTEM SIZE=LARGE ITALIC BOLD COLOR=ff8000>x");
    // The cast gives null when the chunk holds something else, such as the token name shown for a
    // missing font, so it is checked before use.
    auto* font = dynamic_cast<GUIFont*>(text->getRoot()->childAt(0)->content.ptr());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->kind, GUI_FONT_SYSTEM);
    EXPECT_EQ(font->colour, 0xFF8000);
    EXPECT_EQ(font->systemFont.ptr(),
              DFont::getFont(DFont::FACE_SYSTEM, DFont::STYLE_BOLD, DFont::SIZE_LARGE, 1).ptr())
        << "the last style wins";

    parsed(u"<font face=monospace>x");
    // The second parse replaced the tree, so the font must be fetched again; the raw pointer from
    // before doesn't keep the old one alive.
    font = dynamic_cast<GUIFont*>(text->getRoot()->childAt(0)->content.ptr());
    ASSERT_NE(font, nullptr);
    // -1 means that the tag named no colour. Style and size fall back to plain and medium in the
    // same way.
    EXPECT_EQ(font->colour, -1);
    EXPECT_EQ(
        font->systemFont.ptr(),
        DFont::getFont(DFont::FACE_MONOSPACE, DFont::STYLE_PLAIN, DFont::SIZE_MEDIUM, 1).ptr());
}

// Sizes outside the range are moved to its nearest end and not refused: 129 becomes 128, and -40
// becomes 1. The last argument of getFont is 0 here because the size is in pixels; it is 1 where
// one of the named sizes is passed.
TEST_F(GUITextParseTest, FontSizesAreClampedToOneTo128Pixels) {
    struct Case {
        const char16_t* markup;
        int32_t pixels;
    };
    const Case cases[] = {
        {u"<font face=proportional size=20>", 20},
        {u"<font face=proportional size=100000>", GUIText::kMaxFontSize},
        {u"<font face=proportional size=129>", GUIText::kMaxFontSize},
        {u"<font face=proportional size=0>", GUIText::kMinFontSize},
        {u"<font face=proportional size=-40>", GUIText::kMinFontSize},
    };
    for (const Case& c : cases) {
        parsed(c.markup);
        auto* font = dynamic_cast<GUIFont*>(text->getRoot()->childAt(0)->content.ptr());
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->systemFont.ptr(),
                  DFont::getFont(DFont::FACE_PROPORTIONAL, DFont::STYLE_PLAIN, c.pixels, 0).ptr())
            << "mark-up: " << DStringPtr(c.markup)->toUtf8();
    }
}

// Depth of nested paragraphs under the root.
int32_t depthOf(const GUITextChunk& paragraph) {
    // A paragraph without nested ones has depth 0. Each level adds 1 to the deepest of its
    // children, so a p inside a p gives 2 at the root.
    int32_t deepest = 0;
    for (int32_t i = 0; i < paragraph.childCount(); ++i) {
        const GUITextChunk& chunk = *paragraph.childAt(i);
        if (chunk.kind == GUI_CHUNK_PARAGRAPH) deepest = std::max(deepest, 1 + depthOf(chunk));
    }
    return deepest;
}

int32_t wordsIn(const GUITextChunk& paragraph) {
    int32_t words = 0;
    for (int32_t i = 0; i < paragraph.childCount(); ++i) {
        const GUITextChunk& chunk = *paragraph.childAt(i);
        // For a chunk that isn't a paragraph the comparison itself is added, which is 1 for a word
        // and 0 for the rest.
        words += chunk.kind == GUI_CHUNK_PARAGRAPH ? wordsIn(chunk) : chunk.kind == GUI_CHUNK_TEXT;
    }
    return words;
}

// Of the 1000 opening tags, those beyond the limit open no further level, but the word after them
// is kept. Both the parse and the layout have to get through the deepest tree allowed.
TEST_F(GUITextParseTest, NestingIsCapped) {
    std::u16string deep;
    for (int i = 0; i < 1000; ++i) deep += u"<p>";
    deep += u"x";
    text->setText(dnew<DString>(deep));
    text->validate();
    EXPECT_EQ(depthOf(*text->getRoot()), GUIText::kMaxNesting);
    EXPECT_EQ(wordsIn(*text->getRoot()), 1);
    EXPECT_GT(text->getHeight(50), 0) << "the deep text lays out";
}

// Each expansion of the first token adds an "x" and goes one level deeper until the nesting limit,
// where the name is shown: 64 + 1 = 65 words. The second doubles at each level, so a depth limit
// alone would allow about 2 to the power of 64 expansions. A total budget stops it: n expansions
// turn one tag into n + 1, well within the bound of 2n + 2.
TEST_F(GUITextParseTest, TokensThatNameThemselvesEnd) {
    text->setToken(u"%loop%", DStringPtr(u"x<token token=%loop%>"));
    parsed(u"<token token=%loop%>");
    EXPECT_EQ(wordsIn(*text->getRoot()), GUIText::kMaxNesting + 1)
        << "64 expansions, then the name";

    text->setToken(u"%twice%", DStringPtr(u"<token token=%twice%><token token=%twice%>"));
    parsed(u"<token token=%twice%>");
    EXPECT_LE(wordsIn(*text->getRoot()), 2 * GUIText::kMaxTokenExpansions + 2)
        << "a token that doubles itself stops at the expansion budget";
}

// Escaping and then parsing must give back the raw text, even for a lone "<", which would throw
// unescaped.
TEST_F(GUITextParseTest, EscapedTextShowsLiterally) {
    const char16_t* outside[] = {u"a<b", u"<br>", u"x </p> y", u"<token token=%a%>", u"<"};
    for (const char16_t* raw : outside) {
        text->setText(GUIText::escape(DStringPtr(raw)));
        text->validate();
        std::string joined;
        for (int32_t i = 0; i < text->getRoot()->childCount(); ++i) {
            // The parse drops the blanks between words, so one is put back. This matches the
            // samples because they have single blanks and none at the ends.
            if (i > 0) joined += ' ';
            joined += guitexttest::utf8(text->getRoot()->childAt(i)->content);
        }
        EXPECT_EQ(joined, DStringPtr(raw)->toUtf8());
    }
    EXPECT_TRUE(GUIText::escape(nullptr).isNull());
}

// The last argument is a set of characters, of which the nearest counts: the blank at 2 comes
// before the ">" at 3. The start index is itself searched, and a start at the length, 6, finds
// nothing and gives -1.
TEST_F(GUITextParseTest, IndexOfAnyFindsTheFirstOfTheUnits) {
    DStringPtr s(u"ab >c>");
    EXPECT_EQ(GUIText::indexOfAny(s, 0, u" >"), 2);
    EXPECT_EQ(GUIText::indexOfAny(s, 3, u" >"), 3);
    EXPECT_EQ(GUIText::indexOfAny(s, 6, u" >"), -1);
    EXPECT_EQ(GUIText::indexOfAny(s, 0, u"z"), -1);
}

}  // namespace
