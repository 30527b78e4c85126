/*
 * Renders glyphs from the installed font files and checks the masks, metrics and underline they
 * give. A face is opened from the path fontFile builds, given a pixel height, and then render's
 * mask is compared with the advance, ascent and descent of the same rasterizer. Height and
 * underline are state that lasts until it is set again, so expectations hold only for the latest
 * setting. The row helpers turn a mask into yes-or-no questions about ink, which keeps exact glyph
 * shapes out of the tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/GlyphRasterizer.h"

using platform::GlyphMask;
using platform::GlyphRasterizer;
using platform::GlyphTypeface;

// Widths are compared by relation only, never by value, so that a newer release of the
// fonts does not break these tests.

namespace {

// Reports a face that does not open, with its path, but still returns the null pointer: EXPECT
// does not stop the test, and ASSERT cannot be used in a function that returns a value. Callers
// must check the result before they use it.
std::unique_ptr<GlyphRasterizer> openFace(GlyphTypeface typeface, bool bold = false,
                                          bool italic = false) {
    auto rasterizer = GlyphRasterizer::open(GlyphRasterizer::fontFile(typeface, bold, italic));
    EXPECT_NE(rasterizer, nullptr) << GlyphRasterizer::fontFile(typeface, bold, italic);
    return rasterizer;
}

int32_t textAdvance(GlyphRasterizer& rasterizer, const std::string& text) {
    int32_t sum = 0;
    // Each byte is measured as one character, so the text has to be ASCII. The unsigned type keeps
    // a byte above 0x7F from turning negative on its way to advance.
    for (unsigned char c : text) sum += rasterizer.advance(c);
    return sum;
}

// Counts the lines that begin with the tag, not its occurrences: for "FONT: a\nb FONT: c\n" and
// the tag "FONT: " the result is 1.
int countLines(const std::string& text, const std::string& tag) {
    int lines = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline still counts; start then lands past the end of the text
        // and the loop stops.
        if (end == std::string::npos) end = text.size();
        if (text.compare(start, tag.size(), tag) == 0) ++lines;
        start = end + 1;
    }
    return lines;
}

// Rows lie one after another without padding, so row r begins at r * width. The row must be within
// the mask's height, as nothing here checks it. A mask of width 0 has no ink.
bool rowHasInk(const GlyphMask& mask, int32_t row) {
    for (int32_t c = 0; c < mask.width; ++c) {
        if (mask.pixels[static_cast<size_t>(row * mask.width + c)] != 0) return true;
    }
    return false;
}

bool rowIsFull(const GlyphMask& mask, int32_t row) {
    for (int32_t c = 0; c < mask.width; ++c) {
        if (mask.pixels[static_cast<size_t>(row * mask.width + c)] != 0xFF) return false;
    }
    // With no columns the loop finds nothing wrong, so an empty row would pass as full without
    // this test.
    return mask.width > 0;
}

// Narrow letters, wide letters, letters with descenders and digits, all single-byte characters as
// textAdvance needs.
const std::string kLetters = "AaBbgHiMWjyQ019";

}  // namespace

TEST(GlyphRasterizerTest, FontFilesAreTheDejaVuFacesAndAllOpen) {
    struct Case {
        GlyphTypeface typeface;
        bool bold;
        bool italic;
        const char* file;
    };
    // Two typefaces with bold and italic each on or off make eight files. A swapped flag shows as
    // a wrong name, since italic alone must give Oblique and bold alone Bold.
    const std::vector<Case> cases = {
        {GlyphTypeface::Sans, false, false, "DejaVuSans.ttf"},
        {GlyphTypeface::Sans, true, false, "DejaVuSans-Bold.ttf"},
        {GlyphTypeface::Sans, false, true, "DejaVuSans-Oblique.ttf"},
        {GlyphTypeface::Sans, true, true, "DejaVuSans-BoldOblique.ttf"},
        {GlyphTypeface::Mono, false, false, "DejaVuSansMono.ttf"},
        {GlyphTypeface::Mono, true, false, "DejaVuSansMono-Bold.ttf"},
        {GlyphTypeface::Mono, false, true, "DejaVuSansMono-Oblique.ttf"},
        {GlyphTypeface::Mono, true, true, "DejaVuSansMono-BoldOblique.ttf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = GlyphRasterizer::fontFile(c.typeface, c.bold, c.italic);
        // The name and the folder are compared apart, so the test does not depend on where the
        // fonts are installed.
        EXPECT_EQ(std::filesystem::path(path).filename(), c.file);
        EXPECT_EQ(std::filesystem::path(path).parent_path(), GlyphRasterizer::fontFolder());
        EXPECT_NE(GlyphRasterizer::open(path), nullptr) << "the installed file opens";
    }
}

TEST(GlyphRasterizerTest, MissingOrForeignFilesGiveNullAndOneFontLine) {
    // The random suffix keeps test runs at the same time from writing and removing each other's
    // file.
    const std::filesystem::path notAFont =
        std::filesystem::temp_directory_path() /
        ("glyph_not_a_font_" + std::to_string(std::random_device{}()));
    {
        std::FILE* file = std::fopen(notAFont.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("these bytes are no font", file);
        // Closing flushes the bytes to disk. Without it open could meet an empty file instead of
        // one with foreign content.
        std::fclose(file);
    }
    // Four ways to fail: a file that is missing, one that is no font, an empty path and a folder.
    const std::vector<std::string> paths = {"/nonexistent/folder/DejaVuSans.ttf", notAFont.string(),
                                            "", "/"};
    for (const std::string& path : paths) {
        SCOPED_TRACE("path \"" + path + "\"");
        // A capture spans a single open call, so the count below belongs to this path alone.
        testing::internal::CaptureStderr();
        auto rasterizer = GlyphRasterizer::open(path);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(rasterizer, nullptr);
        EXPECT_EQ(countLines(errors, "FONT: "), 1) << errors;
        EXPECT_NE(errors.find(path), std::string::npos) << "the line names the file";
    }
    std::filesystem::remove(notAFont);
}

TEST(GlyphRasterizerTest, MasksAreCellsOfInkOrNothing) {
    // Besides plain letters and a blank these are an accented letter, the euro sign, a lone
    // surrogate, a character beyond 16 bits, the last Unicode code point and a value past it. Each
    // must still give a well-formed cell.
    const std::vector<uint32_t> characters = {'A',    'g',    'W',     ' ',      0x00E9,
                                              0x20AC, 0xD800, 0x1F600, 0x10FFFF, 0xFFFFFFFF};
    for (GlyphTypeface typeface : {GlyphTypeface::Sans, GlyphTypeface::Mono}) {
        // Bit 0 of style is bold and bit 1 is italic, so 3 is bold italic.
        for (int style = 0; style < 4; ++style) {
            auto rasterizer = openFace(typeface, (style & 1) != 0, (style & 2) != 0);
            ASSERT_NE(rasterizer, nullptr);
            // Negative heights ask for a character size and positive ones for a cell height, so
            // both kinds of request are rendered.
            for (int32_t height : {-9, -12, -17, 13, 1, -GlyphRasterizer::kMaxPixelHeight}) {
                ASSERT_TRUE(rasterizer->setPixelHeight(height));
                for (uint32_t ch : characters) {
                    SCOPED_TRACE(testing::Message()
                                 << "typeface " << static_cast<int>(typeface) << " style " << style
                                 << " height " << height << " U+" << std::hex << ch);
                    GlyphMask mask;
                    rasterizer->render(ch, mask);
                    EXPECT_EQ(mask.width, rasterizer->advance(ch)) << "width is the advance";
                    EXPECT_EQ(mask.height, rasterizer->ascent() + rasterizer->descent());
                    // The width is widened before the multiplication, so the product is formed in
                    // size_t.
                    ASSERT_EQ(mask.pixels.size(), static_cast<size_t>(mask.width) * mask.height);
                    int bad = 0;
                    // Bad bytes are counted first, so a broken mask gives one failure and not one
                    // for each pixel.
                    for (uint8_t byte : mask.pixels) bad += byte != 0 && byte != 0xFF;
                    EXPECT_EQ(bad, 0) << "bytes other than 0 and 0xFF";
                }
                if (height == 1) continue;  // one row may hold no ink at all
                // A mask of zeros would pass every check above, so W has to show that something is
                // really drawn.
                GlyphMask w;
                rasterizer->render('W', w);
                int ink = 0;
                for (uint8_t byte : w.pixels) ink += byte == 0xFF;
                EXPECT_GT(ink, 0) << "W has ink at height " << height;
            }
        }
    }
}

TEST(GlyphRasterizerTest, LettersSitOnTheBaseline) {
    for (GlyphTypeface typeface : {GlyphTypeface::Sans, GlyphTypeface::Mono}) {
        auto rasterizer = openFace(typeface);
        ASSERT_NE(rasterizer, nullptr);
        for (int32_t height : {-12, -17, 20}) {
            SCOPED_TRACE(testing::Message()
                         << "typeface " << static_cast<int>(typeface) << " height " << height);
            rasterizer->setPixelHeight(height);
            // The ascent is the number of rows above the baseline: with an ascent of 12, rows 0 to
            // 11 lie above it and row 12 is the first below.
            const int32_t baseline = rasterizer->ascent();
            GlyphMask h;
            GlyphMask g;
            rasterizer->render('H', h);
            rasterizer->render('g', g);
            EXPECT_TRUE(rowHasInk(h, baseline - 1)) << "H stands on the baseline";
            for (int32_t row = baseline; row < h.height; ++row) {
                EXPECT_FALSE(rowHasInk(h, row)) << "H has nothing below the baseline, row " << row;
            }
            EXPECT_FALSE(rowHasInk(h, 0)) << "the cell leaves room above capitals";
            bool descends = false;
            // One row with ink is enough, as the descender need not reach the bottom of the cell.
            for (int32_t row = baseline; row < g.height; ++row) descends |= rowHasInk(g, row);
            EXPECT_TRUE(descends) << "g reaches below the baseline";
        }
    }
}

TEST(GlyphRasterizerTest, WidthsKeepTheirTypefacesRelations) {
    auto sans = openFace(GlyphTypeface::Sans);
    auto sansBold = openFace(GlyphTypeface::Sans, true);
    auto mono = openFace(GlyphTypeface::Mono);
    auto monoBold = openFace(GlyphTypeface::Mono, true);
    ASSERT_TRUE(sans && sansBold && mono && monoBold);
    for (int32_t height : {-9, -12, -14, -17}) {
        SCOPED_TRACE(testing::Message() << "height " << height);
        // The height belongs to each rasterizer, so all four are set before any widths are
        // compared.
        for (GlyphRasterizer* r : {sans.get(), sansBold.get(), mono.get(), monoBold.get()}) {
            r->setPixelHeight(height);
        }
        EXPECT_GT(sans->advance('W'), sans->advance('i')) << "the sans face is proportional";
        // Advances are whole pixels, so at small sizes bold and regular may come out equal; hence
        // not narrower instead of wider.
        EXPECT_GE(textAdvance(*sansBold, kLetters), textAdvance(*sans, kLetters))
            << "bold is not narrower";
        EXPECT_GE(textAdvance(*monoBold, kLetters), textAdvance(*mono, kLetters));
        const int32_t cell = mono->advance('M');
        // Without this, a face whose advances are all 0 would pass the pitch checks below.
        EXPECT_GT(cell, 0);
        // From the space to the tilde, the printable ASCII characters; 0x7F is a control character
        // and stays out.
        for (uint32_t ch = 0x20; ch < 0x7F; ++ch) {
            EXPECT_EQ(mono->advance(ch), cell)
                << "mono advance of '" << static_cast<char>(ch) << "'";
            EXPECT_EQ(monoBold->advance(ch), cell) << "bold mono keeps the pitch";
        }
    }
}

TEST(GlyphRasterizerTest, PixelHeightsFollowTheRequestRules) {
    auto sans = openFace(GlyphTypeface::Sans);
    ASSERT_NE(sans, nullptr);
    // Character heights: the cell grows with the size, and is taller than the em.
    int32_t previous = 0;
    // The sizes must go from small to large, because each height is compared with the one before
    // it.
    for (int32_t height : {-9, -12, -14, -17, -40}) {
        SCOPED_TRACE(testing::Message() << "height " << height);
        ASSERT_TRUE(sans->setPixelHeight(height));
        EXPECT_EQ(sans->height(), sans->ascent() + sans->descent());
        EXPECT_GT(sans->height(), previous) << "a larger size is taller";
        // For -12 the em is 12 pixels, so the cell must have at least 13 rows.
        EXPECT_GT(sans->height(), -height) << "the cell holds more than the em square";
        EXPECT_GT(sans->ascent(), sans->descent());
        previous = sans->height();
    }
    // Cell heights are met exactly, the tiny ones included.
    for (int32_t height : {1, 2, 5, 13, 20, GlyphRasterizer::kMaxPixelHeight}) {
        SCOPED_TRACE(testing::Message() << "cell height " << height);
        ASSERT_TRUE(sans->setPixelHeight(height));
        EXPECT_EQ(sans->height(), height);
        // In a cell of one row the descent may shrink to 0, but it must not go negative to make
        // the sum fit.
        EXPECT_GE(sans->descent(), 0);
    }
    // 0 is the default; magnitudes beyond the bound are the bound.
    struct Same {
        int32_t asked;
        int32_t meant;
    };
    // INT32_MIN has no positive counterpart in int32_t, so code that negates a height before
    // bounding it would overflow on that row.
    const std::vector<Same> same = {
        {0, GlyphRasterizer::kDefaultPixelHeight},
        {INT32_MAX, GlyphRasterizer::kMaxPixelHeight},
        {100000, GlyphRasterizer::kMaxPixelHeight},
        {INT32_MIN, -GlyphRasterizer::kMaxPixelHeight},
        {-100000, -GlyphRasterizer::kMaxPixelHeight},
    };
    for (const Same& s : same) {
        SCOPED_TRACE(testing::Message() << "asked " << s.asked);
        // The metrics of the meant height are taken first and serve as the reference for the asked
        // one, so no pixel count of a particular font is written here.
        ASSERT_TRUE(sans->setPixelHeight(s.meant));
        const int32_t ascent = sans->ascent();
        const int32_t descent = sans->descent();
        const int32_t advance = sans->advance('W');
        ASSERT_TRUE(sans->setPixelHeight(s.asked));
        EXPECT_EQ(sans->ascent(), ascent);
        EXPECT_EQ(sans->descent(), descent);
        EXPECT_EQ(sans->advance('W'), advance);
    }
}

TEST(GlyphRasterizerTest, UnderlineIsAFullRowBelowTheBaseline) {
    for (GlyphTypeface typeface : {GlyphTypeface::Sans, GlyphTypeface::Mono}) {
        auto rasterizer = openFace(typeface);
        ASSERT_NE(rasterizer, nullptr);
        for (int32_t height : {-9, -12, -17, 6}) {
            SCOPED_TRACE(testing::Message()
                         << "typeface " << static_cast<int>(typeface) << " height " << height);
            rasterizer->setPixelHeight(height);
            for (uint32_t ch : {uint32_t{' '}, uint32_t{'x'}, uint32_t{'g'}}) {
                SCOPED_TRACE(testing::Message() << "character '" << static_cast<char>(ch) << "'");
                GlyphMask plain;
                GlyphMask underlined;
                // The previous character left the underline on, so it must be switched off for the
                // plain mask.
                rasterizer->setUnderline(false);
                rasterizer->render(ch, plain);
                rasterizer->setUnderline(true);
                rasterizer->render(ch, underlined);
                ASSERT_EQ(underlined.pixels.size(), plain.pixels.size());
                // When the descent is 0 there is no row below the baseline, and the last row
                // stands in for it: a cell of 6 rows with an ascent of 6 gives row 5.
                const int32_t baseline = std::min(rasterizer->ascent(), underlined.height - 1);
                int fullRows = 0;
                for (int32_t row = 0; row < underlined.height; ++row) {
                    if (!rowIsFull(underlined, row)) continue;
                    if (row >= baseline) ++fullRows;
                    // A row that is full only with the underline on was filled by it. One that is
                    // full in both masks is the glyph's own and may lie anywhere.
                    if (!rowIsFull(plain, row)) {
                        EXPECT_GE(row, baseline) << "the underline is not above the baseline";
                    }
                }
                EXPECT_GE(fullRows, 1) << "a full row at or below the baseline";
                for (size_t i = 0; i < plain.pixels.size(); ++i) {
                    // Underlining may add ink but not clear it. The assertion stops at the first
                    // lost pixel.
                    if (plain.pixels[i] != 0) {
                        ASSERT_EQ(underlined.pixels[i], 0xFF) << "the glyph's own ink stays";
                    }
                }
            }
        }
    }
}

TEST(GlyphRasterizerTest, RenderCountGrowsByOneARender) {
    auto rasterizer = openFace(GlyphTypeface::Sans);
    ASSERT_NE(rasterizer, nullptr);
    // The count is shared by all rasterizers and earlier tests may have raised it, so only the
    // growth is compared.
    const uint64_t before = GlyphRasterizer::renderCount();
    GlyphMask mask;
    rasterizer->render('A', mask);
    rasterizer->render('A', mask);
    // The advance is asked before the count is read again, so a measurement that rendered would
    // make it before + 3. Drawing the same character twice must count twice.
    EXPECT_EQ(rasterizer->advance('A'), mask.width);
    EXPECT_EQ(GlyphRasterizer::renderCount(), before + 2) << "measuring is not rendering";
}
