#include "kvt/lcdui/DGraphics.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "kvt/lang/DMath.h"
#include "kvt/lcdui/DImage.h"
#include "platform/FrogRasterizer.h"
#include "platform/FrogSurface.h"

namespace kvt::microedition::lcdui {

using platform::FrogLockInfo;
using platform::frogPack565;
using platform::FrogRasterizer;
using platform::FrogRect;
using platform::FrogSurface;
using platform::kFrogMaxSurfaceSide;

using kvt::lang::halfDown;

namespace {

int64_t imageLeft(int64_t x, int32_t anchor, int64_t width) {
    if (anchor & DGraphics::RIGHT) return x - width;
    if (anchor & DGraphics::HCENTER) return x - width / 2;
    return x;
}

int64_t imageTop(int64_t y, int32_t anchor, int64_t height) {
    if (anchor & DGraphics::BOTTOM) return y - height;
    if (anchor & DGraphics::VCENTER) return y - height / 2;
    return y;
}

// A coordinate of drawRect moved to just outside the largest surface when it lies further
// out: the rasterizer takes int32 corners, and an edge outside the surface draws nothing
// wherever it lies.
int32_t outlineCoordinate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, -1, kFrogMaxSurfaceSide));
}

// n destination pixels from source[index], source[index + step], ...
void copyRow(const uint16_t* source, ptrdiff_t index, ptrdiff_t step, uint16_t* dest, size_t n,
             int32_t key) {
    if (key < 0) {
        for (size_t k = 0; k < n; ++k, index += step) dest[k] = source[index];
        return;
    }
    uint16_t skipped = static_cast<uint16_t>(key);
    for (size_t k = 0; k < n; ++k, index += step) {
        uint16_t pixel = source[index];
        if (pixel != skipped) dest[k] = pixel;
    }
}

}  // namespace

DGraphics::DGraphics(FrogSurface* target, kvt::lang::DObjectPtr owner)
    : owner_(std::move(owner)), rasterizer_(FrogRasterizer::create(target)), target_(target) {
    if (target_ == nullptr) kvt::lang::throwNullPointer();
    font_ = DFont::getDefaultFont();
    setClip(0, 0, target_->getWidth(), target_->getHeight());
}

DGraphics::~DGraphics() = default;

void DGraphics::setColor(int32_t rgb) {
    colour_ = rgb;
    uint32_t c = static_cast<uint32_t>(rgb);
    colour565_ = frogPack565((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

void DGraphics::setClip(int32_t x, int32_t y, int32_t width, int32_t height) {
    int64_t right = int64_t{x} + width;
    int64_t bottom = int64_t{y} + height;
    int32_t surfaceWidth = target_->getWidth();
    int32_t surfaceHeight = target_->getHeight();
    if (right > 0 && x < surfaceWidth && bottom > 0 && y < surfaceHeight && width > 0 &&
        height > 0) {
        clipSet_ = true;
        rasterizer_->setClipper(
            FrogRect{std::max(x, 0), std::max(y, 0),
                     static_cast<int32_t>(std::min<int64_t>(right, surfaceWidth)),
                     static_cast<int32_t>(std::min<int64_t>(bottom, surfaceHeight))});
    } else {
        clipSet_ = false;
        rasterizer_->setClipper(FrogRect{0, 0, surfaceWidth, surfaceHeight});
    }
}

void DGraphics::clipRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!clipSet_) return;
    const FrogRect& clip = rasterizer_->getClipper();
    int64_t left = std::max<int64_t>(clip.left, x);
    int64_t top = std::max<int64_t>(clip.top, y);
    int64_t right = std::min<int64_t>(clip.right, int64_t{x} + width);
    int64_t bottom = std::min<int64_t>(clip.bottom, int64_t{y} + height);
    if (right > left && bottom > top) {
        // Inside the old clip, so every edge fits in 32 bits.
        rasterizer_->setClipper(FrogRect{static_cast<int32_t>(left), static_cast<int32_t>(top),
                                         static_cast<int32_t>(right),
                                         static_cast<int32_t>(bottom)});
    } else {
        clipSet_ = false;
        rasterizer_->setClipper(FrogRect{0, 0, target_->getWidth(), target_->getHeight()});
    }
}

int32_t DGraphics::getClipX() const { return clipSet_ ? rasterizer_->getClipper().left : 0; }

int32_t DGraphics::getClipY() const { return clipSet_ ? rasterizer_->getClipper().top : 0; }

int32_t DGraphics::getClipWidth() const {
    if (!clipSet_) return 0;
    const FrogRect& clip = rasterizer_->getClipper();
    return clip.right - clip.left;
}

int32_t DGraphics::getClipHeight() const {
    if (!clipSet_) return 0;
    const FrogRect& clip = rasterizer_->getClipper();
    return clip.bottom - clip.top;
}

DGraphics::Box DGraphics::drawableClip() const {
    if (!clipSet_) return Box{0, 0, 0, 0};
    const FrogRect& clip = rasterizer_->getClipper();
    return Box{std::max<int64_t>(clip.left, 0), std::max<int64_t>(clip.top, 0),
               std::min<int64_t>(clip.right, target_->getWidth()),
               std::min<int64_t>(clip.bottom, target_->getHeight())};
}

DGraphics::Box DGraphics::cutToClip(int64_t left, int64_t top, int64_t right,
                                    int64_t bottom) const {
    Box clip = drawableClip();
    return Box{std::max(left, clip.left), std::max(top, clip.top), std::min(right, clip.right),
               std::min(bottom, clip.bottom)};
}

void DGraphics::fillRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    Box box = cutToClip(x, y, int64_t{x} + width + 1, int64_t{y} + height + 1);
    if (box.empty()) return;
    rasterizer_->fillRect(static_cast<int32_t>(box.left), static_cast<int32_t>(box.top),
                          static_cast<int32_t>(box.right), static_cast<int32_t>(box.bottom),
                          colour565_);
}

