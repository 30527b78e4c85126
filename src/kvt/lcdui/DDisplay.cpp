#include "kvt/lcdui/DDisplay.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "kvt/lang/DCast.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/EngineHost.h"
#include "kvt/lcdui/DCanvas.h"
#include "kvt/midlet/DMIDlet.h"
#include "platform/FrogDisplay.h"
#include "platform/FrogSurface.h"

namespace kvt::microedition::lcdui {

using platform::FrogDisplay;
using platform::FrogLockInfo;
using platform::FrogSurface;

using kvt::lang::EngineHost;
using kvt::microedition::midlet::DMIDlet;
using kvt::microedition::midlet::DMIDletPtr;

DDisplay* DDisplay::instance = nullptr;

namespace {

bool hostInBackground() {
    EngineHost* host = EngineHost::current();
    return host != nullptr && host->isInBackground();
}

bool hostDoublesPixels() {
    EngineHost* host = EngineHost::current();
    return host != nullptr && host->isDoubledPixels();
}

// Every source pixel as 2 x 2 target pixels, over the part of the source whose doubled
// image fits on the target.
void copyDoubled(FrogSurface& source, FrogSurface& target) {
    FrogLockInfo from;
    FrogLockInfo to;
    if (!source.lock(from)) return;
    if (!target.lock(to)) {
        source.unlock();
        return;
    }
    int32_t width = std::min(source.getWidth(), target.getWidth() / 2);
    int32_t height = std::min(source.getHeight(), target.getHeight() / 2);
    const auto* sourceBytes = reinterpret_cast<const unsigned char*>(from.pixels);
    auto* targetBytes = reinterpret_cast<unsigned char*>(to.pixels);
    for (int32_t y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const uint16_t*>(sourceBytes + ptrdiff_t{y} * from.pitch);
        auto* top = reinterpret_cast<uint16_t*>(targetBytes + ptrdiff_t{2 * y} * to.pitch);
        auto* below = reinterpret_cast<uint16_t*>(targetBytes + ptrdiff_t{2 * y + 1} * to.pitch);
        for (int32_t x = 0; x < width; ++x) {
            uint16_t pixel = in[x];
            top[2 * x] = pixel;
            top[2 * x + 1] = pixel;
        }
        std::memcpy(below, top, static_cast<size_t>(width) * 4);
    }
    target.unlock();
    source.unlock();
}

}  // namespace

DDisplay::DDisplay(FrogDisplay* screen) : frogDisplay_(screen) {
    // Tested before the display is published anywhere: a display that fails here must not
    // stay behind in DDisplay::instance.
    DMIDlet* application = DMIDlet::instance.get();
    if (screen == nullptr) kvt::lang::throwNullPointer();
    instance = this;
    application->display = this;
    width_ = screen->getBackBuffer()->getWidth();
    height_ = screen->getBackBuffer()->getHeight();
    screen->update(0);
}

DDisplay::~DDisplay() {
    current_ = nullptr;
    if (instance == this) instance = nullptr;
}

DDisplayPtr DDisplay::getDisplay(DMIDletPtr application) { return application->getDisplay(); }

void DDisplay::setCurrent(DDisplayablePtr displayable) {
    if (DCanvas* old = kvt::lang::objectCast<DCanvas>(current_.ptr())) {
        // Kept alive by the local count while it is told, whatever hideNotify does.
        DDisplayablePtr keep(old);
        old->hideNotify();
        old->shown = false;
    } else if (!current_.isNull()) {
        current_->shown = false;
    }
    current_ = displayable;
    if (DCanvas* canvas = kvt::lang::objectCast<DCanvas>(displayable.ptr())) {
        canvas->showNotify();
        canvas->shown = true;
    } else if (!displayable.isNull()) {
        displayable->shown = true;
    }
}

void DDisplay::flush() {
    if (instance == nullptr || instance->frogDisplay_ == nullptr) return;
    if (hostInBackground()) return;
    auto* canvas = kvt::lang::objectCast<DCanvas>(instance->current_.ptr());
    if (canvas == nullptr) return;
    // Held while the screen is drawn on, in case the canvas stops being current meanwhile.
    DDisplayablePtr keep(canvas);
    instance->show();
}

void DDisplay::show() {
    auto* canvas = static_cast<DCanvas*>(current_.ptr());
    FrogSurface* backBuffer = canvas->getBackBuffer();
    FrogSurface* screen = frogDisplay_->getBackBuffer();
    if (hostDoublesPixels()) {
        copyDoubled(*backBuffer, *screen);
    } else if (backBuffer->getWidth() == screen->getWidth() &&
               backBuffer->getHeight() == screen->getHeight()) {
        // The canvas is the whole picture: shown as it is, without a copy into the screen's.
        frogDisplay_->updateFrom(*backBuffer);
        return;
    } else {
        frogDisplay_->blit(0, 0, backBuffer);
    }
    frogDisplay_->update(0);
}

}  // namespace kvt::microedition::lcdui
