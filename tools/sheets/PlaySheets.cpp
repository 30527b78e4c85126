// Pictures of the play screen for a person to look at, painted by the game's own view over
// the committed data on a headless screen, at both screen sizes: a question of each kind
// (country, city, flag), the zoom half-way into a segment, a wrong answer's feedback, the
// three result screens and the progress diagram.
//
//     play_sheets [output folder]     (default build/contact_sheets)
//
// Writes <output>/play-<picture>-<width>x<height>.png and exits with 1 when a picture
// cannot be painted or written.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gamelib/GameLib.h"
#include "gamelib/ImageFont.h"
#include "gamelib/ImageFontArray.h"
#include "gamelib/ResourceLookup.h"
#include "gamelib/ScreenCanvas.h"
#include "guilib/GUIEngine.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DGraphics.h"
#include "platform/FrogSurface.h"
#include "platform/headless/FrogPngWriter.h"
#include "voyalis/Answer.h"
#include "voyalis/CommittedGameData.h"
#include "voyalis/GameLogic.h"
#include "voyalis/GameView.h"
#include "voyalis/Question.h"

namespace {

using gamelib::ScreenCanvas;
using kvt::lang::dnew;
using voyalis::GameLogic;
using voyalis::GameView;
using voyalis::GameViewPtr;

// The first level of each tour asks countries, cities and flags of the world.
constexpr int32_t kCountryLevel = 0;
// Levels count from 0 with seven to a tour, so the second and third tours start at 7 and 14.
constexpr int32_t kCityLevel = 7;
constexpr int32_t kFlagLevel = 14;

// Finds the lowest-numbered segment that has an answer point, or with false the lowest one that
// has none. When no segment fits, the result is 1.
int32_t segmentOf(GameLogic& logic, bool holdingAPoint) {
    voyalis::QuestionPtr question = logic.getCurrentQuestion();
    for (int32_t s = 1; s <= 9; ++s) {
        bool used = false;
        for (int32_t i = 0; i < question->getAnswerCount(); ++i) {
            used = used || question->getAnswer(i)->getGridIndex(false) == s;
        }
        if (used == holdingAPoint) return s;
    }
    return 1;
}

// Holds the game data, the surface and one running game. Call startLevel before shoot, logic or
// view, because they use the game it creates. The constructor sets the shared
// ScreenCanvas::screenGraphics and the destructor clears it, so two painters must not be alive at
// once.
class Painter {
public:
    Painter(int32_t width, int32_t height, std::filesystem::path out)
        : width_(width),
          height_(height),
          out_(std::move(out)),
          data_(width, height),
          surface_(platform::FrogSurface::create(width, height)) {
        // The graphics object draws through a plain pointer to the surface, so the surface has to
        // outlive it; surface_ is declared before g_ and therefore destroyed after it.
        g_ = dnew<kvt::microedition::lcdui::DGraphics>(surface_.get());
        ScreenCanvas::screenGraphics = g_;
        // The rich text's fonts, as the game's start-up sets them.
        engine_ = gamelib::GUIEngine::getInstance();
        engine_->setToken(u"%FONT_MENU%", ScreenCanvas::fonts->get(ScreenCanvas::FONT_MENU));
        engine_->setToken(u"%FONT_MENU_RED%",
                          ScreenCanvas::fonts->get(ScreenCanvas::FONT_MENU_RED));
    }
    ~Painter() {
        // The view and the logic are let go while the engine still runs, and the shared graphics
        // pointer is cleared before the members, with the surface among them, are destroyed.
        view_ = nullptr;
        logic_ = nullptr;
        engine_->shutdown();
        engine_ = nullptr;
        ScreenCanvas::screenGraphics = nullptr;
        g_ = nullptr;
    }

    // A new game at the level, its screen composed.
    void startLevel(int32_t level, bool timed = false) {
        // Each call makes a new logic and a new view, so values set by hand for an earlier picture
        // do not carry over. The view gets its logic and the touch setting before buildGameScreen,
        // which composes the screen from them.
        logic_ = dnew<GameLogic>();
        logic_->init(data_.table(u"tours_params.dat"), data_.table(u"answers.dat"),
                     data_.table(u"levels.dat"));
        logic_->newGame();
        logic_->hardcore = timed ? 1 : 0;
        logic_->startLevel(level);
        view_ = dnew<GameView>();
        view_->setGameLogic(logic_);
        view_->touchScreen = true;
        view_->buildGameScreen();
    }

    // Paints a few frames (animations move on) and writes the last one.
    bool shoot(const std::string& name, voyalis::PlayState state, int32_t frames = 1) {
        for (int32_t i = 0; i < frames; ++i) view_->paintPlay(g_, state);
        std::vector<uint16_t> pixels;
        // Copies row by row into one block without gaps, width_ pixels a row, for the PNG writer.
        // At 240 x 320 that makes 76800 pixels of 16 bits.
        for (int32_t y = 0; y < height_; ++y) {
            pixels.insert(pixels.end(), surface_->row(y), surface_->row(y) + width_);
        }
        const std::filesystem::path file = out_ / ("play-" + name + "-" + std::to_string(width_) +
                                                   "x" + std::to_string(height_) + ".png");
        return platform::frogWritePng565(file.c_str(), pixels.data(), width_, height_);
    }

