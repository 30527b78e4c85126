/*
 * Turns single characters of a FreeType face into byte masks the size of a character cell. Opening
 * loads the face and applies the default size; setPixelHeight then fixes ascent_ and descent_, by
 * which render and drawUnderline place their ink, so a size change affects later masks only. Both
 * advance and render load into the face's single glyph slot, overwriting what was there. The font
 * folder and the render counter are shared by the whole process without a lock.
 */
#include "platform/GlyphRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <utility>

#include "platform/Log.h"

namespace platform {

namespace {

constexpr const char* kDefaultFontFolder = "/usr/share/fonts/truetype/dejavu";

std::string& fontFolderSetting() {
    static std::string folder = kDefaultFontFolder;
    return folder;
}

uint64_t renders = 0;

// Hinted for black-and-white output, as the handheld's non-anti-aliased text is.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO;

// 26.6 fixed point to whole pixels, rounded up; values are bounded first so that nothing
// overflows whatever the face claims.
int32_t ceilPixels(int64_t value26) {
    // Negative values become 0. The cap is applied in 64 bits, since 2^40 / 64 would not fit the
    // int32_t result. Example: 65 gives 128 / 64 = 2, while 64 gives 127 / 64 = 1.
    const int64_t bounded = std::clamp<int64_t>(value26, 0, int64_t{1} << 40);
    return static_cast<int32_t>(
        std::min<int64_t>((bounded + 63) / 64, 2 * GlyphRasterizer::kMaxPixelHeight));
}

int32_t roundPixels(int64_t value26, int32_t limit) {
    // Halves go up: 95 gives 127 / 64 = 1, 96 gives 128 / 64 = 2. Negative values give 0.
    const int64_t bounded = std::clamp<int64_t>(value26, 0, int64_t{1} << 40);
    return static_cast<int32_t>(std::min<int64_t>((bounded + 32) / 64, limit));
}

}  // namespace

struct GlyphRasterizer::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    // The face goes first: FT_Done_FreeType also destroys the faces of its library, so the reverse
    // order would release the face twice. The null checks serve an open that stopped halfway.
    ~Face() {
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }
};

std::string GlyphRasterizer::fontFile(GlyphTypeface typeface, bool bold, bool italic) {
    std::string name = typeface == GlyphTypeface::Mono ? "DejaVuSansMono" : "DejaVuSans";
    if (bold && italic) {
        name += "-BoldOblique";
    } else if (bold) {
        name += "-Bold";
    } else if (italic) {
        name += "-Oblique";
    }
    return fontFolderSetting() + "/" + name + ".ttf";
}

void GlyphRasterizer::setFontFolder(std::string folder) { fontFolderSetting() = std::move(folder); }

std::string GlyphRasterizer::fontFolder() { return fontFolderSetting(); }

std::unique_ptr<GlyphRasterizer> GlyphRasterizer::open(const std::string& path) {
    auto face = std::make_unique<Face>();
    FT_Error error = FT_Init_FreeType(&face->library);
    if (error != 0) {
        face->library = nullptr;
        logLine("FONT", "[%s] cannot start the font library (error %d)", path.c_str(), error);
        return nullptr;
    }
    error = FT_New_Face(face->library, path.c_str(), 0, &face->face);
    if (error != 0) {
        face->face = nullptr;
        logLine("FONT", "[%s] cannot open the font file (error %d)", path.c_str(), error);
        return nullptr;
    }
    std::unique_ptr<GlyphRasterizer> rasterizer(new GlyphRasterizer(std::move(face)));
    // The result is not checked: a face that refuses this size is still returned, with a height()
    // of 0.
    rasterizer->setPixelHeight(kDefaultPixelHeight);
    return rasterizer;
}

GlyphRasterizer::GlyphRasterizer(std::unique_ptr<Face> face) : face_(std::move(face)) {}

GlyphRasterizer::~GlyphRasterizer() = default;

bool GlyphRasterizer::applyPixelSize(int32_t ppem) {
    // Cleared first, so that a refused size leaves 0 and not the metrics of the previous one.
    ascent_ = 0;
    descent_ = 0;
    if (FT_Set_Pixel_Sizes(face_->face, 0, static_cast<FT_UInt>(ppem)) != 0) return false;
    const FT_Size_Metrics& metrics = face_->face->size->metrics;
    ascent_ = ceilPixels(metrics.ascender);
    // FreeType's descender is negative below the baseline. Each part is rounded up on its own: 700
    // and -150 give 11 and 3, a cell of 14 rows.
    descent_ = ceilPixels(-int64_t{metrics.descender});
    return true;
}

bool GlyphRasterizer::setPixelHeight(int32_t height) {
    // Bounding comes before the negation below, which would overflow for the smallest int32_t.
    height = std::clamp(height, -kMaxPixelHeight, kMaxPixelHeight);
    if (height == 0) height = kDefaultPixelHeight;
    if (height < 0) return applyPixelSize(-height);

    // A cell height: the largest size whose cell fits, then the cell made exactly that tall
    // (the spare rows go below the baseline). Start just above the size the face's design
    // metrics suggest and walk down; the walk is bounded by the height itself.
    const FT_Face face = face_->face;
    const int64_t designCell = int64_t{face->ascender} - face->descender;
    int32_t ppem = height;
    if (designCell > 0 && face->units_per_EM > 0) {
        // Example: height 16, 2048 units per em and a design cell of 2384 give 13 + 1 = 14 as the
        // starting size. The upper bound matters for faces whose design cell is smaller than the
        // em.
        ppem = static_cast<int32_t>(
            std::clamp<int64_t>(int64_t{height} * face->units_per_EM / designCell + 1, 1, height));
    }
    bool ok = applyPixelSize(ppem);
    while (ok && ppem > 1 && ascent_ + descent_ > height) {
        --ppem;
        ok = applyPixelSize(ppem);
    }
    if (!ok) return false;
    // The walk can end at size 1 with a cell still too tall, so the ascent is cut as well.
    // Normally only the descent grows: 15 + 4 rows in a height of 20 become 15 + 5.
    ascent_ = std::min(ascent_, height);
    descent_ = height - ascent_;
    return true;
}

