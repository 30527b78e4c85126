// The level map: only open levels show, finished marks, the selection and hint, the focus
// walk with its skips and wrap, the ways back to the main menu, the borders, the buttons'
// keys and looks, a bad "levels_menu.dat" refused before the map is built, and the level
// intro's tokens.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamelib/ImageManager.h"
#include "guilib/GUIAnimation.h"
#include "guilib/GUIModalScreen.h"
#include "guilib/GUIText.h"
#include "guilib/GUIWidgetAnimation.h"
#include "kvt/lcdui/DImage.h"
#include "voyalis/GameLogic.h"
#include "voyalis/MenuFixture.h"
#include "voyalis/ScreenDataError.h"

namespace voyalis::test {
namespace {

using namespace gamelib;

// Runs the level map and the level intro against real rules, with an onCommand hook in the
// controller's place. A test calls startMap() first, may then change the rules or the data, and
// only then shows the map. The map's commands reach the hook, which calls back into the view to
// refresh the marks, the selection and the hint. The tests read the outcome from the widget tree,
// the screen stack and the recorded commands. Looping tests call TearDown() after each round, as
// every round needs its own view and rules.
class GameViewLevelMapTest : public MenuFixture {
protected:
    // The data of that size, the rules of a new game with levels 0..lastOpen open, and
    // the controller's level commands.
    void startMap(int32_t width, int32_t height, int32_t lastOpen = 0) {
        // Must come first: it provides the data tables the rules are read from and the view they
        // are handed to.
        start(width, height);
        logic = kvt::lang::dnew<GameLogic>();
        logic->init(data->table(u"tours_params.dat"), data->table(u"answers.dat"),
                    data->table(u"levels.dat"));
        logic->newGame();
        // Set after newGame(), so that the test's value has the last word on which levels are
        // open.
        logic->lastOpenLevel = lastOpen;
        view->setGameLogic(logic);
        // Without this hook the map would open but never be brought up to date. container() is
        // looked up when a command arrives, so the hook can be set before the map exists.
        onCommand = [this](const GUIActionPtr& a) {
            if (a->type == ACTION_LEVEL_SCREEN_SHOWN) view->refreshLevelScreen();
            if (a->type == ACTION_LEVEL_FOCUS) view->showLevelInfo(container()->focusedChild);
        };
    }
    // Drops the test's own reference to the rules before the base fixture clears up. The calls by
    // hand at the end of a loop round come through here too.
    void TearDown() override {
        logic = nullptr;
        MenuFixture::TearDown();
    }
    // The main menu, then the level map over it.
    void showMap() {
        // The main menu goes first so that the stack is as in the game, with the menu below the
        // map to return to.
        view->showMainMenu(false);
        settle(2);
        view->showLevelScreen();
        settle();
    }
    // Needs view->levelScreen, so it may be called only after showLevelScreen() has built the map.
    GUIWidgetPtr container() {
        return view->levelScreen->findById(GameView::ID_LEVEL_CONTAINER, false);
    }
    // Button ids run on from ID_LEVEL_BUTTON by the level's index, which starts at 0.
    GUIWidgetPtr button(int32_t l) {
        return container()->findById(GameView::ID_LEVEL_BUTTON + l, false);
    }
    GUIWidgetPtr focusedLevel() { return container()->focusedChild; }
    std::string hint() {
        return shownText(view->levelScreen->findById(GameView::ID_HINT_TEXT, false));
    }
    static kvt::lang::DStringPtr T(kvt::lang::DStringPtr key) { return GameLib::texts->get(key); }
    static std::string uiText(const char16_t* key) { return T(key)->toUtf8(); }
    // The hint of level l: its category's theme, a line break, its map's name.
    static std::string expectedHint(int32_t l) {
        // The data's keys count from 1, and each part takes two lookups. For level 0, the text of
        // "B1_CAT" plus "_THEME" is the key of the theme, and "MAP_" plus the text of "B1_MAP" is
        // the key of the map's name.
        kvt::lang::DStringPtr n = kvt::lang::DStringPtr(u"B").plusInt(l + 1);
        return T(T(n.plusLiteral(u"_CAT")).plusLiteral(u"_THEME"))->toUtf8() + "<BR>" +
               T(kvt::lang::DStringPtr(u"MAP_").plus(T(n.plusLiteral(u"_MAP"))))->toUtf8();
    }
    static std::string token(const GUITextPtr& t, const char16_t* name) {
        // A token that is not set and one that holds something other than a string both come back
        // as "(none)", so a comparison fails with a readable value instead of crashing.
        kvt::lang::DObjectPtr value = t->getToken(name);
        auto* s = dynamic_cast<kvt::lang::DString*>(value.ptr());
        return s == nullptr ? "(none)" : s->toUtf8();
    }
    // Lists the levels in ascending order, so a test can compare the whole result at once and
    // notice a level too many as well as one missing.
    std::vector<int32_t> shownLevels() {
        std::vector<int32_t> out;
        for (int32_t l = 0; l < GameLogic::kLevelCount; ++l) {
            if (button(l)->hasFlags(GUI_STATE_VISIBLE)) out.push_back(l);
        }
        return out;
    }

