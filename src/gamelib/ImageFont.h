#pragma once
// A bitmap font: glyphs cut from pictures, each picture ("page") a horizontal strip of
// glyphs of one height with a small data file that lists the strip's characters and widths.
// A font has up to kMaxPages pages, so that one font can cover several alphabets.
//
// Page i of the font named N is the picture N + "_" + i (ResourceLookup::loadImage: png,
// else jpg) and the data file of the same name without extension (ResourceLookup::open),
// big-endian:
//   glyphCount  s8   number of glyphs n (0..127)
//   spacing     s8   when not 0, the font's spacing (a later page's value replaces it)
//   n glyphs    { text record holding exactly one character, width s8 }, in strip order
// The glyphs lie side by side from x = 0 without gaps, each as high as its page's picture.
//
// A page without a picture is skipped. A page whose data file is missing, cut short or
// malformed keeps its picture and the glyphs read whole before the fault, but is not
// counted. A malformed file (a negative glyph count, a glyph record that is not a text
// record of exactly one character) also gets one "FONT:" line on stderr naming the file
// and the fault.
//
// Glyph lookup searches every page that has glyphs, in page order, so pages after a
// missing one are found too; the first page holding the character gives its glyph. The
// blank (U+0020) is never looked up: it advances by the width of glyph 0 of page 0 (0 when
// page 0 has none) plus the spacing and draws nothing. A character without a glyph is
// skipped without advancing.
//
// Loaded once, not changed afterwards. User-interface thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "gamelib/ImageFont.ptr.h"
#include "kvt/io/DInputStream.ptr.h"
#include "kvt/lang/DObject.h"
#include "kvt/lang/DString.ptr.h"
#include "kvt/lang/DStringArray.ptr.h"
#include "kvt/lang/DbyteArray.h"
#include "kvt/lang/DbyteArray2d.ptr.h"
#include "kvt/lang/DintArray.h"
#include "kvt/lang/DintArray2d.ptr.h"
#include "kvt/lcdui/DGraphics.ptr.h"
#include "kvt/lcdui/DImage.h"
#include "kvt/lcdui/DImageArray.ptr.h"

namespace gamelib {

class ImageFont : public kvt::lang::DObject {
public:
    static constexpr int32_t kMaxPages = 11;

    // An empty font: no pages, every text 0 wide; load fills it.
    ImageFont();
    ~ImageFont() override;

    // Reads pages 0 to 10 of the font named name (for "/menu": /menu_0, /menu_1, ...). Every
    // failure inside a page is dropped with that page as described above; nothing is
    // thrown but NullPointerException for a null name.
    void load(kvt::lang::DStringPtr name);
    // Reads one page's data file from data into page's tables, setting the font's spacing
    // from a non-zero spacing byte. The glyphs read whole stay when it throws:
    // EOFException when the data ends early, IOException (after the "FONT:" line naming
    // fileName) for a malformed file. The picture, the page count and the stream are left
    // to the caller. page must be 0..10.
    void readPage(int32_t page, kvt::io::DInputStreamPtr data, kvt::lang::DStringPtr fileName);

    // The height of page 0's picture; NullPointerException when there is no page 0.
    int32_t getHeight();
    // The sum over the text of the blank's advance, or the glyph's width plus the spacing;
    // characters without a glyph add nothing. 0 for an empty text. NullPointerException for
    // null.
    int32_t stringWidth(const kvt::lang::DStringPtr& text);
    // Draws the text with its box (stringWidth x getHeight) placed by the font's own anchor
    // rules: HCENTER takes half the width off x and RIGHT the whole width, both when both
    // are given; BASELINE takes half the height off y (the text is centred on y) and BOTTOM
    // the whole height; VCENTER does nothing. Each glyph is its part of the strip, drawn
    // with the picture's colour key and cut to the clip; opaquely when alpha is 255, else
    // mixed by alpha (0..255). A text whose rows all lie outside the graphics' clip is not
    // drawn. The graphics' clip is not changed.
    void drawString(const kvt::microedition::lcdui::DGraphicsPtr& graphics,
                    const kvt::lang::DStringPtr& text, int32_t x, int32_t y, int32_t anchor,
                    int32_t alpha);

    // Pixels added after every glyph and every blank.
    int32_t getSpacing() const { return spacing_; }
    // The number of pages whose data file was read completely.
    int32_t getPageCount() const { return pageCount_; }

private:
    struct Glyph;
    // The character's glyph; null when no page holds it.
    const Glyph* findGlyph(char16_t character) const;
    // Fills the lookup table and the glyphs from the charsets.
    void buildLookup() const;
    int32_t blankWidth() const;
    // The reported fault of a malformed data file: the "FONT:" line, then IOException.
    [[noreturn]] static void malformed(const kvt::lang::DStringPtr& fileName, const char* fault);

    kvt::microedition::lcdui::DImageArrayPtr pages_;
    // Per page: the x of each glyph in the strip, glyphCount + 1 entries from 0.
    kvt::lang::DintArray2dPtr offsets_;
    // Per page: each glyph's width, glyphCount + 1 entries, the last 0.
    kvt::lang::DbyteArray2dPtr widths_;
    // Per page: the characters of the glyphs read whole, in strip order; null or empty for
    // a page without glyphs.
    kvt::lang::DStringArrayPtr charsets_;
    int32_t spacing_ = 0;
    int32_t pageCount_ = 0;

    // A glyph as measuring and drawing take it, so that neither goes through the typed
    // tables: its page, its width, and its inked part of the picture (DImage::opaqueArea:
    // all that drawing it changes) with that part's x from the pen.
    struct Glyph {
        int32_t page = 0;
        int32_t width = 0;
        int32_t inkFromPen = 0;
        kvt::microedition::lcdui::DImage::Area ink;
    };

    // Each character's glyph as an index into glyphs_, or kNoGlyph: two levels of 256
    // entries, a block only for the characters the font has. Built from the charsets on the
    // first lookup after a load, so that measuring and drawing find a glyph at once.
    static constexpr uint16_t kNoGlyph = 0xFFFF;
    // Glyphs past this index of a page are never looked up.
    static constexpr int32_t kLookupPageStride = 128;
    using LookupBlock = std::array<uint16_t, 256>;
    mutable std::array<std::unique_ptr<LookupBlock>, 256> lookup_;
    mutable std::vector<Glyph> glyphs_;
    // Each page's picture and the blank's width as the lookup was built.
    mutable std::array<kvt::microedition::lcdui::DImagePtr, kMaxPages> pictures_;
    mutable int32_t blankWidth_ = 0;
    mutable bool lookupStale_ = true;
};

}  // namespace gamelib
