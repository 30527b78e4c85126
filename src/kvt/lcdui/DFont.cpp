#include "kvt/lcdui/DFont.h"

#include <algorithm>

#include "kvt/lang/DInteger.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/EngineHost.h"
#include "kvt/util/DHashtable.h"
#include "platform/GlyphRasterizer.h"

namespace kvt::microedition::lcdui {

using kvt::lang::DInteger;
using kvt::lang::dnew;
using kvt::lang::DObject;
using kvt::lang::DStringPtr;
using kvt::lang::EngineHost;
using kvt::util::DHashtable;
using kvt::util::DHashtablePtr;
using platform::GlyphRasterizer;
using platform::GlyphTypeface;

DHashtablePtr DFont::fontCache;

namespace {

constexpr int32_t kScreenDpi = 96;
constexpr int32_t kTableCapacity = 16;
constexpr int32_t kTableLoadPercent = 75;

bool isFixedPitch(int32_t face) {
    return face == DFont::FACE_MONOSPACE || face == DFont::FACE_PROPORTIONAL;
}

// face | style | height << 16, built from what the font is made of only (unknown faces
// render as the system face; style bits above underline change nothing), so that two keys
// are equal exactly when the fonts would be. Unsigned: the height is often negative.
int32_t fontKey(int32_t face, int32_t style, int32_t pixelHeight) {
    const uint32_t faceBits = isFixedPitch(face) ? static_cast<uint32_t>(face) : 0u;
    const uint32_t styleBits =
        static_cast<uint32_t>(style) &
        static_cast<uint32_t>(DFont::STYLE_BOLD | DFont::STYLE_ITALIC | DFont::STYLE_UNDERLINED);
    // The height fits 16 bits (fontPixelHeight bounds it), so no two heights share a key.
    const uint32_t heightBits = static_cast<uint32_t>(pixelHeight) << 16;
    return static_cast<int32_t>(faceBits | styleBits | heightBits);
}

bool hostDoublesPixels() {
    EngineHost* host = EngineHost::current();
    return host != nullptr && host->isDoubledPixels();
}

}  // namespace

int32_t fontPixelHeight(int32_t size, int32_t sizeUnit) {
    if (sizeUnit == 0) {
        return std::clamp(size, -GlyphRasterizer::kMaxPixelHeight,
                          GlyphRasterizer::kMaxPixelHeight);
    }
    const int32_t points = size == DFont::SIZE_MEDIUM  ? 11
                           : size == DFont::SIZE_SMALL ? 9
                           : size == DFont::SIZE_LARGE ? 13
                                                       : 0;
    // A negative height asks for that character height; 13 is a cell height.
    int32_t height = points != 0 ? -(points * kScreenDpi / 72) : 13;
    if (hostDoublesPixels()) height = height * 8 / 10;
    return height;
}

DFontPtr DFont::getFont(int32_t face, int32_t style, int32_t size, int32_t sizeUnit) {
    if (fontCache.isNull()) fontCache = dnew<DHashtable>(kTableCapacity, kTableLoadPercent);
    auto key = dnew<DInteger>(fontKey(face, style, fontPixelHeight(size, sizeUnit)));
    if (DObject* cached = fontCache->get(key)) return DFontPtr(static_cast<DFont*>(cached));
    DFontPtr font = dnew<DFont>(face, style, size, sizeUnit);
    fontCache->put(key, font);
    return font;
}

DFontPtr DFont::getDefaultFont() { return getFont(FACE_SYSTEM, STYLE_PLAIN, SIZE_SMALL, 1); }

DFont::DFont(int32_t face, int32_t style, int32_t size, int32_t sizeUnit)
    : face_(face), style_(style), glyphs_(dnew<DHashtable>(kTableCapacity, kTableLoadPercent)) {
    const GlyphTypeface typeface = isFixedPitch(face) ? GlyphTypeface::Mono : GlyphTypeface::Sans;
    rasterizer_ = GlyphRasterizer::open(GlyphRasterizer::fontFile(
        typeface, (style & STYLE_BOLD) != 0, (style & STYLE_ITALIC) != 0));
    if (!rasterizer_) return;
    rasterizer_->setPixelHeight(fontPixelHeight(size, sizeUnit));
    rasterizer_->setUnderline((style & STYLE_UNDERLINED) != 0);
    height_ = rasterizer_->height();
    ascent_ = rasterizer_->ascent();
    descent_ = rasterizer_->descent();
}

DFont::~DFont() = default;

int32_t DFont::stringWidth(DStringPtr text) {
    int64_t width = 0;
    for (char16_t unit : text->units()) width += charWidth(unit);
    return static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX));
}

int32_t DFont::charWidth(char16_t ch) { return getCharMask(ch)->getWidth(); }

DCharMask* DFont::getCharMask(char16_t ch) {
    if (DObject* cached = glyphs_->getInt(ch)) return static_cast<DCharMask*>(cached);
    return createCharMask(ch);
}

DCharMask* DFont::createCharMask(char16_t ch) {
    platform::GlyphMask glyph;
    if (rasterizer_) rasterizer_->render(ch, glyph);
    auto mask = dnew<DCharMask>(ch, glyph.width, height_);
    // The rasterizer's cell is the font's height; copy no more rows than both hold.
    const int32_t rows = std::min(glyph.height, height_);
    for (int32_t r = 0; r < rows; ++r) {
        std::copy_n(glyph.pixels.data() + static_cast<size_t>(r) * glyph.width, glyph.width,
                    mask->row(r));
    }
    glyphs_->putInt(ch, mask);
    return mask.ptr();
}

}  // namespace kvt::microedition::lcdui
