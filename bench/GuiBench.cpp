// The GUI pass of a menu frame: GUIEngine::update and GUIEngine::paint of a screen of 60
// skinned widgets drawn from the committed img/Menu atlas at 480 x 640, against memcpy of
// one 480 x 640 RGB565 frame. Goal: x_memcpy at most 20.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "BenchRatio.h"
#include "gamelib/ImageManager.h"
#include "gamelib/ResourceLookup.h"
#include "kvt/io/DByteArrayInputStream.h"
#include "kvt/lang/DString.h"
// after DString.h: the canvas header needs the whole string class
#include "gamelib/ScreenCanvas.h"
#include "guilib/GUIAnimation.h"
#include "guilib/GUIEngine.h"
#include "guilib/GUIWidget.h"
#include "guilib/GUIWidgetAnimation.h"
#include "kvt/lcdui/DFont.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/DImage.h"
#include "kvt/util/DHashtable.h"
#include "support/TestHelpers.h"

using namespace gamelib;
using kvt::lang::dnew;

namespace {

constexpr int32_t kWidth = 480;
constexpr int32_t kHeight = 640;

// Resources read from the committed data of the 480 x 640 screens.
kvt::io::DInputStreamPtr openData(kvt::lang::DStringPtr name) {
    std::ifstream in(std::string(MUNDORO_SOURCE_DIR "/data/480x640/") + name->toUtf8(),
                     std::ios::binary);
    if (!in) return nullptr;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return dnew<kvt::io::DByteArrayInputStream>(testsupport::arrayOf(bytes));
}

// The main menu's shape: a wood-filled screen and a framed panel of 3 x 19 buttons, each
// with its normal, focused and disabled plates, one focused, some pressed. The animation
// numbers are those of the atlas's generator.
GUIWidgetPtr menuScreen(const ImageManagerPtr& menu) {
    auto screen = dnew<GUIWidget>(-1);
    screen->setFullScreen();
    screen->addSkin(GUI_PART_FILL, menu, 31, false, 0, 0);
    auto panel = dnew<GUIWidget>(-1);
    panel->setBounds(0, 0, 460, 600);
    panel->parentAnchor = panel->anchor = GUI_ALIGN_HCENTER | GUI_ALIGN_VCENTER;
    panel->setClientRect(20, 20, 420, 560, false);
    panel->addSkin(GUI_PART_TOP_LEFT, menu, 21, false, 0, 0);
    panel->addSkin(GUI_PART_TOP_RIGHT, menu, 25, false, 0, 0);
    panel->addSkin(GUI_PART_TOP, menu, 31, false, 0, 0);
    panel->addSkin(GUI_PART_BOTTOM, menu, 4, false, 0, 0);
    screen->addChild(panel);
    for (int32_t i = 0; i < 57; ++i) {
        auto button = dnew<GUIWidget>(i);
        button->setBounds((i % 3) * 140, (i / 3) * 29, 136, 27);
        button->addSkin(GUI_PART_BACKGROUND, menu, 22, false, 0, 0)->tile = false;
        button->addSkin(GUI_PART_BACKGROUND, menu, 24, false, GUI_STATE_FOCUSED, GUI_STATE_FOCUSED)
            ->tile = false;
        button->addSkin(GUI_PART_BACKGROUND, menu, 23, false, 0, GUI_STATE_ENABLED)->tile = false;
        button->tabIndex = i;
        if (i % 7 == 3) button->flags = button->requestedFlags = GUI_STATE_VISIBLE;
        panel->addChild(button);
    }
    auto softKey = dnew<GUIWidget>(-1);
    softKey->autoSize = true;
    softKey->setLayer(GUI_LAYER_OVERLAY);
    softKey->parentAnchor = softKey->anchor = GUI_ALIGN_BOTTOM;
    softKey->addSkin(GUI_PART_BACKGROUND, menu, 5, false, 0, 0)->tile = false;
    screen->addChild(softKey);
    return screen;
}

void BM_MenuScreenUpdateAndPaint(benchmark::State& state) {
    ResourceLookup::Opener previous = ResourceLookup::setOpener(openData);
    {
        auto back = kvt::microedition::lcdui::DImage::createMutableImage(kWidth, kHeight);
        ScreenCanvas::screenWidth = kWidth;
        ScreenCanvas::screenHeight = kHeight;
        ScreenCanvas::screenGraphics = back->getGraphics();
        auto menu = dnew<ImageManager>();
        menu->load(u"img/Menu");
        GUIEnginePtr engine = GUIEngine::getInstance();
        GUIWidgetPtr screen = menuScreen(menu);
        engine->pushScreen(screen);
        screen->findById(4, true)->setFocus(true);
        ScreenCanvas::pointerX = 200;
        ScreenCanvas::pointerY = 300;
        benchratio::measure(state, static_cast<size_t>(kWidth) * kHeight * 2, [&] {
            // The pointer held down over a button, so the hit-test runs every frame.
            ScreenCanvas::pointerDown = !ScreenCanvas::pointerDown;
            engine->update();
            engine->paint(false);
        });
        engine->shutdown();
        ScreenCanvas::screenGraphics = nullptr;
    }
    kvt::microedition::lcdui::DFont::fontCache = nullptr;
    ResourceLookup::setOpener(previous);
}

}  // namespace

BENCHMARK(BM_MenuScreenUpdateAndPaint)->Unit(benchmark::kMicrosecond);
