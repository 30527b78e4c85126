/*
 * Checks how font requests become pixel heights, shared font objects, metrics and
 * one-byte-per-pixel glyph masks. A request goes through fontPixelHeight, whose answer depends on
 * the installed engine host, then through the static font cache, and glyphs are rendered when a
 * character is first measured or fetched. Cache, host and font folder are process-wide state, so
 * the fixture detaches or clears them before a test and restores them afterwards. Sharing is
 * checked by comparing pointers, rendering by differences in a running counter.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/EngineHost.h"
#include "kvt/lcdui/DCharMask.h"
#include "kvt/lcdui/DFont.h"
#include "kvt/util/DHashtable.h"
#include "platform/GlyphRasterizer.h"

namespace {

using kvt::lang::DExceptionBase;
using kvt::lang::DStringPtr;
using kvt::lang::EngineHost;
using kvt::microedition::lcdui::DCharMask;
using kvt::microedition::lcdui::DFont;
using kvt::microedition::lcdui::DFontPtr;
using kvt::microedition::lcdui::fontPixelHeight;
using platform::GlyphRasterizer;
namespace ExceptionCode = kvt::lang::ExceptionCode;

// Widths are compared by relation only, never by value, so that a newer release of the
// fonts does not break these tests.

// An engine that only answers whether pixels are doubled.
class DoublingHost : public EngineHost {
public:
    explicit DoublingHost(bool doubled) : doubled_(doubled) {}
    // The remaining answers are inert; isDoubledPixels is the one these tests vary.
    DStringPtr getAppProperty(DStringPtr) override { return nullptr; }
    void requestTick() override {}
    bool isEventBasedLoop() override { return false; }
    std::u16string commandLine() override { return {}; }
    bool isDoubledPixels() override { return doubled_; }

private:
    bool doubled_;
};

// Every test starts without shared fonts and leaves none behind, whatever it installed.
class DFontTest : public testing::Test {
protected:
    // The cache is static, so fonts left by an earlier test would falsify the counts of
    // cachedFonts and the checks for first use.
    void SetUp() override { DFont::fontCache = nullptr; }
    void TearDown() override {
        DFont::fontCache = nullptr;
        // The hosts that tests install are locals of the test body, so the earlier pointer has to
        // be put back before a later test asks for a pixel height.
        EngineHost::install(replacedHost_);
        GlyphRasterizer::setFontFolder(folder_);
    }

    void installHost(EngineHost* host) { EngineHost::install(host); }

    // A null cache counts as zero fonts, since the cache itself does not exist until the first
    // font is requested.
    static int32_t cachedFonts() {
        return DFont::fontCache.isNull() ? 0 : DFont::fontCache->size();
    }

private:
    // install returns the host it replaces, so this one initializer both remembers the earlier
    // engine and removes it. It runs when the fixture is constructed, so a test body begins with
    // no engine.
    EngineHost* replacedHost_ = EngineHost::install(nullptr);
    std::string folder_ = GlyphRasterizer::fontFolder();
};

const char16_t* const kLetters = u"AaBbgHiMWjyQ019";

// Gives 0 when nothing is thrown, so 0 cannot serve as an expected code. Exceptions of other types
// pass through and fail the test.
uint32_t thrownCode(const std::function<void()>& action) {
    try {
        action();
    } catch (const DExceptionBase& e) {
        return e.code();
    }
    return 0;
}

// Counts lines that begin with the tag; a tag further along a line does not count. A last line
// without a newline ends at text.size(): "FONT: a\nx\nFONT: b" is examined from positions 0, 8 and
// 10 and gives 2.
int countLines(const std::string& text, const std::string& tag) {
    int lines = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (text.compare(start, tag.size(), tag) == 0) ++lines;
        start = end + 1;
    }
    return lines;
}

TEST_F(DFontTest, PixelHeightsAt96DpiWithAndWithoutDoubledPixels) {
    struct Case {
        int32_t size;
        int32_t unit;
        int32_t normal;
        int32_t doubled;
    };
    // With unit 1 the height shrinks under doubling, such as -14 to -11 for the medium size. With
    // unit 0 the number is already in pixels: doubling leaves it alone and it is only bounded,
    // keeping its sign. INT32_MIN is the hard case, because its magnitude does not fit in an
    // int32_t.
    const std::vector<Case> cases = {
        {DFont::SIZE_MEDIUM, 1, -14, -11},
        {DFont::SIZE_SMALL, 1, -12, -9},
        {DFont::SIZE_LARGE, 1, -17, -13},
        {5, 1, 13, 10},  // not a size constant: a 13-pixel cell
        {20, 0, 20, 20},
        {-20, 0, -20, -20},
        {0, 0, 0, 0},
        {100000, 0, GlyphRasterizer::kMaxPixelHeight, GlyphRasterizer::kMaxPixelHeight},
        {INT32_MIN, 0, -GlyphRasterizer::kMaxPixelHeight, -GlyphRasterizer::kMaxPixelHeight},
    };
    DoublingHost normalHost(false);
    DoublingHost doublingHost(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " unit " << c.unit);
        // Having no engine must give the same height as an engine that does not double, so fonts
        // can be made before one is installed.
        installHost(nullptr);
        EXPECT_EQ(fontPixelHeight(c.size, c.unit), c.normal) << "no engine";
        installHost(&normalHost);
        EXPECT_EQ(fontPixelHeight(c.size, c.unit), c.normal);
        installHost(&doublingHost);
        EXPECT_EQ(fontPixelHeight(c.size, c.unit), c.doubled) << "doubled pixels";
    }
}

TEST_F(DFontTest, SameArgumentsGiveTheSameSharedFont) {
    DFontPtr small = DFont::getFont(DFont::FACE_SYSTEM, DFont::STYLE_PLAIN, DFont::SIZE_SMALL, 1);
    EXPECT_EQ(cachedFonts(), 1) << "the cache is made on first use";
    EXPECT_EQ(DFont::getFont(DFont::FACE_SYSTEM, DFont::STYLE_PLAIN, DFont::SIZE_SMALL, 1).ptr(),
              small.ptr());
    EXPECT_EQ(DFont::getDefaultFont().ptr(), small.ptr()) << "the default is small plain system";
    // The small size resolves to -12 in the table above. The hit shows that the cache is keyed by
    // the resolved pixel height, not by the size and unit as passed.
    EXPECT_EQ(DFont::getFont(DFont::FACE_SYSTEM, DFont::STYLE_PLAIN, -12, 0).ptr(), small.ptr())
        << "a pixel height equal to the small size's is the same font";
    EXPECT_EQ(cachedFonts(), 1);

    DFontPtr large = DFont::getFont(DFont::FACE_SYSTEM, DFont::STYLE_PLAIN, DFont::SIZE_LARGE, 1);
    EXPECT_NE(large.ptr(), small.ptr());
    EXPECT_NE(DFont::getFont(DFont::FACE_SYSTEM, DFont::STYLE_BOLD, DFont::SIZE_SMALL, 1).ptr(),
              small.ptr());
    EXPECT_NE(DFont::getFont(DFont::FACE_MONOSPACE, DFont::STYLE_PLAIN, DFont::SIZE_SMALL, 1).ptr(),
              small.ptr());
    // Four entries: small plain, large plain, small bold and small monospace. The repeated
    // requests added none.
    EXPECT_EQ(cachedFonts(), 4);
    EXPECT_EQ(small->getFace(), DFont::FACE_SYSTEM);
    EXPECT_EQ(large->getStyle(), DFont::STYLE_PLAIN);
}

TEST_F(DFontTest, CacheKeysNeverMixUpDifferentFonts) {
    // Character and cell heights of one magnitude are different fonts; so are heights that
    // agree in their low 16 bits, and faces outside the table whose bits look like styles.
    DFontPtr character = DFont::getFont(DFont::FACE_SYSTEM, DFont::STYLE_PLAIN, -20, 0);
    DFontPtr cell = DFont::getFont(DFont::FACE_SYSTEM, DFont::STYLE_PLAIN, 20, 0);
    EXPECT_NE(character.ptr(), cell.ptr());
    EXPECT_EQ(cell->getHeight(), 20) << "a positive pixel height is the cell height";
    EXPECT_GT(character->getHeight(), 20) << "a negative one is the character height";

    // -1 is 0xFFFFFFFF and shares its low 16 bits, 0xFFFF, with 65535, so a key that cut the
    // height to 16 bits would return one font for both.
    DFontPtr tiny = DFont::getFont(DFont::FACE_SYSTEM, DFont::STYLE_PLAIN, -1, 0);
    DFontPtr huge = DFont::getFont(DFont::FACE_SYSTEM, DFont::STYLE_PLAIN, 65535, 0);
    EXPECT_NE(tiny.ptr(), huge.ptr());
    EXPECT_EQ(huge->getHeight(), GlyphRasterizer::kMaxPixelHeight) << "heights are bounded";

    DFontPtr bold = DFont::getFont(DFont::FACE_SYSTEM, DFont::STYLE_BOLD, DFont::SIZE_SMALL, 1);
    // 1 is passed as a face here. It must neither share an entry with the bold system font nor
    // switch bold on.
    DFontPtr unknownFace = DFont::getFont(1, DFont::STYLE_PLAIN, DFont::SIZE_SMALL, 1);
    EXPECT_NE(unknownFace.ptr(), bold.ptr());
    EXPECT_EQ(unknownFace->getStyle() & DFont::STYLE_BOLD, 0);
    EXPECT_EQ(unknownFace->stringWidth(kLetters), DFont::getDefaultFont()->stringWidth(kLetters))
        << "an unknown face renders as the system face";

    // The reverse mix: 32 arrives as a style and must not be taken for a face when the key is
    // built or the typeface chosen.
    DFontPtr styleAsFace = DFont::getFont(DFont::FACE_SYSTEM, 32, DFont::SIZE_SMALL, 1);
    EXPECT_NE(styleAsFace.ptr(),
              DFont::getFont(DFont::FACE_MONOSPACE, DFont::STYLE_PLAIN, DFont::SIZE_SMALL, 1).ptr())
        << "unknown style bits do not turn the face fixed-pitch";
}

TEST_F(DFontTest, MetricsGrowWithTheSize) {
    for (int32_t face : {DFont::FACE_SYSTEM, DFont::FACE_MONOSPACE}) {
        SCOPED_TRACE(testing::Message() << "face " << face);
        DFontPtr small = DFont::getFont(face, DFont::STYLE_PLAIN, DFont::SIZE_SMALL, 1);
        DFontPtr medium = DFont::getFont(face, DFont::STYLE_PLAIN, DFont::SIZE_MEDIUM, 1);
        DFontPtr large = DFont::getFont(face, DFont::STYLE_PLAIN, DFont::SIZE_LARGE, 1);
        EXPECT_LT(small->getHeight(), medium->getHeight());
        EXPECT_LT(medium->getHeight(), large->getHeight());
        // Heights have to grow strictly, but widths may tie, because advances are whole pixels and
        // two close sizes can round to the same one.
        EXPECT_LE(small->stringWidth(kLetters), medium->stringWidth(kLetters));
        EXPECT_LE(medium->stringWidth(kLetters), large->stringWidth(kLetters));
        for (const DFontPtr& font : {small, medium, large}) {
            EXPECT_EQ(font->getHeight(), font->getAscent() + font->getDescent());
            EXPECT_GT(font->getAscent(), font->getDescent());
        }
    }
}

TEST_F(DFontTest, MasksAreInkOrNothingAndRenderedOnce) {
    DFontPtr font = DFont::getFont(DFont::FACE_SYSTEM, DFont::STYLE_PLAIN, DFont::SIZE_MEDIUM, 1);
    // The counter runs across all fonts in the process, so only its growth from here on means
    // anything.
    const uint64_t before = GlyphRasterizer::renderCount();
    const int32_t width = font->charWidth(u'A');
    EXPECT_EQ(GlyphRasterizer::renderCount(), before + 1) << "measuring renders the mask";
    DCharMask* mask = font->getCharMask(u'A');
    EXPECT_EQ(font->stringWidth(u"AAA"), 3 * width);
    EXPECT_EQ(font->getCharMask(u'A'), mask) << "the same mask every time";
    EXPECT_EQ(GlyphRasterizer::renderCount(), before + 1) << "and never rendered again";

    // A lone surrogate unit has no glyph of its own: it gets the missing-glyph box.
    for (char16_t ch : std::u16string(kLetters) + u" \u00e9\u20ac" + char16_t{0xD800}) {
        SCOPED_TRACE(testing::Message() << "unit " << static_cast<int>(ch));
        DCharMask* m = font->getCharMask(ch);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->getCharacter(), ch);
        EXPECT_EQ(m->getWidth(), font->charWidth(ch));
        EXPECT_EQ(m->getHeight(), font->getHeight()) << "a row for every pixel of the height";
        int ink = 0;
        // A mask holds no grey levels. Drawing code may therefore treat a byte as a yes or no, and
        // one other value anywhere counts as bad.
        int bad = 0;
        for (int32_t r = 0; r < m->getHeight(); ++r) {
            for (int32_t c = 0; c < m->getWidth(); ++c) {
                ink += m->row(r)[c] == 0xFF;
                bad += m->row(r)[c] != 0 && m->row(r)[c] != 0xFF;
            }
        }
        EXPECT_EQ(bad, 0) << "bytes other than 0 and 0xFF";
        if (ch != u' ') {
            EXPECT_GT(ink, 0);
        }
    }
}

TEST_F(DFontTest, StringWidthSumsTheCharacterWidths) {
    DFontPtr font = DFont::getDefaultFont();
    EXPECT_EQ(font->stringWidth(u""), 0);
    EXPECT_EQ(font->stringWidth(u"WW"), 2 * font->charWidth(u'W'));
    // Widths add up without kerning between a pair, which lets text be placed one character after
    // another.
    EXPECT_EQ(font->stringWidth(u"Wi"), font->charWidth(u'W') + font->charWidth(u'i'));
    EXPECT_EQ(thrownCode([&] { font->stringWidth(nullptr); }), ExceptionCode::NullPointerException);
}

TEST_F(DFontTest, FacesAndStylesKeepTheirWidthRelations) {
    for (int32_t size : {DFont::SIZE_SMALL, DFont::SIZE_MEDIUM, DFont::SIZE_LARGE}) {
        SCOPED_TRACE(testing::Message() << "size " << size);
        DFontPtr system = DFont::getFont(DFont::FACE_SYSTEM, DFont::STYLE_PLAIN, size, 1);
        EXPECT_GT(system->charWidth(u'W'), system->charWidth(u'i'))
            << "the system face is proportional";
        // The monospace and the proportional face are both the device's fixed-pitch typeface.
        for (int32_t face : {DFont::FACE_MONOSPACE, DFont::FACE_PROPORTIONAL}) {
            DFontPtr fixed = DFont::getFont(face, DFont::STYLE_PLAIN, size, 1);
            // The width of 'M' stands for the cell, and the loop holds printable ASCII from 0x20
            // to 0x7E against it.
            const int32_t cell = fixed->charWidth(u'M');
            for (char16_t ch = 0x20; ch < 0x7F; ++ch) {
                EXPECT_EQ(fixed->charWidth(ch), cell)
                    << "face " << face << " width of '" << static_cast<char>(ch) << "'";
            }
        }
        for (int32_t face : {DFont::FACE_SYSTEM, DFont::FACE_MONOSPACE}) {
            for (int32_t slant : {DFont::STYLE_PLAIN, DFont::STYLE_ITALIC}) {
                DFontPtr regular = DFont::getFont(face, slant, size, 1);
                DFontPtr bold = DFont::getFont(face, slant | DFont::STYLE_BOLD, size, 1);
                EXPECT_GE(bold->stringWidth(kLetters), regular->stringWidth(kLetters))
                    << "face " << face << " slant " << slant << ": bold is not narrower";
                EXPECT_EQ(bold->getHeight(), regular->getHeight());
            }
        }
    }
}

TEST_F(DFontTest, UnderlinedFontsDrawAFullRowBelowTheBaseline) {
    DFontPtr plain = DFont::getFont(DFont::FACE_SYSTEM, DFont::STYLE_PLAIN, DFont::SIZE_MEDIUM, 1);
    DFontPtr underlined =
        DFont::getFont(DFont::FACE_SYSTEM, DFont::STYLE_UNDERLINED, DFont::SIZE_MEDIUM, 1);
    ASSERT_NE(plain.ptr(), underlined.ptr());
    // Equal advances also matter to the loop below, which reads both masks at the same row and
    // column.
    EXPECT_EQ(underlined->charWidth(u'x'), plain->charWidth(u'x')) << "same advances";
    for (char16_t ch : {u' ', u'x'}) {
        SCOPED_TRACE(testing::Message() << "character '" << static_cast<char>(ch) << "'");
        DCharMask* lined = underlined->getCharMask(ch);
        DCharMask* bare = plain->getCharMask(ch);
        int addedRows = 0;
        for (int32_t r = 0; r < lined->getHeight(); ++r) {
            // Starting from the width keeps a row of a zero-width mask from passing as a full
            // underline, since the inner loop would not run to disprove it.
            bool full = lined->getWidth() > 0;
            bool added = false;
            for (int32_t c = 0; c < lined->getWidth(); ++c) {
                full = full && lined->row(r)[c] == 0xFF;
                added = added || (lined->row(r)[c] != 0 && bare->row(r)[c] == 0);
                EXPECT_FALSE(bare->row(r)[c] != 0 && lined->row(r)[c] == 0) << "ink stays";
            }
            if (!added) continue;
            EXPECT_TRUE(full) << "row " << r << " gains ink only as a whole underline";
            // Rows count from the top of the cell, so the row numbered by the ascent is the first
            // one below the baseline.
            EXPECT_GE(r, underlined->getAscent()) << "below the baseline";
            ++addedRows;
        }
        EXPECT_GE(addedRows, 1);
    }
}

TEST_F(DFontTest, AMissingFontFileGivesAnEmptyFontAndOneLine) {
    // The folder has to change before the font is requested, and the capture must already be
    // running then, because the message is written while the font is made.
    GlyphRasterizer::setFontFolder("/nonexistent/fonts");
    testing::internal::CaptureStderr();
    DFontPtr font = DFont::getFont(DFont::FACE_SYSTEM, DFont::STYLE_BOLD, DFont::SIZE_MEDIUM, 1);
    // The empty font is cached like any other, so asking again neither retries the file nor writes
    // a second line.
    DFontPtr again = DFont::getFont(DFont::FACE_SYSTEM, DFont::STYLE_BOLD, DFont::SIZE_MEDIUM, 1);
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_NE(font.ptr(), nullptr) << "callers never get null";
    EXPECT_EQ(again.ptr(), font.ptr());
    EXPECT_EQ(countLines(errors, "FONT: "), 1) << errors;
    EXPECT_NE(errors.find("/nonexistent/fonts/DejaVuSans-Bold.ttf"), std::string::npos) << errors;

    EXPECT_EQ(font->getHeight(), 0);
    EXPECT_EQ(font->getAscent(), 0);
    EXPECT_EQ(font->stringWidth(u"Wi"), 0);
    // A missing typeface yields a mask of zero rows and columns instead of null, so loops over it
    // simply do not run.
    DCharMask* mask = font->getCharMask(u'W');
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->getWidth(), 0);
    EXPECT_EQ(mask->getHeight(), 0);
}

TEST_F(DFontTest, DoubledPixelsGiveSmallerFonts) {
    const int32_t normal = DFont::getDefaultFont()->getHeight();
    DoublingHost doubling(true);
    installHost(&doubling);
    DFontPtr doubled = DFont::getDefaultFont();
    EXPECT_LT(doubled->getHeight(), normal);
    // The default font resolves to -12 without doubling and to -9 with it, so the second request
    // misses the cache and adds an entry. The first font stays usable.
    EXPECT_EQ(cachedFonts(), 2) << "each pixel height has a font of its own";
}

}  // namespace
