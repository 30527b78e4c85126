#include "platform/FrogSurface.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace platform {

namespace {

constexpr size_t kPageBytes = 4096;
constexpr size_t kCacheLineBytes = 64;

// Pixels start on a page, so that copies between two surfaces (a background onto the screen)
// always meet their rows at the same offset within a page: a copy whose target runs a little
// ahead of its source within a page is up to twice as slow, and where the allocator put the
// blocks would otherwise decide it. Surfaces smaller than a page start on a cache line.
uint16_t* allocatePixels(size_t count) {
    const size_t bytes = count * sizeof(uint16_t);
    const size_t alignment = bytes >= kPageBytes ? kPageBytes : kCacheLineBytes;
    return static_cast<uint16_t*>(
        std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment));
}

}  // namespace

FrogSurface* FrogSurface::create(int32_t width, int32_t height) {
    if (width < 0 || height < 0 || width > kFrogMaxSurfaceSide || height > kFrogMaxSurfaceSide) {
        return nullptr;
    }
    uint16_t* pixels = nullptr;
    if (width > 0 && height > 0) {
        size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
        pixels = allocatePixels(count);
        if (pixels == nullptr) {
            return nullptr;
        }
    }
    FrogSurface* surface = new (std::nothrow) FrogSurface(width, height, pixels);
    if (surface == nullptr) {
        std::free(pixels);
    }
    return surface;
}

FrogSurface::FrogSurface(int32_t width, int32_t height, uint16_t* pixels)
    : width_(width), height_(height), pixels_(pixels) {}

FrogSurface::~FrogSurface() { destroy(); }

void FrogSurface::destroy() {
    std::free(pixels_);
    pixels_ = nullptr;
    keyAbsent_ = -1;
    width_ = 0;
    height_ = 0;
}

bool FrogSurface::lock(FrogLockInfo& out, uint32_t flags) {
    (void)flags;
    if (pixels_ == nullptr) {
        out = FrogLockInfo{};
        return false;
    }
    keyAbsent_ = -1;
    out.pitch = getPitch();
    out.pixels = pixels_;
    return true;
}

void FrogSurface::unlock(uint32_t flags) { (void)flags; }

void FrogSurface::setColorKey(int32_t key) { colorKey_ = (key >= 0 && key <= 0xFFFF) ? key : -1; }

void FrogSurface::findKeyUse() {
    keyAbsent_ = -1;
    if (colorKey_ < 0 || pixels_ == nullptr) return;
    const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    const auto key = static_cast<uint16_t>(colorKey_);
    if (std::find(pixels_, pixels_ + count, key) == pixels_ + count) keyAbsent_ = colorKey_;
}

}  // namespace platform