void DGraphics::drawRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!clipSet_) return;
    rasterizer_->drawRect(outlineCoordinate(x), outlineCoordinate(y),
                          outlineCoordinate(int64_t{x} + width),
                          outlineCoordinate(int64_t{y} + height), colour565_);
}

void DGraphics::drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (!clipSet_) return;
    if (x1 == x2 && y1 == y2) {
        Box clip = drawableClip();
        if (x1 >= clip.left && x1 < clip.right && y1 >= clip.top && y1 < clip.bottom) {
            rasterizer_->setPixel(x1, y1, colour565_);
        }
        return;
    }
    rasterizer_->drawLine(x1, y1, x2, y2, colour565_);
}

void DGraphics::drawImage(const DImagePtr& image, int32_t x, int32_t y, int32_t anchor,
                          int32_t transform) {
    FrogSurface& source = *image->getSurface();
    if (!clipSet_) return;
    bool turned = transform == TRANS_ROT90 || transform == TRANS_ROT270;
    int64_t width = turned ? source.getHeight() : source.getWidth();
    int64_t height = turned ? source.getWidth() : source.getHeight();
    int64_t left = imageLeft(x, anchor, width);
    int64_t top = imageTop(y, anchor, height);
    Box cut = cutToClip(left, top, left + width, top + height);
    if (cut.empty()) return;
    switch (transform) {
        case TRANS_MIRROR_ROT180:
        case TRANS_MIRROR:
        case TRANS_ROT180:
        case TRANS_ROT90:
        case TRANS_ROT270:
            copyTransformed(source, left, top, cut, transform);
            break;
        default:
            // The box meets the clip, which lies on the surface, so left and top fit in 32 bits;
            // the rasterizer's blit honours the key and cuts to the same clip.
            rasterizer_->blit(static_cast<int32_t>(left), static_cast<int32_t>(top), &source);
            break;
    }
}

