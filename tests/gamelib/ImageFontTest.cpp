/*
 * Checks how an image font reads its pages, measures text and draws it. The tests put pages into
 * an in-memory resource table, as a picture strip and a data file under numbered names, and then
 * load the font by its base name; the table has to be filled first, because loading reads it.
 * Measured widths are compared with sums of glyph widths, and drawings with pictures written in
 * letters or with regions copied straight from the strip. The same path is finally run over the
 * fonts and language tables in the source tree's data folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "gamelib/ImageFont.h"
#include "gamelib/ImageFontArray.h"
#include "gamelib/ResourceLookup.h"
#include "kvt/io/DByteArrayInputStream.h"
#include "kvt/io/DDataInputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/LcduiTestUtil.h"
#include "platform/TestPngEncoder.h"
#include "support/MemoryResources.h"
#include "support/TestHelpers.h"

using namespace kvt::lang;
using gamelib::ImageFont;
using gamelib::ImageFontPtr;
using kvt::microedition::lcdui::DGraphics;
using lcduitest::Canvas;
using lcduitest::Picture;
using lcduitest::show;
using testsupport::thrownCode;
using testsupport::utfRecord;
namespace Code = kvt::lang::ExceptionCode;

namespace {

using lcduitest::pngOf;

// One character of a page. Its cell in the strip has no stored position: it starts where the
// widths of the glyphs before it end.
struct Glyph {
    // Raw bytes rather than a character, so that a record can also hold none, several or invalid
    // ones.
    std::string record;  // the text record's bytes (modified UTF-8)
    int width;
};

// The glyph widths add up to the strip's width, as in 2 + 2 + 3 = 7 columns for page 0 of "/f".
// The spacing is not part of the strip; it is only added when the pen advances.
struct Page {
    Picture strip;  // in the letters of lcduitest::legend(); 'K' is the colour key
    std::vector<Glyph> glyphs;
    int spacing = 0;
};

// Writes the page's data file: one byte for the glyph count, one for the spacing, then a
// length-prefixed text record and a width byte per glyph. Page 0 of "/f" takes 2 + 3 * 4 = 14
// bytes.
std::string dataOf(const Page& page) {
    std::string data;
    // The reader takes this byte as signed (0xFE is reported as -2 in a test below), so a test
    // page can hold at most 127 glyphs.
    data += static_cast<char>(page.glyphs.size());
    data += static_cast<char>(page.spacing);
    for (const Glyph& glyph : page.glyphs) {
        data += utfRecord(glyph.record);
        data += static_cast<char>(glyph.width);
    }
    return data;
}

// The two-page font "/f": pages 0 and 2, page 1 missing. 'a' is on both pages: 'a'-coloured
// with key pixels on page 0, 'c'-coloured on page 2.
const Page kPage0 = {{"KKaKbbb", "KKaabKb", "KKKabbb"}, {{" ", 2}, {"a", 2}, {"b", 3}}};
const Page kPage2 = {{"ccddd", "ccddd", "ccddd"}, {{"a", 2}, {"d", 3}}};

// What "ab" of /f draws: key pixels leave the paper ('.').
const Picture kDrawnAb = {"a.bbb", "aab.b", ".abbb"};

// The font pages are served from memory; drawing contexts take the shared default font,
// which is released after every test.
class ImageFontTest : public lcduitest::SharedFontsReleased {
protected:
    // Picture and data share a stem: page 0 of "/f" is "/f_0.png" with its data in "/f_0".
    void addPicture(const std::string& font, int page, const Picture& strip) {
        resources.files[font + "_" + std::to_string(page) + ".png"] = pngOf(strip);
    }
    void addData(const std::string& font, int page, const std::string& data) {
        resources.files[font + "_" + std::to_string(page)] = data;
    }
    void addPage(const std::string& font, int page, const Page& content) {
        addPicture(font, page, content.strip);
        addData(font, page, dataOf(content));
    }
    // Reads whatever the resource table holds at this moment; later changes need another load.
    ImageFontPtr load(const std::string& font) {
        auto loaded = dnew<ImageFont>();
        loaded->load(DString::fromUtf8(font));
        return loaded;
    }
    ImageFontPtr twoPageFont() {
        addPage("/f", 0, kPage0);
        addPage("/f", 2, kPage2);
        return load("/f");
    }

    // Holds the files by name and also records the names that were opened, which lets a test check
    // what the loader did not read.
    testsupport::MemoryResources resources;
};

DStringPtr text(const char16_t* units) { return DStringPtr(units); }

// Every pixel of the canvas, mixed colours too.
std::vector<uint16_t> pixelsOf(const Canvas& canvas) {
    // Raw pixel values, because a letter picture can only tell the legend's colours apart and not
    // the blends that partial alpha gives. Going through row(y) assumes nothing about how far
    // apart the rows lie.
    std::vector<uint16_t> pixels;
    const platform::FrogSurface& surface = *canvas.surface;
    for (int32_t y = 0; y < surface.getHeight(); ++y) {
        pixels.insert(pixels.end(), surface.row(y), surface.row(y) + surface.getWidth());
    }
    return pixels;
}

// A canvas of paper with the rows pasted at (x, y); '.' in rows leaves the paper.
Picture pasted(int32_t width, int32_t height, int32_t x, int32_t y, const Picture& rows) {
    Picture picture = lcduitest::blank(width, height);
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            // Computed in 64 bits, since one test places text at y = 2147483647, where adding a
            // row number would overflow 32 bits.
            int64_t px = x + static_cast<int64_t>(c);
            int64_t py = y + static_cast<int64_t>(r);
            if (rows[r][c] == '.' || px < 0 || py < 0 || px >= width || py >= height) continue;
            picture[static_cast<size_t>(py)][static_cast<size_t>(px)] = rows[r][c];
        }
    }
    return picture;
}

TEST_F(ImageFontTest, BlanksOnlyAdvanceByGlyphZeroOfPageZeroAndDrawNothing) {
    ImageFontPtr font = twoPageFont();
    EXPECT_EQ(font->stringWidth(text(u"   ")), 3 * 2);

    Canvas canvas(12, 5);
    font->drawString(canvas.graphics, text(u"   "), 1, 1, 0, 255);
    EXPECT_EQ(canvas.picture(), lcduitest::blank(12, 5)) << show(canvas.picture());

    // The blank's advance holds the spacing too, and places the glyph after it.
    addPage("/s", 0, {{"KKKaaaaa"}, {{" ", 3}, {"x", 5}}, 1});
    ImageFontPtr spaced = load("/s");
    // The advance is the glyph's width plus the spacing, 3 + 1 = 4, so two blanks measure 8.
    EXPECT_EQ(spaced->stringWidth(text(u"  ")), 2 * (3 + 1));
}

TEST_F(ImageFontTest, AFontLoadedAgainFindsTheGlyphsOfItsNewPages) {
    ImageFontPtr font = twoPageFont();
    // 'a' and 'b' come from page 0 and 'd' from page 2, which makes the new widths below tell old
    // glyphs from new ones.
    EXPECT_EQ(font->stringWidth(text(u"abd")), 2 + 3 + 3);
    // Page 0 now holds 'd' and no 'b'; page 2 is gone.
    addPage("/f", 0, {{"KKdddd"}, {{" ", 2}, {"d", 4}}});
    // Removing the picture alone is enough: the page's data stays in the table but is not used
    // without it.
    resources.files.erase("/f_2.png");
    font->load(text(u"/f"));
    EXPECT_EQ(font->stringWidth(text(u"d")), 4) << "from the new page 0";
    // A character index kept from the first load would still answer 2 + 3 here.
    EXPECT_EQ(font->stringWidth(text(u"ab")), 0) << "no page holds them any more";
}

TEST_F(ImageFontTest, SpacingFromALaterPageFollowsEveryGlyphAndBlank) {
    addPage("/s", 0, {{"KKKaaaaa"}, {{" ", 3}, {"x", 5}}, 0});
    addPage("/s", 1, {{"bbbbbb"}, {{"y", 6}}, 1});
    ImageFontPtr font = load("/s");
    // Page 0 states a spacing of 0 and page 1 a spacing of 1. The font has a single spacing, and
    // here it is the later page's that applies, to glyphs of page 0 as well.
    ASSERT_EQ(font->getSpacing(), 1);

    struct Case {
        const char16_t* text;
        int32_t width;
    };
    // With spacing 1, 'x' advances by 5 + 1, the blank by 3 + 1 and 'y' by 6 + 1, so "x y"
    // measures 6 + 4 + 7 = 17.
    const std::vector<Case> cases = {
        {u"", 0},     {u"xy", 5 + 1 + 6 + 1}, {u"x y", 6 + 4 + 7},
        {u"x?y", 13},  // a character without a glyph adds nothing
        {u"??", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DStringPtr(c.text)->toUtf8());
        EXPECT_EQ(font->stringWidth(text(c.text)), c.width);
    }

    Canvas canvas(16, 1);
    // The pen starts at column 1: 'x' fills columns 1 to 5, column 6 is the spacing, and 'y' fills
    // 7 to 12. The unknown character between them leaves no gap.
    font->drawString(canvas.graphics, text(u"x?y"), 1, 0, 0, 255);
    EXPECT_EQ(canvas.picture(), Picture{".aaaaa.bbbbbb..."}) << show(canvas.picture());
}

TEST_F(ImageFontTest, ACharacterOnPagesZeroAndTwoIsDrawnFromPageZero) {
    ImageFontPtr font = twoPageFont();
    // Counts the pages that were loaded, not the highest page number.
    EXPECT_EQ(font->getPageCount(), 2);
    EXPECT_EQ(font->getHeight(), 3);
    EXPECT_EQ(font->stringWidth(text(u"ad")), 2 + 3);

    // 'd' is only on page 2, after the missing page 1: it is found all the same.
    Canvas canvas(7, 3);
    // The letters show which page was used: page 2's 'a' would come out in 'c'.
    font->drawString(canvas.graphics, text(u"ad"), 1, 0, 0, 255);
    EXPECT_EQ(canvas.picture(), (Picture{".a.ddd.", ".aaddd.", "..addd."}))
        << show(canvas.picture());
}

TEST_F(ImageFontTest, AnchorsFollowTheFontsOwnRules) {
    ImageFontPtr font = twoPageFont();
    ASSERT_EQ(font->stringWidth(text(u"ab")), 5);
    // Each effective flag takes its own amount off the position, and the amounts add up, with
    // halves rounded down. For a text of 5 by 3, HCENTER takes 2, RIGHT 5, BASELINE 1 and BOTTOM
    // 3. HCENTER with RIGHT thus gives 20 - 2 - 5 = 13, and BASELINE with BOTTOM gives 6 - 1 - 3 =
    // 2.
    struct Case {
        const char* name;
        int32_t anchor;
        int32_t left;
        int32_t top;
    };
    // Drawn at (20, 6); the text is 5 wide and 3 high.
    const std::vector<Case> cases = {
        {"none", 0, 20, 6},
        {"LEFT|TOP", DGraphics::LEFT | DGraphics::TOP, 20, 6},
        {"HCENTER", DGraphics::HCENTER, 18, 6},
        {"RIGHT", DGraphics::RIGHT, 15, 6},
        {"HCENTER|RIGHT: left by one and a half widths", DGraphics::HCENTER | DGraphics::RIGHT, 13,
         6},
        {"VCENTER does nothing", DGraphics::VCENTER, 20, 6},
        {"BASELINE centres on y", DGraphics::BASELINE, 20, 5},
        {"BOTTOM", DGraphics::BOTTOM, 20, 3},
        {"BASELINE|BOTTOM", DGraphics::BASELINE | DGraphics::BOTTOM, 20, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(30, 12);
        font->drawString(canvas.graphics, text(u"ab"), 20, 6, c.anchor, 255);
        EXPECT_EQ(canvas.picture(), pasted(30, 12, c.left, c.top, kDrawnAb))
            << show(canvas.picture());
    }
}

TEST_F(ImageFontTest, APageWithoutDataIsNotCountedAndLaterPagesAreStillSearched) {
    addPage("/g", 0, kPage0);
    addPicture("/g", 1, {"eee"});  // no data file
    addPage("/g", 2, kPage2);
    addData("/g", 3, dataOf({{}, {{"f", 1}}}));  // no picture
    ImageFontPtr font = load("/g");

    // Pages 0 and 2 count; page 1 lacks its data and page 3 its picture.
    EXPECT_EQ(font->getPageCount(), 2);
    EXPECT_EQ(font->stringWidth(text(u"d")), 3) << "page 2 is searched";
    EXPECT_EQ(font->stringWidth(text(u"f")), 0) << "a page without a picture has no glyphs";
    const std::vector<std::string>& opened = resources.opened;
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "/g_3"), 0)
        << "the data of a page without a picture is not read";
    // The search goes on to page 10 in spite of the gaps, and tries a .png and then a .jpg name
    // once each.
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "/g_10.png"), 1);
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "/g_10.jpg"), 1);
}

TEST_F(ImageFontTest, APageCutShortKeepsTheGlyphsReadWholeButIsNotCounted) {
    std::string data = dataOf(kPage0);
    addPicture("/c", 0, kPage0.strip);
    // The file's last byte is the width of 'b'; without it 13 of the 14 bytes remain, and the
    // reader meets the end in the middle of a glyph.
    addData("/c", 0, data.substr(0, data.size() - 1));  // glyph 'b' lacks its width
    ImageFontPtr font = load("/c");

    EXPECT_EQ(font->getPageCount(), 0);
    // The blank and 'a' still measure 2 each, while 'b' adds nothing.
    EXPECT_EQ(font->stringWidth(text(u" ab")), 2 + 2);
    Canvas canvas(4, 3);
    // Works although the page count is 0: the page itself stays in place, so the font still has
    // the height that drawing needs.
    font->drawString(canvas.graphics, text(u"ab"), 0, 0, 0, 255);
    EXPECT_EQ(canvas.picture(), (Picture{"a...", "aa..", ".a.."})) << show(canvas.picture());
}

TEST_F(ImageFontTest, AGlyphRecordThatIsNotOneCharacterIsAnErrorOfTheFile) {
    struct Case {
        const char* name;
        std::string data;
        uint32_t code;
        const char* fault;  // what the FONT: line says, or nullptr for no line
        int32_t widthOfA;   // the glyph before the fault stays
    };
    // A whole glyph, 'a' with width 2, placed ahead of the fault so that the test can see whether
    // it survives.
    const std::string good = utfRecord("a") + '\x02';
    // The two header bytes are given with an explicit length because the second is zero; read as a
    // plain C string, the literal would end before it. In modified UTF-8 a surrogate pair is two
    // three-byte sequences, so it counts as two characters.
    const std::vector<Case> cases = {
        {"two characters", std::string("\x02\x00", 2) + good + utfRecord("bc") + '\x03',
         Code::IOException, "glyph 1 holds 2 characters, not 1", 2},
        {"no character", std::string("\x02\x00", 2) + good + utfRecord("") + '\x03',
         Code::IOException, "glyph 1 holds 0 characters, not 1", 2},
        {"a surrogate pair",
         std::string("\x02\x00", 2) + good + utfRecord("\xED\xA0\xBD\xED\xB8\x80") + '\x03',
         Code::IOException, "glyph 1 holds 2 characters, not 1", 2},
        {"a bad text record", std::string("\x02\x00", 2) + good + utfRecord("\xFF") + '\x03',
         Code::IOException, "glyph 1: bad text record", 2},
        {"a negative glyph count", std::string("\xFE\x00", 2) + good, Code::IOException,
         "negative glyph count -2", 0},
        {"cut short", std::string("\x02\x00", 2) + good + utfRecord("b"), Code::EOFException,
         nullptr, 2},
    };
    addPicture("/bad", 0, {"aabbb"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty string means that nothing at all may be printed. Running out of data is
        // reported by the exception alone, without a line.
        const std::string line =
            c.fault == nullptr ? std::string() : std::string("FONT: /bad_0: ") + c.fault + "\n";
        auto font = dnew<ImageFont>();
        testing::internal::CaptureStderr();
        // readPage() is called directly first, because load() swallows the exception and would
        // hide its code.
        uint32_t code = thrownCode([&] {
            font->readPage(0, dnew<kvt::io::DByteArrayInputStream>(testsupport::arrayOf(c.data)),
                           DStringPtr(u"/bad_0"));
        });
        EXPECT_EQ(testing::internal::GetCapturedStderr(), line);
        EXPECT_EQ(code, c.code);

        // Through load the page is dropped like a cut-short one: kept, but not counted.
        addData("/bad", 0, c.data);
        testing::internal::CaptureStderr();
        ImageFontPtr loaded = load("/bad");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), line);
        EXPECT_EQ(loaded->getPageCount(), 0);
        // 'b' never became a glyph, so "ab" measures just 'a'; after a negative count not even 'a'
        // was read, and the width is 0.
        EXPECT_EQ(loaded->stringWidth(text(u"ab")), c.widthOfA) << "the glyph before the fault";
    }
}

TEST_F(ImageFontTest, AGlyphIsDrawnThroughTheColourKeyAndClippedToItsOwnColumns) {
    ImageFontPtr font = twoPageFont();
    struct Case {
        const char* name;
        int32_t alpha;
    };
    // 252..255 draw opaquely, so the alpha path must give the same pixels.
    for (const Case& c : std::vector<Case>{{"opaque", 255}, {"alpha path", 253}}) {
        SCOPED_TRACE(c.name);
        // The paper is a visible colour, so key pixels drawn by mistake would show.
        Canvas canvas(6, 4, 'e');
        font->drawString(canvas.graphics, text(u"a"), 2, 1, 0, c.alpha);
        // Neither the blank's key columns on its left nor 'b' on its right show.
        EXPECT_EQ(canvas.picture(), (Picture{"eeeeee", "eeaeee", "eeaaee", "eeeaee"}))
            << show(canvas.picture());
    }
    Canvas clear(6, 4, 'e');
    font->drawString(clear.graphics, text(u"a"), 2, 1, 0, 0);
    EXPECT_EQ(clear.picture(), lcduitest::blank(6, 4, 'e')) << "alpha 0 leaves the paper";
}

TEST_F(ImageFontTest, AGlyphInsideKeyMarginsDrawsWhatItsWholeCellDraws) {
    // 'b' has key rows above and below its ink and key columns on both sides.
    addPage("/m", 0, {{"KKKKKa", "KbbKKa", "KKbKKa", "KKKKKa"}, {{" ", 1}, {"b", 4}, {"a", 1}}});
    ImageFontPtr font = load("/m");
    // The same strip the font uses, loaded separately so that the expected drawing can be made
    // without the font.
    auto picture = gamelib::ResourceLookup::loadImage(DString::fromUtf8("/m_0"));
    ASSERT_FALSE(picture.isNull());
    struct Case {
        const char* name;
        int32_t x, y;
        DGraphics::Rect clip;
    };
    // The last clip is one row high and meets the strip's top row, where 'b' is all key colour.
    // Only the 'a' between the two 'b's can leave ink there.
    const std::vector<Case> cases = {
        {"inside", 1, 1, {0, 0, 12, 6}},
        {"over the top left corner", -2, -2, {0, 0, 12, 6}},
        {"cut by a clip through the ink", 1, 1, {3, 2, 4, 1}},
        {"a clip in a margin only", 1, 1, {1, 1, 9, 1}},
    };
    for (const Case& c : cases) {
        // 255 takes the opaque path and 128 really blends, so a pixel drawn twice would show in
        // the second.
        for (int32_t alpha : {255, 128}) {
            SCOPED_TRACE(std::string(c.name) + " alpha " + std::to_string(alpha));
            Canvas drawn(12, 6, 'e');
            drawn.graphics->setClip(c.clip.x, c.clip.y, c.clip.width, c.clip.height);
            font->drawString(drawn.graphics, text(u"bab"), c.x, c.y, 0, alpha);
            Canvas cells(12, 6, 'e');
            cells.graphics->setClip(c.clip.x, c.clip.y, c.clip.width, c.clip.height);
            // Expected result: whole cells, margins included, drawn side by side. 'b' is 4 columns
            // from column 1 of the strip and 'a' is 1 column from column 5, so from x = 1 the pen
            // stands at 1, 5 and 6.
            for (int32_t glyph = 0, pen = c.x; glyph < 3; ++glyph) {
                const bool b = glyph != 1;
                cells.graphics->drawRegion(picture, b ? 1 : 5, 0, b ? 4 : 1, 4, pen, c.y, alpha);
                pen += b ? 4 : 1;
            }
            // Compared as raw pixels, because the blended colours have no letter in the legend.
            EXPECT_EQ(pixelsOf(drawn), pixelsOf(cells))
                << show(drawn.picture()) << show(cells.picture());
        }
    }
}

// A long string, switching pages, draws what its glyphs' cells draw one after another.
TEST_F(ImageFontTest, AStringDrawsWhatItsGlyphsDrawOneByOne) {
    ImageFontPtr font = twoPageFont();
    auto page0 = gamelib::ResourceLookup::loadImage(DString::fromUtf8("/f_0"));
    auto page2 = gamelib::ResourceLookup::loadImage(DString::fromUtf8("/f_2"));
    ASSERT_FALSE(page0.isNull());
    ASSERT_FALSE(page2.isNull());
    std::u16string units;
    // Eleven groups of "abd" at 8 pixels and three of "ab d" at 10 make 118 pixels, which fits the
    // canvas of 160. Each 'd' forces a change to page 2 and the next 'a' a change back.
    for (int32_t i = 0; i < 14; ++i) units += i % 4 == 3 ? u"ab d" : u"abd";
    struct Case {
        const char* name;
        DGraphics::Rect clip;
        int32_t x, y;
    };
    // Starting at x = -9, the first group ends at column -2 and lies wholly outside, while the
    // next 'a' covers columns -1 and 0 and is cut in half.
    const std::vector<Case> cases = {
        {"inside", {0, 0, 160, 5}, 1, 1},
        {"a clip through the middle rows and columns", {23, 2, 70, 1}, 1, 1},
        {"starting left of the canvas, cut at the top", {0, 0, 160, 5}, -9, -1},
    };
    for (const Case& c : cases) {
        for (int32_t alpha : {255, 253, 128}) {
            SCOPED_TRACE(std::string(c.name) + " alpha " + std::to_string(alpha));
            Canvas drawn(160, 5, 'e');
            drawn.graphics->setClip(c.clip.x, c.clip.y, c.clip.width, c.clip.height);
            font->drawString(drawn.graphics, text(units.c_str()), c.x, c.y, 0, alpha);
            Canvas cells(160, 5, 'e');
            cells.graphics->setClip(c.clip.x, c.clip.y, c.clip.width, c.clip.height);
            int32_t pen = c.x;
            for (char16_t unit : units) {
                // Blank 2, 'a' 2 and 'b' 3 wide on page 0; 'd' 3 wide on page 2.
                if (unit == u' ') {
                    // A blank only moves the pen; nothing is copied for it.
                    pen += 2;
                } else if (unit == u'd') {
                    cells.graphics->drawRegion(page2, 2, 0, 3, 3, pen, c.y, alpha);
                    pen += 3;
                } else {
                    const bool a = unit == u'a';
                    // 'a' starts at column 2 of the strip, after the blank, and 'b' at column 4.
                    cells.graphics->drawRegion(page0, a ? 2 : 4, 0, a ? 2 : 3, 3, pen, c.y, alpha);
                    pen += a ? 2 : 3;
                }
            }
            EXPECT_EQ(pixelsOf(drawn), pixelsOf(cells))
                << show(drawn.picture()) << show(cells.picture());
        }
    }
}

TEST_F(ImageFontTest, TextOutsideTheClipIsSkippedAndTextPartlyInsideIsClipped) {
    ImageFontPtr font = twoPageFont();
    struct Case {
        const char* name;
        int32_t y;
    };
    // The text is 3 rows high on a canvas of 6, so it shows for y from -2 to 5. The two extreme
    // values check that working out the text's bottom edge does not wrap round and bring it back
    // into view.
    const std::vector<Case> cases = {
        {"wholly above", -3}, {"last row on the first", -2}, {"first row on the last", 5},
        {"wholly below", 6},  {"far above", -2147483647},    {"far below", 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(7, 6);
        font->drawString(canvas.graphics, text(u"ab"), 1, c.y, 0, 255);
        EXPECT_EQ(canvas.picture(), pasted(7, 6, 1, c.y, kDrawnAb)) << show(canvas.picture());
    }

    // A clip of its own: cut there, and the same clip afterwards.
    Canvas canvas(7, 6);
    // Leaves columns 2 to 4 and rows 1 to 4, so the text loses its top row, its first column and
    // its last one.
    canvas.graphics->setClip(2, 1, 3, 4);
    font->drawString(canvas.graphics, text(u"ab"), 1, 0, 0, 255);
    EXPECT_EQ(canvas.picture(),
              (Picture{".......", "..ab...", "..abb..", ".......", ".......", "......."}))
        << show(canvas.picture());
    // Drawing must leave the caller's clip as it was; a narrower one left behind would cut
    // whatever is drawn next.
    EXPECT_EQ(canvas.graphics->getClipX(), 2);
    EXPECT_EQ(canvas.graphics->getClipY(), 1);
    EXPECT_EQ(canvas.graphics->getClipWidth(), 3);
    EXPECT_EQ(canvas.graphics->getClipHeight(), 4);
}

TEST_F(ImageFontTest, AFontWithoutPageZeroHasNoHeight) {
    addPage("/n", 1, kPage2);
    ImageFontPtr font = load("/n");
    EXPECT_EQ(font->getPageCount(), 1);
    // The blank's width is looked up only in page 0, so it falls to 0 here while 'd' keeps its 3.
    EXPECT_EQ(font->stringWidth(text(u" d")), 3) << "a blank without glyph 0 of page 0 is 0 wide";
    EXPECT_EQ(thrownCode([&] { font->getHeight(); }), Code::NullPointerException);
    Canvas canvas(4, 4);
    // Text can be measured without page 0 but not drawn, even with anchor 0.
    EXPECT_EQ(thrownCode([&] { font->drawString(canvas.graphics, text(u"d"), 0, 0, 0, 255); }),
              Code::NullPointerException);
}

// The game's committed fonts, served from the data folder of each screen size.

std::string sourceDir() { return MUNDORO_SOURCE_DIR; }

// Opened as binary so that no byte is translated. A file that cannot be opened gives an empty
// string.
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The values of a text table in UTF mode: "key=value" records, "//" comments.
std::vector<std::u16string> tableValues(const std::filesystem::path& path) {
    std::vector<std::u16string> values;
    std::string bytes = fileBytes(path);
    auto input = dnew<kvt::io::DDataInputStream>(
        dnew<kvt::io::DByteArrayInputStream>(testsupport::arrayOf(bytes)));
    // Every record takes at least its two length bytes.
    while (input->available() > 0) {
        std::u16string line(input->readUTF()->units());
        // The first equals sign separates key and value, so later ones stay in the value: "a=b=c"
        // yields "b=c".
        size_t equals = line.find(u'=');
        // The prefix is tested as well, since a comment may itself contain an equals sign.
        if (line.rfind(u"//", 0) == 0 || equals == std::u16string::npos) continue;
        values.push_back(line.substr(equals + 1));
    }
    return values;
}

// Characters that are expected to draw no ink, such as the no-break space and the ideographic
// space. They are excused from the ink check only; their width must still be positive.
bool isBlankCharacter(char16_t c) {
    return c == u' ' || c == 0x00A0 || (c >= 0x2000 && c <= 0x200B) || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

TEST_F(ImageFontTest, EveryCommittedFontDrawsEveryLanguagesCharacters) {
    namespace fs = std::filesystem;
    const fs::path data = fs::path(sourceDir()) / "data";
    // Per language (res_xx.dat), the characters of its UI and question texts.
    std::vector<std::pair<std::string, std::u16string>> languages;
    for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
        std::string file = entry.path().filename().string();
        // rfind with position 0 is a test for the prefix.
        if (file.rfind("res_", 0) != 0 || entry.path().extension() != ".dat") continue;
        // Drops the four characters of "res_" and the four of ".dat": a name of 10 characters
        // leaves a code of 2.
        std::string code = file.substr(4, file.size() - 8);
        // A set, so that a character used many times is checked once per font.
        std::set<char16_t> characters;
        std::vector<fs::path> tables = {entry.path(), data / ("quiz_texts_" + code + ".dat"),
                                        data / "lang.dat"};
        for (const fs::path& table : tables) {
            // Not all languages need all three tables; one that is absent is passed over.
            if (!fs::exists(table)) continue;
            for (const std::u16string& value : tableValues(table)) {
                for (char16_t c : value) {
                    // Line breaks and tabs control the layout and need no glyph.
                    if (c != u'\n' && c != u'\r' && c != u'\t') characters.insert(c);
                }
            }
        }
        languages.emplace_back(code, std::u16string(characters.begin(), characters.end()));
    }
    // Without this, an empty or misplaced data folder would leave nothing to check and the test
    // would pass.
    ASSERT_GE(languages.size(), 5u);

    for (const char* resolution : {"240x320", "480x640"}) {
        const fs::path folder = data / resolution;
        // Both screen sizes use the same file names, so the first size's pages must not remain for
        // the second.
        resources.files.clear();
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                // Appended, not "/" + name: GCC 12 at -O3 warns falsely of an overlapping
                // copy there (-Wrestrict, its bug 105329).
                resources.files[std::string("/").append(entry.path().filename().string())] =
                    fileBytes(entry.path());
            }
        }
        for (const char* name : {"menu", "game", "game_white", "score", "menu_red", "menu_white"}) {
            SCOPED_TRACE(std::string(resolution) + " " + name);
            int pages = 0;
            // Counts the pictures on disk from page 0 up to the first gap. As the font counts only
            // pages read without a fault, equal numbers show that the data of these pages is
            // whole.
            while (
                pages < ImageFont::kMaxPages &&
                fs::exists(folder / (std::string(name) + "_" + std::to_string(pages) + ".png"))) {
                ++pages;
            }
            ASSERT_GT(pages, 0);
            ImageFontPtr font = load(std::string("/") + name);
            EXPECT_EQ(font->getPageCount(), pages);
            const int32_t height = font->getHeight();
            ASSERT_GT(height, 0);
            for (const auto& [code, characters] : languages) {
                SCOPED_TRACE(code);
                int32_t sum = 0;
                for (char16_t c : characters) {
                    DStringPtr one = dnew<DString>(std::u16string_view(&c, 1));
                    int32_t width = font->stringWidth(one);
                    EXPECT_GT(width, 0) << "no glyph for U+" << std::hex << int(c);
                    sum += width;
                    // A character without width has already been reported, and no canvas could be
                    // made for it.
                    if (isBlankCharacter(c) || width <= 0) continue;
                    Canvas canvas(width, height);
                    font->drawString(canvas.graphics, one, 0, 0, 0, 255);
                    EXPECT_NE(canvas.picture(), lcduitest::blank(width, height))
                        << "U+" << std::hex << int(c) << " draws no ink";
                }
                DStringPtr line = dnew<DString>(std::u16string_view(characters));
                // Spacing is part of each character's own advance, so the width of the line is
                // exactly the sum of the single widths.
                EXPECT_EQ(font->stringWidth(line), sum);
                // A language with many characters gives a very long line, so the canvas stops at
                // 4096 columns and the rest is clipped.
                Canvas canvas(std::min(sum, 4096), height);
                font->drawString(canvas.graphics, line, 0, 0, 0, 255);
                EXPECT_NE(canvas.picture(), lcduitest::blank(std::min(sum, 4096), height));
            }
        }
    }
}

TEST_F(ImageFontTest, FontTablesHoldFonts) {
    auto fonts = dnew<gamelib::ImageFontArray>(2);
    fonts->set(1, twoPageFont());
    // A slot that was never set reads as null.
    EXPECT_TRUE(fonts->get(0).isNull());
    EXPECT_EQ(fonts->get(1)->getHeight(), 3);
}

}  // namespace
