#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guilib/CommittedLook.h"
#include "guilib/GUIAnimation.h"
#include "guilib/GUISlider.h"
#include "guilib/GUIWidgetAnimation.h"
#include "guilib/GuiFixture.h"
#include "kvt/lcdui/DImage.h"
#include "support/ManualClock.h"

namespace {

using namespace gamelib;
using kvt::lang::dnew;

// A slider at (20, 100, 100, 20) on a screen, its client rectangle (10, 0, 80, 20): with no
// background skin that is the track, 30..110 on the screen. Range 0..64 in steps of 4.
class GUISliderTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        root = screen();
        slider = dnew<GUISlider>(7);
        slider->setBounds(20, 100, 100, 20);
        slider->setClientRect(10, 0, 80, 20, false);
        slider->setMax(64);
        slider->step = 4;
        slider->tabIndex = 0;
        root->addChild(slider);
        engine->pushScreen(root);
        // The announcements, as the options screen binds them.
        slider->addAction(GUI_EVENT_VALUE_CHANGED, GUI_ACTION_NONE, 0, nullptr, nullptr);
    }
    void TearDown() override {
        ScreenCanvas::clearKeyStates();
        GuiTest::TearDown();
    }

    // The values announced since the last call.
    std::vector<int32_t> announced() {
        std::vector<int32_t> values;
        for (const GUIActionPtr& a : drain()) {
            int32_t v = 0;
            if (a->event == GUI_EVENT_VALUE_CHANGED && a->dataValue(0, v)) values.push_back(v);
        }
        return values;
    }
    // One frame as the game runs it: the engine's update, then every queued action.
    void frame() {
        engine->update();
        processQueue();
    }
    // A tap at (x, y) relative to the slider: down for one frame, up the next.
    void tap(int32_t x, int32_t y) {
        press(20 + x, 100 + y);
        frame();
        release();
        frame();
    }

    // Before the widgets, so that their key times start on it.
    testing_support::ManualClock clock{1000};
    GUIWidgetPtr root;
    kvt::lang::DPtr<GUISlider> slider;
};

TEST_F(GUISliderTest, ValuesSnapToTheStepWithHalfAStepRoundingDownAndClamp) {
    struct Case {
        int32_t in, out;
    };
    const Case cases[] = {
        {6, 4},   {7, 8},   {2, 0},         {62, 60},        {-3, 0},
        {70, 64}, {64, 64}, {INT32_MIN, 0}, {INT32_MAX, 64},
    };
    for (Case c : cases) {
        slider->setValue(32);
        slider->setValue(c.in);
        EXPECT_EQ(slider->value, c.out) << "setValue (" << c.in << ")";
    }
}

TEST_F(GUISliderTest, EachChangeIsAnnouncedOnceWithTheNewValue) {
    slider->setValue(8);
    slider->setValue(8);
    slider->setValue(9);  // snaps to 8 again
    EXPECT_EQ(announced(), std::vector<int32_t>{8});
    slider->setValue(0);
    EXPECT_EQ(announced(), std::vector<int32_t>{0});
}

TEST_F(GUISliderTest, MinAndMaxMoveTheValueIntoTheirRangeAndIgnoreACrossedRange) {
    slider->step = 1;
    slider->setValue(5);
    announced();
    slider->setMin(10);
    EXPECT_EQ(slider->minValue, 10);
    EXPECT_EQ(slider->value, 10);
    EXPECT_EQ(announced(), std::vector<int32_t>{10});
    slider->setMin(65);
    EXPECT_EQ(slider->minValue, 10) << "a minimum above the maximum is ignored";
    slider->setMax(9);
    EXPECT_EQ(slider->maxValue, 64) << "a maximum below the minimum is ignored";
    slider->setValue(60);
    announced();
    slider->setMax(50);
    EXPECT_EQ(slider->value, 50);
    EXPECT_EQ(announced(), std::vector<int32_t>{50});
    slider->setMin(20);  // the value already lies above it
    EXPECT_EQ(announced(), std::vector<int32_t>{});
}

TEST_F(GUISliderTest, PressingTheTrackSetsTheValueUnderThePointer) {
    struct Case {
        int32_t x, value;
    };
    // (64 - 0) x (x - 10) / 80, snapped: the track's ends included.
    for (Case c : {Case{50, 32}, Case{10, 0}, Case{90, 64}, Case{60, 40}}) {
        press(20 + c.x, 105);
        frame();
        EXPECT_EQ(slider->value, c.value) << "pointer at " << c.x;
        release();
        frame();
    }
}

// The options screen's look: the menu button as background, whose frame area 0
// (10, 3, 160, 22) is the track, so that a tap can land beside it on the slider.
class GUISliderOnAButtonTest : public GUISliderTest {
protected:
    void SetUp() override {
        GUISliderTest::SetUp();
        slider->setClientRect(0, 0, 100, 20, false);
        slider->autoSize = true;
        slider->addSkin(GUI_PART_BACKGROUND, look.menu, guitest::MENU_BUTTON, true, 0, 0);
        slider->resolveSkins(false);
        ASSERT_EQ(slider->getBounds(), GUIRect(20, 100, 180, 28));
        ASSERT_EQ(slider->getTrackRect(GUIRect(), false), GUIRect(10, 3, 160, 22));
        engine->update();
    }

