#include "platform/FrogRasterizer.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// Each channel becomes (source * weight + dest * (32 - weight)) / 32 rounded down, weight
// 0..32, computed as dest + ((source - dest + 64) * weight) / 32 - 2 * weight: the same
// value with one multiply, and every term positive and below 2^16, so the compiler mixes
// eight pixels at a time in 16-bit lanes.
inline uint16_t mixChannel(uint16_t source, uint16_t dest, uint16_t weight) {
    uint16_t scaled = static_cast<uint16_t>(static_cast<uint16_t>(source - dest + 64) * weight);
    return static_cast<uint16_t>(dest + (scaled >> 5) - 2 * weight);
}

inline uint16_t blend565(uint16_t source, uint16_t dest, uint16_t weight) {
    uint16_t red = mixChannel(source >> 11, dest >> 11, weight);
    uint16_t green = mixChannel((source >> 5) & 0x3F, (dest >> 5) & 0x3F, weight);
    uint16_t blue = mixChannel(source & 0x1F, dest & 0x1F, weight);
    return static_cast<uint16_t>((red << 11) | (green << 5) | blue);
}

// The row loops below are kept branch-free so that the compiler can vectorise them. They
// are also built for AVX2, chosen when the program starts where the processor has it: twice
// the lanes of the x86-64 baseline. The choice runs before ThreadSanitizer has started,
// which crashes in it, so that build keeps the baseline.
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define FROG_WIDE_LANES __attribute__((target_clones("avx2", "default")))
#else
#define FROG_WIDE_LANES
#endif

// Pixels taken from the source unless they are the key, a vector of them at a time: a mask
// from one compare, so that every source pixel is loaded once and none takes a branch.
template <class Lanes>
inline void keyedLanes(const uint16_t* s, const uint16_t* d, const Lanes& keys, Lanes& out) {
    Lanes from;
    std::memcpy(&from, s, sizeof from);
    std::memcpy(&out, d, sizeof out);
    const Lanes keep = from == keys;
    out = (out & keep) | (from & ~keep);
}

using Lanes16 = uint16_t __attribute__((vector_size(32)));
using Lanes8 = uint16_t __attribute__((vector_size(16)));
using Lanes4 = uint16_t __attribute__((vector_size(8)));

// One row of n >= kLanes pixels, a vector at a time. The last vector may overlap the one
// before it: the rule gives an overlapped pixel the same value from the old destination,
// and that vector is read before anything is stored, so no load waits on a store.
template <class Lanes>
inline void copyKeyedSpan(const uint16_t* s, uint16_t* d, size_t n, uint16_t key) {
    constexpr size_t kLanes = sizeof(Lanes) / sizeof(uint16_t);
    const Lanes keys = Lanes{} + key;
    Lanes last;
    keyedLanes(s + n - kLanes, d + n - kLanes, keys, last);
    size_t i = 0;
    for (; i + 2 * kLanes < n; i += 2 * kLanes) {
        Lanes first;
        Lanes second;
        keyedLanes(s + i, d + i, keys, first);
        keyedLanes(s + i + kLanes, d + i + kLanes, keys, second);
        std::memcpy(d + i, &first, sizeof first);
        std::memcpy(d + i + kLanes, &second, sizeof second);
    }
    for (; i + kLanes < n; i += kLanes) {
        Lanes lanes;
        keyedLanes(s + i, d + i, keys, lanes);
        std::memcpy(d + i, &lanes, sizeof lanes);
    }
    std::memcpy(d + n - kLanes, &last, sizeof last);
}

// Rows of a keyed copy, each pixel taken from the source unless it is the key: the row loop
// is inside, so that the narrow rows of glyphs and sprites cost no call each.
FROG_WIDE_LANES
void copyKeyedRows(const uint16_t* __restrict s, size_t sourceStride, uint16_t* __restrict d,
                   size_t destStride, size_t n, size_t rows, uint16_t key) {
    for (size_t row = 0; row < rows; ++row, s += sourceStride, d += destStride) {
        if (n >= 16) {
            copyKeyedSpan<Lanes16>(s, d, n, key);
        } else if (n >= 8) {
            copyKeyedSpan<Lanes8>(s, d, n, key);
        } else if (n >= 4) {
            copyKeyedSpan<Lanes4>(s, d, n, key);
        } else {
            for (size_t i = 0; i < n; ++i) d[i] = s[i] == key ? d[i] : s[i];
        }
    }
}

FROG_WIDE_LANES
void blendRow(const uint16_t* __restrict s, uint16_t* __restrict d, size_t n, uint16_t weight) {
    for (size_t i = 0; i < n; ++i) {
        d[i] = blend565(s[i], d[i], weight);
    }
}

FROG_WIDE_LANES
void blendKeyedRow(const uint16_t* __restrict s, uint16_t* __restrict d, size_t n, uint16_t key,
                   uint16_t weight) {
    for (size_t i = 0; i < n; ++i) {
        d[i] = s[i] == key ? d[i] : blend565(s[i], d[i], weight);
    }
}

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

void frogIntersectRect(FrogRect& rect, const FrogRect& other) {
    rect.left = std::max(rect.left, other.left);
    rect.top = std::max(rect.top, other.top);
    rect.right = std::min(rect.right, other.right);
    rect.bottom = std::min(rect.bottom, other.bottom);
}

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
    if (width < kNarrowFill) {
        // Frames' one-pixel edges: a call a row would cost more than the row.
        for (size_t row = 0; row < rows; ++row) {
            std::fill_n(first + row * static_cast<size_t>(surface_->getWidth()), width, color);
        }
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
    if (from.right <= from.left || from.bottom <= from.top) {
        return;
    }
    // Destination rectangle of the whole source rectangle, then cut to the clip.
    int64_t left = x;
    int64_t top = y;
    int64_t right = left + (int64_t{from.right} - from.left);
    int64_t bottom = top + (int64_t{from.bottom} - from.top);
    Box box = drawableBox();
    int64_t cutLeft = std::max(left, box.left);
    int64_t cutTop = std::max(top, box.top);
    int64_t cutRight = std::min(right, box.right);
    int64_t cutBottom = std::min(bottom, box.bottom);
    if (cutRight <= cutLeft || cutBottom <= cutTop) {
        return;
    }
    size_t width = static_cast<size_t>(cutRight - cutLeft);
    int64_t sourceX = from.left + (cutLeft - left);
    int64_t sourceY = from.top + (cutTop - top);
    int32_t key = source->getColorKey();
    uint16_t weight = static_cast<uint16_t>((alpha_ + 4) >> 3);
    bool opaque = alpha_ >= 252;

    size_t rows = static_cast<size_t>(cutBottom - cutTop);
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
    if (opaque && key >= 0) {
        copyKeyedRows(sourceBase, sourceStride, destBase, static_cast<size_t>(surface_->getWidth()),
                      width, rows, static_cast<uint16_t>(key));
        return;
    }
    for (size_t row = 0; row < rows; ++row) {
        const uint16_t* s = sourceBase + row * sourceStride;
        int32_t destY = static_cast<int32_t>(cutTop) + static_cast<int32_t>(row);
        uint16_t* d = surface_->row(destY) + cutLeft;
        if (opaque) {
            std::memcpy(d, s, width * sizeof(uint16_t));
        } else if (key < 0) {
            blendRow(s, d, width, weight);
        } else {
            blendKeyedRow(s, d, width, static_cast<uint16_t>(key), weight);
        }
    }
}

}  // namespace platform
