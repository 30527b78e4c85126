// Rich text on the large screen: a 40-line text in three of the game's bitmap fonts, with
// word tokens and a floating picture, laid out and painted at 480x640. Each result carries
// x_memcpy, its time over that of a memcpy of one 480x640 RGB565 frame.
// Goal: painting the laid-out text at most 15x.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "BenchRatio.h"
#include "gamelib/ImageFont.h"
#include "gamelib/ResourceLookup.h"
#include "guilib/GUIEngine.h"
#include "guilib/GUIFont.h"
#include "guilib/GUIText.h"
#include "kvt/io/DByteArrayInputStream.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DbyteArray.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/DImage.h"

using kvt::lang::dnew;
using kvt::lang::DString;
using kvt::lang::DStringPtr;
using kvt::microedition::lcdui::DGraphicsPtr;
using kvt::microedition::lcdui::DImage;
using kvt::microedition::lcdui::DImagePtr;

namespace {

constexpr int32_t kWidth = 480;
constexpr int32_t kHeight = 640;
constexpr size_t kFrameBytes = size_t{kWidth} * kHeight * 2;

// Serves the committed 480x640 data folder to the resource lookup.
class DataFolder {
public:
    DataFolder() {
        previous_ = gamelib::ResourceLookup::setOpener([](DStringPtr name) {
            std::filesystem::path file = std::filesystem::path(MUNDORO_SOURCE_DIR) / "data" /
                                         "480x640" / name->toUtf8().substr(1);
            std::ifstream in(file, std::ios::binary);
            if (!in) return kvt::io::DInputStreamPtr();
            std::string bytes((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
            auto array = dnew<kvt::lang::DbyteArray>(static_cast<int32_t>(bytes.size()));
            for (size_t i = 0; i < bytes.size(); ++i) {
                array->at(static_cast<int32_t>(i)) = static_cast<int8_t>(bytes[i]);
            }
            return kvt::io::DInputStreamPtr(dnew<kvt::io::DByteArrayInputStream>(array));
        });
    }
    ~DataFolder() { gamelib::ResourceLookup::setOpener(std::move(previous_)); }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

private:
    gamelib::ResourceLookup::Opener previous_;
};

gamelib::ImageFontPtr fontNamed(const char* name) {
    auto font = dnew<gamelib::ImageFont>();
    font->load(DString::fromUtf8(name));
    return font;
}

// The text, its fonts and tokens, and a 480x640 frame to paint it into.
struct RichTextScene {
    RichTextScene() {
        auto engine = gamelib::GUIEngine::getInstance();
        engine->setDefaultImageFont(fontNamed("/game"));
        engine->setToken(u"%FONT_RED%", fontNamed("/menu_red"));
        engine->setToken(u"%FONT_SCORE%", fontNamed("/score"));
        engine->setToken(u"%NAME%", DStringPtr(u"Ana"));
        engine->setToken(u"%LOGO%", gamelib::ResourceLookup::loadImage(u"/logo"));
        std::u16string markup = u"<img src=%LOGO% align=right margin-left=4>";
        for (int line = 0; line < 40; ++line) {
            markup += u"Line <font face=%FONT_RED%>" + std::u16string(1, u'A' + line % 26) +
                      u"<font face=default> of tour <font face=%FONT_SCORE%>" +
                      u"<token token=%NAME%><font face=default> on<br>";
        }
        text = dnew<gamelib::GUIText>();
        text->setText(dnew<DString>(markup));
        frame = DImage::createMutableImage(kWidth, kHeight);
        graphics = frame->getGraphics();
    }
    ~RichTextScene() {
        graphics = nullptr;
        frame = nullptr;
        text = nullptr;
        gamelib::GUIEngine::getInstance()->shutdown();
    }

    DataFolder data;
    gamelib::GUITextPtr text;
    DImagePtr frame;
    DGraphicsPtr graphics;
};

void BM_GUITextLayout(benchmark::State& state) {
    RichTextScene scene;
    int32_t width = kWidth;
    benchratio::measure(state, kFrameBytes, [&] {
        // A new width each time, so that every call lays the text out again.
        width = width == kWidth ? kWidth - 1 : kWidth;
        benchmark::DoNotOptimize(scene.text->getHeight(width));
    });
    state.counters["height"] = scene.text->getHeight(kWidth);
    state.counters["line_height"] =
        gamelib::GUIEngine::getInstance()->getDefaultFont()->getHeight();
}
BENCHMARK(BM_GUITextLayout);

void BM_GUITextPaint(benchmark::State& state) {
    RichTextScene scene;
    scene.text->getHeight(kWidth);
    benchratio::measure(state, kFrameBytes,
                        [&] { scene.text->paint(scene.graphics, 0, 0, kWidth, kHeight); });
}
BENCHMARK(BM_GUITextPaint);

}  // namespace
