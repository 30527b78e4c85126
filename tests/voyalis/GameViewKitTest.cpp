// The screen kit: the modal frame, the yes/no box and the message box driven by keys and
// taps, the button column, the menu button's looks, the scroll arrows, and the start-up
// error for a picture or animation that the data lacks.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gamelib/ImageManager.h"
#include "guilib/GUIAnimation.h"
#include "guilib/GUIModalScreen.h"
#include "guilib/GUIWidgetAnimation.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lcdui/DImage.h"
#include "voyalis/MenuFixture.h"
#include "voyalis/ScreenDataError.h"

namespace voyalis::test {
namespace {

using namespace gamelib;

// Builds pieces of the screen kit through the view and checks them in two ways: by reading the
// widget tree, skins, bounds and actions directly, or by pushing a box on the engine and answering
// it. The answering tests start the fixture, push a base screen and the box, let the engine
// settle, clear the recorded lists and only then send input. What follows is read back from the
// screen stack and from the lists of processed types and commands. Tests that loop call TearDown()
// after each round and the test runner calls it again at the end, so it must bear running twice.
class GameViewKitTest : public MenuFixture {
protected:
    // Gives the box something known to lie on: once the box has closed, top() can be compared with
    // this screen.
    GUIWidgetPtr baseScreen() {
        GUIWidgetPtr base = view->createModalScreen(u"OK", nullptr, nullptr);
        engine->pushScreen(base);
        return base;
    }
    // The cast is unchecked, so the widget passed in must really be a GUIModalScreen; the same
    // holds for rightButton().
    GUIWidgetPtr leftButton(const GUIWidgetPtr& s) {
        return static_cast<GUIModalScreen*>(s.ptr())->getLeftButton();
    }
    GUIWidgetPtr rightButton(const GUIWidgetPtr& s) {
        return static_cast<GUIModalScreen*>(s.ptr())->getRightButton();
    }
    // Carries out an answer: "left", "fire", "right", or a tap on a soft-key button.
    void answer(const std::string& how, const GUIWidgetPtr& box) {
        // A word that matches none of these sends no input, so a misspelt case shows up as a box
        // that is still open.
        if (how == "left") key(ScreenCanvas::keySoftLeft);
        if (how == "fire") key(ScreenCanvas::keyFire);
        if (how == "right") key(ScreenCanvas::keySoftRight);
        if (how == "tap left") tapOn(leftButton(box));
        if (how == "tap right") tapOn(rightButton(box));
    }
    // Position of the first processed action of that type; -1 when none.
    int32_t positionOf(int32_t type) const {
        // Only the first match counts. An action that never ran gives -1, so it fails an EXPECT_LT
        // in which it should come later.
        auto it = std::find(types.begin(), types.end(), type);
        return it == types.end() ? -1 : static_cast<int32_t>(it - types.begin());
    }
};

TEST_F(GameViewKitTest, MenuImagesLoadAtBothSizes) {
    for (const ScreenSize& size : kScreenSizes) {
        SCOPED_TRACE(size.width);
        start(size.width, size.height);
        EXPECT_NE(view->menuAtlas, nullptr);
        EXPECT_NE(view->toursAtlas, nullptr);
        EXPECT_NE(view->markerAtlas, nullptr);
        EXPECT_NE(view->secondMarkerAtlas, nullptr);
        // Fatal, unlike the checks above, because the next line dereferences the picture.
        ASSERT_NE(view->shelvesImage, nullptr);
        EXPECT_EQ(view->shelvesImage->getWidth(), 2 * size.width)
            << "the shelves are two screens wide";
        ASSERT_NE(view->menuBackground, nullptr);
        EXPECT_EQ(view->menuBackground->getWidth(), size.width);
        EXPECT_EQ(view->mapSize, 0) << "the play screen lays out again";
        // Ends this size's round by hand so that the next start() begins afresh. A failed ASSERT
        // leaves the body before this line, and the runner's own TearDown() then cleans up.
        TearDown();
    }
}

TEST_F(GameViewKitTest, ModalFrameHasBarsCornersAndSoftKeys) {
    start(240, 320);
    GUIWidgetPtr s = view->createModalScreen(u"OK", u"EXIT", nullptr);
    // The order is that of the decoration layer: top bar, bottom bar, left corner, right corner.
    // The checks on elements 0, 1 and 3 below depend on it.
    const int32_t expected[] = {GameView::MENU_TOP_BAR, GameView::MENU_BOTTOM_BAR,
                                GameView::MENU_CORNER_LEFT, GameView::MENU_CORNER_RIGHT};
    kvt::util::DVectorPtr pieces = s->getChildren(GUI_LAYER_DECORATION);
    ASSERT_EQ(pieces->size(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        GUIWidgetPtr piece(static_cast<GUIWidget*>(pieces->elementAt(i)));
        // This screen is never pushed, so the test resolves the skins itself before it reads one.
        piece->resolveSkins(false);
        EXPECT_EQ(piece->getSkin(GUI_PART_BACKGROUND)->animationIndex, expected[i]) << i;
    }
    GUIWidgetPtr top(static_cast<GUIWidget*>(pieces->elementAt(0)));
    EXPECT_EQ(top->getBounds().w, 240);
    EXPECT_EQ(top->getBounds().h, view->menuAtlas->getAnimationHeight(GameView::MENU_TOP_BAR));
    EXPECT_EQ(static_cast<GUIWidget*>(pieces->elementAt(1))->anchor, GUI_ALIGN_BOTTOM);
    EXPECT_EQ(static_cast<GUIWidget*>(pieces->elementAt(3))->anchor, GUI_ALIGN_RIGHT);

    // A soft key with a text gets its side's id, 0 or 1; the bare screen further down shows that
    // one without a text gets -1.
    EXPECT_EQ(leftButton(s)->id, 0);
    EXPECT_EQ(rightButton(s)->id, 1);
    EXPECT_EQ(leftButton(s)->getGUIText()->getKey()->toUtf8(), "OK");
    EXPECT_EQ(rightButton(s)->getGUIText()->getKey()->toUtf8(), "EXIT");
    for (int32_t event : {GUI_EVENT_DOWN, GUI_EVENT_UP}) {
        EXPECT_EQ(s->getAction(event)->soundId, SOUND_MENU_MOVE) << "focus moves sound";
    }
    // The left soft key has no answer of its own: it sends the screen a fire event. That is why
    // "left" and "fire" expect the same result in the answer tables of the box tests.
    GUIActionPtr softLeft = s->getAction(GUI_EVENT_SOFT_LEFT);
    EXPECT_EQ(softLeft->type, GUI_ACTION_SEND_EVENT_TO_SCREEN);
    EXPECT_EQ(softLeft->param, GUI_EVENT_FIRE) << "the left soft key is the fire key";

    // With all texts null the frame still creates both buttons, so callers can fetch them without
    // a null check; they just have no id and no look.
    GUIWidgetPtr bare = view->createModalScreen(nullptr, nullptr, nullptr);
    for (const GUIWidgetPtr& button : {leftButton(bare), rightButton(bare)}) {
        EXPECT_EQ(button->id, -1);
        button->resolveSkins(false);
        EXPECT_EQ(button->getSkin(GUI_PART_BACKGROUND), nullptr) << "no text id, no look";
    }
}

// A yes/no box closes itself, then queues its command, then pushes the next screen; fire
// and a tap on the left button answer as the left soft key does.
TEST_F(GameViewKitTest, YesNoBoxAnswers) {
    // One answer and its outcome. The flag yes only picks which next screen to expect, so it
    // matters only when withScreens is set.
    struct Case {
        const char* how;
        bool withScreens;
        int32_t command;
        bool yes;
    };
    // For example, "right" with screens must close the box, queue ACTION_SOUND_OFF and end on
    // noScreen, while "right" without screens queues the same command and ends on the base screen.
    const Case cases[] = {
        {"left", true, ACTION_SOUND_ON, true},        {"fire", true, ACTION_SOUND_ON, true},
        {"tap left", true, ACTION_SOUND_ON, true},    {"right", true, ACTION_SOUND_OFF, false},
        {"tap right", true, ACTION_SOUND_OFF, false}, {"left", false, ACTION_SOUND_ON, true},
        {"fire", false, ACTION_SOUND_ON, true},       {"right", false, ACTION_SOUND_OFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + (c.withScreens ? " with screens" : " without"));
        start(240, 320);
        GUIWidgetPtr base = baseScreen();
        // Both screens are built in each round, even when the box is given null, so that a wrong
        // push could be told apart from the base screen.
        GUIWidgetPtr yesScreen = view->createModalScreen(u"OK", nullptr, nullptr);
        GUIWidgetPtr noScreen = view->createModalScreen(u"OK", nullptr, nullptr);
        GUIWidgetPtr box = view->createYesNoDialog(
            u"ENABLE_SOUND", ACTION_SOUND_ON, ACTION_SOUND_OFF, c.withScreens ? yesScreen : nullptr,
            c.withScreens ? noScreen : nullptr);
        engine->pushScreen(box);
        settle(2);
        // Cleared after the box has settled, so that the exact command list and the positions
        // below cover only what the answer caused.
        types.clear();
        commands.clear();

        answer(c.how, box);

        EXPECT_FALSE(shown(box)) << "the box closed itself";
        EXPECT_EQ(commands, std::vector<int32_t>{c.command});
        GUIWidgetPtr next = c.yes ? yesScreen : noScreen;
        // With no next screen, closing the box uncovers the base screen pushed at the start of the
        // round.
        EXPECT_EQ(top(), c.withScreens ? next : base);
        EXPECT_LT(positionOf(GUI_ACTION_POP_SCREEN), positionOf(c.command)) << "closed first";
        if (c.withScreens) {
            EXPECT_LT(positionOf(c.command), positionOf(GUI_ACTION_PUSH_SCREEN)) << "pushed last";
        }
        TearDown();
    }
}

// Pins why the box closes before its command runs: if the command throws, the player must not be
// left with a dead box on top of the stack.
TEST_F(GameViewKitTest, ThrowingCommandLeavesNoBoxOpen) {
    start(240, 320);
    GUIWidgetPtr base = baseScreen();
    GUIWidgetPtr box =
        view->createYesNoDialog(u"TERMINATE_GAME", ACTION_TERMINATE_GAME, 0, nullptr, nullptr);
    engine->pushScreen(box);
    settle(2);
    // The hook runs while dispatch() processes the command, so the exception leaves through
    // dispatch() to the EXPECT_THROW below.
    onCommand = [](const GUIActionPtr& a) {
        if (a->type == ACTION_TERMINATE_GAME) {
            throw kvt::lang::DExceptionBase(kvt::lang::ExceptionCode::RuntimeException);
        }
    };
    // The key press is played step by step so that only the dispatch sits inside EXPECT_THROW:
    // press the key, move the clock on by one key step, and let update() turn the key into queued
    // actions.
    ScreenCanvas::keySoftLeft = true;
    clock.advance(kKeyStepMillis);
    engine->update();
    // The flag is static and outlives the screens, so it is released by hand once update() has
    // seen it.
    ScreenCanvas::keySoftLeft = false;
    EXPECT_THROW(dispatch(), kvt::lang::DExceptionBase);
    EXPECT_FALSE(shown(box)) << "the box is off the stack before its command runs";
    EXPECT_EQ(top(), base);
}

// Both soft keys close a message box; fire is its left soft key, also without a left text.
TEST_F(GameViewKitTest, MessageBoxAnswers) {
    // An empty command list means that the box closes and nothing else happens. With leftText
    // false, "left" and "fire" expect that, while "right" still queues ACTION_START_NEW.
    struct Case {
        const char* how;
        bool leftText;
        std::vector<int32_t> commands;
    };
    const Case cases[] = {
        {"left", true, {ACTION_CONTINUE_SAVED}},
        {"fire", true, {ACTION_CONTINUE_SAVED}},
        {"tap left", true, {ACTION_CONTINUE_SAVED}},
        {"right", true, {ACTION_START_NEW}},
        {"tap right", true, {ACTION_START_NEW}},
        {"left", false, {}},
        {"fire", false, {}},
        {"right", false, {ACTION_START_NEW}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + (c.leftText ? " with a left text" : " without"));
        start(240, 320);
        GUIWidgetPtr base = baseScreen();
        // A box without a left text is made with a null text and action 0 together; 0 must not
        // turn up as a command when the box is closed from the left.
        GUIWidgetPtr box = view->createMessageBox(
            u"ASK_NEW_CONTINUE", c.leftText ? u"YES" : nullptr,
            c.leftText ? ACTION_CONTINUE_SAVED : 0, u"NEW_GAME", ACTION_START_NEW);
        if (!c.leftText) {
            GUIWidgetPtr left = leftButton(box);
            left->resolveSkins(false);
            EXPECT_EQ(left->getSkin(GUI_PART_BACKGROUND), nullptr);
            EXPECT_EQ(left->getGUIText()->getKey(), nullptr) << "no left text";
        }
        engine->pushScreen(box);
        settle(2);
        // Only the commands are compared in this test, so only their list is cleared; the order of
        // actions is left to the yes/no test.
        commands.clear();

        answer(c.how, box);

        EXPECT_FALSE(shown(box));
        EXPECT_EQ(top(), base);
        EXPECT_EQ(commands, c.commands);
        TearDown();
    }
}

TEST_F(GameViewKitTest, ColumnStepsOverVisibleChildren) {
    start(240, 320);
    auto parent = kvt::lang::dnew<GUIWidget>(-1);
    std::vector<GUIWidgetPtr> rows;
    for (int32_t h : {30, 10, 10}) {
        auto row = kvt::lang::dnew<GUIWidget>(-1);
        // The rows start at y 99, a place the layout would not give them, so a row that was
        // skipped can be told from one that was moved.
        row->setBounds(0, 99, 50, h);
        parent->addChild(row);
        rows.push_back(row);
    }
    rows[0]->setFlagNow(GUI_STATE_VISIBLE, false);

    // A step of -1 takes the step from the first child's height, even though that child is hidden.
    // The first visible row goes to 5 and the next to 5 + 30 = 35; their own height of 10 plays no
    // part.
    view->layoutColumn(parent, 5, -1);
    EXPECT_EQ(rows[0]->bounds.y, 99) << "a hidden row keeps its place";
    EXPECT_EQ(rows[1]->bounds.y, 5);
    EXPECT_EQ(rows[2]->bounds.y, 35) << "the hidden first row's height is the step";

    // A step of zero or more is used as given: from 0 with step 12 the two visible rows land on 0
    // and 12.
    view->layoutColumn(parent, 0, 12);
    EXPECT_EQ(rows[1]->bounds.y, 0);
    EXPECT_EQ(rows[2]->bounds.y, 12);
}

TEST_F(GameViewKitTest, MenuButtonLookByState) {
    struct Case {
        bool focused;
        bool enabled;
        int32_t animation;
    };
    // Focus outranks the disabled state: a button that is both focused and disabled shows the
    // focused look, and the disabled look needs the focus to be elsewhere.
    const Case cases[] = {{false, true, GameView::MENU_BUTTON},
                          {true, true, GameView::MENU_BUTTON_FOCUSED},
                          {false, false, GameView::MENU_BUTTON_DISABLED},
                          {true, false, GameView::MENU_BUTTON_FOCUSED}};
    start(240, 320);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.focused) + std::to_string(c.enabled));
        GUIWidgetPtr button = view->createMenuButton(nullptr);
        // Both flags are set before the skins are resolved, since the look is picked from the
        // state at that moment.
        button->setFlagNow(GUI_STATE_ENABLED, c.enabled);
        button->setFlagNow(GUI_STATE_FOCUSED, c.focused);
        button->resolveSkins(false);
        EXPECT_EQ(button->getSkin(GUI_PART_BACKGROUND)->animationIndex, c.animation);
        // The size comes from the plain button's animation in each state, so a column does not
        // shift when the focus moves.
        EXPECT_EQ(button->getBounds().w, view->menuAtlas->getAnimationWidth(GameView::MENU_BUTTON));
        EXPECT_EQ(button->getBounds().h,
                  view->menuAtlas->getAnimationHeight(GameView::MENU_BUTTON));
        EXPECT_EQ(button->anchor, GUI_ALIGN_HCENTER);
        EXPECT_EQ(button->parentAnchor, GUI_ALIGN_HCENTER);
    }
}

