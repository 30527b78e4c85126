#include "platform/FrogSurface.h"

#include <cstdlib>
#include <new>

namespace platform {

FrogSurface* FrogSurface::create(int32_t width, int32_t height) {
    if (width < 0 || height < 0 || width > kFrogMaxSurfaceSide || height > kFrogMaxSurfaceSide) {
        return nullptr;
    }
    uint16_t* pixels = nullptr;
    if (width > 0 && height > 0) {
        size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
        pixels = static_cast<uint16_t*>(std::malloc(count * sizeof(uint16_t)));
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
    width_ = 0;
    height_ = 0;
}

bool FrogSurface::lock(FrogLockInfo& out, uint32_t flags) {
    (void)flags;
    if (pixels_ == nullptr) {
        out = FrogLockInfo{};
        return false;
    }
    out.pitch = getPitch();
    out.pixels = pixels_;
    return true;
}

void FrogSurface::unlock(uint32_t flags) { (void)flags; }

void FrogSurface::setColorKey(int32_t key) { colorKey_ = (key >= 0 && key <= 0xFFFF) ? key : -1; }

}  // namespace platform
