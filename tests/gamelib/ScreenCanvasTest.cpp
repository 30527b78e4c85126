/*
 * Drives ScreenCanvas as a shell would: key and pointer events go in through a canvas object, and
 * the results are read from static fields. Key events are queued first; each pollKeyQueue applies
 * one of them, changing the flags and moving the hidden sequence, while pointer events act at
 * once. Because this state is static and outlives a test, the fixture sets it up before each test
 * and lets go of it afterwards. A second fixture adds a small font made in memory, with which the
 * text tests compare drawn pictures row by row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gamelib/GameLib.h"
#include "gamelib/ImageFont.h"
#include "gamelib/ImageFontArray.h"
#include "gamelib/ScreenCanvas.h"
#include "kvt/io/D7zipInputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DintArray.h"
#include "kvt/lang/DintArray2d.h"
#include "kvt/lcdui/DCanvas.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/LcduiTestUtil.h"
#include "platform/TestPngEncoder.h"
#include "support/ManualClock.h"
#include "support/MemoryResources.h"
#include "support/ProgramScratch.h"
#include "support/ScreenModel.h"
#include "support/TestHelpers.h"

namespace {

using lcduitest::pngOf;

using gamelib::GameLib;
using gamelib::ScreenCanvas;
using gamelib::ScreenCanvasPtr;
using kvt::lang::DintArray;
using kvt::lang::DintArrayPtr;
using kvt::lang::dnew;
using kvt::lang::DString;
using kvt::lang::DStringPtr;
using kvt::microedition::lcdui::DCanvas;
using kvt::microedition::lcdui::DGraphics;
using lcduitest::Picture;
using lcduitest::show;
using testsupport::thrownCode;
namespace ExceptionCode = kvt::lang::ExceptionCode;

// Keys without a game action, for the hidden sequence.
constexpr int32_t kKeyA = 0x41;
constexpr int32_t kKeyB = 0x42;
constexpr int32_t kKeyC = 0x43;
constexpr int32_t kKeyD = 0x44;

// The names of the fourteen flags, and each one's value now.
std::vector<std::string> flagsSet() {
    const std::vector<std::pair<const char*, bool>> flags = {
        {"up", ScreenCanvas::keyUp},
        {"down", ScreenCanvas::keyDown},
        {"left", ScreenCanvas::keyLeft},
        {"right", ScreenCanvas::keyRight},
        {"fire", ScreenCanvas::keyFire},
        {"gameA", ScreenCanvas::keyGameA},
        {"gameB", ScreenCanvas::keyGameB},
        {"gameC", ScreenCanvas::keyGameC},
        {"gameD", ScreenCanvas::keyGameD},
        {"softLeft", ScreenCanvas::keySoftLeft},
        {"softRight", ScreenCanvas::keySoftRight},
        {"other", ScreenCanvas::keyOther},
        {"upExtra", ScreenCanvas::keyUpExtra},
        {"downExtra", ScreenCanvas::keyDownExtra},
    };
    // Names come out in the table's order, so an expected list has to keep it too: "up" before
    // "upExtra".
    std::vector<std::string> set;
    for (const auto& [name, value] : flags) {
        if (value) set.push_back(name);
    }
    return set;
}

// The canvas over a 40 x 30 display, with the shell's statics set as a running shell sets
// them: the hidden sequence A B C D and the canvas itself for the key map.
class ScreenCanvasTest : public screenmodel::ScreenModelTest {
protected:
    void SetUp() override {
        // The display comes before the canvas, which takes its size of 40 x 30 from it.
        makeDisplay(40, 30);
        canvas = dnew<ScreenCanvas>();
        // pollKeyQueue asks this static for a key's game action and throws if it is null.
        GameLib::canvas = canvas;
        GameLib::hiddenKeySequence = dnew<DintArray>(ScreenCanvas::HIDDEN_SEQUENCE_LENGTH);
        const int32_t keys[] = {kKeyA, kKeyB, kKeyC, kKeyD};
        for (int32_t i = 0; i < 4; ++i) GameLib::hiddenKeySequence->at(i) = keys[i];
        ScreenCanvas::clearKeyStates();
        // clearKeyStates leaves the last key, the pointer position and the sequence position as
        // they are, so what an earlier test left in them has to be reset by hand.
        ScreenCanvas::lastKeyCode = 0;
        ScreenCanvas::pointerX = ScreenCanvas::pointerY = 0;
        ScreenCanvas::pointerPressX = ScreenCanvas::pointerPressY = 0;
        ScreenCanvas::hiddenSequencePos = 0;
        ScreenCanvas::hiddenLevelNumber = 0;
        ScreenCanvas::hiddenLevelRequested = false;
    }

    void TearDown() override {
        // Closed while scratch_ still exists, since the open archive is a file in its folder.
        kvt::io::D7zipInputStream::closeArchive();
        ScreenCanvas::screenGraphics = nullptr;
        ScreenCanvas::fonts = nullptr;
        // clearKeyStates in SetUp keeps queued events, so the queue is emptied separately; a press
        // left over could otherwise be applied in the next test.
        ScreenCanvas::clearKeyQueue();
        GameLib::canvas = nullptr;
        GameLib::hiddenKeySequence = nullptr;
        canvas = nullptr;
        ScreenModelTest::TearDown();
    }

    // Presses then releases, each applied by its own step.
    void tap(int32_t keyCode) {
        canvas->keyPressed(keyCode);
        // One call applies one event. With a single call after both, the release would wait in the
        // queue and be applied by the next tap instead.
        ScreenCanvas::pollKeyQueue();
        canvas->keyReleased(keyCode);
        ScreenCanvas::pollKeyQueue();
    }

    // Opens an archive packed now, holding only the entry of that name.
    void openArchiveWith(const std::string& entry) {
        scratch::writeFile(scratch_.path() / "data" / entry, {'1'});
        ASSERT_TRUE(
            scratch::packData(scratch_.path() / "data", scratch_.path() / "game.dat", entry));
        // Not reached if packing fails: ASSERT_TRUE returns from this helper, though not from the
        // test that called it.
        kvt::io::D7zipInputStream::openArchive(
            dnew<DString>(std::u16string_view(scratch_.name("game.dat"))), u"");
    }

    // The same object as GameLib::canvas, held separately so that a test can null the static and
    // still send events.
    ScreenCanvasPtr canvas;

private:
    scratch::ProgramScratch scratch_;
};

TEST_F(ScreenCanvasTest, TakesTheScreenFromTheCanvas) {
    EXPECT_EQ(ScreenCanvas::screenWidth, 40);
    EXPECT_EQ(ScreenCanvas::screenHeight, 30);
    ASSERT_FALSE(ScreenCanvas::screenGraphics.isNull());
    EXPECT_EQ(ScreenCanvas::screenGraphics->getClipWidth(), 40);
    EXPECT_EQ(ScreenCanvas::screenGraphics->getClipHeight(), 30);
    EXPECT_EQ(ScreenCanvas::keyQueueRead, -1);
    EXPECT_EQ(ScreenCanvas::keyQueueWrite, -1);

    testing_support::ManualClock clock(5000);
    GameLib::lastTick = 0;
    // Making the canvas current shows it, and being shown writes the clock's time into lastTick.
    display->setCurrent(canvas);
    EXPECT_EQ(GameLib::lastTick, 5000) << "being shown restarts the frame timing";
    GameLib::lastTick = 0;
}

TEST_F(ScreenCanvasTest, APressAndReleaseBeforeAStepShowOneStepEach) {
    canvas->keyPressed('5');
    canvas->keyReleased('5');
    EXPECT_TRUE(ScreenCanvas::anyKeyPressed) << "set when the press is queued";
    EXPECT_FALSE(ScreenCanvas::keyFire) << "flags change only in a step";

    // Cleared by hand, so that the check after the step sees what the step set and not what
    // queueing left behind.
    ScreenCanvas::anyKeyPressed = false;
    ScreenCanvas::pollKeyQueue();
    EXPECT_TRUE(ScreenCanvas::keyFire);
    EXPECT_TRUE(ScreenCanvas::anyKeyPressed) << "set again when the press is applied";
    EXPECT_EQ(ScreenCanvas::lastKeyCode, '5');

    ScreenCanvas::anyKeyPressed = false;
    ScreenCanvas::pollKeyQueue();
    EXPECT_FALSE(ScreenCanvas::keyFire);
    EXPECT_FALSE(ScreenCanvas::anyKeyPressed) << "a release is no press";
    EXPECT_EQ(ScreenCanvas::lastKeyCode, '5');
    EXPECT_EQ(ScreenCanvas::keyQueueRead, -1) << "read empty";
    EXPECT_EQ(ScreenCanvas::keyQueueWrite, -1);

    ScreenCanvas::pollKeyQueue();
    EXPECT_FALSE(ScreenCanvas::keyFire) << "an empty queue changes nothing";
}

TEST_F(ScreenCanvasTest, TheEventAfterAFullQueueReplacesItsLast) {
    // The filler key has no game action, so it sets no flag that could hide the result. The 1023
    // presses take places 0 to 1022 and '2' takes 1023; '5' finds no free place and overwrites the
    // last one, so the write index stays at 1023.
    for (int32_t i = 0; i < ScreenCanvas::KEY_QUEUE_SIZE - 1; ++i) canvas->keyPressed(kKeyA);
    canvas->keyPressed('2');  // the 1024th: UP
    canvas->keyPressed('5');  // the 1025th: FIRE, in its place
    EXPECT_EQ(ScreenCanvas::keyQueueWrite, ScreenCanvas::KEY_QUEUE_SIZE - 1);

    // 1025 events came in but 1024 are held, so this many steps reach the last one.
    for (int32_t i = 0; i < ScreenCanvas::KEY_QUEUE_SIZE; ++i) ScreenCanvas::pollKeyQueue();
    EXPECT_EQ(ScreenCanvas::keyQueueRead, -1) << "1024 steps read it empty";
    EXPECT_TRUE(ScreenCanvas::keyFire);
    EXPECT_FALSE(ScreenCanvas::keyUp) << "the 1024th event was overwritten";
    EXPECT_EQ(ScreenCanvas::lastKeyCode, '5');

    canvas->keyPressed('2');
    EXPECT_EQ(ScreenCanvas::keyQueueRead, 0) << "an emptied queue starts at its front again";
    EXPECT_EQ(ScreenCanvas::keyQueueWrite, 0);
}

TEST_F(ScreenCanvasTest, EachGameActionSetsItsFlags) {
    struct Case {
        int32_t keyCode;
        std::vector<std::string> flags;
    };
    // Codes with an empty list set no flag, yet they still count as a key press and become
    // lastKeyCode. The two extra codes set two flags each, their own and the plain direction.
    const std::vector<Case> cases = {
        {'2', {"up"}},
        {0x28, {"down"}},
        {'4', {"left"}},
        {'6', {"right"}},
        {DCanvas::KEY_SELECT, {"fire"}},
        {'1', {"gameA"}},
        {'3', {"gameB"}},
        {'7', {"gameC"}},
        {'9', {"gameD"}},
        {DCanvas::KEY_SOFT_LEFT, {"softLeft"}},
        {DCanvas::KEY_SOFT_RIGHT, {"softRight"}},
        {DCanvas::KEY_PAUSE, {"other"}},
        {DCanvas::KEY_UP_EXTRA, {"up", "upExtra"}},
        {DCanvas::KEY_DOWN_EXTRA, {"down", "downExtra"}},
        {DCanvas::KEY_STAR, {}},
        {DCanvas::KEY_POUND, {}},
        {'0', {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("key code " + std::to_string(c.keyCode));
        ScreenCanvas::anyKeyPressed = false;
        canvas->keyPressed(c.keyCode);
        // keyPressed has already set this while queueing; it is cleared so that the check below
        // speaks for the step alone.
        ScreenCanvas::anyKeyPressed = false;
        ScreenCanvas::pollKeyQueue();
        EXPECT_EQ(flagsSet(), c.flags);
        EXPECT_TRUE(ScreenCanvas::anyKeyPressed);
        EXPECT_EQ(ScreenCanvas::lastKeyCode, c.keyCode);
        canvas->keyReleased(c.keyCode);
        ScreenCanvas::pollKeyQueue();
        EXPECT_EQ(flagsSet(), std::vector<std::string>{}) << "the release clears them all";
    }
}

TEST_F(ScreenCanvasTest, TheKeyMapInForceGivesTheActions) {
    DintArrayPtr fire = dnew<DintArray>(1);
    fire->at(0) = kKeyA;
    // A row of key codes for each action, of which only FIRE's is filled. A has no action by
    // default, so the flag can come only from this map.
    auto map = dnew<kvt::lang::DintArray2d>(DCanvas::ACTION_COUNT);
    map->set(DCanvas::FIRE, fire);
    canvas->setKeyMap(0, map);
    // A is also the first key of the hidden sequence. Unlike the digits that end the sequence, its
    // letters still go on to their game action.
    canvas->keyPressed(kKeyA);
    ScreenCanvas::pollKeyQueue();
    EXPECT_TRUE(ScreenCanvas::keyFire);

    // Only the static is nulled. The event is queued through the fixture's pointer, and the step
    // fails when it needs the canvas to turn the code into an action.
    GameLib::canvas = nullptr;
    canvas->keyPressed('5');
    EXPECT_EQ(thrownCode([] { ScreenCanvas::pollKeyQueue(); }), ExceptionCode::NullPointerException)
        << "no canvas to ask";
    // The event leaves the queue before its action is asked for, so a step that throws does not
    // meet the same key next time.
    EXPECT_EQ(ScreenCanvas::keyQueueRead, -1) << "the event is not met again";
}

TEST_F(ScreenCanvasTest, ClearKeyStatesLeavesPositionsQueueAndSequence) {
    // Prepares one thing of each kind: '5' sets a flag, A moves the sequence to 1, and '2' is left
    // waiting in the queue.
    canvas->keyPressed('5');
    ScreenCanvas::pollKeyQueue();
    canvas->keyPressed(kKeyA);
    ScreenCanvas::pollKeyQueue();
    canvas->keyPressed('2');
    // The press clears the key states but ends with pointerDown set, which leaves the explicit
    // call below something to clear.
    canvas->pointerPressed(3, 4);
    ASSERT_TRUE(ScreenCanvas::pointerDown);
    ScreenCanvas::clearKeyStates();
    EXPECT_EQ(flagsSet(), std::vector<std::string>{});
    EXPECT_FALSE(ScreenCanvas::anyKeyPressed);
    EXPECT_FALSE(ScreenCanvas::pointerDown);
    EXPECT_EQ(ScreenCanvas::pointerX, 3);
    EXPECT_EQ(ScreenCanvas::lastKeyCode, kKeyA);
    EXPECT_EQ(ScreenCanvas::hiddenSequencePos, 1);
    ScreenCanvas::pollKeyQueue();
    EXPECT_TRUE(ScreenCanvas::keyUp) << "the queued press survives";
}

TEST_F(ScreenCanvasTest, ATapLeavesBothPositionsAtThePoint) {
    testing_support::ManualClock clock(5000);
    canvas->keyPressed('5');
    ScreenCanvas::pollKeyQueue();
    ASSERT_TRUE(ScreenCanvas::keyFire);

    canvas->pointerPressed(12, 7);
    EXPECT_TRUE(ScreenCanvas::pointerDown);
    EXPECT_FALSE(ScreenCanvas::keyFire) << "a press clears the key states";
    EXPECT_EQ(ScreenCanvas::pointerPressTime, 5000);
    // Moves the time on, so that a second press, if it were taken, would show as 5100.
    clock.advance(100);
    canvas->pointerPressed(1, 1);
    EXPECT_EQ(ScreenCanvas::pointerPressTime, 5000) << "a second press while down is ignored";

    canvas->pointerReleased(12, 7);
    EXPECT_FALSE(ScreenCanvas::pointerDown);
    EXPECT_FALSE(ScreenCanvas::pointerDragging);
    EXPECT_EQ(ScreenCanvas::pointerX, 12);
    EXPECT_EQ(ScreenCanvas::pointerY, 7);
    EXPECT_EQ(ScreenCanvas::pointerPressX, 12);
    EXPECT_EQ(ScreenCanvas::pointerPressY, 7);

    canvas->pointerReleased(30, 30);
    EXPECT_EQ(ScreenCanvas::pointerX, 12) << "a release without a press is ignored";
}

TEST_F(ScreenCanvasTest, ADragMovesThePressPositionToThePreviousPoint) {
    canvas->pointerDragged(5, 5);
    EXPECT_FALSE(ScreenCanvas::pointerDragging) << "no drag without a press";

    canvas->pointerPressed(10, 20);
    canvas->pointerDragged(12, 22);
    EXPECT_TRUE(ScreenCanvas::pointerDragging);
    EXPECT_TRUE(ScreenCanvas::pointerDown);
    EXPECT_EQ(ScreenCanvas::pointerPressX, 10);
    EXPECT_EQ(ScreenCanvas::pointerPressY, 20);
    EXPECT_EQ(ScreenCanvas::pointerX, 12);
    EXPECT_EQ(ScreenCanvas::pointerY, 22);

    // A drag moves the current point into the press position and then takes the new one. After
    // (10, 20), (12, 22) and (15, 99) the press position is (12, 22), so the difference between
    // the two is the latest movement, 3 across here. After the first drag it still looked unmoved,
    // because the previous point was the press itself.
    canvas->pointerDragged(15, 99);
    EXPECT_EQ(ScreenCanvas::pointerPressX, 12);
    EXPECT_EQ(ScreenCanvas::pointerPressY, 22);
    EXPECT_EQ(ScreenCanvas::pointerY, 99) << "y is not tested";

    // Neither point is taken, so neither shifts the press position, and x stays at 15 from the
    // drag before.
    canvas->pointerDragged(41, 10);
    canvas->pointerDragged(-1, 10);
    EXPECT_EQ(ScreenCanvas::pointerX, 15) << "x outside 0..screenWidth is ignored";
    canvas->pointerDragged(40, 10);
    EXPECT_EQ(ScreenCanvas::pointerX, 40) << "the screen's width itself is inside";

    // The drag to 40 had moved 15 into the press position. The release replaces the current point
    // without that shift, so 15 remains.
    canvas->pointerReleased(16, 26);
    EXPECT_FALSE(ScreenCanvas::pointerDown);
    EXPECT_FALSE(ScreenCanvas::pointerDragging);
    EXPECT_EQ(ScreenCanvas::pointerX, 16);
    EXPECT_EQ(ScreenCanvas::pointerPressX, 15) << "the release keeps the press position";
}

TEST_F(ScreenCanvasTest, TheHiddenSequenceTakesTwoDigits) {
    // Four keys bring the position from 0 to 4, and the next two places take digits. '1' and '2'
    // make 1 * 10 + 2 = 12; the second digit completes the request and returns the position to 0.
    for (int32_t key : {kKeyA, kKeyB, kKeyC, kKeyD}) tap(key);
    EXPECT_EQ(ScreenCanvas::hiddenSequencePos, 4) << "releases do not move the sequence";
    tap('1');
    EXPECT_FALSE(ScreenCanvas::hiddenLevelRequested);
    canvas->keyPressed('2');
    ScreenCanvas::anyKeyPressed = false;
    ScreenCanvas::pollKeyQueue();
    EXPECT_TRUE(ScreenCanvas::hiddenLevelRequested);
    EXPECT_EQ(ScreenCanvas::hiddenLevelNumber, 12);
    EXPECT_EQ(ScreenCanvas::hiddenSequencePos, 0);
    EXPECT_FALSE(ScreenCanvas::keyUp) << "a digit of the sequence is no UP";
    EXPECT_FALSE(ScreenCanvas::anyKeyPressed) << "nor a key press";
    EXPECT_EQ(ScreenCanvas::lastKeyCode, '2');
}

TEST_F(ScreenCanvasTest, TheHiddenSequenceResetsOnAWrongKey) {
    // A B, then A again: a wrong key starts over at 0, even the sequence's first one.
    for (int32_t key : {kKeyA, kKeyB, kKeyA}) tap(key);
    EXPECT_EQ(ScreenCanvas::hiddenSequencePos, 0);
    // Had the second A counted as a new start, these keys would complete the sequence and request
    // 12. They fail because B arrives at position 0.
    for (int32_t key : {kKeyB, kKeyC, kKeyD, int32_t{'1'}, int32_t{'2'}}) tap(key);
    EXPECT_FALSE(ScreenCanvas::hiddenLevelRequested);
    EXPECT_EQ(ScreenCanvas::hiddenSequencePos, 0);

    // A leading zero is a digit like the others: 0 * 10 + 7 = 7. Success here also shows that the
    // failed try left nothing behind.
    for (int32_t key : {kKeyA, kKeyB, kKeyC, kKeyD, int32_t{'0'}, int32_t{'7'}}) tap(key);
    EXPECT_TRUE(ScreenCanvas::hiddenLevelRequested);
    EXPECT_EQ(ScreenCanvas::hiddenLevelNumber, 7);

    // Without the table a step has to go on with the key as an ordinary one, not read through
    // null.
    GameLib::hiddenKeySequence = nullptr;
    ScreenCanvas::hiddenSequencePos = 0;
    tap(kKeyA);
    EXPECT_EQ(ScreenCanvas::hiddenSequencePos, 0) << "no table, no sequence";
}

TEST_F(ScreenCanvasTest, ANewSizeRenewsTheScreenAndEmptiesTheQueue) {
    // The archive holds the file for the size the event will name, not for the canvas's 40 x 30,
    // so the flag tells which of the two was looked up.
    openArchiveWith("80x60.dat");
    // Starts true, so that a lookup that fails shows as a change.
    GameLib::resolutionSupported = true;
    kvt::microedition::lcdui::DGraphicsPtr before = ScreenCanvas::screenGraphics;
    canvas->sizeChanged(40, 30);
    EXPECT_EQ(ScreenCanvas::screenGraphics, before) << "the same size changes nothing";
    EXPECT_TRUE(GameLib::resolutionSupported) << "the same size asks nothing";

    // Input pending from before the change, a queued key and a held pointer, both of which the new
    // size has to drop.
    canvas->keyPressed('5');
    canvas->pointerPressed(1, 1);
    canvas->sizeChanged(80, 60);
    EXPECT_NE(ScreenCanvas::screenGraphics, before);
    EXPECT_EQ(ScreenCanvas::screenWidth, 40) << "the canvas's own size, not the event's";
    EXPECT_FALSE(GameLib::resolutionSupported)
        << "the archive has no 40x30.dat: the canvas's own size is asked for";
    EXPECT_FALSE(ScreenCanvas::pointerDown);
    EXPECT_FALSE(ScreenCanvas::anyKeyPressed);
    EXPECT_EQ(ScreenCanvas::keyQueueRead, -1);

    // The second archive is written to the same game.dat, so the first is closed before it is
    // replaced.
    kvt::io::D7zipInputStream::closeArchive();
    openArchiveWith("40x30.dat");
    // 81 x 61 differs from the canvas's size and from the last event's, so it cannot pass for a
    // repeat.
    canvas->sizeChanged(81, 61);
    EXPECT_TRUE(GameLib::resolutionSupported) << "an archive with 40x30.dat supports the size";
}

// The menu font: two rows high, glyphs 'a' to 'd' one pixel wide in their own colours;
// the blank is as wide as glyph 0 ('x', never drawn here). The other five fonts are
// missing.
class ScreenCanvasTextTest : public ScreenCanvasTest {
protected:
    void SetUp() override {
        ScreenCanvasTest::SetUp();
        // One picture column for each glyph, in the order of the records below: e for 'x', then a
        // to d. Each colour has its glyph's letter, so a drawn row can be read as text.
        resources.files["/menu_0.png"] = pngOf({"eabcd", "eabcd"});
        // The braces build two characters, 5 and 0, with the zero kept; 5 matches the number of
        // glyph records that follow.
        std::string data = {5, 0};
        for (char glyph : std::string("xabcd")) {
            data += testsupport::utfRecord(std::string(1, glyph));
            data += static_cast<char>(1);
        }
        resources.files["/menu_0"] = data;
        ScreenCanvas::loadFonts(DStringPtr(u""));
    }

    // Draws the text wrapped into the rectangle on a canvas of paper.
    Picture wrapped(const char16_t* text, int32_t canvasWidth, int32_t canvasHeight, int32_t x,
                    int32_t y, int32_t width, int32_t height) {
        // The paper may be larger than the rectangle, so that anything drawn outside it shows in
        // the picture.
        lcduitest::Canvas paper(canvasWidth, canvasHeight);
        ScreenCanvas::drawStringWrapped(paper.graphics, DStringPtr(text), x, y, width, height,
                                        DGraphics::HCENTER, 255);
        EXPECT_EQ(paper.graphics->getClipX(), 0) << "the clip is the same afterwards";
        EXPECT_EQ(paper.graphics->getClipWidth(), canvasWidth);
        EXPECT_EQ(paper.graphics->getClipHeight(), canvasHeight);
        return paper.picture();
    }

    // A member, so it is already in place when SetUp loads the fonts.
    testsupport::MemoryResources resources;
};

TEST_F(ScreenCanvasTextTest, LoadsTheSixFontsAndUsesTheCurrentOne) {
    // Fonts without files are still asked for, and each keeps its slot, so the array has its full
    // length with only one font present.
    for (const char* name :
         {"/menu", "/game", "/game_white", "/score", "/menu_red", "/menu_white"}) {
        EXPECT_NE(std::find(resources.opened.begin(), resources.opened.end(),
                            std::string(name) + "_0.png"),
                  resources.opened.end())
            << name;
    }
    ASSERT_EQ(ScreenCanvas::fonts->length(), ScreenCanvas::FONT_COUNT);
    EXPECT_EQ(ScreenCanvas::currentFont, ScreenCanvas::FONT_MENU);
    EXPECT_EQ(ScreenCanvas::getFontHeight(), 2);
    // Four glyphs of 1 and a blank of 1 make 5.
    EXPECT_EQ(ScreenCanvas::stringWidth(DStringPtr(u"ab cd")), 5);

    ScreenCanvas::setFont(ScreenCanvas::FONT_SCORE);
    EXPECT_EQ(ScreenCanvas::stringWidth(DStringPtr(u"ab cd")), 0) << "a font without pages";
    // setFont takes the index unchecked; 6 is one past the last font, and the error appears when
    // the font is first used.
    ScreenCanvas::setFont(6);
    EXPECT_EQ(thrownCode([] { ScreenCanvas::stringWidth(DStringPtr(u"a")); }),
              ExceptionCode::ArrayIndexOutOfBoundsException);
}

TEST_F(ScreenCanvasTextTest, TextThatFitsIsCentredInTheRectangle) {
    Picture expected = lcduitest::blank(6, 8);
    // The text is 2 x 2 in a rectangle of 6 x 8, so it starts (6 - 2) / 2 = 2 columns in and (8 -
    // 2) / 2 = 3 rows down.
    expected[3] = "..ab..";
    expected[4] = "..ab..";
    Picture drawn = wrapped(u"ab", 6, 8, 0, 0, 6, 8);
    EXPECT_EQ(drawn, expected) << show(drawn);
}

TEST_F(ScreenCanvasTextTest, WrappedTextRunsFromTheTopOneFontHeightALine) {
    // "aa bb cc" is 8 wide: "aa bb" fits the 5 columns, "cc" goes below.
    Picture expected = lcduitest::blank(5, 8);
    // Two lines use 4 of the 8 rows but start at row 0: wrapped text is centred across, not down.
    // "cc" starts at column (5 - 2) / 2 = 1.
    expected[0] = "aa.bb";
    expected[1] = "aa.bb";
    expected[2] = ".cc..";
    expected[3] = ".cc..";
    Picture drawn = wrapped(u"aa bb cc", 5, 8, 0, 0, 5, 8);
    EXPECT_EQ(drawn, expected) << show(drawn);

    // Three lines: each cut goes back blank by blank until the part fits.
    Picture three = lcduitest::blank(5, 8);
    // The rectangle is 4 wide on paper of 5, so the last column stays blank. "ab cd aabb" goes
    // back to "ab cd", 5 wide, and then to "ab"; "cd aabb" gives "cd" in the same way, and "aabb"
    // fits exactly.
    three[0] = three[1] = ".ab..";
    three[2] = three[3] = ".cd..";
    three[4] = three[5] = "aabb.";
    drawn = wrapped(u"ab cd aabb", 5, 8, 0, 0, 4, 8);
    EXPECT_EQ(drawn, three) << show(drawn);
}

TEST_F(ScreenCanvasTextTest, AnOverLongWordTakesALineOfItsOwnCutToTheRectangle) {
    // "abcdabcd" is 8 wide in a rectangle of 4 columns from x = 1: centred on x = 3 it
    // starts at -1, and only its columns 1 to 4 are drawn.
    Picture expected = lcduitest::blank(6, 6);
    expected[0] = ".cdab.";
    expected[1] = ".cdab.";
    // The line after the long word is placed as usual: "aa" starts at 1 + (4 - 2) / 2 = 2.
    expected[2] = "..aa..";
    expected[3] = "..aa..";
    Picture drawn = wrapped(u"abcdabcd aa", 6, 6, 1, 0, 4, 6);
    EXPECT_EQ(drawn, expected) << show(drawn);

    // A lone word that is too wide is treated as wrapped text, so it starts at row 0 and not in
    // the middle of the height.
    Picture alone = lcduitest::blank(6, 6);
    alone[0] = alone[1] = ".cdab.";
    drawn = wrapped(u"abcdabcd", 6, 6, 1, 0, 4, 6);
    EXPECT_EQ(drawn, alone) << show(drawn);

    // The long word neither joins its neighbours nor swallows them: three lines of 2 rows fill the
    // 6 rows exactly.
    Picture middle = lcduitest::blank(6, 6);
    middle[0] = middle[1] = "..ab..";
    middle[2] = middle[3] = ".cdab.";
    middle[4] = middle[5] = "..ab..";
    drawn = wrapped(u"ab abcdabcd ab", 6, 6, 1, 0, 4, 6);
    EXPECT_EQ(drawn, middle) << show(drawn);

    // With a width of 0 no word fits, so the wrapping has to move past the word all the same, or
    // it would not end.
    drawn = wrapped(u"abcd", 6, 6, 0, 0, 0, 6);
    EXPECT_EQ(drawn, lcduitest::blank(6, 6)) << "no columns: nothing, and an end";
}

}  // namespace
