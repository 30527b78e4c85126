// Drawing runs every frame: full-screen fills and blits and a line of text at the authored
// screen size and at twice it. Each result carries x_memcpy, its time over that of a memcpy
// of the same bytes (the pixels it writes; for the blits and the game's bitmap-font line, a
// whole frame), so that the figures travel between machines.
// Goals: fill 1.2, opaque blit 1.5, keyed blit 3, alpha blit 8.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "BenchRatio.h"
#include "GameData.h"
#include "gamelib/ImageFont.h"
#include "gamelib/ResourceLookup.h"
#include "kvt/io/D7zipInputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DFont.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/DImage.h"
#include "platform/FrogSurface.h"

using namespace platform;

using kvt::lang::dnew;
using kvt::lang::DStringPtr;
using kvt::microedition::lcdui::DFontPtr;
using kvt::microedition::lcdui::DGraphics;
using kvt::microedition::lcdui::DGraphicsPtr;
using kvt::microedition::lcdui::DImage;
using kvt::microedition::lcdui::DImagePtr;

namespace {

using benchratio::batchSeconds;
using benchratio::measure;

// As measure, and also against pixman doing the same work on r5g6b5 (x_pixman below 1
// means ours is faster).
template <class Draw, class Reference>
void measureWithPixman(benchmark::State& state, size_t bytes, Draw draw, Reference pixmanDraw) {
    // Both closures are called many times over, so each must be repeatable and leave the next call
    // the same amount of work. They are passed by value but capture by reference, so what they
    // draw on must outlive this call.
    measure(state, bytes, draw);
    state.counters["x_pixman"] = benchratio::bestRatio(draw, pixmanDraw);
}

// A pixman view of a surface's pixels (no copy).
pixman_image_t* pixmanView(FrogSurface& surface) {
    // pixman takes the stride in bytes and needs a multiple of four, even though the pixels are
    // two bytes wide. The view borrows the pixels, so the surface must outlive it.
    return pixman_image_create_bits(PIXMAN_r5g6b5, surface.getWidth(), surface.getHeight(),
                                    reinterpret_cast<uint32_t*>(surface.row(0)),
                                    surface.getPitch());
}

// Holds one reference to a pixman image and drops it on destruction. Copying is deleted because
// two holders would release the same reference twice. In the benchmarks these are declared after
// the screen and picture they view, so they are destroyed first.
struct PixmanImage {
    explicit PixmanImage(pixman_image_t* image) : image(image) {}
    ~PixmanImage() { pixman_image_unref(image); }
    PixmanImage(const PixmanImage&) = delete;
    PixmanImage& operator=(const PixmanImage&) = delete;
    pixman_image_t* image;
};

// The screen: a back buffer with its drawing context.
struct Screen {
    Screen(int32_t width, int32_t height) : surface(FrogSurface::create(width, height)) {
        // Filled row by row through row(y), since the pitch may be wider than the visible pixels.
        // It also means the pixel memory has been written once before timing starts.
        for (int32_t y = 0; y < height; ++y) std::fill_n(surface->row(y), width, 0x1234);
        graphics = dnew<DGraphics>(surface.get());
    }
    // RGB565 takes two bytes a pixel, and row padding is not counted: 240 x 320 gives 153600 bytes
    // and 480 x 640 gives 614400.
    size_t bytes() const {
        return static_cast<size_t>(surface->getWidth()) * surface->getHeight() * 2;
    }
    // Declared before graphics, which is built on a raw pointer to it: members are destroyed in
    // reverse, so the context goes first.
    std::unique_ptr<FrogSurface> surface;
    DGraphicsPtr graphics;
};

// A full-screen picture; every keyEvery-th pixel is the colour key (0: none).
DImagePtr screenImage(int32_t width, int32_t height, int32_t keyEvery) {
    DImagePtr image = DImage::createMutableImage(width, height);
    FrogSurface* surface = image->getSurface();
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // The count runs on across rows, so key pixels do not line up in columns. With
            // keyEvery 7 and width 240, row 0 has keys at x = 0, 7, 14 and row 1 starts at n =
            // 240, putting its first key at x = 5.
            int32_t n = y * width + x;
            // The zero test comes first, as it keeps the remainder from dividing by zero.
            bool key = keyEvery != 0 && n % keyEvery == 0;
            // The product wraps in 32-bit unsigned arithmetic and its upper 16 bits become the
            // pixel, so neighbours differ: n = 1 gives 0x9E37 and n = 2 gives 0x3C6E.
            surface->row(y)[x] =
                key ? kFrogTransparent565 : static_cast<uint16_t>(n * 2654435761u >> 16);
        }
    }
    return image;
}

