#include "platform/headless/FrogHeadlessDisplay.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/DataFolder.h"
#include "platform/Environment.h"
#include "platform/Log.h"
#include "platform/headless/FrogPngWriter.h"

namespace platform {

FrogHeadlessDisplay* FrogHeadlessDisplay::open(const FrogDisplayParams& params) {
    FrogSurface* backBuffer = FrogSurface::create(params.width, params.height);
    if (backBuffer == nullptr) {
        logLine("DISPLAY", "no memory for a %dx%d back buffer", params.width, params.height);
        return nullptr;
    }
    return new FrogHeadlessDisplay(backBuffer, params.width, params.height);
}

FrogHeadlessDisplay::FrogHeadlessDisplay(FrogSurface* backBuffer, int32_t width, int32_t height)
    : FrogDisplay(backBuffer), width_(width), height_(height) {
    if (std::optional<std::string> folder = platform::environmentValue("MUNDORO_FRAME_DUMP")) {
        std::string failure;
        if (platform::makePrivateFolders(*folder, &failure)) {
            dumpFolder_ = *folder;
        } else {
            logLine("DISPLAY", "no frames are dumped: %s", failure.c_str());
        }
    }
}

void FrogHeadlessDisplay::present(const FrogSurface& frame) {
    if (frame.getWidth() != width_ || frame.getHeight() != height_) return;
    // Rows follow each other without a gap: the frame is one run of pixels.
    const uint16_t* pixels = frame.row(0);
    const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    // Only the dump asks whether the frame changed.
    const bool dumping = !dumpFolder_.empty() && dumpedFrames_ < kMaxDumpedFrames;
    const bool changed =
        lastFrame_.empty() || (dumping && !std::equal(pixels, pixels + count, lastFrame_.begin()));
    lastFrame_.assign(pixels, pixels + count);
    ++frameCount_;
    if (changed && dumping) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06llu.png",
                      static_cast<unsigned long long>(frameCount_));
        if (writeFramePng((dumpFolder_ + name).c_str())) {
            ++dumpedFrames_;
        } else {
            // Said once: the next frames would fail the same way.
            logLine("DISPLAY", "[%s] no further frames are dumped", dumpFolder_.c_str());
            dumpFolder_.clear();
        }
    }
}

bool FrogHeadlessDisplay::writeFramePng(const char* path) const {
    if (lastFrame_.empty()) {
        logLine("DISPLAY", "no frame to write yet");
        return false;
    }
    return frogWritePng565(path, lastFrame_.data(), width_, height_);
}

}  // namespace platform
