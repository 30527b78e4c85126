#pragma once
// The kit's rasterizer: fills, outlines, lines, single pixels and blits on one RGB565
// surface, cut to a clip rectangle that it holds.
//
// Rectangles are {left, top, right, bottom} with right and bottom exclusive unless an
// operation says otherwise. Coordinates may be any int32 values: the rasterizer cuts them
// to the clip in 64-bit arithmetic before it touches a pixel, so extreme arguments cost no
// more than the pixels actually drawn. User-interface thread only.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/FrogSurface.h"

namespace platform {

// Plain values without defaults, so that a batch of pieces costs nothing before it is
// filled: brace-initialise them ({} is all 0).
struct FrogRect {
    int32_t left;
    int32_t top;
    int32_t right;   // exclusive
    int32_t bottom;  // exclusive
};

// rect := the intersection of rect and other; it may come out empty (right <= left or
// bottom <= top), in which case its values are still the plain max/min of the edges.
inline void frogIntersectRect(FrogRect& rect, const FrogRect& other) {
    rect.left = std::max(rect.left, other.left);
    rect.top = std::max(rect.top, other.top);
    rect.right = std::min(rect.right, other.right);
    rect.bottom = std::min(rect.bottom, other.bottom);
}

class FrogRasterizer {
public:
    // A new rasterizer on the surface (not owned; it must outlive the rasterizer), drawing
    // opaquely with the clip = the whole surface; null for a null surface. The caller deletes
    // the object.
    static FrogRasterizer* create(FrogSurface* surface);

    explicit FrogRasterizer(FrogSurface* surface);
    FrogRasterizer(const FrogRasterizer&) = delete;
    FrogRasterizer& operator=(const FrogRasterizer&) = delete;
    virtual ~FrogRasterizer();

    FrogSurface* getSurface() const { return surface_; }

    // The clip that every operation but setPixel is cut to; right and bottom exclusive.
    const FrogRect& getClipper() const { return clip_; }
    // clip := the surface's rectangle cut to rect (possibly empty: then nothing is drawn).
    void setClipper(const FrogRect& rect);

    // Fills columns left..right-1 of rows top..bottom-1, cut to the clip.
    void fillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t color);
    // Outline with both corners included: rows top and bottom over columns left..right and
    // columns left and right over rows top..bottom, cut to the clip. Nothing when
    // right < left or bottom < top.
    void drawRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t color);
    // Bresenham line from (x1, y1) to (x2, y2), both ends included, cut to the clip. The
    // pixels are the same as those of the uncut line that lie inside the clip.
    void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t color);
    // Sets one pixel when it lies on the surface; the clip is not consulted.
    void setPixel(int32_t x, int32_t y, uint16_t color);
    // Fills the whole clip.
    void clear(uint16_t color);

    // Constant alpha of later blits, clamped to 0..255: each channel becomes roughly
    // source * alpha / 255 + destination * (255 - alpha) / 255 (32 steps; 0 leaves the
    // destination, 128 gives the middle within one step). 252..255 copy opaquely.
    void setBlending(int32_t alpha);
    int32_t getBlending() const { return alpha_; }

    // Copies the source surface's sourceRect (null: all of it; cut to the source) with its
    // top-left at (x, y), cut to the clip. When the source's colour key is not -1, source
    // pixels equal to it leave the destination as it was. Blending applies as set above.
    // A null source draws nothing. The source may be the target surface itself: the pixels
    // are then read as they were before the blit.
    void blit(int32_t x, int32_t y, const FrogSurface* source,
              const FrogRect* sourceRect = nullptr);

    // One piece of a source: its part and where that part's top-left goes (no defaults, as
    // FrogRect).
    struct Piece {
        int32_t x;
        int32_t y;
        FrogRect from;
    };
    // Each piece in turn as blit(piece.x, piece.y, source, &piece.from) draws it. The clip,
    // key and blending are looked up once for all: a bitmap font's glyphs are many small
    // pieces of one page.
    void blitPieces(const FrogSurface* source, const Piece* pieces, size_t count);

private:
    struct Box {
        int64_t left, top, right, bottom;
    };
    // blit with the drawable clip already looked up.
    void blitCut(int32_t x, int32_t y, const FrogSurface& source, FrogRect from, const Box& box);
    // The clip cut to the surface's present size (a destroyed surface has none).
    Box drawableBox() const;
    void fillBox(int64_t left, int64_t top, int64_t right, int64_t bottom, uint16_t color);

    FrogSurface* surface_;
    FrogRect clip_;
    int32_t alpha_ = 255;
};

}  // namespace platform
