// The dispatcher of the game's own commands: the actions the screens fire or the controller
// posts, drained once per menu frame, each carried out here and then handed to the GUI
// engine for its built-in effect, callback and sound.

#include <cstdint>

#include "gamelib/GameLib.h"
#include "gamelib/ResourceLookup.h"
#include "gamelib/ScreenCanvas.h"
#include "gamelib/SoundManager.h"
#include "gamelib/StringManager.h"
#include "guilib/GUIAction.h"
#include "guilib/GUIEngine.h"
#include "guilib/GUISlider.h"
#include "guilib/GUIWidget.h"
#include "kvt/lang/CurrentTime.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringArray.h"
#include "kvt/lang/RuntimeProperties.h"
#include "kvt/media/DPlayer.h"
#include "kvt/util/DVector.h"
#include "voyalis/Game.h"
#include "voyalis/GameLogic.h"
#include "voyalis/GameView.h"
#include "voyalis/HiscoreTable.h"

namespace voyalis {

using gamelib::GameLib;
using gamelib::GUIActionPtr;
using gamelib::GUIEngine;
using gamelib::GUIEnginePtr;
using gamelib::GUIWidgetPtr;
using gamelib::ScreenCanvas;
using kvt::lang::DStringPtr;

namespace {

int64_t now() { return static_cast<int64_t>(kvt::lang::currentTimeMillis()); }

// Default behind Game::browserProperty, so a run can put another function in its place.
int32_t readBrowserProperty() { return kvt::lang::getIntProperty(DStringPtr(u"platform.browser")); }

// "res_" + code + ".dat": the UI texts of a language.
DStringPtr textFileOf(const DStringPtr& code) {
    return DStringPtr(u"res_").plus(code).plusLiteral(u".dat");
}

// The language's own link file when the data has one, else the common one.
DStringPtr linkFileOf(const DStringPtr& code) {
    DStringPtr name = DStringPtr(u"/url_").plus(code).plusLiteral(u".dat");
    // A size below 0 marks a file that is not in the data. A language without its own links
    // therefore still gets a full table from the common file.
    return gamelib::ResourceLookup::size(name) < 0 ? DStringPtr(u"/url.dat") : name;
}

// The switch and the two sliders of the options screen follow the sound table.
void enableVolumeSliders(const GUIWidgetPtr& options, bool enabled) {
    // Both sliders change together; one that the screen lacks is passed over.
    for (int32_t id : {GameView::ID_SOUND_SLIDER, GameView::ID_MUSIC_SLIDER}) {
        GUIWidgetPtr slider = options->findById(id, false);
        if (!slider.isNull()) slider->setFlag(gamelib::GUI_STATE_ENABLED, enabled);
    }
}

// Gives a text id and not the text itself, so the switch label follows the language in use.
DStringPtr soundSwitchText(bool enabled) {
    return DStringPtr(enabled ? u"SOUND_ON" : u"SOUND_OFF");
}

// The cast covers two cases at once: a missing widget and a widget of another kind both give null,
// and the value is dropped.
void setSlider(const GUIWidgetPtr& options, int32_t id, int32_t value) {
    GUIWidgetPtr w = options->findById(id, false);
    if (auto* slider = dynamic_cast<gamelib::GUISlider*>(w.ptr())) slider->setValue(value);
}

}  // namespace

// Called anew for each link command; a result other than 0 sends the link to the platform.
int32_t (*Game::browserProperty)() = readBrowserProperty;

// Runs one frame of commands. The game's own part comes before the engine's, so callbacks and
// effects started by processAction already meet the changed game state.
void Game::processActions() {
    GUIEnginePtr engine = GUIEngine::getInstance();
    engine->update();
    // An action that queues itself again would keep the drain going for ever: this frame
    // takes what was queued when it began and a bounded number more.
    int32_t budget = engine->actions->size() + kMaxExtraActions;
    // Each polled action costs one, whether it was queued before or posted by a command meanwhile.
    // With 3 queued, at most 3 + kMaxExtraActions run; the rest wait for the next frame.
    for (; budget > 0; --budget) {
        GUIActionPtr a = engine->pollAction();
        if (a.isNull()) break;
        runCommand(a);
        engine->processAction(a);
    }
}

// Sorts an action by its number: the two ranges carry an index inside the id, the other ids stand
// for one command each. An id unknown here changes nothing, and the caller still hands the action
// to the engine.
void Game::runCommand(GUIActionPtr action) {
    const int32_t id = action->type;
    // Half-open range: ACTION_LANGUAGE_BASE + 2 chooses index 2, while ACTION_LANGUAGE_END is
    // already outside.
    if (id >= ACTION_LANGUAGE_BASE && id < ACTION_LANGUAGE_END) {
        chooseLanguage(id - ACTION_LANGUAGE_BASE);
        return;
    }
    if (id >= ACTION_LEVEL_BASE && id < ACTION_LEVEL_END) {
        chooseLevel(action, id - ACTION_LEVEL_BASE);
        return;
    }
    GUIWidgetPtr source = action->getSource();
    GUIEnginePtr engine = GUIEngine::getInstance();
    switch (id) {
        case ACTION_OPEN_LINK: {
            // The target may be some other object or none; only a string can be opened as a link.
            auto* link = dynamic_cast<kvt::lang::DString*>(action->getTarget().ptr());
            if (link == nullptr) break;
            DStringPtr url(link);
            // With a browser the platform takes the link and the game exits; without one the
            // player gets a box showing the address.
            if (browserProperty() != 0) {
                GameLib::instance->platformRequest(url);
                GameLib::exitApp();
            } else {
                view->showOpenUrlBox(url);
            }
            break;
        }
        case ACTION_SOUND_ON:
            // Raised before the call, so that play already sees sound switched on.
            sounds->enabled = true;
            sounds->play(SOUND_MENU_MUSIC, true, 0);
            break;
        case ACTION_SOUND_OFF:
            sounds->enabled = false;
            break;
        case ACTION_LANGUAGE_PREV:
        case ACTION_LANGUAGE_NEXT:
            stepLanguage(id == ACTION_LANGUAGE_PREV ? -1 : 1, source);
            break;
        case ACTION_OPTIONS_SHOWN:
            if (!source.isNull()) refreshOptions(source);
            break;
        case ACTION_SOUND_TOGGLE: {
            sounds->enabled = !sounds->enabled;
            // Without a source only the flag flips: this break also skips the music calls below.
            if (source.isNull()) break;
            source->setTextId(soundSwitchText(sounds->enabled));
            // The sliders are looked up from the switch's parent, so they must be found beneath
            // it.
            GUIWidgetPtr options = source->getParent();
            if (!options.isNull()) enableVolumeSliders(options, sounds->enabled);
            if (sounds->enabled) {
                sounds->play(SOUND_MENU_MUSIC, true, 0);
            } else {
                sounds->stop(-1, false);
            }
            break;
        }
        case ACTION_OPTIONS_CLOSED:
            saveSettings();
            break;
        case ACTION_NEW_GAME_NORMAL:
        case ACTION_NEW_GAME_HARDCORE:
            startNewGame(id == ACTION_NEW_GAME_HARDCORE ? 1 : 0);
            break;
        case ACTION_CONTROLS:
            setState(GAME_STATE_CONTROLS);
            break;
        case ACTION_GAME:
            // A paused level must be given up first. ACTION_TERMINATE_GAME clears the flag and
            // posts this command again, which then reaches the mode menu.
            if (pausedLevel) {
                view->askTerminateGame();
            } else {
                view->showNewGameModeMenu();
            }
            break;
        case ACTION_TERMINATE_GAME:
            view->releaseGameImages();
            // Deletes the saved game of the mode in logic->hardcore; the other mode's store stays.
            deleteSavedGame();
            pausedLevel = false;
            view->postAction(0, ACTION_GAME);
            break;
        case ACTION_MAIN_MENU_SHOWN:
            if (!source.isNull())
                view->updateLanguageItem(source->findById(GameView::ID_LANGUAGE_ITEM, true));
            break;
        case ACTION_CONTINUE:
            if (!pausedLevel) break;
            setState(GAME_STATE_PLAY);
            // The press that chose the menu item must not count as input in the resumed level.
            ScreenCanvas::keyFire = false;
            ScreenCanvas::pointerDown = false;
            // Stamped afresh, so the time spent in the menu is not counted from the old stamp.
            answerClock = now();
            break;
        case ACTION_CONTINUE_SAVED:
            // The order matters: newGame resets the rules, then the progress and the saved game
            // are laid over them. Both loads read the stores of the mode already set in
            // logic->hardcore.
            logic->newGame();
            loadProgress();
            if (loadGame()) {
                logic->setTour(nullptr);
                view->showLevelScreen();
                setState(GAME_STATE_MENU);
            } else {
                // hasSavedGame only counts records, so a record offered to the player can still be
                // refused here. It is dropped and level 0 is queued instead.
                deleteSavedGame();
                view->postAction(0, ACTION_LEVEL_BASE);
            }
            break;
        case ACTION_START_NEW:
            deleteSavedGame();
            logic->newGame();
            loadProgress();
            logic->setTour(nullptr);
            view->showLevelScreen();
            break;
        case ACTION_START_LEVEL:
            // Both clocks get the same instant, and old key states are cleared before play begins.
            answerClock = cursorKeyStamp = now();
            ScreenCanvas::clearKeyStates();
            setState(GAME_STATE_PLAY);
            break;
        case ACTION_HISCORES_NORMAL:
        case ACTION_HISCORES_HARDCORE:
            view->showOneShot(view->createHiscoreScreen(
                id == ACTION_HISCORES_NORMAL ? normalTable : hardcoreTable));
            break;
        case ACTION_WORLD_HISCORES_NORMAL:
        case ACTION_WORLD_HISCORES_HARDCORE:
            showWorldTable(id == ACTION_WORLD_HISCORES_NORMAL ? normalTable : hardcoreTable);
            break;
        case ACTION_LEVEL_SCREEN_SHOWN:
            view->refreshLevelScreen();
            break;
        case ACTION_UPDATE_CONTINUE:
            view->setContinueVisible(pausedLevel);
            break;
        case ACTION_LEVEL_FOCUS:
            if (!source.isNull()) view->showLevelInfo(source->focusedChild);
            break;
        case ACTION_CANCEL_REQUEST:
            if (!worldTable.isNull()) worldTable->setFetched(false);
            cancelHiscoreRequest();
            break;
        case ACTION_REQUEST_DONE:
            // A player who closed the loading box has left for another screen: keep it.
            if (view->closeLoadingBox())
                view->showOneShot(view->createWorldHiscoreScreen(worldTable));
            break;
        case ACTION_REFRESH_WORLD_HISCORES:
            // The old table screen goes first; popping after the loading box is shown would take
            // the box away instead. worldTable still names the table chosen earlier.
            engine->popScreen();
            view->showLoadingBox();
            startHiscoreRequest();
            break;
        case ACTION_SEND_HISCORES:
            view->showLoadingBox();
            worldTable = logic->hardcore != 0 ? hardcoreTable : normalTable;
            // Set before the start, because a request that fails at once sets it back to false.
            // The other order would leave a failed table marked as fetched.
            worldTable->setFetched(true);
            startHiscoreRequest();
            break;
        case ACTION_IQ_NORMAL:
        case ACTION_IQ_HARDCORE:
            showIqDiagram(id == ACTION_IQ_HARDCORE ? 1 : 0);
            break;
        default:
            break;
    }
}

void Game::chooseLanguage(int32_t index) {
    // Only the languages of the list exist; a number past it chooses nothing.
    if (languageCodes.isNull() || index >= languageCodes->length()) return;
    DStringPtr code = languageCodes->get(index);
    // Loads into the existing object, which the engine and the view were given at start-up, so
    // they need no new pointer.
    GameLib::texts->load(textFileOf(code), true, true);
    GUIEnginePtr engine = GUIEngine::getInstance();
    engine->languageIndex = index;
    links->load(linkFileOf(code), true, true);
    engine->setToken(DStringPtr(u"%VENDOR_URL%"), links->get(DStringPtr(u"VENDOR_URL")));
    saveLanguage(index);
}

// A level takes two choices: a button that is not yet the selected one only shows its information,
// the selected one starts the level. An action without a source skips the first stage and starts
// at once.
void Game::chooseLevel(GUIActionPtr action, int32_t level) {
    GUIWidgetPtr source = action->getSource();
    if (!source.isNull() && view->selectedLevelButton != source) {
        view->showLevelInfo(source);
        resetInput();
        ScreenCanvas::pointerDown = false;
        // NOTE: the first tap on a button reaches the engine twice, here and after the
        // command, as every action does.
        GUIEngine::getInstance()->processAction(action);
        return;
    }
    resetInput();
    ScreenCanvas::pointerDown = false;
    // The rules know 21 levels; a button number past them starts nothing.
    if (level >= GameLogic::kLevelCount) return;
    logic->startLevel(level);
    setState(GAME_STATE_MENU);
    setPlayState(PLAY_LEVEL_INTRO);
}

// Moves through the languages in a ring. With 5 languages, a step of -1 from index 0 gives -1 and
// becomes 4; a step of 1 from index 4 gives 5 and becomes 0.
void Game::stepLanguage(int32_t step, GUIWidgetPtr source) {
    GUIEnginePtr engine = GUIEngine::getInstance();
    const int32_t count = languageNames->length();
    int32_t i = engine->languageIndex + step;
    if (i < 0) i = count - 1;
    if (i >= count) i = 0;
    engine->languageIndex = i;
    GameLib::texts->load(textFileOf(languageCodes->get(i)), true, true);
    saveLanguage(i);
    // The links and the vendor token stay those of the former language.
    GUIWidgetPtr item = source;
    // The source may be the language item itself or a direct child of it, so one step up is
    // enough. If neither has the id, the language still changes but no item is redrawn.
    if (!item.isNull() && item->id != GameView::ID_LANGUAGE_ITEM) item = item->getParent();
    if (!item.isNull() && item->id == GameView::ID_LANGUAGE_ITEM) view->updateLanguageItem(item);
}

// The mode is set first because loadProgress and hasSavedGame pick their stores by it. An existing
// saved game leaves the choice to the player, and the level screen waits for the answer.
void Game::startNewGame(int32_t hardcore) {
    logic->hardcore = hardcore;
    logic->newGame();
    loadProgress();
    if (hasSavedGame()) {
        view->askNewOrContinue();
        return;
    }
    logic->setTour(nullptr);
    view->showLevelScreen();
}

// Remembers the table for the request, then shows it at once if it was fetched before, else asks
// the server behind a loading box.
void Game::showWorldTable(HiscoreTablePtr table) {
    worldTable = table;
    if (!table->fetched()) {
        view->showLoadingBox();
        // Marked before the start for the same reason as in ACTION_SEND_HISCORES: an immediate
        // failure must be able to clear it.
        table->setFetched(true);
        startHiscoreRequest();
        return;
    }
    view->showOneShot(view->createWorldHiscoreScreen(table));
}

void Game::showIqDiagram(int32_t hardcore) {
    // A choice within IQ_REPEAT_MS of the last stamp is ignored, so a quick second press does not
    // open the diagram again.
    if (now() - playStateStamp < IQ_REPEAT_MS) return;
    logic->hardcore = hardcore;
    resetInput();
    logic->newGame();
    loadProgress();
    playStateStamp = now();
    // Stored directly: the game music does not start and the key map stays.
    gameState = GAME_STATE_PLAY;
    // Stamped by hand, since setState is not called on this path.
    stateStamp = now();
    setPlayState(PLAY_IQ_DIAGRAM);
}

// Brings a newly shown screen into line with the sound table. The sliders get their volumes even
// while sound is off; only their enabled state follows the switch.
void Game::refreshOptions(GUIWidgetPtr screen) {
    GUIWidgetPtr soundSwitch = screen->findById(GameView::ID_SOUND_SWITCH, false);
    if (!soundSwitch.isNull()) soundSwitch->setTextId(soundSwitchText(sounds->enabled));
    setSlider(screen, GameView::ID_SOUND_SLIDER, sounds->getSfxVolume());
    setSlider(screen, GameView::ID_MUSIC_SLIDER, sounds->getMusicVolume());
    enableVolumeSliders(screen, sounds->enabled);
}

}  // namespace voyalis
