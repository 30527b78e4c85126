#include "platform/FrogRasterizer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/FrogRasterizer_local.h"

namespace platform {

namespace {

// The rule of a blit that is not a plain copy: keyed and opaque, or blended with or without
// the key.
rows::Rule ruleOf(int32_t alpha, int32_t key) {
    if (alpha >= 252) return rows::kKeyedCopy;
    return key < 0 ? rows::kBlend : rows::kKeyedBlend;
}

// The source's weight of 32 in a blend.
uint16_t weightOf(int32_t alpha) { return static_cast<uint16_t>((alpha + 4) >> 3); }

// Fills narrower than this are written row by row; wider ones copy their first row.
constexpr size_t kNarrowFill = 32;

// Smallest i in [lo, hi] with f(i) >= target for a non-decreasing f; hi + 1 when none.
template <typename F>
uint64_t lowerBound(uint64_t lo, uint64_t hi, uint64_t target, F f) {
    uint64_t end = hi + 1;
    while (lo < end) {
        uint64_t mid = lo + (end - lo) / 2;
        if (f(mid) >= target) {
            end = mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo;
}

}  // namespace

FrogRasterizer* FrogRasterizer::create(FrogSurface* surface) {
    if (surface == nullptr) {
        return nullptr;
    }
    return new FrogRasterizer(surface);
}

FrogRasterizer::FrogRasterizer(FrogSurface* surface) : surface_(surface) {
    clip_ = FrogRect{0, 0, surface->getWidth(), surface->getHeight()};
}

FrogRasterizer::~FrogRasterizer() = default;

void FrogRasterizer::setClipper(const FrogRect& rect) {
    clip_ = FrogRect{0, 0, surface_->getWidth(), surface_->getHeight()};
    frogIntersectRect(clip_, rect);
}

FrogRasterizer::Box FrogRasterizer::drawableBox() const {
    return Box{std::max<int64_t>(clip_.left, 0), std::max<int64_t>(clip_.top, 0),
               std::min<int64_t>(clip_.right, surface_->getWidth()),
               std::min<int64_t>(clip_.bottom, surface_->getHeight())};
}

void FrogRasterizer::fillBox(int64_t left, int64_t top, int64_t right, int64_t bottom,
                             uint16_t color) {
    Box box = drawableBox();
    left = std::max(left, box.left);
    top = std::max(top, box.top);
    right = std::min(right, box.right);
    bottom = std::min(bottom, box.bottom);
    if (right <= left || bottom <= top) {
        return;
    }
    size_t width = static_cast<size_t>(right - left);
    uint16_t* first = surface_->row(static_cast<int32_t>(top)) + left;
    const size_t rows = static_cast<size_t>(bottom - top);
    const size_t stride = static_cast<size_t>(surface_->getWidth());
    if (width == 1) {
        // Frames' one-pixel edges: a store a row.
        for (size_t row = 0; row < rows; ++row) first[row * stride] = color;
        return;
    }
    if (width < kNarrowFill) {
        // A call a row would cost more than the row.
        for (size_t row = 0; row < rows; ++row) std::fill_n(first + row * stride, width, color);
        return;
    }
    std::fill_n(first, width, color);
    if (static_cast<int64_t>(width) == surface_->getWidth()) {
        // Whole rows lie one after the other: the filled part is copied on, doubling.
        const size_t total = width * rows;
        for (size_t filled = width; filled < total;) {
            const size_t n = std::min(filled, total - filled);
            std::memcpy(first + filled, first, n * sizeof(uint16_t));
            filled += n;
        }
        return;
    }
    for (int64_t y = top + 1; y < bottom; ++y) {
        std::memcpy(surface_->row(static_cast<int32_t>(y)) + left, first, width * sizeof(uint16_t));
    }
}

void FrogRasterizer::fillRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                              uint16_t color) {
    fillBox(left, top, right, bottom, color);
}

void FrogRasterizer::drawRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                              uint16_t color) {
    if (right < left || bottom < top) {
        return;
    }
    int64_t r = int64_t{right} + 1;
    int64_t b = int64_t{bottom} + 1;
    fillBox(left, top, r, int64_t{top} + 1, color);
    if (bottom > top) {
        fillBox(left, bottom, r, b, color);
    }
    if (bottom - int64_t{top} > 1) {
        fillBox(left, int64_t{top} + 1, int64_t{left} + 1, bottom, color);
        if (right > left) {
            fillBox(right, int64_t{top} + 1, r, bottom, color);
        }
    }
}

// The line is walked along its major axis, i = 0 .. major length. After i steps the minor
// axis has moved k(i) = ceil((i * minorLen - e0) / majorLen) with e0 = majorLen / 2, which is
// what the usual error-term loop computes one step at a time. Because k is non-decreasing,
// the steps whose pixels fall inside the clip form one range, found by solving for the
// major axis and by binary search for the minor one; only that range is drawn.
void FrogRasterizer::drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t color) {
    Box box = drawableBox();
    if (box.right <= box.left || box.bottom <= box.top) {
        return;
    }
    int64_t dx = int64_t{x2} - x1;
    int64_t dy = int64_t{y2} - y1;
    bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);

    int64_t majorStart = xMajor ? x1 : y1;
    int64_t minorStart = xMajor ? y1 : x1;
    int64_t majorDelta = xMajor ? dx : dy;
    int64_t minorDelta = xMajor ? dy : dx;
    int64_t majorLo = xMajor ? box.left : box.top;
    int64_t majorHi = (xMajor ? box.right : box.bottom) - 1;
    int64_t minorLo = xMajor ? box.top : box.left;
    int64_t minorHi = (xMajor ? box.bottom : box.right) - 1;
    int64_t majorStep = majorDelta < 0 ? -1 : 1;
    int64_t minorStep = minorDelta < 0 ? -1 : 1;
    uint64_t majorLen = static_cast<uint64_t>(majorDelta < 0 ? -majorDelta : majorDelta);
    uint64_t minorLen = static_cast<uint64_t>(minorDelta < 0 ? -minorDelta : minorDelta);

    // Steps whose major coordinate lies in the clip.
    int64_t iLo = majorStep > 0 ? majorLo - majorStart : majorStart - majorHi;
    int64_t iHi = majorStep > 0 ? majorHi - majorStart : majorStart - majorLo;
    iLo = std::max<int64_t>(iLo, 0);
    iHi = std::min<int64_t>(iHi, static_cast<int64_t>(majorLen));
    if (iLo > iHi) {
        return;
    }
    // Minor offsets k that lie in the clip.
    int64_t kLo = minorStep > 0 ? minorLo - minorStart : minorStart - minorHi;
    int64_t kHi = minorStep > 0 ? minorHi - minorStart : minorStart - minorLo;
    kLo = std::max<int64_t>(kLo, 0);
    if (kHi < kLo) {
        return;
    }

    uint64_t e0 = majorLen / 2;
    uint64_t divisor = majorLen == 0 ? 1 : majorLen;
    // i * minorLen <= (2^32 - 1)^2, so the numerator fits in 64 bits.
    auto numerator = [&](uint64_t i) { return i * minorLen + divisor - 1 - e0; };
    auto k = [&](uint64_t i) { return numerator(i) / divisor; };

    uint64_t first = lowerBound(static_cast<uint64_t>(iLo), static_cast<uint64_t>(iHi),
                                static_cast<uint64_t>(kLo), k);
    uint64_t pastLast = lowerBound(static_cast<uint64_t>(iLo), static_cast<uint64_t>(iHi),
                                   static_cast<uint64_t>(kHi) + 1, k);
    if (first >= pastLast) {
        return;
    }

    uint64_t num = numerator(first);
    int64_t steps = static_cast<int64_t>(num / divisor);
    int64_t err = static_cast<int64_t>(divisor - 1 - num % divisor);
    int64_t major = majorStart + majorStep * static_cast<int64_t>(first);
    int64_t minor = minorStart + minorStep * steps;
    int64_t minorLenS = static_cast<int64_t>(minorLen);
    int64_t majorLenS = static_cast<int64_t>(majorLen);
    for (uint64_t i = first; i < pastLast; ++i) {
        int64_t x = xMajor ? major : minor;
        int64_t y = xMajor ? minor : major;
        surface_->row(static_cast<int32_t>(y))[x] = color;
        major += majorStep;
        err -= minorLenS;
        if (err < 0) {
            minor += minorStep;
            err += majorLenS;
        }
    }
}

