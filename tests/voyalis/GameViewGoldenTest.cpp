// Whole screens painted from the committed data, compared pixel for pixel with reference
// pictures. MUNDORO_UPDATE_GOLDEN=1 writes the references anew (look at them first).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gamelib/ImageManager.h"
#include "gamelib/ResourceLookup.h"
#include "kvt/io/DByteArrayInputStream.h"
#include "kvt/lcdui/DImage.h"
#include "platform/headless/FrogPngWriter.h"
#include "voyalis/GameView.h"
#include "voyalis/GameViewFixture.h"

namespace {

using kvt::lang::dnew;
using namespace voyalis;
using namespace voyalis::test;
namespace fs = std::filesystem;

// Paints a state of the game straight through paintPlay into the fixture's surface and hands the
// pixels to expectGolden, which either writes them as the new reference or compares them with the
// stored one. Nothing here runs the view's updates, so a test has to set whatever changes the
// picture, such as blink, fade and scores, before it paints.
class GameViewGoldenTest : public GameViewFixture {
protected:
    // The screen against the reference picture of that name.
    void expectGolden(const std::string& name) {
        const fs::path path =
            fs::path(MUNDORO_SOURCE_DIR) / "tests/voyalis/golden" / (name + ".png");
        const std::vector<uint16_t> pixels = frame();
        const int32_t w = screen->surface->getWidth();
        const int32_t h = screen->surface->getHeight();
        // The variable's presence counts, not its value: even "0" rewrites the reference, and such
        // a run compares nothing.
        if (std::getenv("MUNDORO_UPDATE_GOLDEN") != nullptr) {
            fs::create_directories(path.parent_path());
            ASSERT_TRUE(platform::frogWritePng565(path.c_str(), pixels.data(), w, h));
            return;
        }
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path << " is missing: run with MUNDORO_UPDATE_GOLDEN=1";
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        auto reference = kvt::microedition::lcdui::DImage::createImage(
            dnew<kvt::io::DByteArrayInputStream>(testsupport::arrayOf(bytes)));
        // Fatal, because the loop below reads both pictures with the same x and y and would run
        // past the smaller one.
        ASSERT_EQ(reference->getWidth(), w);
        ASSERT_EQ(reference->getHeight(), h);
        int32_t differ = 0;
        int32_t firstX = -1;
        int32_t firstY = -1;
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                // The frame is packed row by row: at a width of 240 the pixel (5, 2) is at 2 * 240
                // + 5 = 485.
                if (reference->getSurface()->row(y)[x] == pixels[static_cast<size_t>(y) * w + x]) {
                    continue;
                }
                // True for the first difference alone, which is the leftmost one in the topmost
                // differing row.
                if (differ++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
        EXPECT_EQ(differ, 0) << name << ": pixels differ from the reference, the first at ("
                             << firstX << ", " << firstY << ")";
    }
};

TEST_F(GameViewGoldenTest, ThePlayScreenWithAWrongAnswersFeedback) {
    start(240, 320);
    view->buildGameScreen();
    // Picked at run time, so the answer is wrong whichever points the question has.
    const int32_t wrong = emptySegment();
    logic->cursorCell = wrong;
    logic->answer(wrong);
    ASSERT_EQ(logic->result, PLAY_WRONG);
    view->blink = true;
    view->fadeAlpha = 160;
    view->paintPlay(g(), PLAY_ANSWERED);
    expectGolden("play_wrong_240x320");
}

TEST_F(GameViewGoldenTest, TheProgressDiagram) {
    start(240, 320);
    view->menuBackground = gamelib::ResourceLookup::loadImage(u"img/back_menu");
    view->loadDiagram();
    // Seven rising scores, 60, 65 and so on up to 90, give the bars different heights.
    for (int32_t l = 0; l < 7; ++l) logic->lastScores->at(l) = 60 + 5 * l;
    view->paintPlay(g(), PLAY_IQ_DIAGRAM);
    expectGolden("diagram_240x320");
}

}  // namespace
