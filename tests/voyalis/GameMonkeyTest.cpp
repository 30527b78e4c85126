// Random play of the whole game, headless, at both screen sizes: seeded keys, taps and drags
// (mostly on the top screen's widgets), host pauses, focus losses and clock jumps, with the
// game's invariants checked after every frame. MUNDORO_SOAK_FRAMES sets the frames of each
// size, MUNDORO_SOAK_SEED the seed (else one is drawn and printed).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <exception>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "guilib/GUIText.h"
#include "kvt/lang/DObject.h"
#include "voyalis/GameShellFixture.h"
#include "voyalis/GameTypes.h"
#include "voyalis/SavedRecordCheck.h"

namespace voyalis::test {
namespace {

using kvt::microedition::lcdui::DCanvas;

#if defined(__SANITIZE_ADDRESS__)
constexpr int64_t kDefaultFrames = 20000;
#else
constexpr int64_t kDefaultFrames = 50000;
#endif
// Game time after which the live objects must stay under the bound.
constexpr uint64_t kWarmUpMillis = 60000;
// A frame over this much real time is reported.
constexpr double kSlowFrameMillis = 50.0;
constexpr size_t kHistory = 50;
// Frames the menu state may show no screen (while a box closes and the next one opens).
constexpr int64_t kMaxEmptyMenuFrames = 100;

int64_t envNumber(const char* name, int64_t fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    char* end = nullptr;
    long long value = std::strtoll(text, &end, 10);
    return (end != nullptr && *end == '\0' && value > 0) ? value : fallback;
}

// Every key code the default key map knows, and one it does not.
std::vector<int32_t> mappedKeys() {
    std::vector<int32_t> keys;
    for (const DCanvas::KeyPair& pair : DCanvas::defaultKeyTable) keys.push_back(pair.keyCode);
    keys.push_back('0');
    keys.push_back('A');
    return keys;
}

bool knownGameState(int32_t state) {
    return state == GAME_STATE_MENU || state == GAME_STATE_PLAY || state == GAME_STATE_NAME_ENTRY ||
           state == GAME_STATE_CONTROLS;
}

bool knownPlayState(int32_t state) {
    static constexpr int32_t kStates[] = {
        PLAY_ANSWERING,     PLAY_GAME_OVER,    PLAY_LEVEL_INTRO, PLAY_LEVEL_PASSED,
        PLAY_GAME_COMPLETE, PLAY_CURSOR_MOVED, PLAY_ANSWERED,    PLAY_LEVEL_CLEARED,
        PLAY_GAME_CLEARED,  PLAY_LEVEL_FAILED, PLAY_ZOOM,        PLAY_SEGMENT_RIGHT,
        PLAY_FINAL_DIAGRAM, PLAY_IQ_DIAGRAM,   PLAY_RIGHT,       PLAY_WRONG,
        PLAY_ALMOST,
    };
    return std::find(std::begin(kStates), std::end(kStates), state) != std::end(kStates);
}

const char* gameStateName(int32_t state) {
    switch (state) {
        case GAME_STATE_MENU:
            return "menu";
        case GAME_STATE_PLAY:
            return "play";
        case GAME_STATE_NAME_ENTRY:
            return "name entry";
        case GAME_STATE_CONTROLS:
            return "controls";
    }
    return "unknown";
}

struct MonkeyFigures {
    int64_t frames = 0;
    int64_t liveBound = 0;
    int64_t livePeak = 0;
    double slowestMillis = 0;
    int64_t slowestFrame = 0;
    int64_t slowFrames = 0;
    int64_t recordsFound = 0;
    int64_t restarts = 0;
    std::map<std::string, int64_t> reached;
};

class GameMonkeyTest : public GameShellFixture,
                       public testing::WithParamInterface<std::array<int32_t, 2>> {
protected:
    // Runs frames of random play from seed; returns false after the first broken invariant,
    // with the seed, the frame and the last inputs in the failure.
    void play(uint64_t seed, int64_t frameCount) {
        random_.seed(seed);
        seed_ = seed;
        width_ = GetParam()[0];
        height_ = GetParam()[1];
        ASSERT_NO_FATAL_FAILURE(start(width_, height_));
        uint64_t began = clock.nowMillis();
        keys_ = mappedKeys();
        for (int64_t n = 0; n < frameCount; ++n) {
            frame_ = n;
            const std::string input = nextInput();
            note(input + " [" + where() + " stack " + std::to_string(stackSize()) + "]");
            if (!ticked(input)) return;
            if (app->running == 0) {
                // The player left: the host ends, and the next start reads what was saved.
                ++figures.restarts;
                note("the game ended; started again");
                stop();
                ASSERT_NO_FATAL_FAILURE(start(width_, height_));
                // Each run has its first minute, its start-up included, before the bound.
                began = clock.nowMillis();
                dragging_ = false;
                pendingRelease_ = false;
                heldKey_ = 0;
            }
            if (!checkInvariants(clock.nowMillis() - began)) return;
        }
        figures.frames = frameCount;
    }

    // One tick of the shell as the host gives it, timed; false when something escaped.
    bool ticked(const std::string& input) {
        if (paused_) {
            clock.advance(kFrameMillis);
            return true;
        }
        const auto t0 = std::chrono::steady_clock::now();
        try {
            app->tick();
        } catch (kvt::lang::DExceptionBase& e) {
            fail("a runtime exception reached the host: " +
                 kvt::lang::DStringPtr(kvt::lang::exceptionName(e.code()))->toUtf8() + " " +
                 kvt::lang::DStringPtr(e.message())->toUtf8());
            return false;
        } catch (std::exception& e) {
            fail(std::string("an exception reached the host: ") + e.what());
            return false;
        }
        const double millis =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        if (millis > figures.slowestMillis) {
            figures.slowestMillis = millis;
            figures.slowestFrame = frame_;
        }
        if (millis > kSlowFrameMillis) {
            ++figures.slowFrames;
            if (figures.slowFrames <= 10) {
                std::cout << "slow frame: seed " << seed_ << " frame " << frame_ << " took "
                          << millis << " ms after " << input << "\n";
            }
        }
        return true;
    }

    bool checkInvariants(uint64_t gameMillis) {
        if (!knownGameState(game->gameState)) {
            fail("game state " + std::to_string(game->gameState));
            return false;
        }
        if (game->gameState == GAME_STATE_PLAY && !knownPlayState(game->playState)) {
            fail("play state " + std::to_string(game->playState));
            return false;
        }
        // The menus with no screen at all are a dead end for the player.
        emptyMenuFrames_ = game->gameState == GAME_STATE_MENU && top().isNull() && app->running != 0
                               ? emptyMenuFrames_ + 1
                               : 0;
        if (emptyMenuFrames_ > kMaxEmptyMenuFrames) {
            fail("the menus show no screen for " + std::to_string(emptyMenuFrames_) + " frames");
            return false;
        }
        const int64_t live = kvt::lang::DObject::liveObjects();
        if (gameMillis < kWarmUpMillis) {
            if (figures.liveBound == 0) warmUpPeak_ = std::max(warmUpPeak_, live);
        } else {
            // Three times what start-up and the first screens hold: the biggest screens fit
            // under it, a leak of a few objects a screen passes it some thousands of
            // rebuilds later.
            if (figures.liveBound == 0) figures.liveBound = warmUpPeak_ * 3;
            figures.livePeak = std::max(figures.livePeak, live);
            if (live > figures.liveBound) {
                fail(std::to_string(live) + " live objects, over the bound of " +
                     std::to_string(figures.liveBound));
                return false;
            }
        }
        if (!dataFolderChanged()) {
            ++figures.reached[where()];
            return true;
        }
        if (std::string why = records_.fault(); !why.empty()) {
            fail("a saved record is damaged: " + why);
            return false;
        }
        figures.recordsFound = records_.recordsFound;
        ++figures.reached[where()];
        return true;
    }

    // The state, and in the menus the top screen, as the table of places reached names it.
    std::string where() const {
        std::string place = gameStateName(game->gameState);
        if (game->gameState == GAME_STATE_PLAY) {
            return place + " / phase " + std::to_string(game->playState);
        }
        if (game->gameState != GAME_STATE_MENU) return place;
        gamelib::GUIWidgetPtr screen = top();
        if (screen.isNull()) return place + " / no screen";
        if (screen == game->view->mainMenu) return place + " / main menu";
        if (screen == game->view->levelScreen) return place + " / level map";
        std::ostringstream s;
        if (std::string key = firstTextKey(screen, 0); !key.empty()) return place + " / " + key;
        s << place << " / " << screen->getBounds().w << "x" << screen->getBounds().h << " with "
          << screen->getChildren(gamelib::GUI_LAYER_CONTENT)->size() << " widgets";
        return s.str();
    }

    // Whether any file in the data folder has another size or time than at the last look:
    // the stores are read again only then.
    bool dataFolderChanged() {
        std::string signature;
        std::error_code error;
        for (const auto& file : std::filesystem::directory_iterator(dataFolder.path(), error)) {
            signature +=
                file.path().filename().string() + ":" + std::to_string(file.file_size(error)) +
                ":" + std::to_string(file.last_write_time(error).time_since_epoch().count()) + ";";
        }
        if (signature == folderSignature_) return false;
        folderSignature_ = signature;
        return true;
    }

    // The text key of the first widget in the tree that has one: names most screens.
    static std::string firstTextKey(const gamelib::GUIWidgetPtr& w, int depth) {
        if (depth > 12) return {};
        gamelib::GUITextPtr text = w->getGUIText();
        if (!text.isNull() && !text->getKey().isNull()) return text->getKey()->toUtf8();
        kvt::util::DVectorPtr children = w->getChildren(gamelib::GUI_LAYER_CONTENT);
        for (int32_t i = 0; i < children->size(); ++i) {
            std::string key =
                firstTextKey(static_cast<gamelib::GUIWidget*>(children->elementAt(i)), depth + 1);
            if (!key.empty()) return key;
        }
        return {};
    }

    // Chooses this frame's input and hands it to the canvas (or the host's pause).
    std::string nextInput() {
        std::ostringstream s;
        if (paused_) {
            if (--pausedFrames_ > 0) return "(inactive)";
            paused_ = false;
            canvas()->showNotify();
            return "focus back";
        }
        releaseHeldKey(s);
        const uint32_t roll = pick(1000);
        if (dragging_) {
            if (roll < 700) {
                dragX_ = std::clamp(dragX_ + static_cast<int32_t>(pick(41)) - 20, 0, width_ - 1);
                dragY_ = std::clamp(dragY_ + static_cast<int32_t>(pick(41)) - 20, 0, height_ - 1);
                canvas()->pointerDragged(dragX_, dragY_);
                s << "drag to " << dragX_ << "," << dragY_;
            } else {
                canvas()->pointerReleased(dragX_, dragY_);
                dragging_ = false;
                s << "pen up at " << dragX_ << "," << dragY_;
            }
            clock.advance(kFrameMillis);
            return s.str();
        }
        if (roll < 400) {
            s << "wait";
        } else if (roll < 650) {
            const int32_t key = keys_[pick(static_cast<uint32_t>(keys_.size()))];
            canvas()->keyPressed(key);
            heldKey_ = key;
            heldFrames_ = static_cast<int32_t>(pick(4));
            s << "key " << key << " down";
        } else if (roll < 900) {
            int32_t x = 0;
            int32_t y = 0;
            pointOnTopScreen(x, y, s);
            canvas()->pointerPressed(x, y);
            pendingRelease_ = true;
            tapX_ = x;
            tapY_ = y;
            s << " pen down at " << x << "," << y;
        } else if (roll < 960) {
            pointOnTopScreen(dragX_, dragY_, s);
            canvas()->pointerPressed(dragX_, dragY_);
            dragging_ = true;
            s << " drag from " << dragX_ << "," << dragY_;
        } else if (roll < 975) {
            app->pauseApp();
            canvas()->showNotify();
            s << "host pause and resume";
        } else if (roll < 985) {
            app->pauseApp();
            paused_ = true;
            pausedFrames_ = 1 + static_cast<int32_t>(pick(60));
            s << "focus lost for " << pausedFrames_ << " frames";
        } else {
            const uint64_t jump = pick(10) == 0 ? 60000 + pick(600000) : pick(3000);
            clock.advance(jump);
            s << "clock jumps " << jump << " ms";
        }
        clock.advance(kFrameMillis);
        return s.str();
    }

    void releaseHeldKey(std::ostringstream& s) {
        if (pendingRelease_) {
            canvas()->pointerReleased(tapX_, tapY_);
            pendingRelease_ = false;
            s << "pen up, ";
        }
        if (heldKey_ != 0 && heldFrames_-- <= 0) {
            canvas()->keyReleased(heldKey_);
            s << "key " << heldKey_ << " up, ";
            heldKey_ = 0;
        }
    }

    // Mostly the middle of a widget of the top screen, else anywhere.
    void pointOnTopScreen(int32_t& x, int32_t& y, std::ostringstream& s) {
        std::vector<gamelib::GUIRect> targets;
        gamelib::GUIWidgetPtr screenWidget = top();
        if (!screenWidget.isNull() && pick(10) < 8) collectTargets(screenWidget, targets, 0);
        if (!targets.empty()) {
            const gamelib::GUIRect& r = targets[pick(static_cast<uint32_t>(targets.size()))];
            x = std::clamp(r.x + r.w / 2, 0, width_ - 1);
            y = std::clamp(r.y + r.h / 2, 0, height_ - 1);
            s << "on a widget:";
            return;
        }
        x = static_cast<int32_t>(pick(static_cast<uint32_t>(width_)));
        y = static_cast<int32_t>(pick(static_cast<uint32_t>(height_)));
        s << "anywhere:";
    }

    void collectTargets(const gamelib::GUIWidgetPtr& w, std::vector<gamelib::GUIRect>& out,
                        int depth) {
        // Screens are a few levels deep; the bound keeps a cycle from holding the run.
        if (depth > 12 || out.size() > 256 || !w->hasFlags(gamelib::GUI_STATE_VISIBLE)) return;
        if (depth > 0) {
            out.push_back(
                w->rectToScreen(gamelib::GUIRect{0, 0, w->getBounds().w, w->getBounds().h}));
        }
        kvt::util::DVectorPtr children = w->getChildren(gamelib::GUI_LAYER_CONTENT);
        for (int32_t i = 0; i < children->size(); ++i) {
            gamelib::GUIWidgetPtr child = static_cast<gamelib::GUIWidget*>(children->elementAt(i));
            if (!child.isNull()) collectTargets(child, out, depth + 1);
        }
    }

    uint32_t pick(uint32_t below) {
        return std::uniform_int_distribution<uint32_t>(0, below - 1)(random_);
    }

    void note(const std::string& input) {
        history_.push_back("frame " + std::to_string(frame_) + ": " + input);
        if (history_.size() > kHistory) history_.pop_front();
    }

    void fail(const std::string& why) {
        std::ostringstream s;
        s << why << "\nseed " << seed_ << " (rerun with MUNDORO_SOAK_SEED=" << seed_ << "), frame "
          << frame_ << ", " << gameStateName(game->gameState) << "; the last inputs:\n";
        for (const std::string& line : history_) s << "  " << line << "\n";
        ADD_FAILURE() << s.str();
    }

    void report() const {
        const auto [width, height] = GetParam();
        std::cout << "monkey " << width << "x" << height << ": seed " << seed_ << ", "
                  << figures.frames << " frames, live objects peak " << figures.livePeak
                  << " under the bound " << figures.liveBound << ", slowest frame "
                  << figures.slowestMillis << " ms (frame " << figures.slowestFrame << "), "
                  << figures.slowFrames << " frames over " << kSlowFrameMillis << " ms, "
                  << figures.restarts << " starts after the player left, " << figures.recordsFound
                  << " stored records read whole and valid\n";
        for (const auto& [place, count] : figures.reached) {
            std::cout << "  " << count << "\t" << place << "\n";
        }
    }

    MonkeyFigures figures;

private:
    std::mt19937_64 random_;
    uint64_t seed_ = 0;
    int64_t frame_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<int32_t> keys_;
    std::deque<std::string> history_;
    SavedRecordCheck records_;
    std::string folderSignature_;
    int64_t warmUpPeak_ = 0;
    int64_t emptyMenuFrames_ = 0;
    int32_t heldKey_ = 0;
    int32_t heldFrames_ = 0;
    bool pendingRelease_ = false;
    int32_t tapX_ = 0;
    int32_t tapY_ = 0;
    bool dragging_ = false;
    int32_t dragX_ = 0;
    int32_t dragY_ = 0;
    bool paused_ = false;
    int32_t pausedFrames_ = 0;
};

// Found by random play: every showing of a high-score table left its screen in the engine.
TEST_P(GameMonkeyTest, HighScoreTablesShownAgainAndAgainHoldAFlatNumberOfObjects) {
    ASSERT_NO_FATAL_FAILURE(start(GetParam()[0], GetParam()[1]));
    wait(10000);
    auto showAndClose = [&](int32_t command) {
        game->view->postAction(GameView::SOURCE_MAIN_MENU, command);
        frames(3);
        gamelib::GUIEngine::getInstance()->popScreen();
        frames(3);
    };
    const int32_t commands[] = {ACTION_HISCORES_NORMAL, ACTION_HISCORES_HARDCORE};
    for (int32_t command : commands) showAndClose(command);
    const int64_t settled = kvt::lang::DObject::liveObjects();
    for (int i = 0; i < 40; ++i) showAndClose(commands[i % 2]);
    EXPECT_LE(kvt::lang::DObject::liveObjects(), settled + 50)
        << "forty more showings of the tables leave no screens behind";
    EXPECT_LE(game->view->retiredScreenCount(), 4) << "closed tables are disposed";
}

// Found by random play: every pause of a level put a new main menu over the old one and the
// screens above it, so the stack and the engine's widgets grew with each pause.
TEST_P(GameMonkeyTest, APausedLevelLeavesTheMainMenuAloneOnTheStack) {
    ASSERT_NO_FATAL_FAILURE(start(GetParam()[0], GetParam()[1]));
    wait(10000);
    auto pauseALevel = [&] {
        game->view->showNewGameModeMenu();
        frames(2);
        game->gameState = GAME_STATE_PLAY;
        game->playState = PLAY_ANSWERING;
        game->pause(false);
        frames(3);
    };
    pauseALevel();
    const int64_t settled = kvt::lang::DObject::liveObjects();
    for (int i = 0; i < 20; ++i) {
        pauseALevel();
        ASSERT_EQ(stackSize(), 1) << "after pause " << i + 1 << ", only the main menu";
        EXPECT_EQ(top(), game->view->mainMenu);
    }
    EXPECT_LE(kvt::lang::DObject::liveObjects(), settled + 50)
        << "twenty more pauses leave no menus behind";
}

TEST_P(GameMonkeyTest, RandomPlayKeepsEveryInvariant) {
    const uint64_t seed = static_cast<uint64_t>(
        envNumber("MUNDORO_SOAK_SEED", static_cast<int64_t>(std::random_device{}() & 0x7FFFFFFF)));
    const int64_t frames = envNumber("MUNDORO_SOAK_FRAMES", kDefaultFrames);
    std::cout << "monkey seed " << seed << " (MUNDORO_SOAK_SEED), " << frames << " frames\n";
    play(seed, frames);
    report();
}

INSTANTIATE_TEST_SUITE_P(BothSizes, GameMonkeyTest,
                         testing::Values(std::array<int32_t, 2>{240, 320},
                                         std::array<int32_t, 2>{480, 640}),
                         [](const testing::TestParamInfo<std::array<int32_t, 2>>& info) {
                             return std::to_string(info.param[0]) + "x" +
                                    std::to_string(info.param[1]);
                         });

}  // namespace
}  // namespace voyalis::test