void FrogRasterizer::setPixel(int32_t x, int32_t y, uint16_t color) {
    if (x >= 0 && y >= 0 && x < surface_->getWidth() && y < surface_->getHeight()) {
        surface_->row(y)[x] = color;
    }
}

void FrogRasterizer::clear(uint16_t color) {
    fillBox(clip_.left, clip_.top, clip_.right, clip_.bottom, color);
}

void FrogRasterizer::setBlending(int32_t alpha) { alpha_ = std::clamp(alpha, 0, 255); }

void FrogRasterizer::blit(int32_t x, int32_t y, const FrogSurface* source,
                          const FrogRect* sourceRect) {
    if (source == nullptr || alpha_ == 0) {
        return;
    }
    FrogRect from{0, 0, source->getWidth(), source->getHeight()};
    if (sourceRect != nullptr) {
        frogIntersectRect(from, *sourceRect);
    }
    blitCut(x, y, *source, from, drawableBox());
}

void FrogRasterizer::blitPieces(const FrogSurface* source, const Piece* pieces, size_t count) {
    if (source == nullptr || alpha_ == 0) {
        return;
    }
    const Box box = drawableBox();
    const int32_t key = source->keyInUse();
    const bool opaque = alpha_ >= 252;
    if (source == surface_ || (opaque && key < 0)) {
        // Copies of the target's own pixels, and plain copies, go one blit a piece.
        const FrogRect whole{0, 0, source->getWidth(), source->getHeight()};
        for (size_t i = 0; i < count; ++i) {
            FrogRect from = whole;
            frogIntersectRect(from, pieces[i].from);
            blitCut(pieces[i].x, pieces[i].y, *source, from, box);
        }
        return;
    }
    if (box.right <= box.left || box.bottom <= box.top) return;
    const rows::PieceFrame frame{
        source,    surface_->row(0), static_cast<size_t>(surface_->getWidth()), box.left, box.top,
        box.right, box.bottom};
    rows::kernels().pieces[ruleOf(alpha_, key)](pieces, count, frame, static_cast<uint16_t>(key),
                                                weightOf(alpha_));
}