    // Shared with the view. Tests write scores and the current level straight into it, and the map
    // follows when it is next shown.
    GameLogicPtr logic;
};

TEST_F(GameViewLevelMapTest, OnlyTheFirstLevelShowsFocusedSelectedAndHinted) {
    for (const ScreenSize& size : kScreenSizes) {
        SCOPED_TRACE(size.width);
        startMap(size.width, size.height);
        showMap();
        EXPECT_EQ(top(), view->levelScreen);
        EXPECT_EQ(shownLevels(), std::vector<int32_t>{0});
        EXPECT_EQ(focusedLevel(), button(0));
        EXPECT_EQ(view->selectedLevelButton, button(0));
        EXPECT_EQ(view->selectionMarker->getParent(), button(0)) << "the marker sits on it";
        EXPECT_EQ(hint(), expectedHint(0));
        EXPECT_FALSE(
            button(0)->findById(GameView::ID_FINISHED_MARK, false)->hasFlags(GUI_STATE_VISIBLE));
        TearDown();
    }
}

TEST_F(GameViewLevelMapTest, FinishedLevelsShowTheirMarks) {
    startMap(240, 320, 3);
    logic->gameScores->at(0) = 120;
    // A score of 0 still counts as finished. Levels 1 and 3 keep the new game's value and must
    // stay unmarked, so the mark cannot simply test for a score above zero.
    logic->gameScores->at(2) = 0;
    showMap();
    EXPECT_EQ(shownLevels(), (std::vector<int32_t>{0, 1, 2, 3}));
    const bool marked[] = {true, false, true, false};
    for (int32_t l = 0; l < 4; ++l) {
        GUIWidgetPtr mark = button(l)->findById(GameView::ID_FINISHED_MARK, false);
        EXPECT_EQ(mark->hasFlags(GUI_STATE_VISIBLE), marked[l]) << "level " << l;
        // The marks take their animations in turn from a cycle of five that starts at 1: level 0
        // shows animation 1 and level 3 shows animation 4.
        EXPECT_EQ(mark->getSkin(GUI_PART_BACKGROUND)->animationIndex, 1 + l % 5);
    }
    // Shown again after another level was finished: the map follows the rules.
    engine->popScreen();
    // The score changes while the map is off the stack, so showing the map again has to read the
    // rules anew and not just push the screen.
    logic->gameScores->at(3) = 40;
    view->showLevelScreen();
    settle(2);
    EXPECT_TRUE(
        button(3)->findById(GameView::ID_FINISHED_MARK, false)->hasFlags(GUI_STATE_VISIBLE));
}

TEST_F(GameViewLevelMapTest, TheFocusWalksTheOpenLevelsAndWraps) {
    startMap(240, 320, 3);
    // Set before the map is shown, because the first focus is taken from the rules' current level.
    logic->level = 2;
    showMap();
    ASSERT_EQ(focusedLevel(), button(2)) << "the rules' level is selected when shown";
    EXPECT_EQ(hint(), expectedHint(2));
    struct Step {
        const char* key;
        int32_t level;
    };
    // Right and up go forward, left and down back; levels 4..20 are hidden and skipped.
    const Step steps[] = {{"right", 3}, {"right", 0}, {"left", 3}, {"down", 2},
                          {"up", 3},    {"up", 0},    {"down", 3}};
    // Each step starts where the last one ended: from 2 the focus goes to 3, wraps to 0, goes back
    // to 3, then to 2, 3, 0 and 3. Reordering the table would break the expected levels.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        const std::string k = s.key;
        key(k == "right"  ? ScreenCanvas::keyRight
            : k == "left" ? ScreenCanvas::keyLeft
            : k == "up"   ? ScreenCanvas::keyUp
                          : ScreenCanvas::keyDown);
        EXPECT_EQ(focusedLevel(), button(s.level));
        EXPECT_EQ(view->selectedLevelButton, button(s.level));
        EXPECT_EQ(hint(), expectedHint(s.level));
    }
    // One command for each of the seven steps, the wraps included; opening the map must not count
    // as a change of focus.
    EXPECT_EQ(count(ACTION_LEVEL_FOCUS), 7);
    for (int32_t event : {GUI_EVENT_RIGHT, GUI_EVENT_LEFT}) {
        EXPECT_EQ(container()->getAction(event)->soundId, SOUND_MENU_MOVE);
    }
}

// Choosing only queues ACTION_LEVEL_BASE plus the level's index, and the hook does not act on it.
// The map therefore stays open, and one run can try fire on level 0, a move to the right and a tap
// on level 1.
TEST_F(GameViewLevelMapTest, ChoosingALevelQueuesItsCommand) {
    startMap(240, 320, 1);
    showMap();
    key(ScreenCanvas::keyFire);
    key(ScreenCanvas::keyRight);
    tapOn(button(1));
    EXPECT_EQ(count(ACTION_LEVEL_BASE + 0), 1);
    EXPECT_EQ(count(ACTION_LEVEL_BASE + 1), 1) << "a tap chooses the level under the pen";
}

TEST_F(GameViewLevelMapTest, SoftKeysAndCornerButtonLeadToTheMainMenu) {
    for (const char* how : {"soft right", "soft left", "corner"}) {
        SCOPED_TRACE(how);
        startMap(240, 320);
        // Set before showMap(), so that the map is already built for a touch screen when the
        // corner button is looked for.
        view->touchScreen = true;
        showMap();
        const std::string h = how;
        if (h == "soft right") key(ScreenCanvas::keySoftRight);
        if (h == "soft left") key(ScreenCanvas::keySoftLeft);
        if (h == "corner") {
            kvt::util::DVectorPtr overlay = view->levelScreen->getChildren(GUI_LAYER_OVERLAY);
            GUIWidgetPtr corner;
            for (int32_t i = 0; i < overlay->size(); ++i) {
                GUIWidgetPtr w(static_cast<GUIWidget*>(overlay->elementAt(i)));
                // The corner button has no id to search for, so it is known by its click action;
                // if several overlay widgets had one, the last would be taken.
                if (w->getAction(GUI_EVENT_CLICK) != nullptr) corner = w;
            }
            // Fatal, because the lines below dereference the widget and tap on it.
            ASSERT_NE(corner, nullptr);
            EXPECT_EQ(corner->getSkin(GUI_PART_BACKGROUND)->animationIndex,
                      GameView::TOURS_MENU_BUTTON);
            tapOn(corner);
        }
        EXPECT_EQ(top(), view->mainMenu);
        EXPECT_FALSE(shown(view->levelScreen)) << "the map is closed";
        TearDown();
    }
}

// The main menu is built anew on a change of language and the old one disposed: the map,
// built once, leads back to the current one.
TEST_F(GameViewLevelMapTest, TheWayBackFollowsARebuiltMainMenu) {
    startMap(240, 320);
    showMap();
    key(ScreenCanvas::keySoftRight);
    ASSERT_EQ(top(), view->mainMenu);
    engine->popAllScreens();
    // Builds the second main menu while the map from the first round still exists, as happens
    // after a change of language.
    view->showMainMenu(false);
    settle(2);
    engine->popAllScreens();
    view->disposeClosedScreens();
    // Proves that the first menu has really been disposed, so a map that still held on to it could
    // not pass the last check.
    ASSERT_EQ(view->retiredScreenCount(), 0) << "the first main menu is gone";
    // Here the map has no menu below it, so the soft key cannot reach one by just closing the map;
    // it has to find the view's current menu.
    view->showLevelScreen();
    settle();
    key(ScreenCanvas::keySoftRight);
    EXPECT_EQ(top(), view->mainMenu) << "the map alone on the stack leads to the new menu";
}

TEST_F(GameViewLevelMapTest, BordersOnlyWhenTheShelvesAreShorterThanTheScreen) {
    for (bool screenTall : {false, true}) {
        SCOPED_TRACE(screenTall);
        startMap(240, 320);
        if (screenTall) {
            // A picture as tall as the screen takes the place of the loaded one. This must happen
            // before createLevelScreen(), which decides on the borders from the picture's height.
            view->shelvesImage = kvt::microedition::lcdui::DImage::createMutableImage(480, 320);
        }
        view->showMainMenu(false);
        GUIWidgetPtr map = view->createLevelScreen();
        int32_t borders = 0;
        kvt::util::DVectorPtr decoration = map->getChildren(GUI_LAYER_DECORATION);
        for (int32_t i = 0; i < decoration->size(); ++i) {
            GUIWidget* w = static_cast<GUIWidget*>(decoration->elementAt(i));
            // Adds 1 for each decoration piece that has exactly two decoration children of its
            // own, which is how the holder of the two borders is recognised.
            borders += w->getChildren(GUI_LAYER_DECORATION)->size() == 2;
        }
        EXPECT_EQ(borders, screenTall ? 0 : 1);
        // Shorter shelves are centred: a height of 256 on a screen of 320 leaves 64 free, so the
        // panel starts at 32.
        EXPECT_EQ(view->hintPanel->bounds.y, screenTall ? 0 : (320 - 256) / 2);
        EXPECT_EQ(view->bordersAtlas == nullptr, screenTall) << "loaded only when needed";
        // This map was created directly and never pushed, so the test must dispose of it itself.
        map->disposeTree();
        TearDown();
    }
}

TEST_F(GameViewLevelMapTest, ButtonKTakesItsKeyAndAnimation) {
    for (const ScreenSize& size : kScreenSizes) {
        SCOPED_TRACE(size.width);
        startMap(size.width, size.height);
        view->showMainMenu(false);
        GUIWidgetPtr map = view->createLevelScreen();
        engine->pushScreen(map);
        settle(1);
        // The file's positions are relative to the shelves, so their vertical offset has to be
        // added to each expected y below.
        const int32_t yS = view->hintPanel->bounds.y;
        gamelib::StringManagerPtr positions = kvt::lang::dnew<gamelib::StringManager>();
        // Reads the position file on its own, so the expected places come from the data and not
        // from the code under test.
        positions->load(u"levels_menu.dat", false, true);
        for (int32_t l = 0; l < GameLogic::kLevelCount; ++l) {
            GUIWidgetPtr b = map->findById(GameView::ID_LEVEL_CONTAINER, false)
                                 ->findById(GameView::ID_LEVEL_BUTTON + l, false);
            // The keys count from 1 and the buttons from 0, so button 0 belongs to LEVEL_1. A
            // value such as 86x14 with an offset of 32 puts its button at x 86, y 46.
            const std::string value =
                positions->get(kvt::lang::DStringPtr(u"LEVEL_").plusInt(l + 1))->toUtf8();
            const size_t x = value.find('x');
            EXPECT_EQ(b->bounds.x, std::stoi(value.substr(0, x))) << "level " << l;
            EXPECT_EQ(b->bounds.y, std::stoi(value.substr(x + 1)) + yS) << "level " << l;
            // The button pictures follow one another from animation 6, so the order of the atlas
            // has to match the order of the levels.
            EXPECT_EQ(b->getSkin(GUI_PART_BACKGROUND)->animationIndex, 6 + l);
            // The tab index equals the level's index, so that the focus order follows the levels
            // and not their places on the shelves.
            EXPECT_EQ(b->tabIndex, l);
        }
        // The map leaves the stack before it is disposed, so the engine is not left holding a dead
        // screen.
        engine->popAllScreens();
        map->disposeTree();
        TearDown();
    }
}

TEST_F(GameViewLevelMapTest, ABadPositionFileIsOneClearErrorBeforeTheMapIsBuilt) {
    // The line stands in for the entry of level 5, and named is the part of the message that must
    // point to it. The bad forms are a missing entry, a missing or extra part, a letter for a
    // number, a capital X, a double sign and a number of seven digits.
    struct Case {
        const char* line;
        const char* named;
    };
    const Case cases[] = {
        {"", "LEVEL_5 missing"},
        {"LEVEL_5=86\r\n", "LEVEL_5=86"},
        {"LEVEL_5=ax14\r\n", "LEVEL_5=ax14"},
        {"LEVEL_5=86x\r\n", "LEVEL_5=86x"},
        {"LEVEL_5=86x14x2\r\n", "LEVEL_5=86x14x2"},
        {"LEVEL_5=86X14\r\n", "LEVEL_5=86X14"},
        {"LEVEL_5=--86x14\r\n", "LEVEL_5=--86x14"},
        {"LEVEL_5=1234567x14\r\n", "LEVEL_5=1234567x14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        startMap(240, 320);
        std::string file;
        // The other twenty entries are well formed, so only the entry of level 5 can cause the
        // error.
        for (int32_t n = 1; n <= 21; ++n) {
            if (n != 5) file += "LEVEL_" + std::to_string(n) + "=20x14\r\n";
        }
        file += c.line;
        data->overrides["levels_menu.dat"] = file;
        view->showMainMenu(false);
        settle(2);
        // Taken after the main menu has settled, so that a half-built map left on the stack would
        // show up as a difference.
        const int32_t before = engine->screens->size();
        try {
            view->showLevelScreen();
            ADD_FAILURE() << "accepted";
        } catch (const ScreenDataError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("levels_menu.dat"), std::string::npos) << what;
            EXPECT_NE(what.find(c.named), std::string::npos) << what;
        }
        EXPECT_EQ(engine->screens->size(), before) << "nothing pushed";
        // The failed call must not leave a partly built map in the view, as a later call could
        // take it for a finished one.
        EXPECT_EQ(view->levelScreen, nullptr);
        TearDown();
    }
}

TEST_F(GameViewLevelMapTest, TheIntroNamesTourAndLevel) {
    struct Case {
        int32_t level;
        const char* tour;
        const char* inTour;
    };
    // The cases fit seven levels to a tour: level 9 is 9 / 7 = 1 with remainder 2, so tour 2,
    // level 3; level 20 is 2 with remainder 6, so tour 3, level 7.
    const Case cases[] = {{0, "1", "1"}, {9, "2", "3"}, {20, "3", "7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        startMap(240, 320, 20);
        // The intro takes its tour, level and category from the rules, so the level has to be
        // started before the intro is shown.
        logic->startLevel(c.level);
        view->showLevelIntro();
        settle(2);
        GUIWidgetPtr message = contentOf(top())[0];
        GUITextPtr t = message->getGUIText();
        EXPECT_EQ(token(t, u"%TOUR%"), c.tour);
        EXPECT_EQ(token(t, u"%LEVEL%"), c.inTour);
        // The font tag is part of the token's value and its own %FONT_...% name is still
        // unreplaced there, so the value is compared as raw text.
        EXPECT_EQ(token(t, u"%LEVEL_NAME%"), "<FONT FACE=%FONT_MENU_RED%>" + uiText(u"LEVEL"));
        EXPECT_EQ(
            token(t, u"%LEVEL_MESSAGE%"),
            "<FONT FACE=%FONT_MENU_WHITE%>" + GameLib::texts->get(logic->categoryKey)->toUtf8());
        EXPECT_EQ(shownText(message), uiText(u"LEVEL_MSG"));
        engine->paint(false);
        GUIWidgetPtr intro = top();
        key(ScreenCanvas::keySoftRight);
        EXPECT_EQ(top(), intro) << "the right soft key does nothing";
        key(ScreenCanvas::keySoftLeft);
        // The list must hold this one command and nothing else, which also shows that the right
        // soft key before it queued none.
        EXPECT_EQ(commands, std::vector<int32_t>{ACTION_START_LEVEL});
        EXPECT_NE(top(), intro) << "START closes the intro";
        TearDown();
    }
}

}  // namespace
}  // namespace voyalis::test
