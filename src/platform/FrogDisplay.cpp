/*
 * Opens the chosen back end and guards what reaches its screen. update and updateFrom both end in
 * the back end's present, until destroy sets the flag they test first. One surface serves two
 * roles: the rasterizer base draws on it, and the display owns and deletes it.
 */
#include "platform/FrogDisplay.h"

#include "platform/Log.h"
#include "platform/headless/FrogHeadlessDisplay.h"
#include "platform/sdl/FrogSdlDisplay.h"

namespace platform {

FrogDisplay* FrogDisplay::create(void* window, const FrogDisplayParams& params) {
    if (params.width < 1 || params.height < 1 || params.width > kFrogMaxSurfaceSide ||
        params.height > kFrogMaxSurfaceSide) {
        logLine("DISPLAY", "screen size %dx%d out of range", params.width, params.height);
        return nullptr;
    }
    switch (params.backend) {
        case FrogDisplayBackend::headless:
            return FrogHeadlessDisplay::open(params);
        case FrogDisplayBackend::sdl:
            return FrogSdlDisplay::open(static_cast<SDL_Window*>(window), params);
    }
    logLine("DISPLAY", "unknown back end");
    return nullptr;
}

FrogDisplay::FrogDisplay(FrogSurface* backBuffer)
    : FrogRasterizer(backBuffer), backBuffer_(backBuffer) {}

FrogDisplay::~FrogDisplay() {
    // The derived part is already gone here, so only this class's own destroy can run.
    FrogDisplay::destroy();
    delete backBuffer_;
}

void FrogDisplay::update(uint32_t flags) {
    (void)flags;
    if (!destroyed_) {
        present(*backBuffer_);
    }
}

void FrogDisplay::updateFrom(const FrogSurface& frame) {
    if (destroyed_ || frame.getWidth() != backBuffer_->getWidth() ||
        frame.getHeight() != backBuffer_->getHeight()) {
        return;
    }
    present(frame);
}

void FrogDisplay::destroy() {
    // The surface object outlives this call: its pixels are released, but getBackBuffer stays
    // valid until the destructor.
    destroyed_ = true;
    backBuffer_->destroy();
}

}  // namespace platform