void BM_FillScreen(benchmark::State& state) {
    Screen screen(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    screen.graphics->setColor(0x336699);
    int32_t w = screen.surface->getWidth(), h = screen.surface->getHeight();
    PixmanImage target(pixmanView(*screen.surface));
    // The same colour as 0x336699 above: pixman channels are 16 bits wide, so each byte is
    // repeated, 0x33 becoming 0x3333. Full alpha makes it opaque.
    const pixman_color_t colour = {0x3333, 0x6666, 0x9999, 0xFFFF};
    const pixman_rectangle16_t all = {0, 0, static_cast<uint16_t>(w), static_cast<uint16_t>(h)};
    measureWithPixman(
        state, screen.bytes(), [&] { screen.graphics->fillRect(0, 0, w - 1, h - 1); },
        [&] { pixman_image_fill_rectangles(PIXMAN_OP_SRC, target.image, &colour, 1, &all); });
}

void BM_OpaqueBlit(benchmark::State& state) {
    Screen screen(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    DImagePtr image = screenImage(screen.surface->getWidth(), screen.surface->getHeight(), 0);
    // Both contenders write to the same screen pixels, so neither gains from a different
    // destination buffer.
    PixmanImage target(pixmanView(*screen.surface));
    PixmanImage source(pixmanView(*image->getSurface()));
    int32_t w = screen.surface->getWidth(), h = screen.surface->getHeight();
    measureWithPixman(
        state, screen.bytes(), [&] { screen.graphics->drawImageOpaque(image, 0, 0, 0, 0); },
        [&] {
            pixman_image_composite32(PIXMAN_OP_SRC, source.image, nullptr, target.image, 0, 0, 0, 0,
                                     0, 0, w, h);
        });
}

void BM_KeyedBlit(benchmark::State& state) {
    Screen screen(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    // One pixel in seven is the key, which leaves opaque runs of six. At 240 x 320 that is 10972
    // keys among 76800 pixels, yet the byte count passed below still covers the whole frame.
    DImagePtr image = screenImage(screen.surface->getWidth(), screen.surface->getHeight(), 7);
    measure(state, screen.bytes(), [&] { screen.graphics->drawImage(image, 0, 0, 0, 0); });
}

void BM_AlphaBlit128(benchmark::State& state) {
    Screen screen(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    DImagePtr image = screenImage(screen.surface->getWidth(), screen.surface->getHeight(), 7);
    PixmanImage target(pixmanView(*screen.surface));
    PixmanImage source(pixmanView(*image->getSurface()));
    // 0x8080 is 128 * 257, the 16-bit form of the alpha 128 given to drawImageAlpha.
    const pixman_color_t half = {0, 0, 0, 0x8080};
    PixmanImage mask(pixman_image_create_solid_fill(&half));
    int32_t w = screen.surface->getWidth(), h = screen.surface->getHeight();
    measureWithPixman(
        state, screen.bytes(), [&] { screen.graphics->drawImageAlpha(image, 0, 0, 128, 0); },
        [&] {
            // The r5g6b5 source has no alpha of its own, so the solid mask alone sets the blend.
            // pixman knows nothing of the colour key and blends those pixels like the rest.
            pixman_image_composite32(PIXMAN_OP_OVER, source.image, mask.image, target.image, 0, 0,
                                     0, 0, 0, 0, w, h);
        });
}

// The default platform font, its masks already rendered by a first line.
void BM_TextLine(benchmark::State& state) {
    Screen screen(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    DFontPtr font = screen.graphics->getFont();
    std::u16string units;
    // Adds letters a to z, round and round, until the line is at least the screen width less 16:
    // 224 pixels on a 240 screen. The loop ends only because added letters widen the string.
    for (int32_t k = 0; font->stringWidth(dnew<kvt::lang::DString>(std::u16string_view(units))) <
                        screen.surface->getWidth() - 16;
         ++k) {
        units += static_cast<char16_t>(u'a' + k % 26);
    }
    DStringPtr text = dnew<kvt::lang::DString>(std::u16string_view(units));
    screen.graphics->drawString(text, 0, 20, DGraphics::BASELINE);
    // Counts the box of the text, its width by the font's height, and not the whole frame.
    size_t bytes = static_cast<size_t>(font->stringWidth(text)) * font->getHeight() * 2;
    measure(state, bytes, [&] { screen.graphics->drawString(text, 0, 20, DGraphics::BASELINE); });
}

// The game draws all its text with its bitmap fonts: one screen-wide line of the game's own
// "game" font from game.dat, against memcpy of a whole frame.
void BM_ImageFontLine(benchmark::State& state) {
    Screen screen(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    benchdata::gameData().open();
    // setOpener hands back the opener it replaces, which is kept to be put back after the load.
    gamelib::ResourceLookup::Opener replaced =
        gamelib::ResourceLookup::setOpener([](DStringPtr name) -> kvt::io::DInputStreamPtr {
            try {
                // Drops the leading slash, so a name under "/240x320/" is looked up in the archive
                // under "240x320/".
                return kvt::io::D7zipInputStream::open(name->substringFrom(1));
            } catch (kvt::lang::DExceptionBase& e) {
                kvt::lang::rethrowUnlessClass(e, kvt::lang::ExceptionCode::IOException);
                return nullptr;
            }
        });
    auto font = dnew<gamelib::ImageFont>();
    std::string name = "/";
    name += std::to_string(state.range(0));
    name += 'x';
    name += std::to_string(state.range(1));
    name += "/game";
    font->load(kvt::lang::DString::fromUtf8(name));
    // Put back before the page check, so that the early return cannot leave this opener installed
    // for later benchmarks.
    gamelib::ResourceLookup::setOpener(std::move(replaced));
    kvt::io::D7zipInputStream::closeArchive();
    // SkipWithError does not leave the function, hence the return. Going on without glyphs could
    // also keep the width loop below from ending.
    if (font->getPageCount() == 0) {
        state.SkipWithError("the game font did not load");
        return;
    }
    std::u16string units;
    while (font->stringWidth(dnew<kvt::lang::DString>(std::u16string_view(units))) <
           screen.surface->getWidth() - 16) {
        units += static_cast<char16_t>(u'A' + units.size() % 26);
    }
    DStringPtr text = dnew<kvt::lang::DString>(std::u16string_view(units));
    // The yardstick here is a whole frame, so this x_memcpy cannot be set beside that of
    // BM_TextLine, which counts only the text's box.
    measure(state, screen.bytes(), [&] { font->drawString(screen.graphics, text, 0, 20, 0, 255); });
}

}  // namespace

BENCHMARK(BM_FillScreen)->Args({240, 320})->Args({480, 640});
BENCHMARK(BM_OpaqueBlit)->Args({240, 320})->Args({480, 640});
BENCHMARK(BM_KeyedBlit)->Args({240, 320})->Args({480, 640});
BENCHMARK(BM_AlphaBlit128)->Args({240, 320})->Args({480, 640});
BENCHMARK(BM_TextLine)->Args({240, 320})->Args({480, 640});
// The two arguments also form the font's folder name, such as "/480x640/game", so a size added
// here needs a font in game.dat under that name.
BENCHMARK(BM_ImageFontLine)->Args({240, 320})->Args({480, 640});
