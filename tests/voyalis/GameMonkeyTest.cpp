// Random play of the whole game, headless, at both screen sizes: seeded keys, taps and drags
// (mostly on the top screen's widgets), host pauses, focus losses and clock jumps, with the
// game's invariants checked after every frame. MUNDORO_SOAK_FRAMES sets the frames of each
// size, MUNDORO_SOAK_SEED the seed (else one is drawn and printed). Each run prints its
// figures: frames, seed, the live-object bound and peak, the slowest frame and a table of
// the places (states and screens) reached.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <exception>
#include <filesystem>
#include <iomanip>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "gamelib/Animation.h"
#include "gamelib/VirtualKeyboard.h"
#include "guilib/GUIModalScreen.h"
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
// The language file's name in the data folder.
constexpr const char* kLanguageFile = "langid";
// A frame over this much real time is reported.
constexpr double kSlowFrameMillis = 50.0;
constexpr size_t kHistory = 50;
// Frames the menu state may show no screen (while a box closes and the next one opens).
constexpr int64_t kMaxEmptyMenuFrames = 100;
// A key stays down one to this many frames: often longer than the widgets' 200 ms key tick.
constexpr uint32_t kMaxHeldFrames = 8;
// In play, one aimed tap in this many goes to the corner button that pauses the level.
constexpr uint32_t kPauseCornerOneIn = 40;
// In play, a soft key drawn is pressed one time in this many (else another key is drawn).
constexpr uint32_t kPlaySoftKeyOneIn = 8;
// The weight of a target never pressed on its screen; one pressed n times weighs 1/(n+1).
constexpr int64_t kFreshWeight = 1024;
// The player says yes to the exit question only this many frames after a start.
constexpr int64_t kMinFramesPerStart = 10000;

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

// The known play states by name; null for any other value.
const char* playStateName(int32_t state) {
    switch (state) {
        case PLAY_ANSWERING:
            return "answering";
        case PLAY_GAME_OVER:
            return "game over";
        case PLAY_LEVEL_INTRO:
            return "level intro";
        case PLAY_LEVEL_PASSED:
            return "level passed";
        case PLAY_GAME_COMPLETE:
            return "game complete";
        case PLAY_CURSOR_MOVED:
            return "cursor moved";
        case PLAY_ANSWERED:
            return "answered";
        case PLAY_LEVEL_CLEARED:
            return "level cleared";
        case PLAY_GAME_CLEARED:
            return "game cleared";
        case PLAY_LEVEL_FAILED:
            return "level failed";
        case PLAY_ZOOM:
            return "zoom";
        case PLAY_SEGMENT_RIGHT:
            return "segment right";
        case PLAY_FINAL_DIAGRAM:
            return "final diagram";
        case PLAY_IQ_DIAGRAM:
            return "IQ diagram";
        case PLAY_RIGHT:
            return "right";
        case PLAY_WRONG:
            return "wrong";
        case PLAY_ALMOST:
            return "almost";
    }
    return nullptr;
}

bool knownPlayState(int32_t state) { return playStateName(state) != nullptr; }

// How long and how often the walk stood in one place.
struct PlaceFigures {
    int64_t frames = 0;
    int64_t visits = 0;
    // Real time of the ticks that ended there.
    double millis = 0;
};

