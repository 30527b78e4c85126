// Drawing runs every frame: full-screen fills and blits and a line of text at the authored
// screen size and at twice it. Each result carries x_memcpy, its time over that of a memcpy
// of the same bytes (the pixels it writes), so that the figures travel between machines.
// Goals: fill 1.2, opaque blit 1.5, keyed blit 3, alpha blit 8.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "kvt/lang/DString.h"
#include "kvt/lcdui/DCharMask.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/DImage.h"
#include "platform/FrogSurface.h"

using kvt::lang::dnew;
using kvt::lang::DStringPtr;
using kvt::microedition::lcdui::DCharMask;
using kvt::microedition::lcdui::DCharMaskPtr;
using kvt::microedition::lcdui::DGraphics;
using kvt::microedition::lcdui::DGraphicsPtr;
using kvt::microedition::lcdui::DImage;
using kvt::microedition::lcdui::DImagePtr;

namespace {

using Clock = std::chrono::steady_clock;

// Seconds per memcpy of `bytes`, measured once per size over at least 50 ms.
double memcpySeconds(size_t bytes) {
    static std::map<size_t, double> measured;
    auto found = measured.find(bytes);
    if (found != measured.end()) return found->second;
    std::vector<uint8_t> from(bytes, 0x5A);
    std::vector<uint8_t> to(bytes);
    int64_t rounds = 0;
    Clock::time_point start = Clock::now();
    Clock::duration spent{};
    while (spent < std::chrono::milliseconds(50)) {
        for (int k = 0; k < 16; ++k) {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        }
        rounds += 16;
        spent = Clock::now() - start;
    }
    double seconds = std::chrono::duration<double>(spent).count() / static_cast<double>(rounds);
    measured.emplace(bytes, seconds);
    return seconds;
}

// Runs draw() as the benchmark's body and reports its time against memcpy of `bytes`.
template <class Draw>
void measure(benchmark::State& state, size_t bytes, Draw draw) {
    double reference = memcpySeconds(bytes);
    Clock::time_point start = Clock::now();
    for (auto _ : state) {
        draw();
        benchmark::ClobberMemory();
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count() /
                     static_cast<double>(state.iterations());
    state.counters["x_memcpy"] = seconds / reference;
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}

// The screen: a back buffer with its drawing context.
struct Screen {
    Screen(int32_t width, int32_t height) : surface(FrogSurface::create(width, height)) {
        for (int32_t y = 0; y < height; ++y) std::fill_n(surface->row(y), width, 0x1234);
        graphics = dnew<DGraphics>(surface.get());
    }
    size_t bytes() const {
        return static_cast<size_t>(surface->getWidth()) * surface->getHeight() * 2;
    }
    std::unique_ptr<FrogSurface> surface;
    DGraphicsPtr graphics;
};

// A full-screen picture; every keyEvery-th pixel is the colour key (0: none).
DImagePtr screenImage(int32_t width, int32_t height, int32_t keyEvery) {
    DImagePtr image = DImage::createMutableImage(width, height);
    FrogSurface* surface = image->getSurface();
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            int32_t n = y * width + x;
            bool key = keyEvery != 0 && n % keyEvery == 0;
            surface->row(y)[x] =
                key ? kFrogTransparent565 : static_cast<uint16_t>(n * 2654435761u >> 16);
        }
    }
    return image;
}

// A font of 8 x 13 cells, ascent 10, with a fixed pattern of ink.
class BenchFont {
public:
    BenchFont() {
        for (int32_t c = 0; c < 128; ++c) {
            masks_.push_back(dnew<DCharMask>(c, 8, 13));
            for (int32_t r = 0; r < 13; ++r) {
                for (int32_t x = 0; x < 8; ++x)
                    masks_.back()->row(r)[x] = ((r * 3 + x + c) % 4 == 0) ? 0xFF : 0;
            }
        }
    }
    int32_t getHeight() const { return 13; }
    int32_t getAscent() const { return 10; }
    int32_t stringWidth(DStringPtr text) { return 8 * text->length(); }
    const DCharMask* getCharMask(char16_t c) { return c < 128 ? masks_[c].ptr() : nullptr; }

private:
    std::vector<DCharMaskPtr> masks_;
};

void BM_FillScreen(benchmark::State& state) {
    Screen screen(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    screen.graphics->setColor(0x336699);
    int32_t w = screen.surface->getWidth(), h = screen.surface->getHeight();
    measure(state, screen.bytes(), [&] { screen.graphics->fillRect(0, 0, w - 1, h - 1); });
}

void BM_OpaqueBlit(benchmark::State& state) {
    Screen screen(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    DImagePtr image = screenImage(screen.surface->getWidth(), screen.surface->getHeight(), 0);
    measure(state, screen.bytes(), [&] { screen.graphics->drawImageOpaque(image, 0, 0, 0, 0); });
}

void BM_KeyedBlit(benchmark::State& state) {
    Screen screen(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    DImagePtr image = screenImage(screen.surface->getWidth(), screen.surface->getHeight(), 7);
    measure(state, screen.bytes(), [&] { screen.graphics->drawImage(image, 0, 0, 0, 0); });
}

void BM_AlphaBlit128(benchmark::State& state) {
    Screen screen(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    DImagePtr image = screenImage(screen.surface->getWidth(), screen.surface->getHeight(), 7);
    measure(state, screen.bytes(), [&] { screen.graphics->drawImageAlpha(image, 0, 0, 128, 0); });
}

void BM_TextLine(benchmark::State& state) {
    Screen screen(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    BenchFont font;
    // As many characters as fill the screen's width.
    std::u16string units;
    for (int32_t k = 0; k < screen.surface->getWidth() / 8; ++k)
        units += static_cast<char16_t>(u'A' + k % 26);
    DStringPtr text = dnew<kvt::lang::DString>(std::u16string_view(units));
    size_t bytes = static_cast<size_t>(font.stringWidth(text)) * font.getHeight() * 2;
    measure(state, bytes,
            [&] { screen.graphics->drawString(font, text, 0, 20, DGraphics::BASELINE); });
}

}  // namespace

BENCHMARK(BM_FillScreen)->Args({240, 320})->Args({480, 640});
BENCHMARK(BM_OpaqueBlit)->Args({240, 320})->Args({480, 640});
BENCHMARK(BM_KeyedBlit)->Args({240, 320})->Args({480, 640});
BENCHMARK(BM_AlphaBlit128)->Args({240, 320})->Args({480, 640});
BENCHMARK(BM_TextLine)->Args({240, 320})->Args({480, 640});