// Destination row by row: each row of the cut box reads the source along a line (a row
// forwards or backwards, or a column up or down) from the pixel the transform gives for its
// first destination pixel. Offsets count from the uncut corner (left, top), so a box cut on
// one side still takes the source pixels the whole image would put there.
void DGraphics::copyTransformed(const FrogSurface& source, int64_t left, int64_t top,
                                const Box& cut, int32_t transform) {
    FrogSurface& from = const_cast<FrogSurface&>(source);
    FrogLockInfo in;
    FrogLockInfo out;
    if (!from.lock(in)) return;
    if (!target_->lock(out)) {
        from.unlock();
        return;
    }
    ptrdiff_t inStride = in.pitch / 2;
    ptrdiff_t outStride = out.pitch / 2;
    int64_t iw = source.getWidth();
    int64_t ih = source.getHeight();
    const uint16_t* pixels = in.pixels;
    // Drawn onto itself, the image is read from a copy so that no pixel is read after it has
    // been overwritten.
    std::vector<uint16_t> selfCopy;
    if (&source == target_) {
        selfCopy.assign(pixels, pixels + inStride * ih);
        pixels = selfCopy.data();
    }
    int32_t key = source.getColorKey();
    int64_t i0 = cut.left - left;
    size_t count = static_cast<size_t>(cut.right - cut.left);
    for (int64_t j = cut.top - top; j < cut.bottom - top; ++j) {
        ptrdiff_t start = 0;
        ptrdiff_t step = 0;
        switch (transform) {
            case TRANS_MIRROR_ROT180:  // (i, ih - 1 - j)
                start = (ih - 1 - j) * inStride + i0;
                step = 1;
                break;
            case TRANS_MIRROR:  // (iw - 1 - i, j)
                start = j * inStride + (iw - 1 - i0);
                step = -1;
                break;
            case TRANS_ROT180:  // (iw - 1 - i, ih - 1 - j)
                start = (ih - 1 - j) * inStride + (iw - 1 - i0);
                step = -1;
                break;
            case TRANS_ROT90:  // (j, ih - 1 - i)
                start = (ih - 1 - i0) * inStride + j;
                step = -inStride;
                break;
            default:  // TRANS_ROT270: (iw - 1 - j, i)
                start = i0 * inStride + (iw - 1 - j);
                step = inStride;
                break;
        }
        uint16_t* dest = out.pixels + (top + j) * outStride + cut.left;
        copyRow(pixels, start, step, dest, count, key);
    }
    target_->unlock();
    from.unlock();
}

void DGraphics::drawImageOpaque(const DImagePtr& image, int32_t x, int32_t y, int32_t anchor,
                                int32_t transform) {
    FrogSurface* source = image->getSurface();
    // Put back on every way out.
    struct KeyRestore {
        FrogSurface* surface;
        int32_t key;
        ~KeyRestore() { surface->setColorKey(key); }
    } restore{source, source->getColorKey()};
    source->setColorKey(-1);
    drawImage(image, x, y, anchor, transform);
}

void DGraphics::drawImageAlpha(const DImagePtr& image, int32_t x, int32_t y, int32_t alpha,
                               int32_t anchor) {
    FrogSurface& source = *image->getSurface();
    if (!clipSet_) return;
    int64_t left = imageLeft(x, anchor, source.getWidth());
    int64_t top = imageTop(y, anchor, source.getHeight());
    Box cut = cutToClip(left, top, left + source.getWidth(), top + source.getHeight());
    if (cut.empty()) return;
    rasterizer_->setBlending(static_cast<int32_t>(static_cast<uint32_t>(alpha) & 0xFFu));
    rasterizer_->blit(static_cast<int32_t>(left), static_cast<int32_t>(top), &source);
    rasterizer_->setBlending(255);
}

namespace {

// The region cut to the source, its destination moved with a cut left or top edge; false
// when nothing of it is left to draw.
bool pieceOf(const FrogSurface& source, const DGraphics::Region& r, FrogRasterizer::Piece& piece) {
    if (r.width <= 0 || r.height <= 0) return false;
    const int64_t left = std::max<int64_t>(r.sourceX, 0);
    const int64_t top = std::max<int64_t>(r.sourceY, 0);
    const int64_t right = std::min<int64_t>(int64_t{r.sourceX} + r.width, source.getWidth());
    const int64_t bottom = std::min<int64_t>(int64_t{r.sourceY} + r.height, source.getHeight());
    if (right <= left || bottom <= top) return false;
    const int64_t destLeft = int64_t{r.x} + (left - r.sourceX);
    const int64_t destTop = int64_t{r.y} + (top - r.sourceY);
    // A corner past int32 lies beyond any surface. The blit cuts the rest to the clip, which
    // is the rasterizer's while it is not empty.
    if (destLeft > INT32_MAX || destTop > INT32_MAX) return false;
    piece.x = static_cast<int32_t>(destLeft);
    piece.y = static_cast<int32_t>(destTop);
    piece.from = FrogRect{static_cast<int32_t>(left), static_cast<int32_t>(top),
                          static_cast<int32_t>(right), static_cast<int32_t>(bottom)};
    return true;
}

// Pieces handed to the rasterizer at a time.
constexpr size_t kPieceBatch = 32;

}  // namespace