struct MonkeyFigures {
    int64_t frames = 0;
    int64_t liveBound = 0;
    int64_t livePeak = 0;
    double slowestMillis = 0;
    int64_t slowestFrame = 0;
    int64_t slowFrames = 0;
    int64_t recordsFound = 0;
    int64_t restarts = 0;
    std::map<std::string, PlaceFigures> reached;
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
            figures.frames = n + 1;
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
                startFrame_ = n;
                dragging_ = false;
                pendingRelease_ = false;
                heldKey_ = 0;
            }
            if (!checkInvariants(clock.nowMillis() - began)) return;
        }
    }

    // One tick of the shell as the host gives it, timed; false when something escaped.
    bool ticked(const std::string& input) {
        if (paused_) {
            clock.advance(kFrameMillis);
            return true;
        }
        lastTickMillis_ = 0;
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
        lastTickMillis_ = millis;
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
        countPlace();
        const FolderChange change = dataFolderChanged();
        std::string why = change.stores ? records_.fault() : std::string();
        if (why.empty() && change.language) why = SavedRecordCheck::languageFile();
        if (!why.empty()) {
            fail("a saved record is damaged: " + why);
            return false;
        }
        figures.recordsFound = records_.recordsFound;
        return true;
    }

    void countPlace() {
        std::string place = where();
        PlaceFigures& here = figures.reached[place];
        ++here.frames;
        here.millis += lastTickMillis_;
        if (place != lastPlace_) ++here.visits;
        lastPlace_ = std::move(place);
    }

    // The state, and in the menus the top screen, as the table of places reached names it.
    std::string where() const {
        std::string place = gameStateName(game->gameState);
        if (game->gameState == GAME_STATE_PLAY) {
            const char* phase = playStateName(game->playState);
            return place + " / " + (phase != nullptr ? phase : std::to_string(game->playState));
        }
        if (game->gameState != GAME_STATE_MENU) return place;
        gamelib::GUIWidgetPtr screen = top();
        if (screen.isNull()) return place + " / no screen";
        if (screen == game->view->mainMenu) return place + " / main menu";
        if (screen == game->view->levelScreen) return place + " / level map";
        if (std::string key = firstTextKey(screen, 0); !key.empty()) return place + " / " + key;
        // A screen without a text key (a high-score table) goes by its soft keys.
        std::ostringstream s;
        s << place << " / " << screen->getChildren(gamelib::GUI_LAYER_CONTENT)->size()
          << " widget(s), soft keys";
        if (auto* modal = dynamic_cast<gamelib::GUIModalScreen*>(screen.ptr())) {
            for (const gamelib::GUIWidgetPtr& button :
                 {modal->getLeftButton(), modal->getRightButton()}) {
                gamelib::GUITextPtr text = button.isNull() ? nullptr : button->getGUIText();
                s << " "
                  << (text.isNull() || text->getKey().isNull() ? "-" : text->getKey()->toUtf8());
            }
        }
        return s.str();
    }

    // Which of the data folder's files have another size or time than at the last look (or
    // came or went): the stores are read again only then.
    struct FolderChange {
        bool language = false;
        bool stores = false;
    };
    FolderChange dataFolderChanged() {
        std::map<std::string, std::string> now;
        std::error_code error;
        for (const auto& file : std::filesystem::directory_iterator(dataFolder.path(), error)) {
            now[file.path().filename().string()] =
                std::to_string(file.file_size(error)) + ":" +
                std::to_string(file.last_write_time(error).time_since_epoch().count());
        }
        FolderChange change;
        if (now == folderFiles_) return change;
        std::map<std::string, std::string> changed;
        std::set_symmetric_difference(now.begin(), now.end(), folderFiles_.begin(),
                                      folderFiles_.end(), std::inserter(changed, changed.end()));
        for (const auto& [name, signature] : changed) {
            // The language file is a plain file beside the stores' database.
            (name == kLanguageFile ? change.language : change.stores) = true;
        }
        folderFiles_ = std::move(now);
        return change;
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
        const bool penCameUp = releaseHeld(s);
        if (!penCameUp && !dragging_ && frame_ - startFrame_ < kMinFramesPerStart &&
            answerNoToExit(s)) {
            clock.advance(kFrameMillis);
            return s.str();
        }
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
            // One key at a time: the one still held comes up first, or it would stay down
            // for the rest of the run.
            releaseKeyNow(s);
            const int32_t key = chooseKey();
            canvas()->keyPressed(key);
            heldKey_ = key;
            heldFrames_ = static_cast<int32_t>(pick(kMaxHeldFrames));
            s << "key " << key << " down";
        } else if (roll < 960 && penCameUp) {
            // The host hands over one message a pass: a pen down in the pass of the pen up
            // would join two taps into one long press.
            s << "wait";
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

    // On the exit question, a tap on "NO". A yes costs a whole new start, and starts would
    // take most of the run's time: they come at most once in so many frames.
    bool answerNoToExit(std::ostringstream& s) {
        auto* box = dynamic_cast<gamelib::GUIModalScreen*>(top().ptr());
        if (box == nullptr || where() != "menu / EXIT_GAME") return false;
        releaseKeyNow(s);
        gamelib::GUIWidgetPtr no = box->getRightButton();
        const gamelib::GUIRect r =
            no->rectToScreen(gamelib::GUIRect{0, 0, no->getBounds().w, no->getBounds().h});
        tapX_ = std::clamp(r.x + r.w / 2, 0, width_ - 1);
        tapY_ = std::clamp(r.y + r.h / 2, 0, height_ - 1);
        canvas()->pointerPressed(tapX_, tapY_);
        pendingRelease_ = true;
        s << "no to the exit question: pen down at " << tapX_ << "," << tapY_;
        return true;
    }

    // The pen of last frame's tap comes up, and a key held long enough; true when the pen
    // came up.
    bool releaseHeld(std::ostringstream& s) {
        const bool penUp = pendingRelease_;
        if (penUp) {
            canvas()->pointerReleased(tapX_, tapY_);
            pendingRelease_ = false;
            s << "pen up, ";
        }
        if (heldKey_ != 0 && heldFrames_-- <= 0) releaseKeyNow(s);
        return penUp;
    }

    // Any key; in play a soft key (which pauses the level) mostly gives way to another draw,
    // so that levels are played on as well as left.
    int32_t chooseKey() {
        const auto any = [this] { return keys_[pick(static_cast<uint32_t>(keys_.size()))]; };
        const int32_t key = any();
        const bool soft = key == DCanvas::KEY_SOFT_LEFT || key == DCanvas::KEY_SOFT_RIGHT;
        if (soft && game->gameState == GAME_STATE_PLAY && pick(kPlaySoftKeyOneIn) != 0)
            return any();
        return key;
    }

    void releaseKeyNow(std::ostringstream& s) {
        if (heldKey_ == 0) return;
        canvas()->keyReleased(heldKey_);
        s << "key " << heldKey_ << " up, ";
        heldKey_ = 0;
    }

    // Mostly the middle of a target of the place (a widget of the top screen, a map cell, a
    // key of the name keyboard), else anywhere.
    void pointOnTopScreen(int32_t& x, int32_t& y, std::ostringstream& s) {
        if (pick(10) < 8) {
            std::vector<gamelib::GUIRect> targets;
            const bool menus =
                game->gameState == GAME_STATE_MENU || game->gameState == GAME_STATE_CONTROLS;
            if (game->gameState == GAME_STATE_PLAY) playTargets(targets);
            if (game->gameState == GAME_STATE_NAME_ENTRY) keyboardTargets(targets);
            gamelib::GUIWidgetPtr screenWidget = top();
            if (menus && !screenWidget.isNull()) collectTargets(screenWidget, targets, 0);
            if (!targets.empty()) {
                const size_t i =
                    menus ? lessPressed(targets) : pick(static_cast<uint32_t>(targets.size()));
                const gamelib::GUIRect& r = targets[i];
                x = std::clamp(r.x + r.w / 2, 0, width_ - 1);
                y = std::clamp(r.y + r.h / 2, 0, height_ - 1);
                s << "on target " << i << ":";
                return;
            }
        }
        x = static_cast<int32_t>(pick(static_cast<uint32_t>(width_)));
        y = static_cast<int32_t>(pick(static_cast<uint32_t>(height_)));
        s << "anywhere:";
    }

    // Every visible, enabled widget below the screen in every layer: the soft-key buttons
    // and the arrows are widgets too.
    void collectTargets(const gamelib::GUIWidgetPtr& w, std::vector<gamelib::GUIRect>& out,
                        int depth) {
        // Screens are a few levels deep; the bound keeps a cycle from holding the run.
        if (depth > 12 || out.size() > 256 ||
            !w->hasFlags(gamelib::GUI_STATE_VISIBLE | gamelib::GUI_STATE_ENABLED)) {
            return;
        }
        if (depth > 0 && w->getBounds().w > 0 && w->getBounds().h > 0) {
            out.push_back(
                w->rectToScreen(gamelib::GUIRect{0, 0, w->getBounds().w, w->getBounds().h}));
        }
        for (int32_t layer = 0; layer < gamelib::GUI_LAYER_COUNT; ++layer) {
            kvt::util::DVectorPtr children = w->getChildren(layer);
            for (int32_t i = 0; i < children->size(); ++i) {
                gamelib::GUIWidgetPtr child =
                    static_cast<gamelib::GUIWidget*>(children->elementAt(i));
                if (!child.isNull()) collectTargets(child, out, depth + 1);
            }
        }
    }

    // The nine cells of the map, and now and then the corner button that pauses the level.
    void playTargets(std::vector<gamelib::GUIRect>& out) {
        const GameView& v = *game->view;
        const int32_t side = v.mapSize / 3;
        if (side <= 0) return;
        for (int32_t cell = 0; cell < 9; ++cell) {
            out.push_back(gamelib::GUIRect{v.mapX + (cell % 3) * side, v.mapY + (cell / 3) * side,
                                           side, side});
        }
        if (pick(kPauseCornerOneIn) == 0) out.assign(1, gamelib::GUIRect{width_ - 8, 0, 8, 8});
    }

    void keyboardTargets(std::vector<gamelib::GUIRect>& out) {
        const gamelib::VirtualKeyboard& k = *game->keyboard;
        const int32_t keys =
            k.getRows() > 0
                ? (k.getRows() - 1) * gamelib::VirtualKeyboard::kColumns + k.getLastRowCount()
                : 0;
        for (int32_t i = 0; i < keys; ++i) {
            out.push_back(gamelib::GUIRect{
                k.keyboardX + (i % gamelib::VirtualKeyboard::kColumns) * k.getCellWidth(),
                k.getKeyboardY() + (i / gamelib::VirtualKeyboard::kColumns) * k.getCellHeight(),
                k.getCellWidth(), k.getCellHeight()});
        }
    }

    // One of the screen's targets, the less often pressed on this screen the likelier, so
    // that a widget that leaves the screen is found even where another one is pressed over
    // and over (a table's text beside its "BACK").
    size_t lessPressed(const std::vector<gamelib::GUIRect>& targets) {
        // By the place's name and depth, not the screen's address: a rerun of the seed meets
        // the same weights.
        std::map<std::array<int32_t, 4>, int64_t>& pressed =
            presses_[where() + " " + std::to_string(stackSize())];
        std::vector<uint32_t> weights;
        uint32_t total = 0;
        for (const gamelib::GUIRect& r : targets) {
            const auto it = pressed.find({r.x, r.y, r.w, r.h});
            const int64_t n = it == pressed.end() ? 0 : it->second;
            weights.push_back(
                static_cast<uint32_t>(kFreshWeight / (1 + std::min<int64_t>(n, kFreshWeight))));
            total += weights.back();
        }
        uint32_t roll = pick(total);
        size_t i = 0;
        while (i + 1 < targets.size() && roll >= weights[i]) roll -= weights[i++];
        const gamelib::GUIRect& r = targets[i];
        ++pressed[{r.x, r.y, r.w, r.h}];
        return i;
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
        // Most frames first.
        std::vector<std::pair<std::string, PlaceFigures>> rows(figures.reached.begin(),
                                                               figures.reached.end());
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            return a.second.frames > b.second.frames;
        });
        const std::ios_base::fmtflags saved = std::cout.flags();
        const std::streamsize precision = std::cout.precision();
        std::cout << "   frames   share   visits   tick ms  place\n";
        for (const auto& [place, here] : rows) {
            const double share =
                figures.frames > 0 ? 100.0 * static_cast<double>(here.frames) / figures.frames : 0;
            std::cout << "  " << std::setw(7) << here.frames << " " << std::setw(6) << std::fixed
                      << std::setprecision(2) << share << "% " << std::setw(8) << here.visits << " "
                      << std::setw(9) << std::setprecision(0) << here.millis << "  " << place
                      << "\n";
        }
        std::cout.flags(saved);
        std::cout.precision(precision);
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
    std::map<std::string, std::string> folderFiles_;
    std::string lastPlace_;
    int64_t startFrame_ = 0;
    double lastTickMillis_ = 0;
    // Per screen, how often each target rectangle was pressed.
    std::map<std::string, std::map<std::array<int32_t, 4>, int64_t>> presses_;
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

