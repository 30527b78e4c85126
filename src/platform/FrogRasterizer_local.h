#pragma once
// The row kernels behind FrogRasterizer's keyed and blended blits, and the cut of a part of
// a source to a box that the blits share with them.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/FrogRasterizer.h"
#include "platform/FrogSurface.h"

namespace platform::rows {

// A part of a source put with its top-left at (x, y) and cut to a box.
struct Cut {
    int64_t left, top;  // in the destination
    int64_t sourceX, sourceY;
    size_t width, rows;
};

// false when nothing of the part (not empty) lies in the box (right and bottom exclusive).
inline bool cutTo(int64_t x, int64_t y, const FrogRect& from, int64_t boxLeft, int64_t boxTop,
                  int64_t boxRight, int64_t boxBottom, Cut& cut) {
    // Destination rectangle of the whole source rectangle, then cut to the box.
    const int64_t right = x + (int64_t{from.right} - from.left);
    const int64_t bottom = y + (int64_t{from.bottom} - from.top);
    cut.left = std::max(x, boxLeft);
    cut.top = std::max(y, boxTop);
    const int64_t cutRight = std::min(right, boxRight);
    const int64_t cutBottom = std::min(bottom, boxBottom);
    if (cutRight <= cut.left || cutBottom <= cut.top) return false;
    cut.width = static_cast<size_t>(cutRight - cut.left);
    cut.rows = static_cast<size_t>(cutBottom - cut.top);
    cut.sourceX = from.left + (cut.left - x);
    cut.sourceY = from.top + (cut.top - y);
    return true;
}

// Where pieces of a source other than the target go: the target's pixels and the clip cut
// to it (right and bottom exclusive, inside the target).
struct PieceFrame {
    const FrogSurface* source;
    uint16_t* target;
    size_t targetStride;
    int64_t left, top, right, bottom;
};

// How a blit takes each source pixel: the key (a pixel equal to it leaves the destination)
// and the weight of the source, 0..32 of 32, for the blends.
enum Rule : int { kKeyedCopy, kBlend, kKeyedBlend, kRuleCount };

// rows of n pixels from s (sourceStride pixels a row) onto d (destStride), which do not
// overlap.
using RowsKernel = void (*)(const uint16_t* s, size_t sourceStride, uint16_t* d, size_t destStride,
                            size_t n, size_t rows, uint16_t key, uint16_t weight);
// Each piece cut to its source and to the frame's clip, in order.
using PiecesKernel = void (*)(const FrogRasterizer::Piece* pieces, size_t count,
                              const PieceFrame& frame, uint16_t key, uint16_t weight);

struct Kernels {
    RowsKernel rows[kRuleCount];
    PiecesKernel pieces[kRuleCount];
};

// The kernels in use: the widest the processor has.
const Kernels& kernels();

// Tests: false puts the vector kernels of the x86-64 baseline and AVX2 in use, true the
// masked 32-lane ones again where the processor has them (AVX-512BW). Returns whether the
// masked ones were in use.
bool useMaskedKernels(bool on);

}  // namespace platform::rows
