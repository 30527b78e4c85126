#pragma once
// One outline font face rendered one character at a time into monochrome masks, the way the
// handheld's text drawing renders without anti-aliasing: one byte a pixel, 0xFF for ink and
// 0 otherwise, hinted for black-and-white output.
//
// A mask is a character cell: its width is the character's advance (rounded to whole
// pixels) and its height the face's ascent plus descent at the current size, the baseline
// ascent rows below the top. Ink outside the cell (an italic overhang, a negative left
// bearing) is cut off.
//
// Failures never end the process: a file that cannot be opened gives null after one
// "FONT:" line on stderr; a character the face cannot load gives a mask without ink.
// User-interface thread only; each rasterizer owns its own font library, so two of them
// share nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A rendered character cell; pixels holds width * height bytes, row by row.
struct GlyphMask {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
};

// The typefaces the game asks for by name, and the files that stand in for them.
enum class GlyphTypeface {
    Sans,  // the handheld's proportional system face
    Mono,  // the handheld's fixed-pitch face
};

class GlyphRasterizer {
public:
    // Pixel heights beyond this magnitude are taken as this magnitude: a larger glyph would
    // not fit the screen, and the bound keeps every mask small.
    static constexpr int32_t kMaxPixelHeight = 256;
    // No advance exceeds this many pixels.
    static constexpr int32_t kMaxAdvance = 4 * kMaxPixelHeight;
    // The height a request of 0 ("the default size") gets.
    static constexpr int32_t kDefaultPixelHeight = -12;

    // The file of typeface in the given style, in the font folder.
    static std::string fontFile(GlyphTypeface typeface, bool bold, bool italic);
    // The folder fontFile looks in, by default the system's DejaVu folder. Tests point it
    // elsewhere to see a missing file handled.
    static void setFontFolder(std::string folder);
    static std::string fontFolder();

    // The first face of the file at path (UTF-8), or null after one "FONT:" line on stderr
    // when the file is missing or is not a font. The size starts as kDefaultPixelHeight.
    static std::unique_ptr<GlyphRasterizer> open(const std::string& path);

    GlyphRasterizer(const GlyphRasterizer&) = delete;
    GlyphRasterizer& operator=(const GlyphRasterizer&) = delete;
    ~GlyphRasterizer();

    // The size as the handheld's font requests give it: a negative height is the character
    // height (the em square) in pixels, a positive one the cell height (ascent plus descent)
    // that the largest fitting size fills exactly, 0 the default. Magnitudes are bounded by
    // kMaxPixelHeight. False when the face cannot take the size (metrics are then 0).
    bool setPixelHeight(int32_t height);
    // Whether masks carry the face's underline across the whole cell.
    void setUnderline(bool underline) { underline_ = underline; }

    int32_t ascent() const { return ascent_; }
    int32_t descent() const { return descent_; }
    int32_t height() const { return ascent_ + descent_; }

    // The advance of codePoint at the current size in whole pixels (0 to kMaxAdvance); 0 when
    // the face cannot load it. Characters the face lacks get the face's missing-glyph box.
    int32_t advance(uint32_t codePoint);
    // Renders codePoint into out (width = advance, height = height()). Returns false, with a
    // mask of that size without ink, when the face cannot load or render the character.
    bool render(uint32_t codePoint, GlyphMask& out);

    // How many times render has run in this process, for tests that check a cache.
    static uint64_t renderCount();

private:
    struct Face;
    explicit GlyphRasterizer(std::unique_ptr<Face> face);
    // The unclamped cell metrics of pixel size ppem; false when the face refuses it.
    bool applyPixelSize(int32_t ppem);
    void drawUnderline(GlyphMask& mask) const;

    std::unique_ptr<Face> face_;
    int32_t ascent_ = 0;
    int32_t descent_ = 0;
    bool underline_ = false;
};

}  // namespace platform