TEST_F(GameViewKitTest, ScrollArrowsScrollTheirWidgetByAQuarterScreen) {
    for (const ScreenSize& size : kScreenSizes) {
        SCOPED_TRACE(size.width);
        start(size.width, size.height);
        GUIWidgetPtr holder = view->createModalScreen(u"OK", nullptr, nullptr);
        auto list = kvt::lang::dnew<GUIWidget>(-1);
        holder->addChild(list);
        // The frame may already have overlay pieces of its own, so the arrows are counted and
        // indexed from here on.
        const int32_t before = holder->getChildren(GUI_LAYER_OVERLAY)->size();
        view->addScrollArrows(list, holder, true);
        const int32_t hT = view->menuAtlas->getAnimationHeight(GameView::MENU_TOP_BAR);
        const int32_t hB = view->menuAtlas->getAnimationHeight(GameView::MENU_BOTTOM_BAR);
        // Integer division, so the order of the terms matters: a top bar 20 high gives 20 - 2 =
        // 18, and a bottom bar 20 high gives 20 + 10 = 30.
        EXPECT_EQ(list->marginTop, hT - hT / 8);
        EXPECT_EQ(list->marginBottom, hB + hB / 2);
        kvt::util::DVectorPtr overlay = holder->getChildren(GUI_LAYER_OVERLAY);
        ASSERT_EQ(overlay->size(), before + 4);
        // The arrows are added in pairs, the two for scrolling up first and then the two for
        // scrolling down.
        const int32_t actions[] = {GUI_ACTION_SCROLL_UP, GUI_ACTION_SCROLL_UP,
                                   GUI_ACTION_SCROLL_DOWN, GUI_ACTION_SCROLL_DOWN};
        for (int32_t i = 0; i < 4; ++i) {
            GUIActionPtr a = static_cast<GUIWidget*>(overlay->elementAt(before + i))
                                 ->getAction(GUI_EVENT_POINTER);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->type, actions[i]);
            // The step is a quarter of the screen height, so 320 gives 80.
            EXPECT_EQ(a->param, size.height / 4);
            EXPECT_EQ(a->getSource(), list) << "the arrows scroll the list, not themselves";
        }
        auto plain = kvt::lang::dnew<GUIWidget>(-1);
        // Without arrows the holder is not needed and may be null; the margins are still set on
        // the widget.
        view->addScrollArrows(plain, nullptr, false);
        EXPECT_EQ(plain->marginTop, hT - hT / 8) << "margins without arrows too";
        TearDown();
    }
}

