/*
 * Drives the on-screen keyboard through the shared static input state of the canvas and checks its
 * text, selection, done state and painted pixels. The plain fixture writes those statics itself
 * and runs one update per press or tap. The canvas fixture sends host key and pen events through
 * the real queue, and the paint fixture adds a font and reads pixels back. A manual clock decides
 * the pause between taps and the cursor's blinking. The statics outlive a test, so each fixture
 * sets them up before `init` and clears them afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gamelib/GameLib.h"
#include "gamelib/ImageFont.h"
#include "gamelib/ImageFontArray.h"
#include "gamelib/ScreenCanvas.h"
#include "gamelib/VirtualKeyboard.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/LcduiTestUtil.h"
#include "support/ManualClock.h"
#include "support/MemoryResources.h"
#include "support/ScreenModel.h"
#include "support/TestFonts.h"

using namespace kvt::lang;
using gamelib::ImageFontArray;
using gamelib::ScreenCanvas;
using gamelib::ScreenCanvasPtr;
using gamelib::VirtualKeyboard;
using gamelib::VirtualKeyboardPtr;

namespace {

// Paint times are offsets from this value: `paintAt(501)` sets the clock to 100501.
constexpr uint64_t kStart = 100000;
constexpr int32_t kScreenWidth = 240;
constexpr int32_t kScreenHeight = 320;
// Where init puts the grid on that screen: centred, in the middle of the box.
constexpr int32_t kKeyboardX = (kScreenWidth - 21 * 6) / 2;  // 57
constexpr int32_t kBoxY = (kScreenHeight - (40 + 20)) / 2;   // 130

// Key indices in the grid of six columns.
constexpr int32_t kIndexC = 2;
constexpr int32_t kIndexF = 5;
constexpr int32_t kIndexS = 18;
constexpr int32_t kIndexY = 24;
// An index is column + 6 * row, so 26 is column 2 of row 4, the last row.
constexpr int32_t kIndexHyphen = 26;
constexpr int32_t kIndexOk = 28;
constexpr int32_t kIndexDelete = 29;

std::string textOf(const VirtualKeyboard& keyboard) { return keyboard.getText()->toUtf8(); }

// A 240x320 screen whose input statics the tests write as the canvas would; the
// keyboard starts at kStart on a clock that moves only when told.
class VirtualKeyboardTest : public lcduitest::SharedFontsReleased {
protected:
    void SetUp() override {
        // The screen size must be set before `init`, which works out the grid's position from it.
        ScreenCanvas::screenWidth = kScreenWidth;
        ScreenCanvas::screenHeight = kScreenHeight;
        resetInput();
        keyboard = dnew<VirtualKeyboard>();
        keyboard->init(nullptr);
    }
    void TearDown() override {
        resetInput();
        keyboard = nullptr;
        // The font array is static, so one left here would still be seen by the next test.
        ScreenCanvas::fonts = nullptr;
        SharedFontsReleased::TearDown();
    }
    static void resetInput() {
        ScreenCanvas::clearKeyStates();
        ScreenCanvas::lastKeyCode = 0;
        ScreenCanvas::pointerX = 0;
        ScreenCanvas::pointerY = 0;
    }

    // One step after a press of the key code, with the game action's flag that
    // the key map gives it (none: nullptr).
    void press(int32_t code, bool* flag = nullptr) {
        ScreenCanvas::lastKeyCode = code;
        if (flag != nullptr) *flag = true;
        // This flag is what makes `update` look at the key code and the action flags; without it
        // the step does nothing.
        ScreenCanvas::anyKeyPressed = true;
        keyboard->update();
    }
    void pressFlag(bool* flag) { press(0x25, flag); }  // an arrow's own code: types nothing
    void type(const std::string& letters) {
        // Letters must be capitals, because codes are keys and not characters: 'r' is 0x72, the
        // code of F3, which types nothing. For the same reason '-' is sent as the code of the
        // minus key.
        for (char letter : letters) press(letter == '-' ? 0xBD : letter);
    }
    // Moves the selection from the first key to the index, by arrow keys.
    void select(int32_t index) {
        // The moves are relative, so the selection must be at index 0 when this is called. Index
        // 26 takes two steps right (0 to 2) and then four down (8, 14, 20, 26).
        for (int32_t i = 0; i < index % 6; ++i) pressFlag(&ScreenCanvas::keyRight);
        for (int32_t i = 0; i < index / 6; ++i) pressFlag(&ScreenCanvas::keyDown);
        // A failed `ASSERT_` leaves only this helper; the calling test goes on.
        ASSERT_EQ(keyboard->getSelectedIndex(), index);
    }
    // One step after a tap at the centre of the key of that index.
    void tapKey(int32_t index) {
        // For index 29, column 5 and row 4, this gives x = 57 + 105 + 10 = 172 and y = 130 + 76 +
        // 9 = 215.
        tapAt(kKeyboardX + 21 * (index % 6) + 10, kBoxY + 19 * (index / 6) + 9);
    }
    void tapAt(int32_t x, int32_t y) {
        ScreenCanvas::pointerX = x;
        ScreenCanvas::pointerY = y;
        // A tap is announced by this flag alone; `anyKeyPressed` is left as it is.
        ScreenCanvas::pointerDown = true;
        keyboard->update();
    }

    // Built with the fixture, before `SetUp` runs, so `init` already sees this time and the pause
    // before the first tap counts from it.
    testing_support::ManualClock clock{kStart};
    VirtualKeyboardPtr keyboard;
};

TEST_F(VirtualKeyboardTest, DesktopKeysTypeTheirCharacters) {
    struct Case {
        const char* what;
        int32_t code;
        bool fire;  // the key is a FIRE key of the key map
        std::string typed;
    };
    const std::vector<Case> cases = {
        {"the A key ('a' on the desktop)", 0x41, false, "A"},
        {"the Z key", 0x5A, false, "Z"},
        {"space", 0x20, false, " "},
        {"the minus key", 0xBD, false, "-"},
        {"keypad minus", 0x6D, false, "-"},
        {"'5', FIRE by default: presses the selected key", 0x35, true, "A"},
        {"'0': nothing", 0x30, false, ""},
        {"F3 (0x72, the code of 'r'): not a letter", 0x72, false, ""},
        {"F5 (0x74, the code of 't'): not a letter", 0x74, false, ""},
        {"a tap's code 0 without FIRE: nothing", 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty string here: with a null one, `init` would keep the text typed
        // by the case before.
        keyboard->init(dnew<DString>(u""));
        press(c.code, c.fire ? &ScreenCanvas::keyFire : nullptr);
        EXPECT_EQ(textOf(*keyboard), c.typed);
        EXPECT_FALSE(ScreenCanvas::anyKeyPressed) << "the press is consumed";
        EXPECT_FALSE(ScreenCanvas::keyFire) << "the flag is consumed";
    }
}

TEST_F(VirtualKeyboardTest, AStepWithoutAPressDoesNothing) {
    // A key code and a set FIRE flag are not a press by themselves. The flag must survive, because
    // the step that does see a press still has to read it.
    ScreenCanvas::lastKeyCode = 0x41;
    ScreenCanvas::keyFire = true;
    keyboard->update();
    EXPECT_EQ(textOf(*keyboard), "");
    EXPECT_TRUE(ScreenCanvas::keyFire) << "flags stay for whoever consumes the press";
}

TEST_F(VirtualKeyboardTest, TheTenthCharacterIsRefusedAndDeleteRemovesTheNinth) {
    type("ABCDEFGHI");
    ASSERT_EQ(textOf(*keyboard), "ABCDEFGHI");
    // Nine characters are the limit. The tenth is tried in both ways, typed as a letter and
    // entered by FIRE on the selected A, since both must respect it.
    type("J");
    EXPECT_EQ(textOf(*keyboard), "ABCDEFGHI") << "typed";
    press(0x35, &ScreenCanvas::keyFire);
    EXPECT_EQ(textOf(*keyboard), "ABCDEFGHI") << "the selected key pressed";

    // Typing has not moved the selection from index 0, which `select` relies on.
    select(kIndexDelete);
    // The result is eight letters: the refused J and A were dropped at once, so the first delete
    // already takes the I.
    press(0x35, &ScreenCanvas::keyFire);
    EXPECT_EQ(textOf(*keyboard), "ABCDEFGH");
}

TEST_F(VirtualKeyboardTest, BackspaceAndTheRightSoftKeyDeleteAndStopAtEmpty) {
    keyboard->init(dnew<DString>(u"AB"));
    // Three ways to delete are tried: the code 8, the right soft key and the delete key of the
    // grid. The first and the last are repeated on an empty text, where they must change nothing.
    press(8);
    EXPECT_EQ(textOf(*keyboard), "A");
    press(10001, &ScreenCanvas::keySoftRight);
    EXPECT_EQ(textOf(*keyboard), "");
    press(8);
    select(kIndexDelete);
    press(0x35, &ScreenCanvas::keyFire);
    EXPECT_EQ(textOf(*keyboard), "");
}

TEST_F(VirtualKeyboardTest, ArrowsMoveAndWrapOverTheGrid) {
    struct Case {
        const char* what;
        int32_t from;
        bool* arrow;
        int32_t to;
    };
    // Left and right wrap within the row, so 29 goes to 24 and not to 0. Up and down wrap within
    // the column: up from 2 gives 2 + 6 * 4 = 26, and down from 28 gives 4.
    const std::vector<Case> cases = {
        {"RIGHT on <- wraps to Y", kIndexDelete, &ScreenCanvas::keyRight, kIndexY},
        {"LEFT on Y wraps to <-", kIndexY, &ScreenCanvas::keyLeft, kIndexDelete},
        {"RIGHT on F wraps to A", kIndexF, &ScreenCanvas::keyRight, 0},
        {"LEFT on A wraps to F", 0, &ScreenCanvas::keyLeft, kIndexF},
        {"UP from C goes to - on the last row", kIndexC, &ScreenCanvas::keyUp, kIndexHyphen},
        {"UP from F goes to <-", kIndexF, &ScreenCanvas::keyUp, kIndexDelete},
        {"DOWN from S goes to Y", kIndexS, &ScreenCanvas::keyDown, kIndexY},
        {"DOWN from OK goes to E", kIndexOk, &ScreenCanvas::keyDown, 4},
        {"UP from - goes to U", kIndexHyphen, &ScreenCanvas::keyUp, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new keyboard for each case puts the selection back at index 0, where `select` has to
        // start.
        keyboard = dnew<VirtualKeyboard>();
        keyboard->init(nullptr);
        select(c.from);
        pressFlag(c.arrow);
        EXPECT_EQ(keyboard->getSelectedIndex(), c.to);
        EXPECT_EQ(keyboard->getSelectedColumn() + 6 * keyboard->getSelectedRow(), c.to);
        EXPECT_EQ(textOf(*keyboard), "") << "moving types nothing";
    }
}

// The grid's shape comes from init, not from a first paint.
TEST_F(VirtualKeyboardTest, KeysAndTapsActBeforeTheFirstPaint) {
    EXPECT_EQ(keyboard->getRows(), 5);
    EXPECT_EQ(keyboard->getLastRowCount(), 6);
    EXPECT_EQ(keyboard->getKeyboardY(), kBoxY);
    EXPECT_EQ(keyboard->getGridWidth(), 21 * 6);
    EXPECT_EQ(keyboard->getGridHeight(), 19 * 5);
    // Wrapping up from index 0 needs the number of rows: with 5 rows it lands on row 4, index 24.
    pressFlag(&ScreenCanvas::keyUp);
    EXPECT_EQ(keyboard->getSelectedRow(), 4);
    EXPECT_EQ(keyboard->getSelectedIndex(), kIndexY);

    // A tap counts only when more than 200 ms have passed since `init` or the last accepted tap,
    // so 201 is the shortest wait that works.
    clock.advance(201);
    tapKey(kIndexC);
    EXPECT_EQ(textOf(*keyboard), "C");
}

TEST_F(VirtualKeyboardTest, ANewCellSizeMovesTheGridsExtentAndTheTapCells) {
    // The extent follows at once, without a paint: 30 * 6 = 180 wide and 25 * 5 = 125 high.
    keyboard->setCellSize(30, 25);
    EXPECT_EQ(keyboard->getGridWidth(), 180);
    EXPECT_EQ(keyboard->getGridHeight(), 125);
    // Puts the wider grid in the centre, (240 - 180) / 2 = 30. The tap below is measured from this
    // value.
    keyboard->keyboardX = 30;
    clock.advance(201);
    // The point is (119, 179). One pixel further right would be column 3 and one further down row
    // 2, so this checks the edges of the new cells.
    tapAt(30 + 30 * 2 + 29, kBoxY + 25 * 1 + 24);  // the last pixel of the cell of I
    EXPECT_EQ(textOf(*keyboard), "I");
    EXPECT_EQ(keyboard->getSelectedIndex(), 8);
}

TEST_F(VirtualKeyboardTest, ATapSelectsAndPressesTheKeyUnlessTooSoonOrOffTheGrid) {
    clock.advance(150);
    tapKey(1);
    EXPECT_EQ(textOf(*keyboard), "") << "150 ms after init";
    EXPECT_FALSE(ScreenCanvas::pointerDown) << "the tap is consumed";

    // 150 + 51 = 201 ms after `init`. The refused tap did not restart the pause, otherwise 51 ms
    // would be too soon.
    clock.advance(51);
    tapKey(1);
    EXPECT_EQ(textOf(*keyboard), "B");
    EXPECT_EQ(keyboard->getSelectedIndex(), 1);
    EXPECT_EQ(ScreenCanvas::lastKeyCode, 0);
    EXPECT_FALSE(ScreenCanvas::keyFire);

    clock.advance(150);
    tapKey(kIndexC);
    EXPECT_EQ(textOf(*keyboard), "B") << "150 ms after the last tap";
    EXPECT_EQ(keyboard->getSelectedIndex(), 1);

    // 150 + 50 is exactly 200 ms after the accepted tap and is still refused: the pause must be
    // exceeded, not just reached.
    clock.advance(50);
    tapKey(kIndexC);
    EXPECT_EQ(textOf(*keyboard), "B") << "200 ms after the last tap";

    clock.advance(1);
    struct Outside {
        int32_t x, y;
    };
    // The grid covers x from 57 to 182 and y from 130 to 224. The first four points lie one pixel
    // outside each edge, and the last is far away.
    for (Outside o :
         {Outside{kKeyboardX - 1, kBoxY}, Outside{kKeyboardX + 126, kBoxY},
          Outside{kKeyboardX, kBoxY - 1}, Outside{kKeyboardX, kBoxY + 95}, Outside{-5, 2000}}) {
        SCOPED_TRACE(std::to_string(o.x) + "," + std::to_string(o.y));
        tapAt(o.x, o.y);
        EXPECT_EQ(textOf(*keyboard), "B");
        EXPECT_EQ(keyboard->getSelectedIndex(), 1);
    }
    // The clock has not moved since the misses, so this tap works only because they left the time
    // of the last accepted tap alone.
    tapKey(kIndexC);
    EXPECT_EQ(textOf(*keyboard), "BC") << "misses do not restart the interval";
}

TEST_F(VirtualKeyboardTest, ConfirmKeysFinishOnlyWithText) {
    struct Case {
        const char* what;
        int32_t code;
        bool* flag;
    };
    // Enter and line feed are FIRE keys in the default key map.
    const std::vector<Case> cases = {
        {"Enter", 13, &ScreenCanvas::keyFire},
        {"line feed", 10, &ScreenCanvas::keyFire},
        {"left soft key", 10000, &ScreenCanvas::keySoftLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        keyboard->init(dnew<DString>(u""));
        // The selected key is A. An Enter or line feed treated as plain FIRE would type it, so the
        // text staying empty shows that the code is checked before the flag.
        press(c.code, c.flag);
        EXPECT_EQ(textOf(*keyboard), "");
        EXPECT_FALSE(keyboard->isDone());

        // `init` also clears the done state, so what is seen below comes from this press alone.
        keyboard->init(dnew<DString>(u"AB"));
        press(c.code, c.flag);
        EXPECT_EQ(textOf(*keyboard), "AB");
        EXPECT_TRUE(keyboard->isDone());
    }
}

TEST_F(VirtualKeyboardTest, OkFinishesOnlyWithText) {
    select(kIndexOk);
    press(10002, &ScreenCanvas::keyFire);
    EXPECT_FALSE(keyboard->isDone());
    // Typing leaves the selection on OK, so the same FIRE press can be repeated, now with a text
    // to accept.
    type("Z");
    press(10002, &ScreenCanvas::keyFire);
    EXPECT_TRUE(keyboard->isDone());
    EXPECT_EQ(textOf(*keyboard), "Z");
}

TEST_F(VirtualKeyboardTest, InitKeepsTheTextWithoutOneAndStartsAgain) {
    keyboard->init(dnew<DString>(u"ANNA"));
    press(10000, &ScreenCanvas::keySoftLeft);
    ASSERT_TRUE(keyboard->isDone());
    // Null means that the text is kept and only the done state is cleared. An empty string would
    // clear the text too.
    keyboard->init(nullptr);
    EXPECT_FALSE(keyboard->isDone());
    EXPECT_EQ(textOf(*keyboard), "ANNA");
}

// The keyboard behind the real canvas of a 240x320 screen, in the default key map: key
// codes as the host delivers them go through the queue, one event a step.
class VirtualKeyboardOnCanvasTest : public screenmodel::ScreenModelTest {
protected:
    void SetUp() override {
        makeDisplay(kScreenWidth, kScreenHeight);
        canvas = dnew<ScreenCanvas>();
        gamelib::GameLib::canvas = canvas;
        ScreenCanvas::clearKeyStates();
        ScreenCanvas::lastKeyCode = 0;
        keyboard = dnew<VirtualKeyboard>();
        keyboard->init(nullptr);
    }
    void TearDown() override {
        gamelib::GameLib::canvas = nullptr;
        // The queue is static, so events left in it would reach the next test's canvas.
        ScreenCanvas::clearKeyQueue();
        ScreenCanvas::clearKeyStates();
        ScreenCanvas::screenGraphics = nullptr;
        keyboard = nullptr;
        canvas = nullptr;
        ScreenModelTest::TearDown();
    }
    // One update step as the frame tick runs it: one queued event, then the keyboard.
    void step() {
        // The order matters: polling turns one queued event into the statics, and the keyboard
        // consumes them in the same step.
        ScreenCanvas::pollKeyQueue();
        keyboard->update();
    }
    void hostKey(int32_t code) {
        canvas->keyPressed(code);
        step();
        // The release is a queued event of its own and needs its own step, otherwise it would
        // still be waiting when the next key comes.
        canvas->keyReleased(code);
        step();
    }

    testing_support::ManualClock clock{kStart};
    ScreenCanvasPtr canvas;
    VirtualKeyboardPtr keyboard;
};

TEST_F(VirtualKeyboardOnCanvasTest, HostKeysTypeMoveDeleteAndFinish) {
    for (int32_t code : {0x41, 0xBD, 0x20, 0x5A, 0x35}) hostKey(code);
    EXPECT_EQ(textOf(*keyboard), "A- ZA") << "'5' is FIRE: it presses the selected A";
    hostKey(8);
    EXPECT_EQ(textOf(*keyboard), "A- Z");
    // Down from A, index 0, selects index 6, which is G. The select key then adds that letter to
    // the text.
    hostKey(40);  // VK_DOWN
    EXPECT_EQ(keyboard->getSelectedIndex(), 6);
    hostKey(10002);  // Return, as the host translates it: the select key
    EXPECT_EQ(textOf(*keyboard), "A- ZG");
    EXPECT_FALSE(keyboard->isDone());
    hostKey(10000);  // the left soft key (F1)
    EXPECT_TRUE(keyboard->isDone());
}

TEST_F(VirtualKeyboardOnCanvasTest, EnterWithNothingTypedPressesNoKey) {
    ASSERT_EQ(canvas->getGameAction(13), 4) << "Enter is a FIRE key of the default map";
    // The selected key is A, so an Enter handled as FIRE would type it. With no text to accept,
    // nothing must happen at all.
    hostKey(13);
    EXPECT_EQ(textOf(*keyboard), "");
    EXPECT_FALSE(keyboard->isDone());
    hostKey(0x42);
    hostKey(13);
    EXPECT_TRUE(keyboard->isDone());
    EXPECT_EQ(textOf(*keyboard), "B");
}

TEST_F(VirtualKeyboardOnCanvasTest, APenTapPressesTheKeyUnderIt) {
    clock.advance(201);
    // The point is (124, 132), near the top left of the cell at index 3, so the tap need not hit
    // the centre of a key.
    const int32_t x = kKeyboardX + 21 * 3 + 4;  // D
    const int32_t y = kBoxY + 2;
    canvas->pointerPressed(x, y);
    step();
    // The release takes a second step, and the single D below shows that it does not press the key
    // again.
    canvas->pointerReleased(x, y);
    step();
    EXPECT_EQ(textOf(*keyboard), "D");
    EXPECT_FALSE(ScreenCanvas::pointerDown);
    EXPECT_FALSE(ScreenCanvas::anyKeyPressed);
}

// Paints on a 240x320 screen with a font "/game" of 5-pixel glyphs.
class VirtualKeyboardPaintTest : public VirtualKeyboardTest {
protected:
    static constexpr int32_t kFontHeight = 5;
    // In 5-6-5 bits 0x55 becomes 10, 21 and 10, and (10 << 11) | (21 << 5) | 10 is 0x52AA.
    static constexpr int32_t kFrame565 = 0x52AA;  // 0x555555

    void SetUp() override {
        VirtualKeyboardTest::SetUp();
        // The base `SetUp` has already run `init` with no fonts set; they are needed only from the
        // first paint on.
        ScreenCanvas::fonts = dnew<ImageFontArray>(6);
        ScreenCanvas::fonts->set(1,
                                 testsupport::loadTestFont(
                                     resources, "/game", kFontHeight,
                                     {{' ', 2}, {'A', 3}, {'B', 3}, {'W', 4}, {'O', 3}, {'K', 3}}));
    }
    void TearDown() override {
        screen.graphics = nullptr;
        VirtualKeyboardTest::TearDown();
    }
    uint16_t pixel(int32_t x, int32_t y) const { return screen.surface->row(y)[x]; }
    void paintAt(uint64_t millisAfterStart) {
        // Sets the time from the start instead of adding to it, so the steps of a test can be read
        // as a timeline.
        clock.set(kStart + millisAfterStart);
        keyboard->paint(screen.graphics, nullptr);
    }
    // The cursor of an empty text: textX + 1 to textX + 1 + width of W, on
    // textY + fontHeight - 4, textY being the box's top - fontHeight - 3.
    bool cursorShown() const {
        // With the numbers put in, y is 130 - 5 - 3 + 5 - 4 = 123 and x runs from 63 to 67, five
        // pixels for a W that is 4 wide. A single pixel of another colour means that the cursor is
        // not shown.
        const int32_t y = kBoxY - kFontHeight - 3 + kFontHeight - 4;
        for (int32_t x = kKeyboardX + 6; x <= kKeyboardX + 6 + 4; ++x) {
            if (pixel(x, y) != kFrame565) return false;
        }
        return true;
    }

    testsupport::MemoryResources resources;
    lcduitest::Canvas screen{kScreenWidth, kScreenHeight};
};

TEST_F(VirtualKeyboardPaintTest, TheCursorChangesPhaseOnTheFirstPaintPast500Ms) {
    struct Step {
        uint64_t at;
        bool visible;
    };
    // The phase changes when more than 500 ms have passed since its last change, and the count
    // restarts at the paint that notices it. After the change at 501, a paint at 1001 is exactly
    // 500 later and changes nothing, 1002 hides the cursor, and 1503 shows it again. The paint at
    // 900 does not restart the count.
    const std::vector<Step> steps = {
        {0, false},  {250, false}, {500, false},  {501, true},
        {900, true}, {1001, true}, {1002, false}, {1503, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE("paint at " + std::to_string(step.at) + " ms");
        // The screen is cleared before each paint, because cursor pixels from an earlier step
        // would otherwise still be found.
        screen.graphics->setColor(0);
        screen.graphics->fillRect(0, 0, kScreenWidth, kScreenHeight);
        paintAt(step.at);
        EXPECT_EQ(keyboard->isCursorVisible(), step.visible);
        EXPECT_EQ(cursorShown(), step.visible);
    }
}

TEST_F(VirtualKeyboardPaintTest, TheSelectionFrameSurroundsTheSelectedCell) {
    select(8);  // column 2, row 1
    paintAt(0);
    // The frame's corners are (101, 153) and (122, 172). The frame is shifted by 2 and 4 pixels
    // from the cell, the same shift the key labels get.
    const int32_t left = kKeyboardX + 21 * 2 + 2;
    const int32_t top = kBoxY + 19 + 4;
    EXPECT_EQ(pixel(left, top), kFrame565);
    EXPECT_EQ(pixel(left + 21, top + 19), kFrame565);
    // The pixels just inside and just outside the corner must differ, which shows an outline one
    // pixel thick and not a filled box.
    EXPECT_NE(pixel(left + 1, top + 1), kFrame565);
    EXPECT_NE(pixel(left - 1, top - 1), kFrame565);
    EXPECT_EQ(keyboard->getTextY(), kBoxY - kFontHeight - 3);
}

TEST_F(VirtualKeyboardPaintTest, KeysAreDrawnCentredInTheirCells) {
    paintAt(0);
    // "A" (3 wide) in the first cell: x + ((21 - 3) >> 1) + 2, y + ((19 - 5) >> 1) + 4.
    const int32_t x = kKeyboardX + 9 + 2;
    // The glyph's corner is at (57 + 9 + 2, 130 + 7 + 4) = (68, 141). It covers x from 68 to 70,
    // so 67 and 71 must not be white.
    const int32_t y = kBoxY + 7 + 4;
    EXPECT_EQ(pixel(x, y), 0xFFFF);
    EXPECT_EQ(pixel(x + 2, y + 4), 0xFFFF);
    EXPECT_NE(pixel(x - 1, y), 0xFFFF);
    EXPECT_NE(pixel(x + 3, y), 0xFFFF);
    // "OK" (6 wide) in the cell of index 28: column 4, row 4.
    const int32_t okX = kKeyboardX + 21 * 4 + 7 + 2;
    // The width of 6 leaves 15 pixels, and 15 >> 1 rounds down to 7, so the label starts at (150,
    // 217) and its last column is 155.
    const int32_t okY = kBoxY + 19 * 4 + 7 + 4;
    EXPECT_EQ(pixel(okX, okY), 0xFFFF);
    EXPECT_EQ(pixel(okX + 5, okY), 0xFFFF);
}

}  // namespace