inline void FrogRasterizer::blitCut(int32_t x, int32_t y, const FrogSurface& sourceSurface,
                                    FrogRect from, const Box& box) {
    if (from.right <= from.left || from.bottom <= from.top) {
        return;
    }
    const FrogSurface* source = &sourceSurface;
    rows::Cut cut;
    if (!rows::cutTo(x, y, from, box.left, box.top, box.right, box.bottom, cut)) {
        return;
    }
    size_t width = cut.width;
    const int64_t cutLeft = cut.left;
    const int64_t cutTop = cut.top;
    const int64_t sourceX = cut.sourceX;
    const int64_t sourceY = cut.sourceY;
    const int32_t key = source->keyInUse();

    size_t rows = cut.rows;
    const uint16_t* sourceBase = source->row(static_cast<int32_t>(sourceY)) + sourceX;
    size_t sourceStride = static_cast<size_t>(source->getWidth());
    // A surface blitted onto itself is read from a copy, so that no pixel is read after the
    // blit has overwritten it.
    std::vector<uint16_t> selfCopy;
    if (source == surface_) {
        selfCopy.resize(width * rows);
        for (size_t row = 0; row < rows; ++row) {
            std::memcpy(selfCopy.data() + row * width, sourceBase + row * sourceStride,
                        width * sizeof(uint16_t));
        }
        sourceBase = selfCopy.data();
        sourceStride = width;
    }
    // Rows that run on without a gap in both surfaces (whole-width blits) are one long row.
    if (sourceStride == width && static_cast<size_t>(surface_->getWidth()) == width) {
        width *= rows;
        rows = 1;
    }
    uint16_t* destBase = surface_->row(static_cast<int32_t>(cutTop)) + cutLeft;
    const size_t destStride = static_cast<size_t>(surface_->getWidth());
    if (alpha_ >= 252 && key < 0) {
        for (size_t row = 0; row < rows; ++row) {
            std::memcpy(destBase + row * destStride, sourceBase + row * sourceStride,
                        width * sizeof(uint16_t));
        }
        return;
    }
    rows::kernels().rows[ruleOf(alpha_, key)](sourceBase, sourceStride, destBase, destStride, width,
                                              rows, static_cast<uint16_t>(key), weightOf(alpha_));
}

}  // namespace platform
