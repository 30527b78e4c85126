/*
 * Keeps a copy of the last frame presented, so that it can be read back or saved without a screen.
 * present checks the size, copies the pixels into shown_ and marks the vector behind lastFrame as
 * stale; lastFrame refreshes that vector when it is next asked. When a dump folder is set, present
 * also compares the frame with the kept one before overwriting it and writes a PNG if they differ.
 */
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
    // Read once, here: changing the variable later has no effect on this display.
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
    // A frame of another size is neither kept nor counted; the comparison and the copy below rely
    // on exactly width_ x height_ pixels.
    if (frame.getWidth() != width_ || frame.getHeight() != height_) return;
    if (shown_ == nullptr) {
        shown_.reset(FrogSurface::create(width_, height_));
        if (shown_ == nullptr) return;
    }
    // Rows follow each other without a gap: the frame is one run of pixels.
    const uint16_t* pixels = frame.row(0);
    const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    uint16_t* kept = shown_->row(0);
    // Only the dump asks whether the frame changed.
    const bool dumping = !dumpFolder_.empty() && dumpedFrames_ < kMaxDumpedFrames;
    // The first frame counts as changed without a comparison, as shown_ holds no earlier frame.
    // This must come before the copy, after which the two would be equal.
    const bool changed = frameCount_ == 0 || (dumping && !std::equal(pixels, pixels + count, kept));
    std::copy(pixels, pixels + count, kept);
    lastFrameStale_ = true;
    ++frameCount_;
    if (changed && dumping) {
        char name[32];
        // Numbered by frame, not by file: if frame 2 repeats frame 1 and frame 3 differs, the
        // files are frame-000001.png and frame-000003.png. The buffer holds even a 20-digit count:
        // 7 + 20 + 4 characters and the final zero make 32.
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

const std::vector<uint16_t>& FrogHeadlessDisplay::lastFrame() const {
    // Set only by present, once shown_ exists, so before the first frame the null shown_ is not
    // touched and the empty vector is returned.
    if (lastFrameStale_) {
        const uint16_t* kept = shown_->row(0);
        lastFrame_.assign(kept, kept + static_cast<size_t>(width_) * static_cast<size_t>(height_));
        lastFrameStale_ = false;
    }
    return lastFrame_;
}

void FrogHeadlessDisplay::repaint() {
    if (!destroyed()) ++repaintCount_;
}

bool FrogHeadlessDisplay::writeFramePng(const char* path) const {
    if (frameCount_ == 0) {
        logLine("DISPLAY", "no frame to write yet");
        return false;
    }
    const FrogSurface& kept = *shown_;
    return frogWritePng565(path, kept.row(0), width_, height_);
}

}  // namespace platform
