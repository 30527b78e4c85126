// The main menu and the mode choosers: the rows by languages, continue and the vendor
// rule, the language item, the continue row moving the rows, fire, "OK" and a tap doing
// the same, the exit question, the choosers' soft keys; and a walk through every item by
// keys alone and by taps alone.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gamelib/ImageManager.h"
#include "guilib/GUIAnimation.h"
#include "guilib/GUIModalScreen.h"
#include "guilib/GUIText.h"
#include "voyalis/MenuFixture.h"

namespace voyalis::test {
namespace {

using namespace gamelib;

// Drives the menu view with keys and taps and reads the outcome from three places: the screen on
// top of the stack, the list's focused row and the commands the fixture recorded. A test calls
// start, shows the menu and lets it settle before it sends input. Rows are addressed by a fixed
// index that counts hidden rows as well, so index 10 is the exit row whichever rows show. Tests
// that loop over cases end each round with TearDown, so that no screen or command carries over
// into the next start.
constexpr int32_t kItems = 11;

class GameViewMainMenuTest : public MenuFixture {
protected:
    GUIWidgetPtr list() { return view->mainMenu->findById(GameView::ID_ITEM_LIST, false); }
    // Hidden rows are in this list too, so its size stays at kItems and a row's position in it
    // matches its tabIndex.
    std::vector<GUIWidgetPtr> items() { return contentOf(list()); }
    // The height of one menu button, which is also the distance from one shown row to the next.
    int32_t hB22() { return view->menuAtlas->getAnimationHeight(GameView::MENU_BUTTON); }
    // The screen that the item's command pushes; null when it pushes none.
    static GUIWidgetPtr pushTarget(const GUIWidgetPtr& item) {
        // Follows the item's chain of actions and stops at the first push, so a further push
        // behind it would go unseen.
        for (GUIActionPtr a = item->getAction(GUI_EVENT_ACTIVATED_SET); a != nullptr; a = a->next) {
            if (a->type == GUI_ACTION_PUSH_SCREEN) return a->getTargetWidget();
        }
        return nullptr;
    }
    // Gives the types of the item's activation actions in chain order. Comparing the result with a
    // vector of one element also shows that nothing else hangs on the item.
    static std::vector<int32_t> itemCommands(const GUIWidgetPtr& item) {
        std::vector<int32_t> out;
        for (GUIActionPtr a = item->getAction(GUI_EVENT_ACTIVATED_SET); a != nullptr; a = a->next) {
            out.push_back(a->type);
        }
        return out;
    }
    // This is the list's own focused child, so it can be read and compared even while another
    // screen covers the menu.
    GUIWidgetPtr focused() { return list()->focusedChild; }
    static GUIWidgetPtr rightButtonOf(const GUIWidgetPtr& s) {
        return static_cast<GUIModalScreen*>(s.ptr())->getRightButton();
    }
    // The help and about screens close with OK (fire); their right soft key pages down or
    // opens the vendor link. Every other screen closes with its right soft key.
    static bool closesWithOk(int32_t item) { return item == 7 || item == 9; }
    static GUIWidgetPtr closingButtonOf(const GUIWidgetPtr& s, int32_t item) {
        // The cast is unchecked, so s has to be a modal screen.
        auto* modal = static_cast<GUIModalScreen*>(s.ptr());
        return closesWithOk(item) ? modal->getLeftButton() : modal->getRightButton();
    }
    // The tab indexes of the rows that show, top to bottom.
    std::vector<int32_t> shownRows() {
        std::vector<int32_t> out;
        for (const GUIWidgetPtr& item : items()) {
            if (item->hasFlags(GUI_STATE_VISIBLE)) out.push_back(item->tabIndex);
        }
        return out;
    }
};

TEST_F(GameViewMainMenuTest, RowsByLanguagesContinueAndVendorRule) {
    struct Case {
        int32_t languages;
        bool canContinue;
        bool vendorHidden;
        std::vector<int32_t> rows;
    };
    // Rows 0 and 6 trade places: 6 shows only when continue does not. A single language takes out
    // row 2 and a hidden vendor takes out row 8. The last case joins all three: the 11 rows less
    // 2, 6 and 8 leave 0, 1, 3, 4, 5, 7, 9 and 10.
    const Case cases[] = {
        {5, false, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {5, true, false, {0, 1, 2, 3, 4, 5, 7, 8, 9, 10}},
        {1, false, false, {1, 3, 4, 5, 6, 7, 8, 9, 10}},
        {1, true, false, {0, 1, 3, 4, 5, 7, 8, 9, 10}},
        {5, false, true, {1, 2, 3, 4, 5, 6, 7, 9, 10}},
        {1, true, true, {0, 1, 3, 4, 5, 7, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.languages) + " languages, continue " +
                     std::to_string(c.canContinue) + ", vendor hidden " +
                     std::to_string(c.vendorHidden));
        // The number of languages and the vendor rule are given to start, so each case needs a
        // start of its own.
        start(240, 320, c.languages, c.vendorHidden);
        showMainMenu(c.canContinue);
        settle(2);
        // Hiding a row does not remove it. This has to hold before rows are picked by index below.
        ASSERT_EQ(items().size(), static_cast<size_t>(kItems));
        EXPECT_EQ(shownRows(), c.rows);
        // The rows that show stand one button height apart from the top.
        int32_t k = 0;
        for (const GUIWidgetPtr& item : items()) {
            if (!item->hasFlags(GUI_STATE_VISIBLE)) continue;
            // k counts only the shown rows, so a hidden row leaves no gap. With one language and
            // no continue, row 1 is at 0 and row 3 comes right after it at one button height.
            EXPECT_EQ(item->bounds.y, k++ * hB22()) << "row " << item->tabIndex;
        }
        GUIWidgetPtr language = view->mainMenu->findById(GameView::ID_LANGUAGE_ITEM, true);
        ASSERT_NE(language, nullptr);
        // The item is found by its id even when its row is hidden; with one language it is
        // disabled as well.
        EXPECT_EQ(language->hasFlags(GUI_STATE_ENABLED), c.languages > 1);
        EXPECT_EQ(items()[0]->id, GameView::ID_CONTINUE_ITEM);
        EXPECT_EQ(focused(), items()[c.canContinue ? 0 : 1]) << "the first row has the focus";
        // Called by hand so that the next case starts afresh. The test framework calls it once
        // more after the test body, so it has to bear a second call.
        TearDown();
    }
}

TEST_F(GameViewMainMenuTest, ItemsCarryTheirCommandsAndScreens) {
    start(240, 320);
    view->showMainMenu(false);
    std::vector<GUIWidgetPtr> row = items();
    // The continue row is hidden in this menu, yet it keeps its command.
    EXPECT_EQ(itemCommands(row[0]), std::vector<int32_t>{ACTION_CONTINUE});
    EXPECT_EQ(itemCommands(row[1]), std::vector<int32_t>{ACTION_GAME});
    EXPECT_EQ(itemCommands(row[2]), std::vector<int32_t>{ACTION_LANGUAGE_NEXT});
    // A set of pointers counts a shared screen once: rows 3 to 10 make 8 entries, and two rows
    // with the same target would leave 7.
    std::set<GUIWidget*> screens;
    for (int32_t i = 3; i < kItems; ++i) {
        GUIWidgetPtr target = pushTarget(row[static_cast<size_t>(i)]);
        ASSERT_NE(target, nullptr) << "item " << i << " opens a screen";
        screens.insert(target.ptr());
    }
    EXPECT_EQ(screens.size(), 8u) << "every item opens a screen of its own";
    // The right soft key opens the same exit question as the EXIT row.
    key(ScreenCanvas::keySoftRight);
    EXPECT_EQ(top(), pushTarget(row[10]));
}

TEST_F(GameViewMainMenuTest, LanguageItemShowsAndStepsTheLanguage) {
    start(240, 320);
    // Set before the menu is shown, because the show command is what puts the language's name into
    // the item.
    engine->languageIndex = 3;
    view->showMainMenu(false);
    settle(2);
    GUIWidgetPtr language = view->mainMenu->findById(GameView::ID_LANGUAGE_ITEM, true);
    EXPECT_EQ(shownText(language), "<VALIGN ALIGN=VCENTER><ANIM SRC=%FLAG%> Español")
        << "shown once the menu's show command ran";
    // The text holds only the placeholder; the picture is a token looked up by that name, and the
    // cast gives null if it is anything but an animation.
    kvt::lang::DObjectPtr flag = language->getGUIText()->getToken(u"%FLAG%");
    EXPECT_NE(dynamic_cast<GUIAnimation*>(flag.ptr()), nullptr);

    // With continue hidden the focus starts on row 1, so a single step down reaches the language
    // row.
    key(ScreenCanvas::keyDown);
    ASSERT_EQ(focused(), language);
    // Drops what showing the menu recorded, so that the list below holds just the five inputs.
    commands.clear();
    key(ScreenCanvas::keyLeft);
    key(ScreenCanvas::keyRight);
    key(ScreenCanvas::keyFire);
    // The two arrows are decoration children of the item: element 0 steps back and element 1 steps
    // forward.
    kvt::util::DVectorPtr arrows = language->getChildren(GUI_LAYER_DECORATION);
    ASSERT_EQ(arrows->size(), 2);
    tapOn(GUIWidgetPtr(static_cast<GUIWidget*>(arrows->elementAt(0))));
    tapOn(GUIWidgetPtr(static_cast<GUIWidget*>(arrows->elementAt(1))));
    // In order of input: left steps back, right and fire step forward, then the first arrow steps
    // back and the second forward.
    EXPECT_EQ(commands, (std::vector<int32_t>{ACTION_LANGUAGE_PREV, ACTION_LANGUAGE_NEXT,
                                              ACTION_LANGUAGE_NEXT, ACTION_LANGUAGE_PREV,
                                              ACTION_LANGUAGE_NEXT}));
}

TEST_F(GameViewMainMenuTest, LanguageItemWithoutALanguageKeepsItsText) {
    start(240, 320);
    view->setContinueVisible(false);  // no main menu yet: nothing to change
    engine->languageIndex = -1;
    view->showMainMenu(false);
    settle(2);
    GUIWidgetPtr language = view->mainMenu->findById(GameView::ID_LANGUAGE_ITEM, true);
    EXPECT_EQ(shownText(language), "LANG") << "no language chosen yet";
    // Five languages have the indexes 0 to 4, so 5 is the first one out of range. The item is
    // updated directly here, without showing the menu again.
    engine->languageIndex = 5;
    view->updateLanguageItem(language);
    EXPECT_EQ(shownText(language), "LANG") << "an index past the lists";
}

TEST_F(GameViewMainMenuTest, HidingContinueMovesTheRowsUp) {
    start(240, 320);
    view->showMainMenu(true);
    settle(2);
    std::vector<GUIWidgetPtr> row = items();
    ASSERT_TRUE(row[0]->hasFlags(GUI_STATE_VISIBLE));
    // Measured while continue shows, with ten rows in all: row 1 is one button height down and row
    // 10 is nine.
    const int32_t gameY = row[1]->bounds.y;
    const int32_t exitY = row[10]->bounds.y;

    view->setContinueVisible(false);
    EXPECT_FALSE(row[0]->hasFlags(GUI_STATE_VISIBLE));
    EXPECT_EQ(row[1]->bounds.y, gameY - hB22());
    EXPECT_EQ(row[10]->bounds.y, exitY - hB22());
    // Nine heights and not ten: hiding continue here does not bring back row 6, which a menu first
    // shown without continue has. Rows 1 to 5 and 7 to 10 remain.
    EXPECT_EQ(list()->getContentBounds().h, list()->marginTop + list()->marginBottom + 9 * hB22());

    view->setContinueVisible(true);
    EXPECT_EQ(row[1]->bounds.y, gameY);
}

// Fire, the left soft key ("OK") and a tap on the focused item do the same.
TEST_F(GameViewMainMenuTest, FireOkAndTapChooseAlike) {
    // Each way of choosing gets a whole run of its own, so the focus and the recorded commands
    // start out equal.
    for (const char* how : {"fire", "ok", "tap"}) {
        SCOPED_TRACE(how);
        start(240, 320);
        view->showMainMenu(false);
        settle();
        // Two steps take the focus from row 1 over the language row to row 3.
        key(ScreenCanvas::keyDown);
        key(ScreenCanvas::keyDown);
        GUIWidgetPtr settings = items()[3];
        ASSERT_EQ(focused(), settings);
        commands.clear();
        if (std::string(how) == "fire") key(ScreenCanvas::keyFire);
        if (std::string(how) == "ok") key(ScreenCanvas::keySoftLeft);
        if (std::string(how) == "tap") tapOn(settings);
        EXPECT_EQ(top(), pushTarget(settings));
        // The push of the options screen is not among the commands; the one entry comes from the
        // screen being shown.
        EXPECT_EQ(commands, std::vector<int32_t>{ACTION_OPTIONS_SHOWN}) << "only the show command";

        key(ScreenCanvas::keySoftRight);
        ASSERT_EQ(top(), view->mainMenu);
        // The focus was still on row 3 after the options closed, so two steps up lead back to row
        // 1.
        key(ScreenCanvas::keyUp);
        key(ScreenCanvas::keyUp);
        ASSERT_EQ(focused(), items()[1]);
        if (std::string(how) == "fire") key(ScreenCanvas::keyFire);
        if (std::string(how) == "ok") key(ScreenCanvas::keySoftLeft);
        if (std::string(how) == "tap") tapOn(items()[1]);
        // Counted rather than compared as a whole list, because closing the options has recorded a
        // command of its own by now.
        EXPECT_EQ(count(ACTION_GAME), 1);
        // The row itself pushes no screen, it only sends ACTION_GAME; the chooser on top shows
        // that the command was answered.
        EXPECT_EQ(shownText(contentOf(top())[0]), "Normal") << "the new-game chooser";
        TearDown();
    }
}

TEST_F(GameViewMainMenuTest, ExitQuestionYesEndsNoReturns) {
    start(240, 320);
    view->showMainMenu(false);
    settle();
    key(ScreenCanvas::keySoftRight);
    GUIWidgetPtr exitBox = top();
    ASSERT_NE(exitBox, view->mainMenu);
    // The same key that opened the question now answers no, since the right soft key belongs to
    // the screen on top.
    key(ScreenCanvas::keySoftRight);
    EXPECT_EQ(top(), view->mainMenu) << "no only closes the box";
    // A no must not be reported as a command numbered -1.
    EXPECT_EQ(count(-1), 0);

    key(ScreenCanvas::keySoftRight);
    // Asking again brings up the same box object, so a no must leave it fit to be shown once more.
    ASSERT_EQ(top(), exitBox);
    types.clear();
    key(ScreenCanvas::keySoftLeft);
    // Searched for among all action types, since yes may set off other actions beside the exit.
    EXPECT_NE(std::find(types.begin(), types.end(), GUI_ACTION_EXIT), types.end());
    EXPECT_EQ(engine->screens->size(), 0) << "yes pops every screen";
}

TEST_F(GameViewMainMenuTest, ChoosersSoftKeys) {
    struct Case {
        // A pointer to the view's building method lets the four choosers share one run of steps.
        GUIWidgetPtr (GameView::*build)();
        int32_t custom;
        int32_t hardcore;
    };
    const Case cases[] = {
        {&GameView::createNewGameModeMenu, ACTION_NEW_GAME_NORMAL, ACTION_NEW_GAME_HARDCORE},
        {&GameView::createHiscoreModeMenu, ACTION_HISCORES_NORMAL, ACTION_HISCORES_HARDCORE},
        {&GameView::createWorldHiscoreModeMenu, ACTION_WORLD_HISCORES_NORMAL,
         ACTION_WORLD_HISCORES_HARDCORE},
        {&GameView::createIqModeMenu, ACTION_IQ_NORMAL, ACTION_IQ_HARDCORE},
    };
    for (const ScreenSize& size : kScreenSizes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(size.width) + " " + std::to_string(c.custom));
            start(size.width, size.height);
            // A plain screen underneath gives BACK something to return to.
            GUIWidgetPtr base = view->createModalScreen(u"OK", nullptr, nullptr);
            engine->pushScreen(base);
            // The outer parentheses are needed, because a call binds tighter than the member
            // pointer operator.
            GUIWidgetPtr chooser = ((*view).*c.build)();
            engine->pushScreen(chooser);
            settle();
            std::vector<GUIWidgetPtr> buttons = contentOf(chooser);
            ASSERT_EQ(buttons.size(), 2u);
            EXPECT_EQ(buttons[1]->bounds.y - buttons[0]->bounds.y, hB22());

            // The first button has the focus at the start, so the left soft key chooses it. Down
            // and fire then choose the second, and the tap the first again. Three choices in a row
            // work only because the chooser stays open.
            key(ScreenCanvas::keySoftLeft);
            key(ScreenCanvas::keyDown);
            key(ScreenCanvas::keyFire);
            tapOn(buttons[0]);
            EXPECT_EQ(commands, (std::vector<int32_t>{c.custom, c.hardcore, c.custom}));
            EXPECT_EQ(top(), chooser) << "choosing does not close the chooser";

            key(ScreenCanvas::keySoftRight);
            EXPECT_EQ(top(), base) << "BACK closes it";
            TearDown();
        }
    }
}

// Every item opened and closed again by keys alone, then by taps alone: the main menu is on
// top afterwards with the focus where it was.
TEST_F(GameViewMainMenuTest, WalkEveryItemByKeysThenByTaps) {
    for (const ScreenSize& size : kScreenSizes) {
        SCOPED_TRACE(size.width);
        start(size.width, size.height);
        view->showMainMenu(false);
        settle();
        // Row 1, as continue is hidden. Coming back to it is what ends the walk by keys.
        const GUIWidgetPtr first = focused();
        std::set<int32_t> opened;
        // The limit of 22 steps only stops a walk that fails to come round. Ten rows show, so the
        // focus should wrap from row 10 to row 1 after ten steps.
        for (int32_t step = 0; step < 2 * kItems; ++step) {
            // Kept before the key is sent, so that the focus after closing can be compared with
            // it.
            GUIWidgetPtr item = focused();
            key(ScreenCanvas::keyFire);
            // The language row opens nothing, so a closing key is sent only when another screen
            // came up. Without this check the key would act on the main menu itself.
            if (top() != view->mainMenu) {
                opened.insert(item->tabIndex);
                key(closesWithOk(item->tabIndex) ? ScreenCanvas::keyFire
                                                 : ScreenCanvas::keySoftRight);
            }
            ASSERT_EQ(top(), view->mainMenu) << "item " << item->tabIndex << " closed again";
            ASSERT_EQ(focused(), item) << "the focus stays on the item";
            key(ScreenCanvas::keyDown);
            if (focused() == first) break;
        }
        EXPECT_EQ(focused(), first) << "the walk came round";
        // Row 0 is hidden and row 2 only steps the language, which leaves nine rows that open a
        // screen.
        EXPECT_EQ(opened, (std::set<int32_t>{1, 3, 4, 5, 6, 7, 8, 9, 10}));

        opened.clear();
        // Fire on the language row has already stepped the language once. Clearing keeps that out
        // of the count after the taps.
        commands.clear();
        // A row shows whole when it lies between these two screen heights, inside the list's
        // margins.
        const int32_t viewTop = list()->marginTop;
        const int32_t viewBottom = size.height - list()->marginBottom;
        GUIWidgetPtr down;
        GUIWidgetPtr up;
        // The scroll arrows have no ids used here, so they are picked out of the overlay layer by
        // what they do.
        kvt::util::DVectorPtr overlay = view->mainMenu->getChildren(GUI_LAYER_OVERLAY);
        for (int32_t i = 0; i < overlay->size(); ++i) {
            GUIWidgetPtr w(static_cast<GUIWidget*>(overlay->elementAt(i)));
            GUIActionPtr a = w->getAction(GUI_EVENT_POINTER);
            // Whatever gets past this line and does not scroll down is taken for the up arrow, so
            // the other overlay widgets have to drop out here.
            if (a == nullptr || !w->autoSize) continue;
            (a->type == GUI_ACTION_SCROLL_DOWN ? down : up) = w;
        }
        ASSERT_NE(down, nullptr);
        ASSERT_NE(up, nullptr);
        for (const GUIWidgetPtr& item : items()) {
            if (!item->hasFlags(GUI_STATE_VISIBLE)) continue;
            // The pen held on an arrow scrolls the list until the row shows whole.
            for (int32_t held = 0; held < 40; ++held) {
                // Worked out anew in each round, since the scrolling moves the row on the screen.
                GUIRect r = item->rectToScreen(GUIRect{0, 0, item->bounds.w, item->bounds.h});
                if (r.y >= viewTop && r.y + r.h <= viewBottom) break;
                // A row that starts above the band needs the up arrow; one that reaches past the
                // bottom needs the down arrow.
                GUIWidgetPtr arrow = r.y < viewTop ? up : down;
                GUIRect a = arrow->rectToScreen(GUIRect{0, 0, arrow->bounds.w, arrow->bounds.h});
                // The pen state is set directly, with the press point and the present point both
                // at the arrow's middle. It is down for one frame, then lifted while the list
                // settles, and the row is measured again.
                ScreenCanvas::pointerDown = true;
                ScreenCanvas::pointerX = ScreenCanvas::pointerPressX = a.x + a.w / 2;
                ScreenCanvas::pointerY = ScreenCanvas::pointerPressY = a.y + a.h / 2;
                frame();
                ScreenCanvas::pointerDown = false;
                settle(8);
            }
            tapOn(item);
            if (top() != view->mainMenu) {
                opened.insert(item->tabIndex);
                // Which button closes the screen depends on the row that opened it, so the row's
                // index goes along.
                tapOn(closingButtonOf(top(), item->tabIndex));
            }
            ASSERT_EQ(top(), view->mainMenu) << "item " << item->tabIndex << " closed by a tap";
            ASSERT_EQ(focused(), item) << "a tap gives the row the focus, and it keeps it";
        }
        EXPECT_EQ(opened, (std::set<int32_t>{1, 3, 4, 5, 6, 7, 8, 9, 10}));
        // One tap on the language row, one step. A tap that also acted as a second choice would
        // make it two.
        EXPECT_EQ(count(ACTION_LANGUAGE_NEXT), 1) << "the language row steps the language";
        TearDown();
    }
}

TEST_F(GameViewMainMenuTest, PostedActionsNameTheMainMenuByKind) {
    start(240, 320);
    view->showMainMenu(false);
    // Lets the actions from showing the menu run first, so that the two polls below meet the
    // posted ones.
    settle(2);
    view->postAction(GameView::SOURCE_MAIN_MENU, ACTION_UPDATE_CONTINUE);
    view->postAction(0, ACTION_GAME);
    // Actions come out in the order they were posted.
    GUIActionPtr first = engine->pollAction();
    GUIActionPtr second = engine->pollAction();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->type, ACTION_UPDATE_CONTINUE);
    // The constant names the main menu and is turned into the widget itself, while a source of 0
    // gives an action without one.
    EXPECT_EQ(first->getSource(), view->mainMenu);
    EXPECT_EQ(second->type, ACTION_GAME);
    EXPECT_EQ(second->getSource(), nullptr);
}

}  // namespace
}  // namespace voyalis::test