void DGraphics::drawRegion(const DImagePtr& image, int32_t sourceX, int32_t sourceY, int32_t width,
                           int32_t height, int32_t x, int32_t y, int32_t alpha) {
    const Region region{sourceX, sourceY, width, height, x, y};
    drawRegions(image, &region, 1, alpha);
}

void DGraphics::drawRegions(const DImagePtr& image, const Region* regions, size_t count,
                            int32_t alpha) {
    FrogSurface& source = *image->getSurface();
    if (!clipSet_) return;
    const int32_t a = static_cast<int32_t>(static_cast<uint32_t>(alpha) & 0xFFu);
    if (a != 255) rasterizer_->setBlending(a);
    FrogRasterizer::Piece pieces[kPieceBatch];
    size_t held = 0;
    for (size_t i = 0; i < count; ++i) {
        if (pieceOf(source, regions[i], pieces[held]) && ++held == kPieceBatch) {
            rasterizer_->blitPieces(&source, pieces, held);
            held = 0;
        }
    }
    if (held != 0) rasterizer_->blitPieces(&source, pieces, held);
    if (a != 255) rasterizer_->setBlending(255);
}

int64_t DGraphics::textLeft(int64_t x, int32_t anchor, int64_t width) {
    if (anchor & LEFT) return x;
    if (anchor & RIGHT) return x - width;
    if (anchor & HCENTER) return x - halfDown(width);
    return x;
}

int64_t DGraphics::textTop(int64_t y, int32_t anchor, int64_t height, int64_t ascent) {
    if (anchor & TOP) return y;
    if (anchor & BOTTOM) return y - height;
    if (anchor & VCENTER) return y - halfDown(height);
    if (anchor & BASELINE) return y - ascent;
    return y;
}

// The cell is the mask's width by the font's height; only rows the mask has are read, in
// case a font hands out a mask shorter than its cell.
int32_t DGraphics::drawMask(const DCharMask* mask, int64_t x, int64_t y, int32_t cellHeight) {
    if (mask == nullptr) return 0;
    int32_t width = mask->getWidth();
    Box clip = drawableClip();
    int64_t rows = std::min<int64_t>(cellHeight, mask->getHeight());
    int64_t r0 = std::max<int64_t>(0, clip.top - y);
    int64_t r1 = std::min<int64_t>(rows, clip.bottom - y);
    int64_t c0 = std::max<int64_t>(0, clip.left - x);
    int64_t c1 = std::min<int64_t>(width, clip.right - x);
    if (clip.empty() || r1 <= r0 || c1 <= c0) return width;
    FrogLockInfo out;
    if (!target_->lock(out)) return width;
    ptrdiff_t stride = out.pitch / 2;
    uint16_t colour = colour565_;
    for (int64_t r = r0; r < r1; ++r) {
        const uint8_t* bits = mask->row(static_cast<int32_t>(r)) + c0;
        uint16_t* dest = out.pixels + (y + r) * stride + (x + c0);
        // Branch-free so that it vectorises: the ink pattern is not predictable.
        for (int64_t c = 0; c < c1 - c0; ++c) dest[c] = bits[c] != 0 ? colour : dest[c];
    }
    target_->unlock();
    return width;
}

void DGraphics::intersectRect(const Rect& r, Rect& out, const Rect& clip) {
    int64_t x = r.x;
    int64_t y = r.y;
    int64_t width = r.width;
    int64_t height = r.height;
    if (x < clip.x) {
        width -= int64_t{clip.x} - x;
        x = clip.x;
    }
    if (x + width > int64_t{clip.x} + clip.width) width = int64_t{clip.x} + clip.width - x;
    if (y < clip.y) {
        height -= int64_t{clip.y} - y;
        y = clip.y;
    }
    if (y + height > int64_t{clip.y} + clip.height) height = int64_t{clip.y} + clip.height - y;
    if (width <= 0 || height <= 0) {
        width = 0;
        height = 0;
    }
    // x and y are one of the inputs; a positive side only ever shrank from an input side.
    out = Rect{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(width),
               static_cast<int32_t>(height)};
}

}  // namespace kvt::microedition::lcdui
