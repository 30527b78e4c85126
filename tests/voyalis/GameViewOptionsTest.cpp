// The options screen (the switch, the sliders by 4 over 0..64, " OK " and the show and hide
// commands) and the first start: a language chosen by fire, the left soft key or a tap
// leads to the introduction, whose OK leads to the sound question and on to the main menu.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamelib/ImageManager.h"
#include "gamelib/SoundManager.h"
#include "guilib/GUIModalScreen.h"
#include "guilib/GUISlider.h"
#include "guilib/GUIText.h"
#include "voyalis/MenuFixture.h"

namespace voyalis::test {
namespace {

using namespace gamelib;

// Runs the options screen and the chain of screens of a first start by keys and taps, and checks
// values, focus and the recorded commands. For the options tests showOptions puts the screen over
// a plain base, so that closing it has a screen to uncover. The first start begins at the language
// list instead and answers the language commands through the fixture's command hook. Texts are
// mostly compared by key rather than by what is shown, which keeps the checks independent of the
// language in use.
class GameViewOptionsTest : public MenuFixture {
protected:
    // The options screen over a base screen, shown.
    void showOptions(bool soundOn) {
        auto sounds = kvt::lang::dnew<SoundManager>();
        // The switch's label follows this flag, so the manager is set up and handed to the view
        // before the screen is built.
        sounds->enabled = soundOn;
        view->setSoundManager(sounds);
        options = view->createOptionsScreen(false);
        base = view->createModalScreen(u"OK", nullptr, nullptr);
        engine->pushScreen(base);
        engine->pushScreen(options);
        settle();
    }
    GUISlider* slider(int32_t id) {
        // The cast is unchecked, so id has to be a slider's. The raw pointer is only borrowed: the
        // options screen keeps the widget alive.
        return static_cast<GUISlider*>(options->findById(id, false).ptr());
    }
    static std::string keyOf(const GUIWidgetPtr& w) {
        // Gives an empty string for a text without a key. The widget has to have a text.
        kvt::lang::DStringPtr k = w->getGUIText()->getKey();
        return k == nullptr ? "" : k->toUtf8();
    }
    int32_t countType(int32_t type) const {
        int32_t n = 0;
        // Each comparison adds 1 or 0.
        for (int32_t t : types) n += t == type;
        return n;
    }
    GUIWidgetPtr options;
    GUIWidgetPtr base;
};

TEST_F(GameViewOptionsTest, ThreeRowsWithTheSwitchLabelledByTheSound) {
    for (bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn);
        start(240, 320);
        showOptions(soundOn);
        std::vector<GUIWidgetPtr> rows = contentOf(options);
        // The hidden key set-up row counts here as well, so four rows stand for three that show.
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_FALSE(rows[0]->hasFlags(GUI_STATE_VISIBLE)) << "the key set-up row is hidden";
        EXPECT_EQ(keyOf(rows[0]), "CONTROLS");
        EXPECT_EQ(keyOf(rows[1]), soundOn ? "SOUND_ON" : "SOUND_OFF");
        EXPECT_EQ(rows[1]->id, GameView::ID_SOUND_SWITCH);
        EXPECT_EQ(keyOf(rows[2]), "SOUND_VOL");
        EXPECT_EQ(keyOf(rows[3]), "MUSIC_VOL");
        const int32_t hB22 = view->menuAtlas->getAnimationHeight(GameView::MENU_BUTTON);
        for (int32_t i = 1; i < 4; ++i) {
            // Row 0 takes no room: row 1 is at 0, row 2 at one height and row 3 at two.
            EXPECT_EQ(rows[static_cast<size_t>(i)]->bounds.y, (i - 1) * hB22) << "row " << i;
        }
        EXPECT_EQ(options->focusedChild, rows[1]) << "the switch has the focus";
        EXPECT_EQ(commands, std::vector<int32_t>{ACTION_OPTIONS_SHOWN});
        // Nothing is compared afterwards; the screen only has to paint without failing.
        engine->paint(false);
        TearDown();
    }
}

TEST_F(GameViewOptionsTest, SlidersStepByFourBetweenZeroAndSixtyFour) {
    start(240, 320);
    showOptions(true);
    for (int32_t id : {GameView::ID_SOUND_SLIDER, GameView::ID_MUSIC_SLIDER}) {
        SCOPED_TRACE(id);
        GUISlider* s = slider(id);
        EXPECT_EQ(s->getMin(), 0);
        EXPECT_EQ(s->getMax(), 64);
        EXPECT_EQ(s->step, 4);
        EXPECT_EQ(s->getAction(GUI_EVENT_VALUE_CHANGED)->soundId, SOUND_MENU_SELECT);
    }
    // In the same order as the slider ids, so one index picks the slider and the action it must
    // set off.
    const int32_t volume[] = {GUI_ACTION_SET_SFX_VOLUME, GUI_ACTION_SET_MUSIC_VOLUME};
    for (int32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Relies on the music slider's id following directly after the sound slider's.
        GUISlider* s = slider(GameView::ID_SOUND_SLIDER + i);
        // The change made here is left to settle before types is cleared, so only the key press is
        // counted.
        s->setValue(32);
        settle(2);
        // The focus is not reset between the rounds: the first step goes from the switch to the
        // sound slider, the second on to the music slider.
        key(ScreenCanvas::keyDown);
        ASSERT_EQ(options->focusedChild.ptr(), s);
        types.clear();
        key(ScreenCanvas::keyRight);
        EXPECT_EQ(s->getValue(), 36);
        EXPECT_EQ(countType(volume[i]), 1) << "a change sets the volume";
        key(ScreenCanvas::keyLeft);
        key(ScreenCanvas::keyLeft);
        // Two steps back from 36.
        EXPECT_EQ(s->getValue(), 28);
        // From 28 nine presses reach 64; the last three have to change nothing.
        for (int32_t k = 0; k < 12; ++k) key(ScreenCanvas::keyRight);
        EXPECT_EQ(s->getValue(), 64) << "no further than 64";
        // Sixteen presses bring 64 down to 0, and four more must leave it there.
        for (int32_t k = 0; k < 20; ++k) key(ScreenCanvas::keyLeft);
        EXPECT_EQ(s->getValue(), 0) << "no further than 0";
    }
}

TEST_F(GameViewOptionsTest, TheSwitchTogglesAndOkClosesWithTheHideCommand) {
    start(240, 320);
    showOptions(true);
    // The switch has the focus from the start, so both keys act on it without a step before.
    key(ScreenCanvas::keyFire);
    key(ScreenCanvas::keySoftLeft);
    EXPECT_EQ(count(ACTION_SOUND_TOGGLE), 2) << "fire and the left soft key toggle the sound";
    EXPECT_EQ(top(), options);
    EXPECT_EQ(count(ACTION_OPTIONS_CLOSED), 0);
    key(ScreenCanvas::keySoftRight);
    EXPECT_EQ(top(), base) << "\" OK \" closes the screen";
    EXPECT_EQ(count(ACTION_OPTIONS_CLOSED), 1) << "closing saves the settings";
    GUIWidgetPtr ok = static_cast<GUIModalScreen*>(options.ptr())->getRightButton();
    EXPECT_EQ(keyOf(ok), " OK ");
    // The same screen object goes up a second time, so closing must leave it usable.
    engine->pushScreen(options);
    settle();
    EXPECT_EQ(count(ACTION_OPTIONS_SHOWN), 2) << "every showing refreshes the values";
}

// A first start: the language list, then the chosen language's introduction, then the
// sound question, then the main menu.
TEST_F(GameViewOptionsTest, FirstStartChoosesALanguageByFireSoftKeyOrTap) {
    for (const char* how : {"fire", "soft left", "tap"}) {
        for (const ScreenSize& size : kScreenSizes) {
            SCOPED_TRACE(std::string(how) + " " + std::to_string(size.width));
            start(size.width, size.height);
            // Does the language switch that the list only asks for: the command's distance from
            // the base is the index, so base + 2 gives language 2. The end of the range is not
            // part of it.
            onCommand = [this](const GUIActionPtr& a) {
                if (a->type >= ACTION_LANGUAGE_BASE && a->type < ACTION_LANGUAGE_END) {
                    useLanguage(a->type - ACTION_LANGUAGE_BASE);
                }
            };
            view->showStartScreens(true);
            settle();
            // The buttons are one level down: the screen's first child is a list, and the buttons
            // are its content.
            GUIWidgetPtr list = contentOf(top())[0];
            std::vector<GUIWidgetPtr> buttons = contentOf(list);
            ASSERT_EQ(buttons.size(), 5u);
            EXPECT_EQ(shownText(buttons[1]), "Deutsch") << "the names as the list gives them";
            EXPECT_EQ(list->focusedChild, buttons[0]);
            key(ScreenCanvas::keyDown);
            key(ScreenCanvas::keyDown);
            ASSERT_EQ(list->focusedChild, buttons[2]);
            const std::string h = how;
            if (h == "fire") key(ScreenCanvas::keyFire);
            if (h == "soft left") key(ScreenCanvas::keySoftLeft);
            if (h == "tap") tapOn(buttons[2]);
            // Choosing sends this one command and nothing else, whichever way it was done.
            EXPECT_EQ(commands, std::vector<int32_t>{ACTION_LANGUAGE_BASE + 2});
            EXPECT_EQ(engine->languageIndex, 2);
            // The language list has gone from the stack, so there is no way back to it from the
            // introduction.
            ASSERT_EQ(engine->screens->size(), 1);
            GUIWidgetPtr intro = top();
            GUIWidgetPtr message = contentOf(intro)[0];
            // Checked by key, since the text itself is in the language just chosen.
            EXPECT_EQ(message->getGUIText()->getKey()->toUtf8(), "START_MSG");
            engine->paint(false);

            key(ScreenCanvas::keySoftLeft);
            GUIWidgetPtr question = top();
            ASSERT_NE(question, intro);
            EXPECT_EQ(contentOf(question)[0]->getGUIText()->getKey()->toUtf8(), "ENABLE_SOUND");
            key(ScreenCanvas::keySoftLeft);
            EXPECT_EQ(count(ACTION_SOUND_ON), 1);
            EXPECT_EQ(top(), view->mainMenu);
            // The introduction and the question are gone too, leaving the main menu alone on the
            // stack.
            EXPECT_EQ(engine->screens->size(), 1);
            TearDown();
        }
    }
}

TEST_F(GameViewOptionsTest, TheIntroductionPagesDown) {
    start(240, 320);
    GUIWidgetPtr next = view->createModalScreen(u"OK", nullptr, nullptr);
    GUIWidgetPtr intro = view->createStartMessageScreen(next);
    engine->pushScreen(intro);
    settle();
    GUIWidgetPtr message = contentOf(intro)[0];
    // The starting position is read rather than taken as 0, and the scroll is measured from it.
    const int32_t top0 = message->scrollY;
    key(ScreenCanvas::keySoftRight);
    settle();
    EXPECT_EQ(intro->getAction(GUI_EVENT_SOFT_RIGHT)->param, message->bounds.h / 2)
        << "DOWN pages by half the text's height";
    // If half the height is 100 but only 60 are left to scroll, the text moves by 60.
    EXPECT_EQ(message->scrollY, message->clampScrollY(top0 + message->bounds.h / 2))
        << "as far as the text goes";
    EXPECT_EQ(top(), intro);
    key(ScreenCanvas::keyFire);
    EXPECT_EQ(top(), next) << "fire closes it and shows the next screen";
    // Both screens are taken off the stack before their trees are disposed of by hand.
    engine->popAllScreens();
    intro->disposeTree();
    next->disposeTree();
}

TEST_F(GameViewOptionsTest, NoLanguageListLeavesTheScreenEmpty) {
    start(240, 320);
    // The lists have to be gone before the screen is built, since it takes its buttons from them.
    view->setLanguages(nullptr, nullptr);
    GUIWidgetPtr s = view->createLanguageScreen();
    EXPECT_TRUE(contentOf(s).empty());
    // The screen was never pushed, so the test disposes of it itself.
    s->disposeTree();
}

}  // namespace
}  // namespace voyalis::test