int32_t GlyphRasterizer::advance(uint32_t codePoint) {
    // The same load flags as in render, so that this advance equals the width of the rendered
    // mask.
    if (FT_Load_Char(face_->face, codePoint, kLoadFlags) != 0) return 0;
    return roundPixels(face_->face->glyph->advance.x, kMaxAdvance);
}

bool GlyphRasterizer::render(uint32_t codePoint, GlyphMask& out) {
    // Counted before anything can fail, so failed renders are included.
    ++renders;
    out.width = 0;
    out.height = height();
    out.pixels.clear();

    const FT_Face face = face_->face;
    bool loaded = FT_Load_Char(face, codePoint, kLoadFlags) == 0;
    if (loaded) out.width = roundPixels(face->glyph->advance.x, kMaxAdvance);
    // Sized before the failure returns: a character that cannot be loaded leaves width 0 and no
    // bytes, one that fails later a blank cell of its full advance.
    out.pixels.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
    if (!loaded) return false;

    FT_GlyphSlot slot = face->glyph;
    // A face may supply a ready-made bitmap, which needs no rendering; its pixel format is then
    // the font's choice, hence the two formats read below.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) {
        return false;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    if (!mono && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return false;

    // Only the part of the bitmap that falls inside the cell is visited.
    const int64_t rows = bitmap.rows;
    const int64_t columns = bitmap.width;
    const int64_t stride = bitmap.pitch < 0 ? -int64_t{bitmap.pitch} : int64_t{bitmap.pitch};
    const int64_t top = int64_t{ascent_} - slot->bitmap_top;  // cell row of bitmap row 0
    const int64_t left = slot->bitmap_left;                   // cell column of bitmap column 0
    // With ascent 11 and bitmap_top 13, top is -2 and the bitmap's first two rows are skipped.
    // With width 7 and left 1, an 8-column bitmap stops at column 6. A glyph without ink, such as
    // a space, leaves the ranges empty.
    const int64_t firstRow = std::max<int64_t>(0, -top);
    const int64_t endRow = std::min<int64_t>(rows, int64_t{out.height} - top);
    const int64_t firstColumn = std::max<int64_t>(0, -left);
    const int64_t endColumn = std::min<int64_t>(columns, int64_t{out.width} - left);
    for (int64_t y = firstRow; y < endRow; ++y) {
        // A negative pitch stores the bottom row first.
        const uint8_t* source = bitmap.buffer + (bitmap.pitch < 0 ? rows - 1 - y : y) * stride;
        // May be negative when left is, but x starts at -left or later, so the index below stays
        // within the row.
        const int64_t rowStart = (top + y) * out.width + left;
        for (int64_t x = firstColumn; x < endColumn; ++x) {
            // The leftmost pixel is the highest bit: x = 10 reads byte 1 with mask 0x20. Grey
            // values count as ink from the middle of their range.
            const bool ink = mono ? (source[x / 8] & (0x80u >> (x % 8))) != 0 : source[x] >= 128;
            if (ink) out.pixels[static_cast<size_t>(rowStart + x)] = 0xFF;
        }
    }
    if (underline_) drawUnderline(out);
    return true;
}

void GlyphRasterizer::drawUnderline(GlyphMask& mask) const {
    // Also guarantees that the upper bound of the clamp below is not less than 0.
    if (mask.width <= 0 || mask.height <= 0) return;
    const FT_Face face = face_->face;
    // The face's underline in pixels below the baseline (its centre) and its thickness; one
    // pixel just below the baseline for faces that give none.
    int32_t below = 1;
    int32_t thickness = 1;
    if (FT_IS_SCALABLE(face) && face->underline_thickness > 0) {
        const FT_Fixed scale = face->size->metrics.y_scale;
        // Font units times y_scale give 26.6 pixels. The position is negative below the baseline,
        // hence the sign change; an underline above the baseline ends up at 0.
        below = roundPixels(-int64_t{FT_MulFix(face->underline_position, scale)}, kMaxPixelHeight);
        thickness =
            std::max(1, roundPixels(FT_MulFix(face->underline_thickness, scale), kMaxPixelHeight));
    }
    // Ascent 11, below 2 and thickness 3 start at row 12; in a cell of 14 rows the end is cut from
    // 15 to 14. The clamp keeps at least one row visible even when the cell has no descent.
    const int32_t first = std::clamp(ascent_ + below - thickness / 2, 0, mask.height - 1);
    const int32_t end = std::min(first + thickness, mask.height);
    for (int32_t row = first; row < end; ++row) {
        std::fill_n(mask.pixels.data() + static_cast<size_t>(row) * mask.width, mask.width,
                    uint8_t{0xFF});
    }
}

uint64_t GlyphRasterizer::renderCount() { return renders; }

}  // namespace platform
