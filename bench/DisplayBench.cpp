// The SDL display's cost a frame, through SDL's software renderer on its dummy video driver
// (no screen is needed; the renderer does all its work in memory): a frame that changed is
// widened, uploaded, stretched to the window (twice the size at 240x320, as is at 480x640
// on the dummy's 1024x768 desktop) and presented; a frame like the last one is only
// compared. Each against memcpy of a frame (x_memcpy).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <memory>

#include "BenchRatio.h"
#include "platform/FrogDisplay.h"
#include "platform/FrogSurface.h"

namespace {

std::unique_ptr<platform::FrogDisplay> openDummyDisplay(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    platform::FrogDisplayParams params;
    params.width = static_cast<int32_t>(state.range(0));
    params.height = static_cast<int32_t>(state.range(1));
    params.backend = platform::FrogDisplayBackend::sdl;
    std::unique_ptr<platform::FrogDisplay> display(platform::FrogDisplay::create(nullptr, params));
    if (display == nullptr) {
        state.SkipWithError("SDL's dummy video driver opens no screen here");
        return nullptr;
    }
    platform::FrogSurface* frame = display->getBackBuffer();
    for (int32_t y = 0; y < frame->getHeight(); ++y) {
        for (int32_t x = 0; x < frame->getWidth(); ++x) {
            frame->row(y)[x] = static_cast<uint16_t>(x * 31 + y * 2047);
        }
    }
    return display;
}

size_t frameBytes(benchmark::State& state) {
    return static_cast<size_t>(state.range(0)) * static_cast<size_t>(state.range(1)) * 2;
}

void BM_PresentChangedFrame(benchmark::State& state) {
    std::unique_ptr<platform::FrogDisplay> display = openDummyDisplay(state);
    if (display == nullptr) return;
    uint16_t* corner = display->getBackBuffer()->row(0);
    benchratio::measure(state, frameBytes(state), [&] {
        *corner ^= 0xFFFF;  // one pixel is enough to make it a new frame
        display->update(0);
    });
    display->destroy();
}

void BM_PresentSameFrame(benchmark::State& state) {
    std::unique_ptr<platform::FrogDisplay> display = openDummyDisplay(state);
    if (display == nullptr) return;
    display->update(0);
    benchratio::measure(state, frameBytes(state), [&] { display->update(0); });
    display->destroy();
}

}  // namespace

BENCHMARK(BM_PresentChangedFrame)->Args({240, 320})->Args({480, 640});
BENCHMARK(BM_PresentSameFrame)->Args({240, 320})->Args({480, 640});
