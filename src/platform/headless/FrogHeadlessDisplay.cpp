#include "platform/headless/FrogHeadlessDisplay.h"

#include <algorithm>
#include <cstddef>

#include "platform/FrogLog.h"
#include "platform/headless/FrogPngWriter.h"

FrogHeadlessDisplay* FrogHeadlessDisplay::open(const FrogDisplayParams& params) {
    FrogSurface* backBuffer = FrogSurface::create(params.width, params.height);
    if (backBuffer == nullptr) {
        frogLog("DISPLAY", "no memory for a %dx%d back buffer", params.width, params.height);
        return nullptr;
    }
    return new FrogHeadlessDisplay(backBuffer, params.width, params.height);
}

FrogHeadlessDisplay::FrogHeadlessDisplay(FrogSurface* backBuffer, int32_t width, int32_t height)
    : FrogDisplay(backBuffer), width_(width), height_(height) {}

void FrogHeadlessDisplay::present(const FrogSurface& frame) {
    lastFrame_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    for (int32_t y = 0; y < height_; ++y) {
        const uint16_t* row = frame.row(y);
        std::copy(row, row + width_, lastFrame_.begin() + static_cast<std::ptrdiff_t>(y) * width_);
    }
    ++frameCount_;
}

bool FrogHeadlessDisplay::writeFramePng(const char* path) const {
    if (lastFrame_.empty()) {
        frogLog("DISPLAY", "no frame to write yet");
        return false;
    }
    return frogWritePng565(path, lastFrame_.data(), width_, height_);
}