// Found by random play: fire and a tap on "START" of the level intro taken in one pass. Fire
// closed the intro and started the level; the tap's soft key, sent on to the top screen after
// the intro had left, pressed the mode chooser beneath, which opened the level map over the
// running level and dropped its pictures (the next paint met none).
TEST_P(GameMonkeyTest, FireAndATapOnStartInOnePassStartOnlyTheLevel) {
    ASSERT_NO_FATAL_FAILURE(start(GetParam()[0], GetParam()[1]));
    wait(10000);
    game->view->showNewGameModeMenu();
    frames(2);
    game->view->postAction(0, ACTION_NEW_GAME_NORMAL);
    frames(3);
    game->view->postAction(0, ACTION_LEVEL_BASE);
    // Past the intro's first 200 ms, in which it takes no key.
    frames(8);
    auto* intro = dynamic_cast<gamelib::GUIModalScreen*>(top().ptr());
    ASSERT_NE(intro, nullptr) << "the level intro shows";
    gamelib::GUIWidgetPtr startButton = intro->getLeftButton();
    const gamelib::GUIRect r = startButton->rectToScreen(
        gamelib::GUIRect{0, 0, startButton->getBounds().w, startButton->getBounds().h});
    canvas()->pointerPressed(r.x + r.w / 2, r.y + r.h / 2);
    frame();
    canvas()->pointerReleased(r.x + r.w / 2, r.y + r.h / 2);
    canvas()->keyPressed(KEY_FIRE);
    ASSERT_NO_THROW(frame());
    canvas()->keyReleased(KEY_FIRE);
    ASSERT_NO_THROW(frames(40));
    EXPECT_EQ(game->gameState, GAME_STATE_PLAY);
    EXPECT_GT(game->view->mapSize, 0) << "the level keeps its map";
    EXPECT_FALSE(game->view->getAnimation(GameView::ANIM_MENU_BUTTON_TIMED).isNull())
        << "the level keeps its pictures";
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
