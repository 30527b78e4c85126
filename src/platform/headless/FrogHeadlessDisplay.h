#pragma once
// The display without a screen, for tests and CI. What it does not do: open a window,
// scale, or wait for anything. update copies the back buffer into the last frame and counts
// it, so that a test can read what the game showed and save it as a PNG. The last frame
// stays readable after destroy, so a test can look at it once the game has shut down.
//
// With MUNDORO_FRAME_DUMP set to a folder, every frame that differs from the one shown
// before it is also written there as frame-<count>.png (count: the frame's number, from 1,
// six digits), at most kMaxDumpedFrames of them, so that a test of the whole program can
// look at what it showed. A folder that does not exist is made (mode 0700); one that cannot
// be made, or a frame that cannot be written, is said once on stderr and ends the dump.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/FrogDisplay.h"
#include "platform/FrogSurface.h"

namespace platform {

class FrogHeadlessDisplay final : public FrogDisplay {
public:
    static constexpr uint64_t kMaxDumpedFrames = 64;

    // params.width and params.height were checked by FrogDisplay::create; null when memory
    // runs out.
    static FrogHeadlessDisplay* open(const FrogDisplayParams& params);

    // Frames shown by update since the display was made.
    uint64_t frameCount() const { return frameCount_; }
    int32_t frameWidth() const { return width_; }
    int32_t frameHeight() const { return height_; }
    // The last frame shown, row by row, width x height RGB565 values; empty before the
    // first update.
    const std::vector<uint16_t>& lastFrame() const;
    // Times the window procedure asked for the last frame again (repaint).
    uint64_t repaintCount() const { return repaintCount_; }

    // Writes the last frame as an 8-bit RGB PNG whose every pixel decodes back to the same
    // RGB565 value; false (with one "DISPLAY:" line) when there is no frame yet or the file
    // cannot be written, in which case no partial file is left.
    bool writeFramePng(const char* path) const;

    // Nothing is on a screen to show again: only counted.
    void repaint() override;

protected:
    void present(const FrogSurface& frame) override;

private:
    FrogHeadlessDisplay(FrogSurface* backBuffer, int32_t width, int32_t height);

    int32_t width_;
    int32_t height_;
    uint64_t frameCount_ = 0;
    // The last frame shown: kept in a surface of its own, which starts on a page as the
    // frames do, so that keeping it is a copy at the same speed in every run.
    std::unique_ptr<FrogSurface> shown_;
    // lastFrame's copy of it, made when asked after a new frame.
    mutable std::vector<uint16_t> lastFrame_;
    mutable bool lastFrameStale_ = false;
    uint64_t repaintCount_ = 0;
    std::string dumpFolder_;  // empty: frames are not written
    uint64_t dumpedFrames_ = 0;
};

}  // namespace platform
