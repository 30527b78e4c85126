#pragma once
// A small hand-built atlas for the atlas tests: a 10 x 4 letter picture (the letters of
// LcduiTestUtil.h, 'K' the colour key), five regions over it and description files built
// field by field.

#include <cstdint>
#include <string>
#include <vector>

#include "kvt/lcdui/LcduiTestUtil.h"
#include "platform/TestPngEncoder.h"

namespace atlastest {

using lcduitest::Picture;

// The fields of a description file, big-endian.
struct Bin {
    std::string bytes;

    Bin& u8(int32_t v) {
        bytes += static_cast<char>(static_cast<uint8_t>(v));
        return *this;
    }
    Bin& u16(int32_t v) {
        const auto u = static_cast<uint16_t>(v);
        bytes += static_cast<char>(u >> 8);
        bytes += static_cast<char>(u & 0xFF);
        return *this;
    }
    Bin& s16(int32_t v) { return u16(v); }
    Bin& region(int32_t x, int32_t y, int32_t w, int32_t h) { return s16(x).s16(y).s16(w).s16(h); }
    Bin& part(int32_t dx, int32_t dy, int32_t image, int32_t flags) {
        return s16(dx).s16(dy).s16(image).u8(flags);
    }
    Bin& rect(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
        return s16(id).s16(x).s16(y).s16(w).s16(h);
    }
    Bin& reuse(int32_t frame) { return u16(0x8000 | frame); }
    Bin& raw(const std::string& more) {
        bytes += more;
        return *this;
    }
};

inline const Picture& atlasPicture() {
    static const Picture kAtlas = {
        "abef#Kbdfa",
        "cd..#.ce#K",
        "abcd.#.fab",
        "Kef#.#d.ec",
    };
    return kAtlas;
}

// The regions, by index.
struct Region {
    int32_t x, y, width, height;
};
inline const std::vector<Region>& regions() {
    static const std::vector<Region> kRegions = {
        {0, 0, 2, 2},   // 0: ab / cd
        {2, 0, 1, 1},   // 1: e
        {3, 0, 1, 1},   // 2: f
        {0, 2, 3, 2},   // 3: abc / Kef
        {0, 0, 10, 4},  // 4: the whole picture
        {6, 1, 4, 2},   // 5: ce#K / .fab
    };
    return kRegions;
}

inline Picture regionPicture(int32_t index) {
    const Region& r = regions()[static_cast<size_t>(index)];
    Picture rows;
    for (int32_t y = 0; y < r.height; ++y) {
        rows.push_back(atlasPicture()[static_cast<size_t>(r.y + y)].substr(
            static_cast<size_t>(r.x), static_cast<size_t>(r.width)));
    }
    return rows;
}

// The regions' table, ready for the animations.
inline Bin regionTable() {
    Bin bin;
    bin.s16(static_cast<int32_t>(regions().size()));
    for (const Region& r : regions()) bin.region(r.x, r.y, r.width, r.height);
    return bin;
}

// The regions, then the animations' count and records.
inline std::string description(const std::vector<Bin>& animations) {
    Bin bin = regionTable();
    bin.s16(static_cast<int32_t>(animations.size()));
    for (const Bin& animation : animations) bin.raw(animation.bytes);
    return bin.bytes;
}

// The standard animations:
//   0: three frames, header bytes -3 and 5. Frame 0: region 0 at (0, 0) on every layer,
//      region 1 at (2, 0) on layer bit 0, region 2 at (3, 0) on layer bit 1; frame 1:
//      region 1 at (1, 1); frame 2 reuses frame 0. Rectangles: frame 0 has ids 7 and 9,
//      frame 1 none, frame 2 reuses frame 0's.
//   1: one frame, region 4 (10 x 4) at (-5, 2).
//   2: two frames of region 3 at (0, 0): mirrored by its image bit, then plain.
//   3: two frames: region 1 at (1, 0), then no parts at all.
inline std::vector<Bin> standardAnimations() {
    Bin a0;
    a0.u16(0x8003).u8(0xFD).u8(5);
    a0.u16(3).part(0, 0, 0, 0).part(2, 0, 1, 1).part(3, 0, 2, 2);
    a0.u16(1).part(1, 1, 1, 0);
    a0.reuse(0);
    a0.u8(1);
    a0.u16(2).rect(7, 1, 2, 3, 4).rect(9, -1, -2, 5, 6);
    a0.u16(0);
    a0.reuse(0);
    Bin a1;
    a1.u16(1).u16(1).part(-5, 2, 4, 0).u8(0);
    Bin a2;
    a2.u16(2).u16(1).part(0, 0, 0x8000 | 3, 0).u16(1).part(0, 0, 3, 0).u8(0);
    Bin a3;
    a3.u16(2).u16(1).part(1, 0, 1, 0).u16(0).u8(0);
    return {a0, a1, a2, a3};
}

// The PNG of a letter picture, every letter's colour exactly.
inline std::string pngOf(const Picture& rows) {
    testpng::Image image;
    image.width = static_cast<uint32_t>(rows[0].size());
    image.height = static_cast<uint32_t>(rows.size());
    image.colorType = testpng::rgb;
    for (const std::string& row : rows) {
        for (char letter : row) {
            const uint32_t p = lcduitest::pixelOf(letter);
            image.samples.insert(image.samples.end(),
                                 {(p >> 11) << 3, ((p >> 5) & 0x3F) << 2, (p & 0x1F) << 3});
        }
    }
    std::vector<uint8_t> bytes = testpng::encode(image);
    return std::string(bytes.begin(), bytes.end());
}

// The picture as drawImage turns it (DGraphics::TRANS_...): source (x, y) of a w x h
// picture goes to 2: (w-1-x, y), 3: (w-1-x, h-1-y), 5: (h-1-y, x), 6: (y, w-1-x).
inline Picture turned(const Picture& in, int32_t transform) {
    const auto w = static_cast<int32_t>(in[0].size());
    const auto h = static_cast<int32_t>(in.size());
    const bool sideways = transform == 5 || transform == 6;
    Picture out(static_cast<size_t>(sideways ? w : h),
                std::string(static_cast<size_t>(sideways ? h : w), ' '));
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            int32_t ox = x, oy = y;
            if (transform == 2) ox = w - 1 - x;
            if (transform == 3) ox = w - 1 - x, oy = h - 1 - y;
            if (transform == 5) ox = h - 1 - y, oy = x;
            if (transform == 6) ox = y, oy = w - 1 - x;
            out[static_cast<size_t>(oy)][static_cast<size_t>(ox)] =
                in[static_cast<size_t>(y)][static_cast<size_t>(x)];
        }
    }
    return out;
}

// picture laid over base with its top-left corner at (x, y); its key pixels ('K') leave
// base, as keyed drawing does; parts outside base are dropped.
inline Picture pasted(Picture base, const Picture& picture, int32_t x, int32_t y) {
    for (size_t row = 0; row < picture.size(); ++row) {
        for (size_t col = 0; col < picture[row].size(); ++col) {
            const int64_t bx = x + static_cast<int64_t>(col);
            const int64_t by = y + static_cast<int64_t>(row);
            if (by < 0 || by >= static_cast<int64_t>(base.size()) || bx < 0 ||
                bx >= static_cast<int64_t>(base[0].size()) || picture[row][col] == 'K') {
                continue;
            }
            base[static_cast<size_t>(by)][static_cast<size_t>(bx)] = picture[row][col];
        }
    }
    return base;
}

}  // namespace atlastest
