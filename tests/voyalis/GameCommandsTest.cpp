// The command dispatcher on the whole game over the built data: commands fired by the
// screens or posted, each carried out in the next menu frame.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "gamelib/GameLib.h"
#include "gamelib/ScreenCanvas.h"
#include "gamelib/StringManager.h"
#include "guilib/GUIAction.h"
#include "guilib/GUIEngine.h"
#include "guilib/GUISlider.h"
#include "guilib/GUIText.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringArray.h"
#include "kvt/lang/DbyteArray.h"
#include "kvt/rms/DRecordStore.h"
#include "kvt/util/DVector.h"
#include "platform/Browser.h"
#include "voyalis/GameShellFixture.h"
#include "voyalis/HiscoreTable.h"

namespace voyalis::test {
namespace {

using gamelib::GUIAction;
using gamelib::GUIActionPtr;
using gamelib::GUIEngine;
using gamelib::GUIWidgetPtr;
using kvt::lang::dnew;
using kvt::lang::DStringPtr;

// Fixed answers for Game::browserProperty, which is a plain function pointer and so cannot take a
// lambda with captures. In the link test 0 leaves the application running and 1 ends it once the
// browser has been called.
int32_t browserAt0() { return 0; }
int32_t browserAt1() { return 1; }

// Adds to the game fixture what the command tests share: a browser that only records addresses,
// and fire(), which takes a command through the queue and one frame. The property and the browser
// mode outlive a test, so TearDown puts them back.
class GameCommandsTest : public GameShellFixture {
protected:
    void SetUp() override {
        GameShellFixture::SetUp();
        // Read after the base set-up, so a value the fixture may install is the one restored
        // later.
        savedBrowser_ = Game::browserProperty;
        platform::setBrowserMode(platform::BrowserMode::record);
        // The recorded list is global and could still hold addresses from an earlier test, which
        // would upset the size checks.
        platform::clearRecordedBrowserUrls();
    }
    void TearDown() override {
        Game::browserProperty = savedBrowser_;
        platform::setBrowserMode(platform::BrowserMode::automatic);
        platform::clearRecordedBrowserUrls();
        GameShellFixture::TearDown();
    }

    // The game started and its first screens left as they are; the clock past the
    // diagram chooser's repeat time.
    void startInMenu() {
        start();
        wait(1000);
    }

    // The command queued as a screen fires it, then one menu frame.
    void fire(int32_t command, GUIWidgetPtr source = nullptr,
              kvt::lang::DObjectPtr target = nullptr) {
        // The null last argument leaves the action without a handler of its own, so its command
        // number decides what happens. The drain test at the end passes a handler there instead.
        auto action = dnew<GUIAction>(command, 0, target, nullptr);
        action->fire(source, 0, nullptr, 0);
        // Nothing has been carried out before this frame. A command posted by the fired one also
        // runs in it, which the terminate and continue tests rely on.
        frame();
    }

