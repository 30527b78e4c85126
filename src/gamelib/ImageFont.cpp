/*
 * Measures and draws text with glyphs cut from picture strips, one strip a page. load fetches each
 * page's picture and has readPage fill that page's offsets, widths and charset; both mark the
 * lookup stale. The first measuring or drawing call after that makes buildLookup flatten the pages
 * into one table from character to glyph, which findGlyph reads. stringWidth and drawString
 * advance the pen by the same rules, so anchored text lands where it was measured.
 */
#include "gamelib/ImageFont.h"

#include <algorithm>
#include <string>
#include <utility>

#include "gamelib/ResourceLookup.h"
#include "kvt/io/DDataInputStream.h"
#include "kvt/io/DInputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DMath.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringArray.h"
#include "kvt/lang/DStringBuffer.h"
#include "kvt/lang/DbyteArray2d.h"
#include "kvt/lang/DintArray2d.h"
#include "kvt/lang/SystemLog.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/DImage.h"
#include "kvt/lcdui/DImageArray.h"

namespace gamelib {

using kvt::lang::DbyteArray;
using kvt::lang::DbyteArrayPtr;
using kvt::lang::DExceptionBase;
using kvt::lang::DintArray;
using kvt::lang::DintArrayPtr;
using kvt::lang::dnew;
using kvt::lang::DStringPtr;
using kvt::microedition::lcdui::DGraphics;
using kvt::microedition::lcdui::DImage;
using kvt::microedition::lcdui::DImagePtr;
namespace ExceptionCode = kvt::lang::ExceptionCode;

using kvt::lang::clampToInt32;

namespace {

// Advances the pen by blankWidth and is never looked up as a glyph, even if a charset contains it.
constexpr char16_t kBlank = u' ';

// Pen positions beyond this are far off any surface (at most 4096 pixels a side), and
// strip offsets (at most 127 glyphs of at most 128 pixels) cannot carry them out of int32.
constexpr int64_t kDrawableReach = int64_t{1} << 30;

// Glyphs drawn by one call to the graphics at most.
constexpr size_t kRunLength = 32;

}  // namespace

ImageFont::ImageFont()
    : pages_(dnew<kvt::microedition::lcdui::DImageArray>(kMaxPages)),
      offsets_(dnew<kvt::lang::DintArray2d>(kMaxPages)),
      widths_(dnew<kvt::lang::DbyteArray2d>(kMaxPages)),
      charsets_(dnew<kvt::lang::DStringArray>(kMaxPages)) {}

ImageFont::~ImageFont() = default;

void ImageFont::load(DStringPtr name) {
    if (name.isNull()) kvt::lang::throwNullPointer();
    lookupStale_ = true;
    // The old font is forgotten before anything is read, so a load that finds no files leaves an
    // empty font, not a mixture.
    spacing_ = 0;
    pageCount_ = 0;
    pages_ = dnew<kvt::microedition::lcdui::DImageArray>(kMaxPages);
    offsets_ = dnew<kvt::lang::DintArray2d>(kMaxPages);
    widths_ = dnew<kvt::lang::DbyteArray2d>(kMaxPages);
    charsets_ = dnew<kvt::lang::DStringArray>(kMaxPages);
    for (int32_t page = 0; page < kMaxPages; ++page) {
        // For the name "f" the pages are "f_0", "f_1" and so on; a gap does not end the search.
        DStringPtr fileName = name.plusLiteral(u"_").plusInt(page);
        try {
            DImagePtr picture = ResourceLookup::loadImage(fileName);
            if (picture.isNull()) continue;
            pages_->set(page, picture);
        } catch (DExceptionBase&) {
            continue;  // the lookup failed: as good as no picture
        }
        kvt::io::DInputStreamPtr data;
        try {
            data = ResourceLookup::open(fileName);
            if (data.isNull()) continue;
            // readPage gets its own counted pointer and moves from that, so data is still here to
            // be closed.
            readPage(page, data, fileName);
            ++pageCount_;
        } catch (DExceptionBase&) {
            // Missing, cut short or malformed: the page keeps what it read, uncounted.
        }
        if (!data.isNull()) {
            try {
                data->close();
            } catch (DExceptionBase&) {
            }
        }
    }
}

// Reads a glyph count, a spacing byte and then, for each glyph, a one-character text and a width
// byte. The stored charset always has one character for each glyph read whole, and a charset that
// is not empty always has its offset and width rows, on which buildLookup relies.
void ImageFont::readPage(int32_t page, kvt::io::DInputStreamPtr data, DStringPtr fileName) {
    if (page < 0 || page >= kMaxPages) {
        kvt::lang::throwException(ExceptionCode::IllegalArgumentException);
    }
    lookupStale_ = true;
    offsets_->set(page, nullptr);
    widths_->set(page, nullptr);
    charsets_->set(page, DStringPtr(u""));
    auto input = dnew<kvt::io::DDataInputStream>(std::move(data));
    const int32_t count = input->readByte();
    const int32_t pageSpacing = input->readByte();
    // Spacing belongs to the whole font: the last page with a value other than zero decides it,
    // and zero leaves the earlier value.
    if (pageSpacing != 0) spacing_ = pageSpacing;
    if (count < 0) malformed(fileName, ("negative glyph count " + std::to_string(count)).c_str());

    // Offsets are running sums from the zero in a new array: widths 5, 3 and 7 give 0, 5, 8 and
    // 15. The extra entry takes the end of the last glyph. The count is a signed byte, so it is at
    // most 127.
    DintArrayPtr offsets = dnew<DintArray>(count + 1);
    DbyteArrayPtr widths = dnew<DbyteArray>(count + 1);
    // Stored before the glyphs are read, so a page that is cut short still has rows for the
    // characters it keeps.
    offsets_->set(page, offsets);
    widths_->set(page, widths);
    auto characters = dnew<kvt::lang::DStringBuffer>();
    try {
        for (int32_t glyph = 0; glyph < count; ++glyph) {
            DStringPtr character;
            try {
                character = input->readUTF();
            } catch (DExceptionBase& e) {
                // Only badly encoded text is turned into a logged IOException; a stream that ends
                // early, for example, passes on unchanged.
                rethrowUnlessClass(e, ExceptionCode::UTFDataFormatException);
                malformed(fileName,
                          ("glyph " + std::to_string(glyph) + ": bad text record").c_str());
            }
            // The length is in UTF-16 units, so a character that needs a surrogate pair is
            // refused.
            if (character->length() != 1) {
                malformed(fileName, ("glyph " + std::to_string(glyph) + " holds " +
                                     std::to_string(character->length()) + " characters, not 1")
                                        .c_str());
            }
            const int8_t width = input->readByte();
            widths->at(glyph) = width;
            offsets->at(glyph + 1) = offsets->at(glyph) + width;
            // Only a glyph read whole joins the charset.
            characters->appendChar(character->charAt(0));
        }
    } catch (DExceptionBase&) {
        charsets_->set(page, characters->toString());
        throw;
    }
    charsets_->set(page, characters->toString());
}

// Ends by throwing, so the code after a call can count on good data.
void ImageFont::malformed(const DStringPtr& fileName, const char* fault) {
    std::string file = fileName.isNull() ? std::string("(unnamed)") : fileName->toUtf8();
    kvt::lang::logLine("FONT", file + ": " + fault);
    kvt::lang::throwException(ExceptionCode::IOException);
}

// The first page's picture gives the line height for all pages. drawString calls this, so drawing
// without that picture throws, while measuring does not.
int32_t ImageFont::getHeight() {
    DImagePtr first = pages_->get(0);
    if (first.isNull()) kvt::lang::throwNullPointer();
    return first->getHeight();
}

// The high byte picks a block and the low byte an entry in it: U+0416 is entry 0x16 of block 4.
// The pointer is into glyphs_, so it holds only until the next buildLookup.
const ImageFont::Glyph* ImageFont::findGlyph(char16_t character) const {
    if (lookupStale_) buildLookup();
    const std::unique_ptr<LookupBlock>& block = lookup_[character >> 8];
    if (!block) return nullptr;
    const uint16_t entry = (*block)[character & 0xFF];
    return entry == kNoGlyph ? nullptr : &glyphs_[entry];
}

void ImageFont::buildLookup() const {
    for (std::unique_ptr<LookupBlock>& block : lookup_) block.reset();
    glyphs_.clear();
    DStringPtr blankPage = charsets_->get(0);
    // A blank is as wide as the first glyph of page 0, whatever character that is, or 0 when the
    // page has none.
    blankWidth_ = blankPage.isNull() || blankPage->length() == 0 ? 0 : widths_->get(0)->at(0);
    for (int32_t p = 0; p < kMaxPages; ++p) {
        const DImagePtr& picture = pictures_[static_cast<size_t>(p)] = pages_->get(p);
        DStringPtr charset = charsets_->get(p);
        // A glyph is cut from its page's picture: a page without one has no glyphs. A page
        // with glyphs has their rows.
        if (charset.isNull() || charset->length() == 0 || picture.isNull()) continue;
        const DintArray& offsets = *offsets_->get(p);
        const DbyteArray& widths = *widths_->get(p);
        const std::u16string_view units = charset->units();
        // A glyph count is at most 127, so every glyph is below the stride.
        for (size_t at = 0; at < units.size() && at < kLookupPageStride; ++at) {
            std::unique_ptr<LookupBlock>& block = lookup_[units[at] >> 8];
            if (!block) {
                block = std::make_unique<LookupBlock>();
                block->fill(kNoGlyph);
            }
            uint16_t& entry = (*block)[units[at] & 0xFF];
            // The first page, and the first position on it, that holds the character. At
            // most kMaxPages * kLookupPageStride glyphs, so the index fits below kNoGlyph.
            if (entry != kNoGlyph) continue;
            const int32_t index = static_cast<int32_t>(at);
            Glyph glyph;
            glyph.page = p;
            glyph.width = widths.at(index);
            glyph.ink =
                picture->opaqueArea(offsets.at(index), 0, glyph.width, picture->getHeight());
            // The ink's x is a position in the strip: a glyph at offset 40 with ink from 42 gives
            // 2, so with the pen at 100 it is drawn at 102.
            glyph.inkFromPen = glyph.ink.x - offsets.at(index);
            entry = static_cast<uint16_t>(glyphs_.size());
            glyphs_.push_back(glyph);
        }
    }
    // Cleared last, so a build that throws is done again at the next call.
    lookupStale_ = false;
}

int32_t ImageFont::blankWidth() const {
    if (lookupStale_) buildLookup();
    return blankWidth_;
}

// Spacing follows every character, the last one too: widths 5 and 3 with spacing 1 give 6 + 4 =
// 10. Characters without a glyph add nothing. The sum is 64 bits wide and clamped at the end.
int32_t ImageFont::stringWidth(const DStringPtr& text) {
    if (text.isNull()) kvt::lang::throwNullPointer();
    int64_t width = 0;
    for (char16_t unit : text->units()) {
        if (unit == kBlank) {
            width += blankWidth() + spacing_;
        } else if (const Glyph* glyph = findGlyph(unit)) {
            width += glyph->width + spacing_;
        }
    }
    return clampToInt32(width);
}

void ImageFont::drawString(const kvt::microedition::lcdui::DGraphicsPtr& graphics,
                           const DStringPtr& text, int32_t x, int32_t y, int32_t anchor,
                           int32_t alpha) {
    if (graphics.isNull() || text.isNull()) kvt::lang::throwNullPointer();
    const int64_t width = stringWidth(text);
    const int64_t height = getHeight();
    // Positions are 64 bits wide so that coordinates near the int32 limits do not overflow. With
    // width 10 and x 100, HCENTER starts at 95 and RIGHT at 90.
    int64_t x0 = x;
    if ((anchor & DGraphics::HCENTER) != 0) x0 -= width >> 1;
    if ((anchor & DGraphics::RIGHT) != 0) x0 -= width;
    int64_t y0 = y;
    // BASELINE lifts the text by half its height.
    if ((anchor & DGraphics::BASELINE) != 0) y0 -= height >> 1;
    if ((anchor & DGraphics::BOTTOM) != 0) y0 -= height;

    const int32_t clipY = graphics->getClipY();
    const int32_t clipHeight = graphics->getClipHeight();
    // Text wholly above or below the clip is skipped: with the clip from 0 and height 12, y0 = -12
    // draws nothing and -11 does. This also keeps y0 near the clip for the cast to int32 below.
    if (y0 + height <= clipY || y0 >= int64_t{clipY} + clipHeight) return;

    // Glyphs of one page in a row go to the graphics together, so that the clip and the
    // blending are set up once for them, not once a glyph.
    DGraphics::Region run[kRunLength];
    size_t held = 0;
    int32_t runPage = 0;
    const auto flush = [&] {
        if (held != 0) {
            graphics->drawRegions(pictures_[static_cast<size_t>(runPage)], run, held, alpha);
        }
        held = 0;
    };
    const int32_t blank = blankWidth() + spacing_;
    for (char16_t unit : text->units()) {
        if (unit == kBlank) {
            x0 += blank;
            continue;
        }
        const Glyph* glyph = findGlyph(unit);
        if (glyph == nullptr) continue;
        const DImage::Area& ink = glyph->ink;
        // A glyph without ink, or too far off, is not drawn, but the pen still moves past it
        // below.
        if (ink.width > 0 && x0 > -kDrawableReach && x0 < kDrawableReach) {
            // flush draws with runPage, so it has to come before runPage changes: for pages 0, 0,
            // 1 the third glyph first sends the two held ones.
            if (glyph->page != runPage || held == kRunLength) flush();
            runPage = glyph->page;
            run[held++] = DGraphics::Region{ink.x,
                                            ink.y,
                                            ink.width,
                                            ink.height,
                                            static_cast<int32_t>(x0 + glyph->inkFromPen),
                                            static_cast<int32_t>(y0 + ink.y)};
        }
        x0 += glyph->width + spacing_;
    }
    // The loop flushes only when a page changes or the run is full, so the last glyphs are still
    // held here.
    flush();
}

}  // namespace gamelib
