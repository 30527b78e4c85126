/*
 * Checks how a canvas turns key codes into game actions and how it takes its size and back buffer
 * from the display. A built-in table supplies the default keys; a custom map is stored under an id
 * and affects lookups only while that id is in force, which setKeyMap and buildKeyMaps settle by
 * rebuilding the lookup table. The display has to exist before a canvas is created, so the
 * fixtures or the tests make it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DintArray.h"
#include "kvt/lang/DintArray2d.h"
#include "kvt/lcdui/DCanvas.h"
#include "platform/FrogSurface.h"
#include "support/ScreenModel.h"
#include "support/TestHelpers.h"

namespace {

using kvt::lang::DintArray;
using kvt::lang::DintArray2d;
using kvt::lang::DintArray2dPtr;
using kvt::lang::DintArrayPtr;
using kvt::lang::dnew;
using kvt::microedition::lcdui::DCanvas;
using kvt::microedition::lcdui::DCanvasPtr;
using testsupport::thrownCode;
namespace ExceptionCode = kvt::lang::ExceptionCode;

class DCanvasTest : public screenmodel::ScreenModelTest {
protected:
    // The sides differ so that a canvas with width and height swapped would fail the size test.
    void SetUp() override { makeDisplay(6, 8); }
};

// Its length is exactly the number of values, so an empty list gives an array of length 0, not
// null.
DintArrayPtr intsOf(const std::vector<int32_t>& values) {
    DintArrayPtr array = dnew<DintArray>(static_cast<int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) array->at(static_cast<int32_t>(i)) = values[i];
    return array;
}

std::vector<int32_t> valuesOf(const DintArrayPtr& array) {
    std::vector<int32_t> values;
    for (int32_t i = 0; i < array->length(); ++i) values.push_back(array->at(i));
    return values;
}

// A map of 16 rows, all null but the given ones.
DintArray2dPtr mapWith(const std::vector<std::pair<int32_t, std::vector<int32_t>>>& rows) {
    // The rows are indexed by action, and one left null keeps the default keys of its action.
    DintArray2dPtr map = dnew<DintArray2d>(DCanvas::ACTION_COUNT);
    for (const auto& [action, codes] : rows) map->set(action, intsOf(codes));
    return map;
}

TEST_F(DCanvasTest, DefaultKeyTableGivesTheGameActions) {
    auto canvas = dnew<DCanvas>();
    struct Case {
        int32_t keyCode;
        int32_t action;
    };
    // A code with no action gives -1, as 48 and 0 do. That is not the same as OTHER, which is a
    // real action and belongs to -4.
    const std::vector<Case> cases = {
        {53, DCanvas::FIRE},
        {10002, DCanvas::FIRE},
        {13, DCanvas::FIRE},
        {10, DCanvas::FIRE},
        {50, DCanvas::UP},
        {38, DCanvas::UP},
        {-4, DCanvas::OTHER},
        {48, -1},
        {-2, DCanvas::UP_EXTRA},
        {-3, DCanvas::DOWN_EXTRA},
        {10004, DCanvas::STAR},
        {10003, DCanvas::POUND},
        {56, DCanvas::DOWN},
        {55, DCanvas::GAME_C},
        {0, -1},
        {-1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(canvas->getGameAction(c.keyCode), c.action) << "key code " << c.keyCode;
    }
    // Going through the whole table also proves that it never lists one key code under two
    // different actions, since the lookup could satisfy only one of them.
    for (const DCanvas::KeyPair& pair : DCanvas::defaultKeyTable) {
        EXPECT_EQ(canvas->getGameAction(pair.keyCode), pair.action)
            << "default pair of key code " << pair.keyCode;
    }
    EXPECT_EQ(canvas->getKeyMapId(), 0);
}

TEST_F(DCanvasTest, KeyCodesOfAnActionFollowTheDefaultTable) {
    auto canvas = dnew<DCanvas>();
    struct Case {
        int32_t action;
        int32_t count;
        bool null;
        std::vector<int32_t> codes;
    };
    // A count of -1 asks for all codes of the action. A positive count fixes the array's length:
    // UP with 1 keeps 50 and drops 38, while FIRE with 6 has four codes and is padded with two -1
    // entries. Zero, other negative counts and actions outside the table give null, which callers
    // must check before use.
    const std::vector<Case> cases = {
        {DCanvas::FIRE, -1, false, {53, 10002, 13, 10}},
        {DCanvas::UP, 1, false, {50}},
        {DCanvas::UP, -1, false, {50, 38}},
        {DCanvas::FIRE, 6, false, {53, 10002, 13, 10, -1, -1}},
        {DCanvas::OTHER, 2, false, {-4, -1}},
        {16, -1, true, {}},
        {-1, -1, true, {}},
        {DCanvas::GAME_A, 0, true, {}},
        {DCanvas::GAME_A, -5, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("action " + std::to_string(c.action) + ", count " + std::to_string(c.count));
        DintArrayPtr codes = canvas->getKeyCodes(c.action, c.count);
        if (c.null) {
            EXPECT_TRUE(codes.isNull());
        } else {
            ASSERT_FALSE(codes.isNull());
            EXPECT_EQ(valuesOf(codes), c.codes);
        }
    }
}

TEST_F(DCanvasTest, CustomMapReplacesTheDefaultsOfItsActionsOnly) {
    auto canvas = dnew<DCanvas>();
    // The map has a row for FIRE alone. That row replaces the default FIRE keys instead of adding
    // to them, so 53 stops working while other actions keep theirs.
    canvas->setKeyMap(0, mapWith({{DCanvas::FIRE, {32}}}));
    for (int32_t code : {53, 10002, 13, 10}) {
        EXPECT_EQ(canvas->getGameAction(code), -1) << "default FIRE key " << code;
    }
    EXPECT_EQ(canvas->getGameAction(32), DCanvas::FIRE);
    for (const DCanvas::KeyPair& pair : DCanvas::defaultKeyTable) {
        if (pair.action == DCanvas::FIRE) continue;
        EXPECT_EQ(canvas->getGameAction(pair.keyCode), pair.action)
            << "default pair of key code " << pair.keyCode;
    }
    EXPECT_EQ(valuesOf(canvas->getKeyCodes(DCanvas::FIRE, -1)),
              (std::vector<int32_t>{53, 10002, 13, 10}))
        << "the default codes are reported whatever the map";
}

TEST_F(DCanvasTest, CustomCodesOverrideDefaultPairsAndLaterRowsWin) {
    auto canvas = dnew<DCanvas>();
    // 50 is a default UP key; 70 is listed for LEFT and again for RIGHT.
    canvas->setKeyMap(0, mapWith({{DCanvas::LEFT, {70, 50}}, {DCanvas::RIGHT, {70}}}));
    // A custom code beats the default pair for the same key, so 50 leaves UP although UP has no
    // row in the map.
    EXPECT_EQ(canvas->getGameAction(50), DCanvas::LEFT);
    EXPECT_EQ(canvas->getGameAction(38), DCanvas::UP) << "UP keeps its other default";
    EXPECT_EQ(canvas->getGameAction(70), DCanvas::RIGHT);
    EXPECT_EQ(canvas->getGameAction(52), -1) << "LEFT's defaults are gone";
}

TEST_F(DCanvasTest, MapOfAnotherIdWaitsForBuildKeyMaps) {
    auto canvas = dnew<DCanvas>();
    // Id 0 is in force on a new canvas, so a map given for id 1 is only stored and the defaults
    // still answer.
    canvas->setKeyMap(1, mapWith({{DCanvas::FIRE, {32}}}));
    EXPECT_EQ(canvas->getGameAction(32), -1);
    EXPECT_EQ(canvas->getGameAction(53), DCanvas::FIRE);

    // Selecting the id rebuilds the table from its stored map; from here 32 fires and 53 does not.
    canvas->buildKeyMaps(1);
    EXPECT_EQ(canvas->getKeyMapId(), 1);
    EXPECT_EQ(canvas->getGameAction(32), DCanvas::FIRE);
    EXPECT_EQ(canvas->getGameAction(53), -1);

    // Null removes the stored map. Because id 1 is the one in force, the change shows at once,
    // without another call to buildKeyMaps.
    canvas->setKeyMap(1, nullptr);
    EXPECT_EQ(canvas->getGameAction(32), -1) << "removing the map in force rebuilds the table";
    EXPECT_EQ(canvas->getGameAction(53), DCanvas::FIRE);

    canvas->buildKeyMaps(0);
    EXPECT_EQ(canvas->getKeyMapId(), 0);
}

TEST_F(DCanvasTest, ShortMapConsultsOnlyItsRows) {
    auto canvas = dnew<DCanvas>();
    // Only rows 0 and 1 exist. The DOWN row replaces its default key 56, and actions from 2
    // upwards must keep their defaults without the map being read past its end.
    DintArray2dPtr shortMap = dnew<DintArray2d>(2);
    shortMap->set(DCanvas::DOWN, intsOf({77}));
    canvas->setKeyMap(0, shortMap);
    EXPECT_EQ(canvas->getGameAction(77), DCanvas::DOWN);
    EXPECT_EQ(canvas->getGameAction(56), -1);
    EXPECT_EQ(canvas->getGameAction(53), DCanvas::FIRE) << "action 4 lies beyond the map";
}

TEST_F(DCanvasTest, TakesTheDisplaySizeWithABlackBackBuffer) {
    auto canvas = dnew<DCanvas>();
    EXPECT_EQ(canvas->getWidth(), 6);
    EXPECT_EQ(canvas->getHeight(), 8);
    EXPECT_FALSE(canvas->isShown());
    EXPECT_EQ(canvas->getInputMode(), 0);
    canvas->setInputMode(1);
    EXPECT_EQ(canvas->getInputMode(), 1);
    platform::FrogSurface* buffer = canvas->getBackBuffer();
    // These checks stop the test early, because the loop below would otherwise read through a null
    // pointer or outside the surface.
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->getWidth(), 6);
    ASSERT_EQ(buffer->getHeight(), 8);
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 6; ++x) ASSERT_EQ(buffer->row(y)[x], 0) << x << "," << y;
    }
}

// Has no SetUp of its own, so each test decides whether a display exists; one of them needs to
// start without any.
class DCanvasDoubledTest : public screenmodel::ScreenModelTest {};

TEST_F(DCanvasDoubledTest, DoubledPixelsHalveTheSizeRoundingDown) {
    // The third argument turns pixel doubling on: 7 / 2 gives 3 and 9 / 2 gives 4, dropping the
    // odd pixel. The back buffer has to follow the halved size.
    makeDisplay(7, 9, true);
    auto canvas = dnew<DCanvas>();
    EXPECT_EQ(canvas->getWidth(), 3);
    EXPECT_EQ(canvas->getHeight(), 4);
    EXPECT_EQ(canvas->getBackBuffer()->getWidth(), 3);
    EXPECT_EQ(canvas->getBackBuffer()->getHeight(), 4);
}

TEST_F(DCanvasDoubledTest, NoApplicationOrNoDisplayIsANullPointer) {
    // makeDisplay has not been called, so there is no application yet. The next step adds one that
    // has no display, and creating a canvas must fail in the same way.
    EXPECT_EQ(thrownCode([] { dnew<DCanvas>(); }), ExceptionCode::NullPointerException);
    application = kvt::lang::dnew<screenmodel::TestMIDlet>();
    EXPECT_EQ(thrownCode([] { dnew<DCanvas>(); }), ExceptionCode::NullPointerException)
        << "an application without a display";
}

}  // namespace
