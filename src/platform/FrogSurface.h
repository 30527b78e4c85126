#pragma once
// A 16-bit RGB565 picture in memory: the unit that the rasterizer draws on, the display
// shows and the image decoders produce.
//
// Pixels are native-endian uint16_t values, red in the top five bits, green in the middle
// six, blue in the low five; row y starts pitch bytes after row y - 1. Surfaces are used on
// the user-interface thread only; nothing here locks.

#include <cstdint>

namespace platform {

// No surface side exceeds this many pixels; it bounds every allocation of the kit.
inline constexpr int32_t kFrogMaxSurfaceSide = 4096;

// The colour key the game's images use (RGB565 magenta); decoders write it for transparent
// pixels.
inline constexpr uint16_t kFrogTransparent565 = 0xF81F;

// 8-bit channels to RGB565 by truncation, so that 0xFF00FF becomes exactly 0xF81F.
inline constexpr uint16_t frogPack565(uint32_t red, uint32_t green, uint32_t blue) {
    return static_cast<uint16_t>(((red & 0xF8u) << 8) | ((green & 0xFCu) << 3) | (blue >> 3));
}

// What lock hands out: direct access to the pixels until unlock.
struct FrogLockInfo {
    int32_t pitch = 0;           // bytes from the start of one row to the next
    uint16_t* pixels = nullptr;  // pixel (0, 0)
};

class FrogSurface {
public:
    // A new surface of width x height pixels (contents undefined) with colour key -1, or
    // null when a side is negative or above kFrogMaxSurfaceSide or memory runs out. A side of
    // 0 gives a surface that holds no pixels and on which every drawing does nothing.
    // Never throws. The caller owns the object and deletes it.
    static FrogSurface* create(int32_t width, int32_t height);

    FrogSurface(const FrogSurface&) = delete;
    FrogSurface& operator=(const FrogSurface&) = delete;
    ~FrogSurface();

    // Frees the pixels; afterwards the surface is 0 x 0 and holds none, so drawing on it or
    // locking it does nothing. The object itself stays for the caller to delete. Repeating it
    // is harmless.
    void destroy();

    // Fills out with the pitch and the address of pixel (0, 0) and returns true; returns
    // false with out = {0, null} when the surface holds no pixels. flags are accepted for
    // the callers' sake and change nothing. Access ends with unlock.
    bool lock(FrogLockInfo& out, uint32_t flags = 0);
    void unlock(uint32_t flags = 0);

    int32_t getWidth() const { return width_; }
    int32_t getHeight() const { return height_; }
    // Bytes from one row to the next (twice the width).
    int32_t getPitch() const { return width_ * 2; }

    // -1: every pixel is copied by keyed blits; else the RGB565 value that they skip.
    int32_t getColorKey() const { return colorKey_; }
    // Any value outside 0..0xFFFF means no key (-1).
    void setColorKey(int32_t key);
    // The key that blits must look for: the colour key, or -1 when there is none or
    // findKeyUse found no pixel of that value and the pixels were not handed out for writing
    // (lock, the writable row) since. A keyed blit of a surface without key pixels is a copy.
    int32_t keyInUse() const { return colorKey_ >= 0 && colorKey_ == keyAbsent_ ? -1 : colorKey_; }
    // Looks at every pixel once for the current key; for pictures that are not drawn on
    // afterwards (decoded images).
    void findKeyUse();

    // Row y (0 <= y < height) for the kit's own loops, which have cut their rectangles first.
    const uint16_t* row(int32_t y) const { return pixels_ + static_cast<intptr_t>(y) * width_; }
    uint16_t* row(int32_t y) {
        keyAbsent_ = -1;
        return pixels_ + static_cast<intptr_t>(y) * width_;
    }

private:
    FrogSurface(int32_t width, int32_t height, uint16_t* pixels);

    int32_t width_;
    int32_t height_;
    int32_t colorKey_ = -1;
    int32_t keyAbsent_ = -1;  // a key value no pixel holds; -1: not known
    uint16_t* pixels_;        // aligned_alloc'd, width_ * height_ values, null when empty
};

}  // namespace platform