    guitest::CommittedLook look;
};

TEST_F(GUISliderOnAButtonTest, PressingTheTrackMapsItsEndsToTheRange) {
    struct Case {
        int32_t x, value;
    };
    // 64 x (x - 10) / 160, snapped to 4; beside the track a press changes nothing.
    for (Case c : {Case{90, 32}, Case{10, 0}, Case{170, 64}, Case{111, 40}, Case{5, 40}}) {
        press(20 + c.x, 110);
        frame();
        EXPECT_EQ(slider->value, c.value) << "pointer at " << c.x;
        release();
        frame();
    }
}

TEST_F(GUISliderOnAButtonTest, ATapBesideTheTrackStepsOnlyAFocusedSlider) {
    slider->setValue(32);
    tap(5, 10);
    EXPECT_EQ(slider->value, 32) << "unfocused: a tap outside the track does nothing";
    slider->setFocus(true);
    tap(5, 10);
    EXPECT_EQ(slider->value, 28);
    tap(175, 10);
    EXPECT_EQ(slider->value, 32);
}

TEST_F(GUISliderOnAButtonTest, ADisabledSliderIgnoresKeysAndThePointer) {
    slider->setValue(32);
    slider->setFocus(true);
    slider->setFlagNow(GUI_STATE_ENABLED, false);
    announced();
    ScreenCanvas::keyLeft = true;
    for (uint64_t t : {1300, 1600}) {
        clock.set(t);
        frame();
    }
    ScreenCanvas::keyLeft = false;
    tap(90, 10);
    tap(5, 10);
    EXPECT_EQ(slider->value, 32);
    EXPECT_EQ(announced(), std::vector<int32_t>{});
}

TEST_F(GUISliderTest, HoldingLeftLowersTheValueAStepEveryRepeatInterval) {
    slider->setValue(32);
    slider->setFocus(true);
    ScreenCanvas::keyLeft = true;
    struct Case {
        uint64_t at;
        int32_t value;
    };
    for (Case c :
         {Case{1100, 32}, Case{1201, 28}, Case{1300, 28}, Case{1402, 24}, Case{1603, 20}}) {
        clock.set(c.at);
        frame();
        EXPECT_EQ(slider->value, c.value) << "at " << c.at << " ms";
    }
}

TEST_F(GUISliderTest, AnEmptyRangeOrStepKeepsTheValueAtTheMinimum) {
    struct Case {
        const char* what;
        int32_t min, max, step;
    };
    for (Case c :
         {Case{"max = min", 8, 8, 4}, Case{"step 0", 0, 64, 0}, Case{"negative step", 0, 64, -4}}) {
        slider->minValue = c.min;
        slider->maxValue = c.max;
        slider->step = c.step;
        slider->value = 40;
        slider->setValue(13);
        EXPECT_EQ(slider->value, c.min) << c.what;
        press(20 + 50, 105);  // on the track
        frame();
        release();
        frame();
        EXPECT_EQ(slider->value, c.min) << c.what << ", pointer";
    }
}

TEST_F(GUISliderTest, ATrackWithoutWidthTakesTheMinimum) {
    slider->setValue(32);
    slider->setClientRect(10, 0, 0, 20, false);
    // Nothing hit-tests a client area without width; the event comes straight.
    int32_t at[2] = {10, 5};
    slider->handleEvent(GUI_EVENT_POINTER, false, at, sizeof at);
    processQueue();
    EXPECT_EQ(slider->value, 0);
}

// The bar ('c') and the knob ('b', 4 x 4) over the track 30..110 x 100..120 on the screen.
class GUISliderPaintTest : public GUISliderTest {
protected:
    void SetUp() override {
        GUISliderTest::SetUp();
        slider->addImageSkin(GUI_PART_SLIDER_BAR, lcduitest::imageOf({"c"}), 0, 0);
        slider->addImageSkin(GUI_PART_SLIDER_KNOB,
                             lcduitest::imageOf({"bbbb", "bbbb", "bbbb", "bbbb"}), 0, 0);
        slider->resolveSkins(false);
    }
    std::string row(int32_t y) {
        engine->paint(false);
        std::string line = canvas.picture()[static_cast<size_t>(y)];
        return line.substr(25, 90);  // x 25..114
    }
};

TEST_F(GUISliderPaintTest, TheBarFillsTheTrackUpToTheValueAndTheKnobSitsAtItsEnd) {
    slider->setValue(32);  // bar 32 x 80 / 64 = 40 pixels, knob centred on x 70
    std::string expected =
        std::string(5, '.') + std::string(38, 'c') + "bbbb" + std::string(43, '.');
    EXPECT_EQ(row(110), expected) << "the knob's rows";
    EXPECT_EQ(row(101), std::string(5, '.') + std::string(40, 'c') + std::string(45, '.'))
        << "above the knob only the bar";
}

TEST_F(GUISliderPaintTest, AnEmptyRangePaintsNoBarAndTheKnobAtTheTrackStart) {
    slider->value = 20;
    slider->maxValue = 0;
    EXPECT_EQ(row(110), std::string(3, '.') + "bbbb" + std::string(83, '.'));
}

}  // namespace
