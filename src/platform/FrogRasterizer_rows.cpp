// The row kernels of the keyed and blended blits, in two sets: vectors of the x86-64
// baseline and AVX2 with an overlapping last vector, and masked 32-lane vectors (AVX-512BW)
// whose masks take the row's tail and the key, so that a keyed copy never reads the
// destination. Both give every pixel by the same rule, bit for bit.

#include <cstring>

#include "platform/FrogRasterizer_local.h"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_THREAD__)
#include <immintrin.h>
#define FROG_MASKED_LANES 1
#else
#define FROG_MASKED_LANES 0
#endif

namespace platform::rows {

namespace {

// The wide set is also built for AVX2, chosen when the program starts where the processor
// has it: twice the lanes of the x86-64 baseline. The choice runs before ThreadSanitizer
// has started, which crashes in it, so that build keeps the baseline.
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define FROG_WIDE_LANES __attribute__((target_clones("avx2", "default")))
#else
#define FROG_WIDE_LANES
#endif

// The helpers of the row loops are inlined into each entry, so that every vector stays in
// registers of that entry's width; no vector crosses a call, and the warning about how one
// would is off.
#define FROG_LANES_INLINE inline __attribute__((always_inline))
#pragma GCC diagnostic ignored "-Wpsabi"

using Lanes32 = uint16_t __attribute__((vector_size(64)));
using Lanes16 = uint16_t __attribute__((vector_size(32)));
using Lanes8 = uint16_t __attribute__((vector_size(16)));
using Lanes4 = uint16_t __attribute__((vector_size(8)));

// Each channel becomes (source * weight + dest * (32 - weight)) / 32 rounded down, weight
// 0..32. Every sum stays below 2^16 (green is mixed in place, at most 63 * 32 * 32), so all
// of it runs in 16-bit lanes. One expression for both kernel sets: a function of the wide set
// may not hand a vector to one of the masked set, which is built for other instructions.
#define FROG_BLEND(from, to, weight, rest)                                        \
    (((((from) >> 11) * (weight) + ((to) >> 11) * (rest)) >> 5) << 11) |          \
        (((((from)&0x07E0) * (weight) + ((to)&0x07E0) * (rest)) >> 5) & 0x07E0) | \
        ((((from)&0x1F) * (weight) + ((to)&0x1F) * (rest)) >> 5)

template <class Lanes>
FROG_LANES_INLINE Lanes blend(const Lanes& from, const Lanes& to, uint16_t weight) {
    const uint16_t rest = static_cast<uint16_t>(32 - weight);
    return FROG_BLEND(from, to, weight, rest);
}

// The rules of the blits: each gives a vector of new destination pixels from the source's
// and the old destination's, pixel by pixel, so that any pixel may be worked out twice.
// kKeyed: source pixels equal to the key leave the destination; kBlends: the others are
// mixed with it, else copied.

struct KeyedCopy {
    static constexpr bool kKeyed = true;
    static constexpr bool kBlends = false;
    uint16_t key;
    static KeyedCopy of(uint16_t key, uint16_t) { return KeyedCopy{key}; }
    // A mask from one compare, and no branch.
    template <class Lanes>
    FROG_LANES_INLINE Lanes operator()(const Lanes& from, const Lanes& to) const {
        const Lanes keep = from == (Lanes{} + key);
        return (to & keep) | (from & ~keep);
    }
};

struct Blend {
    static constexpr bool kKeyed = false;
    static constexpr bool kBlends = true;
    uint16_t weight;
    static Blend of(uint16_t, uint16_t weight) { return Blend{weight}; }
    template <class Lanes>
    FROG_LANES_INLINE Lanes operator()(const Lanes& from, const Lanes& to) const {
        return blend(from, to, weight);
    }
};

struct KeyedBlend {
    static constexpr bool kKeyed = true;
    static constexpr bool kBlends = true;
    uint16_t key;
    uint16_t weight;
    static KeyedBlend of(uint16_t key, uint16_t weight) { return KeyedBlend{key, weight}; }
    template <class Lanes>
    FROG_LANES_INLINE Lanes operator()(const Lanes& from, const Lanes& to) const {
        const Lanes keep = from == (Lanes{} + key);
        return (to & keep) | (blend(from, to, weight) & ~keep);
    }
};

template <class Lanes>
FROG_LANES_INLINE Lanes loadLanes(const uint16_t* p) {
    Lanes lanes;
    std::memcpy(&lanes, p, sizeof lanes);
    return lanes;
}

template <class Lanes>
FROG_LANES_INLINE void storeLanes(uint16_t* p, const Lanes& lanes) {
    std::memcpy(p, &lanes, sizeof lanes);
}

template <class Lanes, class Rule>
FROG_LANES_INLINE Lanes ruleAt(const uint16_t* s, const uint16_t* d, const Rule& rule) {
    return rule(loadLanes<Lanes>(s), loadLanes<Lanes>(d));
}

// One row of kLanes <= n <= 2 * kLanes pixels: the first vector and the last, which may
// overlap it. Both are worked out from the old destination before either is stored, so an
// overlapped pixel gets the same value twice and no load waits on a store.
template <class Lanes, class Rule>
FROG_LANES_INLINE void applyPair(const uint16_t* s, uint16_t* d, size_t n, const Rule& rule) {
    constexpr size_t kLanes = sizeof(Lanes) / sizeof(uint16_t);
    const Lanes first = ruleAt<Lanes>(s, d, rule);
    const Lanes last = ruleAt<Lanes>(s + n - kLanes, d + n - kLanes, rule);
    storeLanes(d, first);
    storeLanes(d + n - kLanes, last);
}

// One row of n > 2 * kLanes pixels, two vectors a step, the last vector overlapping as above.
template <class Lanes, class Rule>
FROG_LANES_INLINE void applySpan(const uint16_t* s, uint16_t* d, size_t n, const Rule& rule) {
    constexpr size_t kLanes = sizeof(Lanes) / sizeof(uint16_t);
    const Lanes last = ruleAt<Lanes>(s + n - kLanes, d + n - kLanes, rule);
    size_t i = 0;
    for (; i + 2 * kLanes < n; i += 2 * kLanes) {
        const Lanes first = ruleAt<Lanes>(s + i, d + i, rule);
        const Lanes second = ruleAt<Lanes>(s + i + kLanes, d + i + kLanes, rule);
        storeLanes(d + i, first);
        storeLanes(d + i + kLanes, second);
    }
    if (i + kLanes < n) storeLanes(d + i, ruleAt<Lanes>(s + i, d + i, rule));
    storeLanes(d + n - kLanes, last);
}

// Rows of n >= kLanes pixels; the width's case is chosen once for all rows.
template <class Lanes, class Rule>
FROG_LANES_INLINE void applyBlock(const uint16_t* s, size_t sourceStride, uint16_t* d,
                                  size_t destStride, size_t n, size_t rows, const Rule& rule) {
    constexpr size_t kLanes = sizeof(Lanes) / sizeof(uint16_t);
    if (n <= 2 * kLanes) {
        for (size_t row = 0; row < rows; ++row, s += sourceStride, d += destStride) {
            applyPair<Lanes>(s, d, n, rule);
        }
        return;
    }
    for (size_t row = 0; row < rows; ++row, s += sourceStride, d += destStride) {
        applySpan<Lanes>(s, d, n, rule);
    }
}

// Rows of n pixels by the rule. The row loop is inside, so that the narrow rows of glyphs
// and sprites cost no call each; rows narrower than the narrowest vector go through one by
// way of a copy, so that every width follows the same rule.
template <class Rule>
FROG_LANES_INLINE void applyRows(const uint16_t* s, size_t sourceStride, uint16_t* d,
                                 size_t destStride, size_t n, size_t rows, const Rule& rule) {
    if (n >= 16) {
        applyBlock<Lanes16>(s, sourceStride, d, destStride, n, rows, rule);
    } else if (n >= 8) {
        applyBlock<Lanes8>(s, sourceStride, d, destStride, n, rows, rule);
    } else if (n >= 4) {
        applyBlock<Lanes4>(s, sourceStride, d, destStride, n, rows, rule);
    } else {
        for (size_t row = 0; row < rows; ++row, s += sourceStride, d += destStride) {
            Lanes4 from{};
            Lanes4 to{};
            std::memcpy(&from, s, n * sizeof(uint16_t));
            std::memcpy(&to, d, n * sizeof(uint16_t));
            const Lanes4 out = rule(from, to);
            std::memcpy(d, &out, n * sizeof(uint16_t));
        }
    }
}

// The piece cut to its source and to the frame's clip; false when nothing of it is left.
FROG_LANES_INLINE bool cutPiece(const FrogRasterizer::Piece& piece, const PieceFrame& frame,
                                Cut& cut) {
    FrogRect from{0, 0, frame.source->getWidth(), frame.source->getHeight()};
    frogIntersectRect(from, piece.from);
    return from.right > from.left && from.bottom > from.top &&
           cutTo(piece.x, piece.y, from, frame.left, frame.top, frame.right, frame.bottom, cut);
}

FROG_LANES_INLINE const uint16_t* sourceOf(const PieceFrame& frame, const Cut& cut) {
    return frame.source->row(static_cast<int32_t>(cut.sourceY)) + cut.sourceX;
}

FROG_LANES_INLINE uint16_t* targetOf(const PieceFrame& frame, const Cut& cut) {
    return frame.target + static_cast<size_t>(cut.top) * frame.targetStride +
           static_cast<size_t>(cut.left);
}

// Every piece cut and drawn by the rule, all in one loop, so that a small piece (a glyph)
// costs no call of its own.
template <class Rule>
FROG_LANES_INLINE void applyPieces(const FrogRasterizer::Piece* pieces, size_t count,
                                   const PieceFrame& frame, const Rule& rule) {
    const size_t sourceStride = static_cast<size_t>(frame.source->getWidth());
    for (size_t i = 0; i < count; ++i) {
        Cut cut;
        if (!cutPiece(pieces[i], frame, cut)) continue;
        applyRows(sourceOf(frame, cut), sourceStride, targetOf(frame, cut), frame.targetStride,
                  cut.width, cut.rows, rule);
    }
}

// One entry a rule, each built for the wide lanes.
FROG_WIDE_LANES
void copyKeyedRows(const uint16_t* __restrict s, size_t sourceStride, uint16_t* __restrict d,
                   size_t destStride, size_t n, size_t rows, uint16_t key, uint16_t) {
    applyRows(s, sourceStride, d, destStride, n, rows, KeyedCopy{key});
}

FROG_WIDE_LANES
void blendRows(const uint16_t* __restrict s, size_t sourceStride, uint16_t* __restrict d,
               size_t destStride, size_t n, size_t rows, uint16_t, uint16_t weight) {
    applyRows(s, sourceStride, d, destStride, n, rows, Blend{weight});
}

FROG_WIDE_LANES
void blendKeyedRows(const uint16_t* __restrict s, size_t sourceStride, uint16_t* __restrict d,
                    size_t destStride, size_t n, size_t rows, uint16_t key, uint16_t weight) {
    applyRows(s, sourceStride, d, destStride, n, rows, KeyedBlend{key, weight});
}

FROG_WIDE_LANES
void copyKeyedPieces(const FrogRasterizer::Piece* pieces, size_t count, const PieceFrame& frame,
                     uint16_t key, uint16_t) {
    applyPieces(pieces, count, frame, KeyedCopy{key});
}

FROG_WIDE_LANES
void blendPieces(const FrogRasterizer::Piece* pieces, size_t count, const PieceFrame& frame,
                 uint16_t, uint16_t weight) {
    applyPieces(pieces, count, frame, Blend{weight});
}

FROG_WIDE_LANES
void blendKeyedPieces(const FrogRasterizer::Piece* pieces, size_t count, const PieceFrame& frame,
                      uint16_t key, uint16_t weight) {
    applyPieces(pieces, count, frame, KeyedBlend{key, weight});
}

constexpr Kernels kWide{{copyKeyedRows, blendRows, blendKeyedRows},
                        {copyKeyedPieces, blendPieces, blendKeyedPieces}};

#if FROG_MASKED_LANES

// Everything that touches a masked vector is built for AVX-512BW, and only called where the
// processor has it.
#define FROG_MASKED inline __attribute__((always_inline, target("avx512bw,avx512vl,bmi2")))
#define FROG_MASKED_ENTRY __attribute__((target("avx512bw,avx512vl,bmi2")))

// The masked operations at two widths: 32 pixels, and 16 for the narrow rows of glyphs and
// small sprites.
struct Masked32 {
    using Mask = __mmask32;
    using Vector = __m512i;
    using Lanes = Lanes32;
    FROG_MASKED static Vector load(Mask mask, const uint16_t* p) {
        return _mm512_maskz_loadu_epi16(mask, p);
    }
    FROG_MASKED static Mask notKey(Mask mask, Vector v, uint16_t key) {
        return _mm512_mask_cmpneq_epi16_mask(mask, v, _mm512_set1_epi16(static_cast<short>(key)));
    }
    FROG_MASKED static void store(uint16_t* p, Mask mask, Vector v) {
        _mm512_mask_storeu_epi16(p, mask, v);
    }
};

struct Masked16 {
    using Mask = __mmask16;
    using Vector = __m256i;
    using Lanes = Lanes16;
    FROG_MASKED static Vector load(Mask mask, const uint16_t* p) {
        return _mm256_maskz_loadu_epi16(mask, p);
    }
    FROG_MASKED static Mask notKey(Mask mask, Vector v, uint16_t key) {
        return _mm256_mask_cmpneq_epi16_mask(mask, v, _mm256_set1_epi16(static_cast<short>(key)));
    }
    FROG_MASKED static void store(uint16_t* p, Mask mask, Vector v) {
        _mm256_mask_storeu_epi16(p, mask, v);
    }
};

// The lanes of mask in one vector of pixels by the rule. Masked-off lanes are neither read
// nor written, so a row's tail needs no overlap and a key pixel no store.
template <class Width, class Rule>
FROG_MASKED void applyMasked(const uint16_t* s, uint16_t* d, typename Width::Mask mask,
                             const Rule& rule) {
    using Lanes = typename Width::Lanes;
    using Vector = typename Width::Vector;
    const Vector from = Width::load(mask, s);
    if constexpr (Rule::kKeyed) mask = Width::notKey(mask, from, rule.key);
    Vector out = from;
    if constexpr (Rule::kBlends) {
        const Lanes source = reinterpret_cast<Lanes>(from);
        const Lanes dest = reinterpret_cast<Lanes>(Width::load(mask, d));
        const uint16_t rest = static_cast<uint16_t>(32 - rule.weight);
        out = reinterpret_cast<Vector>(FROG_BLEND(source, dest, rule.weight, rest));
    }
    Width::store(d, mask, out);
}

// Rows of n pixels: whole vectors, then one masked to the rest of the row.
template <class Rule>
FROG_MASKED void applyMaskedRows(const uint16_t* s, size_t sourceStride, uint16_t* d,
                                 size_t destStride, size_t n, size_t rows, const Rule& rule) {
    if (n <= 16) {
        const __mmask16 row16 =
            static_cast<__mmask16>(_bzhi_u32(0xFFFFu, static_cast<unsigned>(n)));
        for (size_t row = 0; row < rows; ++row, s += sourceStride, d += destStride) {
            applyMasked<Masked16>(s, d, row16, rule);
        }
        return;
    }
    const size_t whole = n & ~size_t{31};
    const __mmask32 tail = _bzhi_u32(0xFFFFFFFFu, static_cast<unsigned>(n - whole));
    for (size_t row = 0; row < rows; ++row, s += sourceStride, d += destStride) {
        for (size_t i = 0; i < whole; i += 32) {
            applyMasked<Masked32>(s + i, d + i, static_cast<__mmask32>(0xFFFFFFFFu), rule);
        }
        if (tail != 0) applyMasked<Masked32>(s + whole, d + whole, tail, rule);
    }
}

template <class Rule>
FROG_MASKED void applyMaskedPieces(const FrogRasterizer::Piece* pieces, size_t count,
                                   const PieceFrame& frame, const Rule& rule) {
    const size_t sourceStride = static_cast<size_t>(frame.source->getWidth());
    for (size_t i = 0; i < count; ++i) {
        Cut cut;
        if (!cutPiece(pieces[i], frame, cut)) continue;
        applyMaskedRows(sourceOf(frame, cut), sourceStride, targetOf(frame, cut),
                        frame.targetStride, cut.width, cut.rows, rule);
    }
}

// One entry a rule and kind of work.
template <class Rule>
FROG_MASKED_ENTRY void maskedRows(const uint16_t* __restrict s, size_t sourceStride,
                                  uint16_t* __restrict d, size_t destStride, size_t n, size_t rows,
                                  uint16_t key, uint16_t weight) {
    applyMaskedRows(s, sourceStride, d, destStride, n, rows, Rule::of(key, weight));
}

template <class Rule>
FROG_MASKED_ENTRY void maskedPieces(const FrogRasterizer::Piece* pieces, size_t count,
                                    const PieceFrame& frame, uint16_t key, uint16_t weight) {
    applyMaskedPieces(pieces, count, frame, Rule::of(key, weight));
}

constexpr Kernels kMasked{{maskedRows<KeyedCopy>, maskedRows<Blend>, maskedRows<KeyedBlend>},
                          {maskedPieces<KeyedCopy>, maskedPieces<Blend>, maskedPieces<KeyedBlend>}};

bool hasMaskedLanes() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
           __builtin_cpu_supports("bmi2");
}

#else

constexpr Kernels kMasked = kWide;

bool hasMaskedLanes() { return false; }

#endif

// Chosen on first use: zero before any constructor runs, so a blit from another file's
// static set-up still finds its kernels.
const Kernels* active = nullptr;

const Kernels* widest() { return hasMaskedLanes() ? &kMasked : &kWide; }

}  // namespace

const Kernels& kernels() {
    if (active == nullptr) active = widest();
    return *active;
}

bool useMaskedKernels(bool on) {
    const bool was = &kernels() == &kMasked && hasMaskedLanes();
    active = on ? widest() : &kWide;
    return was;
}

}  // namespace platform::rows
