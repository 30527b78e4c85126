/*
 * Checks how key codes and pointer positions are changed on their way from the window to the
 * canvas. The first suite calls the static translateKey() over a table of keys and kinds of
 * device. The second feeds events straight into an engine that is never run and reads what the
 * recording canvas logged, with the device flags set by hand where Run would otherwise settle
 * them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/CGameEngine.h"
#include "host/HostFixture.h"

using testing::ElementsAre;

namespace hosttest {
namespace {

// Marks a key that yields no code at all, as opposed to one passed on unchanged.
constexpr std::optional<int32_t> kDropped = std::nullopt;

// One key with the result expected on each kind of device. The three columns match the calls
// translateKey(key, false, false), (key, true, false) and (key, false, true).
struct KeyCase {
    uint32_t virtualKey;
    std::optional<int32_t> pocketPc;
    std::optional<int32_t> smartphone;
    std::optional<int32_t> kovs100;  // a Pocket PC of that family
};

TEST(KeyTranslationTest, OneTableOverTheThreeKindsOfDevice) {
    // Most rows sit at an edge of a rule: 0x7B and 0x88 enclose the range 0x7C to 0x87, which is
    // dropped except on a Smartphone. Several keys may share a code, as 0x71 and 0x1B both give
    // 10001, so a code can't be turned back into its key.
    const std::vector<KeyCase> cases = {
        {0x70, 10000, 10000, 10000},                                   // VK_F1
        {0x71, 10001, 10001, 10001},                                   // VK_F2
        {0x1B, 10001, 10001, 10001},                                   // VK_ESCAPE
        {0x0D, 10002, 10002, 10002},                                   // VK_RETURN
        {0xC1, 10000, 0xC1, 10000},       {0xC2, 10004, 0xC2, 10000},  // through F1 on the KOVS100
        {0xC3, 10003, 0xC3, 10001},                                    // through F2 on the KOVS100
        {0xC4, 10001, 0xC4, 10001},       {0x72, 0x72, kDropped, 0x72},  // VK_F3
        {0x73, 0x73, kDropped, 0x73},                                    // VK_F4
        {0x77, 0x77, 10004, 0x77},                                       // VK_F8
        {0x78, 0x78, 10003, 0x78},                                       // VK_F9
        {0x7B, 0x7B, 0x7B, 0x7B},          // VK_F12, just below the dropped range
        {0x7C, kDropped, 0x7C, kDropped},  // VK_F13
        {0x87, kDropped, 0x87, kDropped},  // VK_F24
        {0x88, 0x88, 0x88, 0x88},          // just above it
        {0x5B, kDropped, 0x5B, kDropped},  // VK_LWIN
        {0x5C, 0x5C, 0x5C, kDropped},      // VK_RWIN
        {0x41, 0x41, 0x41, 0x41},          // 'A'
        {0x35, 0x35, 0x35, 0x35},          // '5'
        {0x25, 0x25, 0x25, 0x25},          // VK_LEFT
        {0x08, 0x08, 0x08, 0x08},          // VK_BACK
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "virtual key 0x" << std::hex << c.virtualKey);
        EXPECT_EQ(CGameEngine::translateKey(c.virtualKey, false, false), c.pocketPc) << "Pocket PC";
        EXPECT_EQ(CGameEngine::translateKey(c.virtualKey, true, false), c.smartphone)
            << "Smartphone";
        EXPECT_EQ(CGameEngine::translateKey(c.virtualKey, false, true), c.kovs100) << "KOVS100";
    }
}

class EngineInputTest : public HostFixture {
protected:
    // The fakes belong to the base class, so they exist before the engine and outlive it.
    // makeReady() stands in for the start that Run would do; without it currentCanvas() gives null
    // and no event would be logged.
    EngineInputTest() : engine(setup()) { application.makeReady(); }

    CGameEngine engine;
};

TEST_F(EngineInputTest, AReleaseCarriesThePressesCode) {
    engine.keyPressed(platform::VK_F1);
    engine.keyRepeated(platform::VK_F1);
    engine.keyReleased(platform::VK_F1);
    engine.keyPressed(platform::VK_F13);
    engine.keyReleased(platform::VK_F13);
    // The flag counts from the next event on: F8 now gives 10004, where a Pocket PC would pass on
    // 0x77, that is 119.
    engine.smartphone = true;
    engine.keyPressed(platform::VK_F8);
    engine.keyReleased(platform::VK_F8);
    EXPECT_THAT(log.calls, ElementsAre("keyPressed 10000", "keyRepeated 10000", "keyReleased 10000",
                                       "keyPressed 10004", "keyReleased 10004"))
        << "a dropped key gives neither press nor release";
}

TEST_F(EngineInputTest, PointerPositionsAreHalvedWhenPixelsAreDoubled) {
    engine.pointerPressed(301, 99);
    // Set directly, so the halving is tested apart from the screen size and the property that
    // decide it in a run.
    engine.doubledPixels = true;
    engine.pointerPressed(301, 99);
    engine.pointerDragged(300, 98);
    engine.pointerReleased(1, 0);
    // Negative positions tell a shift from a division: -3 becomes -2 and -1 stays -1, while
    // dividing by 2 would round toward zero and give -1 and 0.
    engine.pointerReleased(-3, -1);
    EXPECT_THAT(log.calls, ElementsAre("pointerPressed 301 99", "pointerPressed 150 49",
                                       "pointerDragged 150 49", "pointerReleased 0 0",
                                       "pointerReleased -2 -1"))
        << "halving rounds down, as an arithmetic shift does";
}

// makeReady() has set up the display, so the null canvas comes from canvasCurrent alone. Each of
// the six input calls has to check for it.
TEST_F(EngineInputTest, NothingReachesAnAbsentCanvas) {
    application.canvasCurrent = false;
    engine.keyPressed('A');
    engine.keyRepeated('A');
    engine.keyReleased('A');
    engine.pointerPressed(1, 1);
    engine.pointerDragged(1, 1);
    engine.pointerReleased(1, 1);
    EXPECT_THAT(log.calls, ElementsAre());
}

}  // namespace
}  // namespace hosttest