// Reads in binary mode so that no byte is translated on the way. A file that cannot be opened
// gives an empty string, not an error.
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the menus draw is checked when the images load: a start-up error names it.
TEST_F(GameViewKitTest, MissingMenuDataIsAStartUpErrorNamingIt) {
    // With flajekBytes set, the named file gets the bytes of another atlas. It can then be read,
    // yet lacks an animation the menus draw, which reaches a later check than a file that cannot
    // be read.
    struct Case {
        const char* name;
        bool flajekBytes;
        const char* message;
    };
    const Case cases[] = {
        {"img/shelves.png", false, "img/shelves: picture missing"},
        {"img/back_menu.png", false, "img/back_menu: picture missing"},
        {"img/Tours.bin", false, "img/Tours: atlas missing or unreadable"},
        {"img/Menu.bin", true, "img/Menu: animation 1 missing"},
        {"lang_ru.png", false, "lang_ru: picture missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first test shows that start() leaves the images loaded, so data and view are built
        // by hand here. The override must be in place before loadMenuImages(), and the error must
        // arise inside the try block.
        data = std::make_unique<CommittedGameData>(240, 320);
        data->overrides[c.name] =
            c.flajekBytes ? fileBytes(CommittedGameData::root() / "240x320/img/Flajek.bin") : "";
        view = kvt::lang::dnew<GameView>();
        gamelib::StringManagerPtr list = data->table(u"lang.dat");
        // The languages are set before the load because the last case expects a missing language
        // picture to be named as well.
        view->setLanguages(split(list->get(u"LANG"), 5), split(list->get(u"ID"), 5));
        try {
            view->loadMenuImages();
            // Reached only when the load returns normally. An exception of another type is not
            // caught here and fails the test through the runner.
            ADD_FAILURE() << "no error";
        } catch (const ScreenDataError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        TearDown();
    }
}

}  // namespace
}  // namespace voyalis::test