    // Looks in the global table at the time of the call, so after a language command it gives the
    // new language's text.
    std::string text(const char16_t* key) { return gamelib::GameLib::texts->get(key)->toUtf8(); }
    int32_t language() { return GUIEngine::getInstance()->languageIndex; }

private:
    int32_t (*savedBrowser_)() = nullptr;
};

TEST_F(GameCommandsTest, ALanguageOfTheListLoadsItsTextsAndLinksAndIsStored) {
    startInMenu();
    ASSERT_GE(game->languageCodes->length(), 3);
    // The list index travels inside the command number: base + 2 picks entry 2, hence the check
    // for at least three languages.
    fire(ACTION_LANGUAGE_BASE + 2);
    const std::string code = game->languageCodes->get(2)->toUtf8();
    EXPECT_EQ(language(), 2);
    // A second table, loaded straight from the file named after the code (res_, the code, .dat),
    // gives the expected text independently of the game's own loading.
    auto expected = dnew<gamelib::StringManager>();
    expected->load(DStringPtr(u"res_").plus(game->languageCodes->get(2)).plusLiteral(u".dat"), true,
                   true);
    EXPECT_EQ(text(u"YES"), expected->get(u"YES")->toUtf8()) << "the texts of " << code;
    kvt::lang::DObjectPtr token = GUIEngine::getInstance()->getToken(u"%VENDOR_URL%");
    ASSERT_FALSE(token.isNull());
    EXPECT_EQ(token->toString()->toUtf8(), game->links->get(u"VENDOR_URL")->toUtf8())
        << "the bare link";
    // Reads the stored choice back, so this fails if the command changed only the index in memory.
    EXPECT_EQ(game->loadLanguage(), 2);
    // A number past the list chooses nothing.
    fire(ACTION_LANGUAGE_BASE + 90);
    EXPECT_EQ(language(), 2);
}

TEST_F(GameCommandsTest, TheMainMenuLanguageItemStepsAndWrapsKeepingTheLinks) {
    startInMenu();
    const int32_t count = game->languageNames->length();
    // With two languages a step back and a step forward from 0 would both give 1. With three, back
    // from 0 gives 2 and forward gives 1, so the directions can be told apart.
    ASSERT_GE(count, 3);
    GUIEngine::getInstance()->languageIndex = 0;
    const std::string links = game->links->get(u"VENDOR_URL")->toUtf8();
    GUIWidgetPtr item = game->view->mainMenu->findById(GameView::ID_LANGUAGE_ITEM, true);
    ASSERT_FALSE(item.isNull());
    struct Case {
        int32_t command;
        int32_t from;
        int32_t to;
    };
    for (const Case c :
         {Case{ACTION_LANGUAGE_PREV, 0, count - 1}, Case{ACTION_LANGUAGE_NEXT, count - 1, 0},
          Case{ACTION_LANGUAGE_NEXT, 0, 1}}) {
        // Each case sets its own start, so none depends on where the one before it ended.
        GUIEngine::getInstance()->languageIndex = c.from;
        fire(c.command, item);
        EXPECT_EQ(language(), c.to) << "from " << c.from;
        EXPECT_EQ(game->loadLanguage(), c.to) << "stored";
        gamelib::GUITextPtr shown = item->getGUIText();
        shown->validate();
        EXPECT_NE(shown->getMarkup()->toUtf8().find(game->languageNames->get(c.to)->toUtf8()),
                  std::string::npos)
            << "the item shows the language";
    }
    EXPECT_EQ(game->links->get(u"VENDOR_URL")->toUtf8(), links) << "the links stay";
}

TEST_F(GameCommandsTest, ALevelButtonTappedOnceShowsItsHintAndTwiceStartsTheLevel) {
    startInMenu();
    game->logic->newGame();
    game->logic->setTour(nullptr);
    game->view->showLevelScreen();
    frames(4);
    GUIWidgetPtr button = game->view->levelScreen->findById(GameView::ID_LEVEL_BUTTON + 0, true);
    ASSERT_FALSE(button.isNull());
    // With no button selected, the next tap counts as a first one. The second tap starts the level
    // because the same button is then already selected.
    game->view->selectedLevelButton = nullptr;
    fire(ACTION_LEVEL_BASE, button);
    EXPECT_EQ(game->view->selectedLevelButton, button) << "the first tap shows the hint";
    EXPECT_EQ(top(), game->view->levelScreen) << "no level starts";
    fire(ACTION_LEVEL_BASE, button);
    EXPECT_EQ(game->logic->level, 0);
    EXPECT_EQ(game->gameState, GAME_STATE_MENU) << "the intro is a menu screen";
    EXPECT_EQ(game->playState, PLAY_ANSWERING);
    EXPECT_NE(top(), game->view->levelScreen) << "the intro shows";
    ASSERT_NE(game->view->mapSize, 0) << "the play screen is built";
    // Run directly, without the queue or a frame, so the state is checked right after the command
    // itself.
    game->runCommand(dnew<GUIAction>(ACTION_START_LEVEL, 0, nullptr, nullptr));
    EXPECT_EQ(game->gameState, GAME_STATE_PLAY);
}

TEST_F(GameCommandsTest, TheOptionsScreenFollowsTheSoundSwitchAndStoresTheVolumes) {
    startInMenu();
    game->sounds->enabled = false;
    // Two different volumes, set while sound is off, would reveal sliders or stored bytes that
    // were swapped.
    game->sounds->setSfxVolume(40);
    game->sounds->setMusicVolume(24);
    GUIWidgetPtr options = game->view->createOptionsScreen(false);
    GUIEngine::getInstance()->pushScreen(options);
    frame();
    GUIWidgetPtr soundSwitch = options->findById(GameView::ID_SOUND_SWITCH, false);
    GUIWidgetPtr sfx = options->findById(GameView::ID_SOUND_SLIDER, false);
    GUIWidgetPtr music = options->findById(GameView::ID_MUSIC_SLIDER, false);
    ASSERT_FALSE(soundSwitch.isNull() || sfx.isNull() || music.isNull());
    EXPECT_EQ(soundSwitch->getGUIText()->getKey()->toUtf8(), "SOUND_OFF");
    EXPECT_FALSE(sfx->hasFlags(gamelib::GUI_STATE_ENABLED));
    EXPECT_FALSE(music->hasFlags(gamelib::GUI_STATE_ENABLED));

    // The switch is passed as the source. The one command must change its text, enable both
    // sliders and start the menu music.
    fire(ACTION_SOUND_TOGGLE, soundSwitch);
    EXPECT_TRUE(game->sounds->enabled);
    EXPECT_EQ(soundSwitch->getGUIText()->getKey()->toUtf8(), "SOUND_ON");
    EXPECT_TRUE(sfx->hasFlags(gamelib::GUI_STATE_ENABLED));
    EXPECT_TRUE(music->hasFlags(gamelib::GUI_STATE_ENABLED));
    EXPECT_TRUE(playing(SOUND_MENU_MUSIC));

    // Shown again with sound on, the sliders take the volumes.
    GUIEngine::getInstance()->popScreen();
    frame();
    GUIEngine::getInstance()->pushScreen(options);
    frame();
    EXPECT_EQ(static_cast<gamelib::GUISlider*>(sfx.get())->getValue(), 40);
    EXPECT_EQ(static_cast<gamelib::GUISlider*>(music.get())->getValue(), 24);

    fire(ACTION_SOUND_TOGGLE, soundSwitch);
    EXPECT_FALSE(game->sounds->enabled);
    EXPECT_FALSE(playing(SOUND_MENU_MUSIC));
    GUIEngine::getInstance()->popScreen();
    frame();
    // The false asks for an existing store only, so a missing one is not quietly created here.
    // Record numbers start at 1; byte 0 is the effects volume and byte 1 the music volume. Both
    // keep their values although sound has just been switched off.
    auto store = kvt::microedition::rms::DRecordStore::openRecordStore(u"vycfg", false);
    kvt::lang::DbyteArrayPtr bytes = store->getRecord(1);
    ASSERT_EQ(bytes->length(), 2);
    EXPECT_EQ(bytes->at(0), 40);
    EXPECT_EQ(bytes->at(1), 24);
}

TEST_F(GameCommandsTest, TheDiagramChooserIgnoresASecondTapWithin400Milliseconds) {
    startInMenu();
    fire(ACTION_IQ_NORMAL);
    EXPECT_EQ(game->gameState, GAME_STATE_PLAY);
    EXPECT_EQ(game->playState, PLAY_IQ_DIAGRAM);
    EXPECT_EQ(game->previousGameState, GAME_STATE_MENU) << "stored without entry actions";
    // Left by a tap after its wait, then asked again too soon and in time.
    clock.advance(Game::DIAGRAM_WAIT_MS);
    gamelib::ScreenCanvas::anyKeyPressed = true;
    game->update();
    ASSERT_EQ(game->gameState, GAME_STATE_MENU);
    const int64_t left = game->playStateStamp;
    // The clock is set from the stamp of leaving the diagram, not advanced, so time spent in
    // earlier frames does not count. At 300 ms the tap is still 100 ms short of the limit.
    clock.set(static_cast<uint64_t>(left + 300));
    fire(ACTION_IQ_HARDCORE);
    EXPECT_EQ(game->gameState, GAME_STATE_MENU) << "ignored within 400 ms";
    clock.set(static_cast<uint64_t>(left + Game::IQ_REPEAT_MS));
    fire(ACTION_IQ_HARDCORE);
    EXPECT_EQ(game->gameState, GAME_STATE_PLAY);
    EXPECT_EQ(game->logic->hardcore, 1);
}

TEST_F(GameCommandsTest, TerminatingAPausedGameDeletesItAndOpensTheNewGameChooser) {
    startInMenu();
    game->logic->hardcore = 0;
    game->saveGame();
    ASSERT_TRUE(game->hasSavedGame());
    // Set by hand, so that the command finds a paused level without one having been played.
    game->pausedLevel = true;
    fire(ACTION_TERMINATE_GAME);
    EXPECT_FALSE(game->hasSavedGame());
    EXPECT_FALSE(game->pausedLevel);
    GUIWidgetPtr chooser = top();
    ASSERT_FALSE(chooser.isNull());
    EXPECT_NE(chooser, game->view->mainMenu) << "the posted ACTION_GAME opened the chooser";
    // CONTINUE does nothing from then on.
    fire(ACTION_CONTINUE);
    // Neither a saved game nor a paused level is left to return to, so the game stays in the menu.
    EXPECT_EQ(game->gameState, GAME_STATE_MENU);
}

TEST_F(GameCommandsTest, OpenLinkAsksOrOpensTheBrowserAndEndsByTheProperty) {
    startInMenu();
    auto url = DStringPtr(u"http://example.org/more");
    Game::browserProperty = browserAt0;
    const GUIWidgetPtr before = top();
    fire(ACTION_OPEN_LINK, nullptr, url);
    EXPECT_NE(top(), before) << "the open-URL question";
    EXPECT_TRUE(platform::recordedBrowserUrls().empty());
    EXPECT_NE(app->running, 0);
    fire(ACTION_OPEN_LINK, nullptr, nullptr);
    EXPECT_TRUE(platform::recordedBrowserUrls().empty()) << "no target, nothing";

    Game::browserProperty = browserAt1;
    fire(ACTION_OPEN_LINK, nullptr, url);
    // Exactly one address shows that the question and the call without a target added none.
    ASSERT_EQ(platform::recordedBrowserUrls().size(), 1u);
    EXPECT_EQ(platform::recordedBrowserUrls()[0], "http://example.org/more");
    EXPECT_EQ(app->running, 0) << "the application ends";
}

TEST_F(GameCommandsTest, ContinueWithNoSavedGameStartsLevelZero) {
    startInMenu();
    game->logic->hardcore = 0;
    game->deleteSavedGame();
    // A level other than 0 beforehand, so that the 0 found below must come from the command.
    game->logic->level = 5;
    fire(ACTION_CONTINUE_SAVED);
    EXPECT_FALSE(game->hasSavedGame());
    EXPECT_EQ(game->logic->level, 0) << "the posted level command ran in the same frame";
    EXPECT_EQ(game->playState, PLAY_ANSWERING);
    EXPECT_NE(game->view->mapSize, 0);
}

// Queues a copy of itself every time it is carried out.
int gRequeued = 0;
// The copy keeps the handler, so the chain never ends by itself and only the limit in the frame's
// drain can stop it.
void requeue(GUIActionPtr action) {
    ++gRequeued;
    GUIEngine::getInstance()->postAction(dnew<GUIAction>(*action));
}

TEST_F(GameCommandsTest, ADrainTakesTheQueuedActionsAndABoundedNumberMore) {
    startInMenu();
    // Lets actions left from the start run off first, since the exact queue size is checked below.
    frames(4);
    gRequeued = 0;
    for (int i = 0; i < 3; ++i) {
        GUIEngine::getInstance()->postAction(
            dnew<GUIAction>(gamelib::GUI_ACTION_NONE, 0, nullptr, requeue));
    }
    frame();
    // Each action run leaves the queue and adds one copy, so the queue stays at three. If the
    // limit were 10, 13 would run, 13 copies would be posted, and 3 of the 16 actions in all would
    // remain.
    EXPECT_EQ(gRequeued, 3 + Game::kMaxExtraActions) << "the frame ends";
    EXPECT_EQ(GUIEngine::getInstance()->actions->size(), 3) << "the rest wait";
    // Removes the self-renewing actions, so that no later frame or tear-down step meets them.
    GUIEngine::getInstance()->actions->removeAllElements();
}

}  // namespace
}  // namespace voyalis::test