    GameLogic& logic() { return *logic_; }
    GameView& view() { return *view_; }

private:
    int32_t width_;
    int32_t height_;
    std::filesystem::path out_;
    voyalis::test::CommittedGameData data_;
    std::unique_ptr<platform::FrogSurface> surface_;
    kvt::microedition::lcdui::DGraphicsPtr g_;
    gamelib::GUIEnginePtr engine_;
    voyalis::GameLogicPtr logic_;
    GameViewPtr view_;
};

// Results are gathered with &=, which still evaluates its right side after a failure, so one
// picture that cannot be written does not keep the later ones from being painted.
bool paintAll(int32_t width, int32_t height, const std::filesystem::path& out) {
    Painter p(width, height, out);
    bool ok = true;
    p.startLevel(kCountryLevel);
    ok &= p.shoot("country", voyalis::PLAY_ANSWERING);
    // A segment without answer points makes the answer wrong. The cursor is put on the same
    // segment that is then answered.
    p.logic().cursorCell = segmentOf(p.logic(), false);
    p.logic().answer(p.logic().cursorCell);
    p.view().blink = true;
    ok &= p.shoot("wrong", voyalis::PLAY_ANSWERED);

    p.startLevel(kCityLevel, true);
    p.logic().remainingTime = 7000;
    ok &= p.shoot("city-timed", voyalis::PLAY_ANSWERING);
    p.logic().chosenSegment = 0;
    p.logic().answer(segmentOf(p.logic(), true));
    // Choosing a segment can also end the question without a zoom, when the segment is full. The
    // two pictures inside are then skipped, and that does not count as a failure.
    if (p.logic().event == voyalis::PLAY_ZOOM) {
        p.view().startZoom(200);
        p.view().stepZoom();
        p.view().stepZoom();
        ok &= p.shoot("zoom", voyalis::PLAY_ZOOM);
        // Composes the screen again now that a segment is chosen, before the picture of the cell
        // choice is taken.
        p.view().buildGameScreen();
        ok &= p.shoot("segment", voyalis::PLAY_ANSWERING);
    }

    p.startLevel(kFlagLevel);
    ok &= p.shoot("flag", voyalis::PLAY_ANSWERING);

    // The results are set by hand instead of playing the level; the three counts add up to its
    // seven questions, 5 + 1 + 1.
    p.logic().levelPoints = 70;
    p.logic().bonus = 15;
    p.logic().rightCount = 5;
    p.logic().almostCount = 1;
    p.logic().wrongCount = 1;
    ok &= p.shoot("level-passed", voyalis::PLAY_LEVEL_PASSED, 30);
    // One frame of the answering state, painted but not written, so that the view sees a change of
    // state between two result screens.
    p.view().paintPlay(ScreenCanvas::screenGraphics, voyalis::PLAY_ANSWERING);
    ok &= p.shoot("game-over", voyalis::PLAY_GAME_OVER, 30);
    p.view().paintPlay(ScreenCanvas::screenGraphics, voyalis::PLAY_ANSWERING);
    ok &= p.shoot("game-complete", voyalis::PLAY_GAME_COMPLETE, 30);

    // The background and the diagram's own data are loaded here, before the diagram is painted.
    p.view().menuBackground = gamelib::ResourceLookup::loadImage(u"img/back_menu");
    p.view().loadDiagram();
    // Gives the first seven levels rising scores, from 150 for level 0 to 210 for level 6.
    for (int32_t l = 0; l < 7; ++l) p.logic().lastScores->at(l) = 150 + 10 * l;
    ok &= p.shoot("diagram", voyalis::PLAY_IQ_DIAGRAM);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path out = argc > 1 ? argv[1] : "build/contact_sheets";
    std::error_code error;
    // The error_code form does not throw when the folder cannot be made, so the run goes on and
    // the trouble is left to show when the pictures are written.
    std::filesystem::create_directories(out, error);
    bool ok = true;
    try {
        // The second size is painted even if a picture of the first could not be written. An
        // exception, in contrast, ends the run at once with exit code 1.
        ok &= paintAll(240, 320, out);
        ok &= paintAll(480, 640, out);
    } catch (kvt::lang::DExceptionBase& e) {
        const kvt::lang::DStringPtr name(kvt::lang::exceptionName(e.code()));
        std::fprintf(stderr, "play_sheets: %s\n", name->toUtf8().c_str());
        return 1;
    }
    if (!ok)
        std::fprintf(stderr, "play_sheets: a picture could not be written to %s\n", out.c_str());
    std::printf("play_sheets: pictures in %s\n", out.c_str());
    return ok ? 0 : 1;
}
