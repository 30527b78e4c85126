// The question boxes the controller asks for: their texts, soft keys and commands, the
// loading box that only CANCEL cancels, the sound question that leads to the main menu,
// the link box's "HTTP://" rule, and screens built again that leave nothing behind.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "guilib/GUIMessageBox.h"
#include "guilib/GUIModalScreen.h"
#include "guilib/GUIText.h"
#include "guilib/GUITextChunk.h"
#include "kvt/lang/DObject.h"
#include "voyalis/MenuFixture.h"

namespace voyalis::test {
namespace {

using namespace gamelib;

// Opens the view's boxes on a running engine, sends one key at a time and reads back two things:
// which screen is on top and which action types were recorded in commands. Texts are compared as
// ids such as TERMINATE_GAME, so the two static readers fetch keys, not translated words. start
// has to run before view or engine is used. Tests that loop over cases call TearDown themselves to
// begin each case afresh, and since the test framework calls it once more at the end, it must bear
// running twice.
class GameViewBoxesTest : public MenuFixture {
protected:
    // The cast is unchecked, so the box must be a GUIModalScreen whose buttons have a GUIText. A
    // button text with no key gives "", which is how the case table writes a soft key that is not
    // offered.
    static std::string softKeyText(const GUIWidgetPtr& box, bool left) {
        auto* modal = static_cast<GUIModalScreen*>(box.ptr());
        GUITextPtr t = (left ? modal->getLeftButton() : modal->getRightButton())->getGUIText();
        return t->getKey() == nullptr ? "" : t->getKey()->toUtf8();
    }
    // A GUIMessageBox hands out its text widget itself; for another kind of screen the first
    // content child is taken, so that screen needs at least one child there and the text needs a
    // key.
    static std::string messageId(const GUIWidgetPtr& box) {
        auto* message = dynamic_cast<GUIMessageBox*>(box.ptr());
        GUIWidgetPtr text = message != nullptr ? message->getTextWidget() : contentOf(box)[0];
        return text->getGUIText()->getKey()->toUtf8();
    }
};

// Each case gets a fresh view, opens one box over a base screen, checks its texts and presses one
// key. The box must close on that key whether or not a command follows: "terminate no" closes with
// an empty list, "new game" closes with ACTION_START_NEW.
TEST_F(GameViewBoxesTest, EveryBoxAnswers) {
    struct Case {
        const char* name;
        std::function<void(GameView&)> show;
        const char* text;
        const char* left;
        const char* right;
        // A pointer to the key's flag, so the table names the key itself and not the value the
        // flag had when the table was built.
        bool* key;
        // The whole list expected, in order; an empty one means that the key closes the box and
        // queues nothing.
        std::vector<int32_t> commands;
    };
    // Fire answers like the left soft key in the send and continue boxes. In the loading box left
    // and fire merely close the box, and the right key alone queues ACTION_CANCEL_REQUEST.
    const Case cases[] = {
        {"terminate yes",
         [](GameView& v) { v.askTerminateGame(); },
         "TERMINATE_GAME",
         "YES",
         "NO",
         &ScreenCanvas::keySoftLeft,
         {ACTION_TERMINATE_GAME}},
        {"terminate no",
         [](GameView& v) { v.askTerminateGame(); },
         "TERMINATE_GAME",
         "YES",
         "NO",
         &ScreenCanvas::keySoftRight,
         {}},
        {"send yes",
         [](GameView& v) { v.askRefreshGlobalHiscore(0); },
         "ASK_REFRESH_GLOBAL_HISCORE",
         "YES",
         "NO",
         &ScreenCanvas::keyFire,
         {ACTION_SEND_HISCORES}},
        {"send no",
         [](GameView& v) { v.askRefreshGlobalHiscore(0); },
         "ASK_REFRESH_GLOBAL_HISCORE",
         "YES",
         "NO",
         &ScreenCanvas::keySoftRight,
         {}},
        {"continue",
         [](GameView& v) { v.askNewOrContinue(); },
         "ASK_NEW_CONTINUE",
         "YES",
         "NEW_GAME",
         &ScreenCanvas::keySoftLeft,
         {ACTION_CONTINUE_SAVED}},
        {"continue by fire",
         [](GameView& v) { v.askNewOrContinue(); },
         "ASK_NEW_CONTINUE",
         "YES",
         "NEW_GAME",
         &ScreenCanvas::keyFire,
         {ACTION_CONTINUE_SAVED}},
        {"new game",
         [](GameView& v) { v.askNewOrContinue(); },
         "ASK_NEW_CONTINUE",
         "YES",
         "NEW_GAME",
         &ScreenCanvas::keySoftRight,
         {ACTION_START_NEW}},
        {"loading left",
         [](GameView& v) { v.showLoadingBox(); },
         "LOADING_MSG",
         "",
         "CANCEL",
         &ScreenCanvas::keySoftLeft,
         {}},
        {"loading fire",
         [](GameView& v) { v.showLoadingBox(); },
         "LOADING_MSG",
         "",
         "CANCEL",
         &ScreenCanvas::keyFire,
         {}},
        {"loading cancel",
         [](GameView& v) { v.showLoadingBox(); },
         "LOADING_MSG",
         "",
         "CANCEL",
         &ScreenCanvas::keySoftRight,
         {ACTION_CANCEL_REQUEST}},
        {"link ok",
         [](GameView& v) { v.showOpenUrlBox(u"http://x.org"); },
         "OPEN_URL_MESSAGE",
         "OK",
         "",
         &ScreenCanvas::keySoftLeft,
         {}},
        {"link right",
         [](GameView& v) { v.showOpenUrlBox(u"http://x.org"); },
         "OPEN_URL_MESSAGE",
         "OK",
         "",
         &ScreenCanvas::keySoftRight,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(240, 320);
        // The base makes closing visible: once the box is popped, top() is this screen again.
        GUIWidgetPtr base = view->createModalScreen(u"OK", nullptr, nullptr);
        engine->pushScreen(base);
        c.show(*view);
        GUIWidgetPtr box = top();
        // Fatal, because the readers below would otherwise look at the base screen and report
        // misleading texts.
        ASSERT_NE(box, base) << "the box is pushed";
        EXPECT_EQ(messageId(box), c.text);
        EXPECT_EQ(softKeyText(box, true), c.left);
        EXPECT_EQ(softKeyText(box, false), c.right);
        settle(2);
        // Cleared after settling and before the key, so that anything recorded while the box
        // opened is not counted as the key's answer.
        commands.clear();

        key(*c.key);

        EXPECT_EQ(top(), base) << "the box closed";
        EXPECT_EQ(commands, c.commands);
        TearDown();
    }
}

// The main menu already exists beneath the question, so either answer just uncovers it. Yes and no
// differ in the first command alone.
TEST_F(GameViewBoxesTest, SoundQuestionLeadsToTheMainMenu) {
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        start(240, 320);
        view->showStartScreens(false);
        ASSERT_NE(view->mainMenu, nullptr);
        ASSERT_NE(top(), view->mainMenu);
        EXPECT_EQ(messageId(top()), "ENABLE_SOUND");
        settle(2);
        commands.clear();

        key(yes ? ScreenCanvas::keySoftLeft : ScreenCanvas::keySoftRight);

        EXPECT_EQ(top(), view->mainMenu);
        EXPECT_EQ(engine->screens->size(), 1);
        // Fatal, since commands[0] on the next line needs an entry.
        ASSERT_FALSE(commands.empty());
        EXPECT_EQ(commands[0], yes ? ACTION_SOUND_ON : ACTION_SOUND_OFF);
        // Counted over the whole list because just the sound command has a fixed place, the first
        // one.
        EXPECT_EQ(count(ACTION_MAIN_MENU_SHOWN), 1) << "the main menu was shown";
        TearDown();
    }
}

TEST_F(GameViewBoxesTest, LinkBoxDropsOnlyALeadingHttp) {
    struct Case {
        const char16_t* link;
        const char* shown;
    };
    const Case cases[] = {
        {u"http://mundoro.example.org", "MUNDORO.EXAMPLE.ORG"},
        {u"HTTP://A.B/c", "A.B/C"},
        {u"hTtP://mixed.case", "MIXED.CASE"},
        {u"https://secure.example", "HTTPS://SECURE.EXAMPLE"},
        {u"www.example.org/http://", "WWW.EXAMPLE.ORG/HTTP://"},
        {u"http:/", "HTTP:/"},
        {u"http://", ""},
        {u"http://a<b", "A&lt;B"},
    };
    // One start serves all the cases, as the boxes are created and read but never pushed.
    start(240, 320);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        GUIWidgetPtr box = view->createOpenUrlBox(c.link);
        GUIWidgetPtr text = static_cast<GUIMessageBox*>(box.ptr())->getTextWidget();
        kvt::lang::DObjectPtr token = text->getGUIText()->getToken(u"%URL%");
        ASSERT_NE(token, nullptr);
        EXPECT_EQ(token->toString()->toUtf8(), c.shown);
    }
    GUIWidgetPtr box = view->createOpenUrlBox(u"http://a<b");
    GUIWidgetPtr text = static_cast<GUIMessageBox*>(box.ptr())->getTextWidget();
    // The mark-up holds the token's tag, not the address, so the address reaches the text through
    // the token.
    EXPECT_NE(shownText(text).find("<TOKEN TOKEN=%URL%>"), std::string::npos);
    // The height is asked for first so that the text is laid out, here 200 pixels wide, before its
    // root is looked at.
    text->getGUIText()->getHeight(200);
    EXPECT_NE(text->getGUIText()->getRoot(), nullptr) << "an address with a \"<\" parses";
}

// Every box opened and closed, and the main menu built again, 200 times: the replaced
// trees are disposed, so the number of live objects ends where it began.
TEST_F(GameViewBoxesTest, RebuiltScreensLeaveNothingBehind) {
    start(240, 320);
    // Each round has to end with an empty screen stack, or the next one would start from a
    // different state and the counts would drift. It returns nothing because the ASSERT inside
    // needs a void function.
    auto cycle = [this]() {
        view->showMainMenu(false);
        settle(1);
        view->askTerminateGame();
        key(ScreenCanvas::keySoftRight);
        view->askRefreshGlobalHiscore(0);
        key(ScreenCanvas::keySoftRight);
        view->askNewOrContinue();
        key(ScreenCanvas::keySoftRight);
        view->showLoadingBox();
        key(ScreenCanvas::keySoftLeft);
        view->showOpenUrlBox(u"http://x.org");
        key(ScreenCanvas::keyFire);
        view->showNewGameModeMenu();
        key(ScreenCanvas::keySoftRight);
        key(ScreenCanvas::keySoftRight);  // the exit question of the main menu
        key(ScreenCanvas::keySoftRight);  // no
        // Takes the main menu off, so that showStartScreens begins on an empty stack.
        engine->popScreen();
        view->showStartScreens(false);
        // Answers the sound question with yes, which leaves the new main menu as the one screen to
        // pop.
        key(ScreenCanvas::keySoftLeft);
        engine->popScreen();
        ASSERT_EQ(engine->screens->size(), 0);
        // Called last, when no screen is on the stack, so that this round's closed screens are not
        // carried into the counts.
        view->disposeClosedScreens();
    };
    // One round runs before the counts are taken, so that objects made on first use and then kept
    // are in both the first and the last number.
    cycle();
    const int64_t before = kvt::lang::DObject::liveObjects();
    const int32_t widgets = engine->widgets->size();
    for (int i = 0; i < 200; ++i) {
        cycle();
        // A failed ASSERT inside the lambda leaves the lambda alone; without this check the
        // remaining rounds would run on a broken stack.
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(engine->widgets->size(), widgets);
    EXPECT_EQ(kvt::lang::DObject::liveObjects(), before);
    EXPECT_EQ(view->retiredScreenCount(), 0);
}

}  // namespace
}  // namespace voyalis::test
