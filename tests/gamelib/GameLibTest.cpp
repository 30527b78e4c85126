// The application shell: start-up over a fixture archive packed by tools/pack-data, the
// frame tick on a manual clock, pause, the end, with a game of the test's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gamelib/Game.h"
#include "gamelib/GameLib.h"
#include "gamelib/ScreenCanvas.h"
#include "kvt/io/D7zipInputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringArray.h"
#include "kvt/lang/DintArray.h"
#include "kvt/lcdui/DCanvas.h"
#include "kvt/lcdui/DDisplay.h"
#include "kvt/lcdui/DFont.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/midlet/DMIDlet.h"
#include "kvt/util/DHashtable.h"
#include "platform/FrogDisplay.h"
#include "platform/TestPngEncoder.h"
#include "platform/headless/FrogHeadlessDisplay.h"
#include "support/ManualClock.h"
#include "support/ProgramScratch.h"
#include "support/TestHelpers.h"

using namespace platform;

using namespace kvt::lang;
using gamelib::Game;
using gamelib::GameLib;
using gamelib::GameLibPtr;
using gamelib::ScreenCanvas;
using kvt::io::D7zipInputStream;
using kvt::microedition::lcdui::DCanvas;
using kvt::microedition::lcdui::DDisplay;
using kvt::microedition::lcdui::DDisplayPtr;
using kvt::microedition::lcdui::DGraphicsPtr;
using kvt::microedition::midlet::DMIDlet;
using scratch::ProgramScratch;
using testsupport::thrownCode;
namespace Code = kvt::lang::ExceptionCode;

namespace {

constexpr uint16_t kWhite = 0xFFFF;

// What the shell asked of the game.
struct GameCalls {
    // Counted in the game's constructor, so it grows with each game the factory hands out, not
    // with each start.
    int made = 0;
    int inits = 0;
    int updates = 0;
    int paints = 0;
    int releases = 0;
    std::vector<bool> pauses;
    bool initThrows = false;
    // Runs inside update(), after the count. Tests advance the clock here to give a pass a length,
    // because the manual clock does not move by itself while a tick runs.
    std::function<void()> duringUpdate;
};

// Writes its calls to a record owned by the fixture. The counts therefore survive the game's
// release and add up over several games in one test.
class TestGame final : public Game {
public:
    explicit TestGame(GameCalls* calls) : calls_(calls) { ++calls_->made; }
    void init() override {
        // Counted before the throw, so an init() that fails still shows as one call.
        ++calls_->inits;
        if (calls_->initThrows) throwException(Code::NullPointerException);
    }
    void update() override {
        ++calls_->updates;
        if (calls_->duringUpdate) calls_->duringUpdate();
    }
    void paint(DGraphicsPtr graphics) override {
        ++calls_->paints;
        // The colour is 24-bit RGB, while the frame holds 16-bit 5-6-5 pixels: full blue 0x0000FF
        // is read back as 0x001F.
        graphics->setColor(0x0000FF);
        graphics->fillRect(0, 0, 4, 4);
    }
    // Keeps the argument itself, so one comparison checks both how often the game was paused and
    // with which flag.
    void pause(bool stopSounds) override { calls_->pauses.push_back(stopSounds); }
    void release() override { ++calls_->releases; }

private:
    GameCalls* calls_;
};

std::vector<uint8_t> bytesOf(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// A solid red picture of 20 by 10 pixels, three samples each. The start-up test derives the logo's
// edges from this size.
std::vector<uint8_t> logoPng() {
    testpng::Image image;
    image.width = 20;
    image.height = 10;
    image.colorType = testpng::rgb;
    for (uint32_t i = 0; i < image.width * image.height; ++i) {
        image.samples.insert(image.samples.end(), {0xFF, 0x00, 0x00});  // red
    }
    return testpng::encode(image);
}

// The number of pixels of the frame that are not white.
size_t marked(const std::vector<uint16_t>& frame) {
    // std::count_if returns a signed count; the cast makes it comparable with the frame's size.
    return static_cast<size_t>(
        std::count_if(frame.begin(), frame.end(), [](uint16_t p) { return p != kWhite; }));
}

// A headless screen of the default size, the shell over it and the fixture archive it
// opens; the clock moves only when told, and also during the start-up's waits.
class GameLibTest : public testing::Test {
protected:
    void SetUp() override {
        // Lets the start-up's waits pass in manual time, so a test measures them as the difference
        // of two clock readings and does not really wait.
        clock.setAdvanceOnSleep(true);
        FrogDisplayParams params;
        params.backend = FrogDisplayBackend::headless;
        // The static_cast is unchecked and relies on the headless backend chosen just above.
        screen.reset(static_cast<FrogHeadlessDisplay*>(FrogDisplay::create(nullptr, params)));
        ASSERT_NE(screen, nullptr);
        // The archive name is static and outlives the fixture, so the old value is kept for
        // TearDown.
        savedArchive_ = GameLib::archiveName;
        GameLib::archiveName = scratch_.name("game.dat");
        // The factory captures the fixture and passes on the address of its record. TearDown has
        // to clear it before the fixture goes, or the static factory would keep a dangling
        // pointer.
        GameLib::setGameFactory([this] { return gamelib::GamePtr(dnew<TestGame>(&calls)); });
    }

    // Undoes the start from the top down: the application first, then the shared statics, then the
    // display, and the screen last because the display was built over its pointer. The null checks
    // serve tests that have already dropped the application or the display themselves.
    void TearDown() override {
        if (!app.isNull()) app->destroyApp(true);
        app = nullptr;
        GameLib::releaseGlobals();
        DMIDlet::instance = nullptr;
        if (!display.isNull()) display->setCurrent(nullptr);
        display = nullptr;
        kvt::microedition::lcdui::DFont::fontCache = nullptr;
        D7zipInputStream::closeArchive();
        GameLib::setGameFactory(nullptr);
        GameLib::archiveName = savedArchive_;
        // A start on a supported screen leaves this static flag set; clearing it keeps one test's
        // result out of the next.
        GameLib::resolutionSupported = false;
        screen->destroy();
    }

    // Packs the entries (name -> bytes) as the archive the shell opens.
    void pack(const std::map<std::string, std::vector<uint8_t>>& entries) {
        const std::filesystem::path data = scratch_.path() / "data";
        std::string names;
        // Builds the quoted name list in the map's key order, for example " '240x320.dat'
        // 'gfx/img/quillmarch.png'". Only this call's entries are listed, whatever an earlier call
        // wrote to the data folder.
        for (const auto& [name, bytes] : entries) {
            scratch::writeFile(data / name, bytes);
            names += " '" + name + "'";
        }
        // A fatal assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(scratch::packData(data, scratch_.path() / "game.dat", names));
    }

    // A supported screen with search path "gfx/", where the logo lies.
    void packSupported(std::map<std::string, std::vector<uint8_t>> more = {}) {
        // The parameter is a copy, so adding to it does not touch the caller's map. An entry
        // passed in under one of these two names is replaced.
        more["240x320.dat"] = bytesOf("PATH=gfx\r\n");
        more["gfx/img/quillmarch.png"] = logoPng();
        pack(more);
    }

    // The host's part: the application, its display over the screen, then the start.
    void start() {
        app = dnew<GameLib>();
        // The display has to exist before startApp(), which already draws the loading screen and
        // the logo.
        display = dnew<DDisplay>(screen.get());
        app->startApp();
    }

    bool running() const { return app->running != 0; }

    std::vector<std::string> searchPaths() const {
        // Plain strings let a test compare the whole list at once and print it when it differs.
        std::vector<std::string> paths;
        for (int32_t i = 0; i < GameLib::searchPaths->length(); ++i) {
            paths.push_back(GameLib::searchPaths->get(i)->toUtf8());
        }
        return paths;
    }

    testing_support::ManualClock clock{100000};
    std::unique_ptr<FrogHeadlessDisplay> screen;
    // Declared before the application and so destroyed after it, since games write here through a
    // raw pointer, even in release().
    GameCalls calls;
    GameLibPtr app;
    DDisplayPtr display;

private:
    ProgramScratch scratch_;
    std::u16string savedArchive_;
};

TEST_F(GameLibTest, StartUpShowsTheLogoForTwoSecondsThenMakesTheGame) {
    packSupported();
    const uint64_t started = clock.nowMillis();
    start();
    EXPECT_TRUE(running());
    // Only a lower bound, since the start-up may wait for other things besides the logo.
    EXPECT_GE(clock.nowMillis() - started, static_cast<uint64_t>(GameLib::kLogoMillis));
    // Equality is exact here because the clock stands still once the last wait is over. The tick
    // tests count their first step from this moment.
    EXPECT_EQ(GameLib::lastTick, static_cast<int64_t>(clock.nowMillis()))
        << "the frame timing starts after the logo";
    EXPECT_EQ(calls.made, 1);
    EXPECT_EQ(calls.inits, 1);
    EXPECT_FALSE(GameLib::game.isNull());
    EXPECT_FALSE(GameLib::random.isNull());
    ASSERT_FALSE(GameLib::hiddenKeySequence.isNull());
    EXPECT_EQ(GameLib::hiddenKeySequence->length(), 6);
    EXPECT_TRUE(GameLib::resolutionSupported);
    EXPECT_FALSE(app->vendorLinksHidden);
    EXPECT_EQ(GameLib::canvas.ptr(), display->getCurrent().ptr()) << "the canvas is current";

    // The logo (red) in the middle of a white screen, the version in the top left corner.
    const std::vector<uint16_t>& frame = screen->lastFrame();
    // Fatal, because the checks below index the frame as y * 240 + x.
    ASSERT_EQ(frame.size(), 240u * 320u);
    // A logo 20 wide on a screen 240 wide spans columns 110 to 129, and one 10 high on 320 rows
    // spans rows 155 to 164. Row 160 therefore crosses it, and column 109 is the first one outside
    // on the left.
    EXPECT_EQ(frame[160 * 240 + 120], 0xF800) << "the logo's red at the centre";
    EXPECT_EQ(frame[160 * 240 + 110], 0xF800) << "the logo's left edge";
    EXPECT_EQ(frame[160 * 240 + 109], kWhite) << "white beside the logo";
    size_t corner = 0;
    for (int y = 0; y < 16; ++y) {
        // The comparison adds 0 or 1 per pixel. The block of 40 by 16 lies well clear of the logo,
        // so what it counts is the version text.
        for (int x = 0; x < 40; ++x) corner += frame[static_cast<size_t>(y) * 240 + x] != kWhite;
    }
    EXPECT_GT(corner, 0u) << "the version text at the top left";
}

TEST_F(GameLibTest, TheResolutionFilesPathGivesTheSearchPaths) {
    struct Case {
        const char* why;
        std::string file;
        std::vector<std::string> paths;
    };
    // Folders are separated by semicolons, and a closing slash is added where one is lacking:
    // "img;snd/" becomes "img/" and "snd/". An empty value still yields one path, the bare slash.
    const std::vector<Case> cases = {
        {"two folders, one with its slash", "PATH=img;snd/\r\n", {"img/", "snd/"}},
        {"no PATH key: the key's own text", "OTHER=1\r\n", {"PATH/"}},
        {"an empty value", "PATH=\r\n", {"/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // No logo is packed, and the start still has to succeed without one.
        pack({{"240x320.dat", bytesOf(c.file)}});
        start();
        EXPECT_TRUE(running());
        EXPECT_EQ(searchPaths(), c.paths);
        // The next case starts a new application on the same screen, so this one is taken down
        // here. TearDown then finds both pointers null.
        app->destroyApp(true);
        app = nullptr;
        DMIDlet::instance = nullptr;
        display->setCurrent(nullptr);
        display = nullptr;
    }
}

TEST_F(GameLibTest, ALongSearchPathIsCutWithOneLine) {
    std::string list;
    // Gives "p0;p1;...;p19999", a value of 128889 characters, so the test covers a very long line
    // as well as a long list.
    for (int i = 0; i < 20000; ++i) list += (i > 0 ? ";p" : "p") + std::to_string(i);
    pack({{"240x320.dat", bytesOf("PATH=" + list + "\r\n")}});
    testing::internal::CaptureStderr();
    start();
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(running());
    std::vector<std::string> paths = searchPaths();
    // Fatal, because front() and back() need a list that is not empty.
    ASSERT_EQ(paths.size(), static_cast<size_t>(GameLib::kMaxSearchPaths));
    EXPECT_EQ(paths.front(), "p0/");
    EXPECT_EQ(paths.back(), "p63/") << "the first ones, in their order";
    EXPECT_EQ(errors,
              "GAMELIB: /240x320.dat names 20000 search paths; only the first 64 are used\n");
}

TEST_F(GameLibTest, TheVendorMarkerHidesTheVendorLinks) {
    packSupported({{"greedy_vendors", {}}});
    start();
    EXPECT_TRUE(app->vendorLinksHidden) << "an empty entry counts: only its presence matters";
}

TEST_F(GameLibTest, WithoutTheArchiveTheProgramEndsOnTheLoadingScreen) {
    start();  // nothing packed
    EXPECT_FALSE(running());
    EXPECT_EQ(calls.made, 0);
    const std::vector<uint16_t>& frame = screen->lastFrame();
    ASSERT_EQ(frame.size(), 240u * 320u);
    size_t text = marked(frame);
    EXPECT_GT(text, 0u) << "\"Loading...\" on the white screen";
    // A tenth of the frame is 7680 pixels; a screen filled with another colour would exceed that,
    // a line of text does not.
    EXPECT_LT(text, frame.size() / 10);
}

TEST_F(GameLibTest, AnUnsupportedSizeShowsTheMessageThenEnds) {
    // The archive opens, but holds a resolution file only for another size than the 240 by 320
    // screen. That separates this ending from the one without an archive.
    pack({{"480x640.dat", bytesOf("PATH=big\r\n")}});
    const uint64_t started = clock.nowMillis();
    start();
    EXPECT_FALSE(running());
    EXPECT_FALSE(GameLib::resolutionSupported);
    EXPECT_GE(clock.nowMillis() - started, static_cast<uint64_t>(GameLib::kMessageMillis));
    EXPECT_EQ(calls.made, 0) << "no game";
    // Three lines of text, apart: the loading screen's text is gone from between them.
    const std::vector<uint16_t>& frame = screen->lastFrame();
    ASSERT_EQ(frame.size(), 240u * 320u);
    std::vector<bool> inked(320, false);
    for (size_t i = 0; i < frame.size(); ++i) {
        // Marks the pixel's row; the last index, 76799, falls in row 319.
        if (frame[i] != kWhite) inked[i / 240] = true;
    }
    int lines = 0;
    for (int y = 0; y < 320; ++y) {
        // Counts the inked rows that have no ink directly above, which is one per run of rows: ink
        // in rows 100 to 110 and 120 to 130 would count as 2. The test for row 0 keeps the index
        // from going below zero.
        if (inked[y] && (y == 0 || !inked[y - 1])) ++lines;
    }
    EXPECT_EQ(lines, 3) << "\"This screen\", \"resolution is\", \"not supported!\"";
}

TEST_F(GameLibTest, AnExceptionFromTheGamesInitIsDropped) {
    // Set before the start, because start-up itself creates the game and calls its init().
    calls.initThrows = true;
    packSupported();
    start();
    EXPECT_TRUE(running());
    EXPECT_EQ(calls.inits, 1);
    EXPECT_FALSE(GameLib::game.isNull()) << "the game runs with what it made";
}

TEST_F(GameLibTest, WithoutAGameTheTickLeavesTheLogoUp) {
    GameLib::setGameFactory(nullptr);
    packSupported();
    start();
    EXPECT_TRUE(running());
    EXPECT_TRUE(GameLib::game.isNull());
    // A copy, not a reference, or the last check would compare the frame with itself.
    const std::vector<uint16_t> logo = screen->lastFrame();
    const uint64_t frames = screen->frameCount();
    for (int i = 0; i < 5; ++i) {
        // 50 ms is longer than the 42 ms step, so a step is due on each pass and the missing game
        // alone explains why nothing is painted.
        clock.advance(50);
        app->tick();
    }
    EXPECT_TRUE(running());
    EXPECT_EQ(screen->frameCount(), frames) << "nothing painted";
    EXPECT_EQ(screen->lastFrame(), logo);
}

// The tick on the manual clock; every pass's own length is what the game's update takes.
class GameLibTickTest : public GameLibTest {
protected:
    void SetUp() override {
        GameLibTest::SetUp();
        packSupported();
        start();
        // Every tick test begins here with no updates counted and the last tick equal to the
        // clock's reading.
        ASSERT_TRUE(running());
    }
};

TEST_F(GameLibTickTest, APassLessThanAStepAfterTheLastDoesNothing) {
    clock.advance(42);
    app->tick();
    ASSERT_EQ(calls.updates, 1);
    ASSERT_EQ(calls.paints, 1);
    const int64_t stepAt = GameLib::lastTick;

    clock.advance(20);
    // A value no pass here would produce, so the 0 below proves that the idle pass wrote it. It is
    // 0 because the clock does not move during the tick.
    GameLib::lastPassTime = 99;
    app->tick();
    EXPECT_EQ(calls.updates, 1);
    EXPECT_EQ(calls.paints, 1);
    EXPECT_EQ(GameLib::lastTick, stepAt);
    EXPECT_EQ(GameLib::lastPassTime, 0) << "the pass still measures itself";

    // 20 + 22 = 42 ms since the last step, which is just enough.
    clock.advance(22);  // one step after the last
    app->tick();
    EXPECT_EQ(calls.updates, 2);
    EXPECT_EQ(GameLib::lastTick, stepAt + 42);
}

TEST_F(GameLibTickTest, AfterAStallOneStepRunsAndTheBacklogIsDropped) {
    const int64_t before = GameLib::lastTick;
    // 1000 ms is more than 16 steps of 42 ms (672 ms) behind, so the tick restarts its timing from
    // the current reading.
    clock.advance(1000);
    app->tick();
    EXPECT_EQ(calls.updates, 1) << "no catch-up loop";
    EXPECT_EQ(GameLib::lastTick, before + 1000 + 42) << "the fresh reading plus one step";

    // The last tick was set 42 ms ahead of the clock, and a full step must follow it: 42 + 42 = 84
    // ms, so 83 is one too few.
    clock.advance(83);
    app->tick();
    EXPECT_EQ(calls.updates, 1) << "83 ms later: not yet";
    clock.advance(1);
    app->tick();
    EXPECT_EQ(calls.updates, 2) << "84 ms after the stall's step";
}

TEST_F(GameLibTickTest, AShortStallIsCaughtUpOneStepAPass) {
    const int64_t before = GameLib::lastTick;
    // 714 ms in all: this step uses 42, and the 672 left are exactly 16 steps. The second tick
    // then runs without the clock moving.
    clock.advance(16 * 42 + 42);  // behind by exactly 16 steps: kept
    app->tick();
    EXPECT_EQ(GameLib::lastTick, before + 42);
    app->tick();
    EXPECT_EQ(calls.updates, 2) << "the next pass at once";
}

TEST_F(GameLibTickTest, AStepAfterASlowPassUpdatesWithoutPainting) {
    calls.duringUpdate = [this] { clock.advance(60); };
    clock.advance(42);
    app->tick();
    EXPECT_EQ(calls.updates, 1);
    EXPECT_EQ(calls.paints, 1) << "the pass before was quick";
    EXPECT_EQ(GameLib::lastPassTime, 60);

    calls.duringUpdate = nullptr;
    // The last tick moved by 42 ms while the clock moved by 102, so 60 ms are open. This pass
    // itself takes 0 ms, which lets the one after it paint again.
    app->tick();  // already 60 ms on: the next step is due
    EXPECT_EQ(calls.updates, 2);
    EXPECT_EQ(calls.paints, 1) << "after a 60 ms pass: update, no paint";

    clock.advance(42);
    app->tick();
    EXPECT_EQ(calls.paints, 2) << "quick again: painted";

    // Set by hand to pin the limit: a previous pass of 52 ms suppresses painting, one of 51 ms
    // does not.
    GameLib::lastPassTime = 52;
    clock.advance(42);
    app->tick();
    EXPECT_EQ(calls.paints, 2) << "52 ms is already slow";
    GameLib::lastPassTime = 51;
    clock.advance(42);
    app->tick();
    EXPECT_EQ(calls.paints, 3);
}

TEST_F(GameLibTickTest, APaintedStepShowsTheGamesFrame) {
    clock.advance(42);
    const uint64_t frames = screen->frameCount();
    app->tick();
    EXPECT_EQ(screen->frameCount(), frames + 1);
    EXPECT_EQ(screen->lastFrame()[0], 0x001F) << "the game's blue corner";
}

TEST_F(GameLibTickTest, PauseTellsTheGameAndQueuesThePauseKey) {
    // Choosing map 1 first gives the check for map 0 at the end something to prove.
    GameLib::canvas->buildKeyMaps(1);  // the game's own key map, as in play
    app->pauseApp();
    EXPECT_EQ(calls.pauses, std::vector<bool>{true});
    // Each poll takes one event from the queue, so press and release need two.
    ScreenCanvas::pollKeyQueue();
    EXPECT_EQ(ScreenCanvas::lastKeyCode, DCanvas::KEY_PAUSE);
    EXPECT_TRUE(ScreenCanvas::keyOther) << "the press first";
    ScreenCanvas::pollKeyQueue();
    EXPECT_FALSE(ScreenCanvas::keyOther) << "then the release";
    EXPECT_EQ(GameLib::canvas->getKeyMapId(), 0) << "the default key map is in force";
}

TEST_F(GameLibTickTest, PauseWithoutAGameStillPausesTheCanvas) {
    GameLib::game = nullptr;
    EXPECT_EQ(thrownCode([this] { app->pauseApp(); }), 0u);
    ScreenCanvas::pollKeyQueue();
    EXPECT_EQ(ScreenCanvas::lastKeyCode, DCanvas::KEY_PAUSE);
    // Takes the release off the shared queue too, so it does not reach a later test.
    ScreenCanvas::pollKeyQueue();
}

TEST_F(GameLibTickTest, TheUnsupportedScreensExitEndsTheProgram) {
    struct Case {
        const char* why;
        bool withGame;
    };
    for (const Case& c :
         {Case{"with a game, which is released", true}, Case{"without a game", false}}) {
        SCOPED_TRACE(c.why);
        // The case before ended the run, so the flag is raised again by hand.
        app->running = 1;
        if (!c.withGame) GameLib::game = nullptr;
        const int releases = calls.releases;
        GameLib::resolutionSupported = false;
        // Key and pointer states are static; a leftover press would count as Exit on the first
        // tick.
        ScreenCanvas::keySoftLeft = false;
        ScreenCanvas::pointerDown = false;
        app->tick();
        EXPECT_TRUE(running()) << "no Exit pressed yet";
        EXPECT_EQ(calls.updates, 0);

        ScreenCanvas::keySoftLeft = true;
        app->tick();
        EXPECT_FALSE(running());
        EXPECT_TRUE(GameLib::game.isNull());
        EXPECT_EQ(calls.releases, releases + (c.withGame ? 1 : 0));
        ScreenCanvas::keySoftLeft = false;
    }
}

TEST_F(GameLibTickTest, DestroyReleasesTheGameAndTheSharedStateAndClosesTheArchive) {
    app->destroyApp(true);
    EXPECT_EQ(calls.releases, 1);
    EXPECT_TRUE(GameLib::game.isNull());
    EXPECT_TRUE(GameLib::canvas.isNull());
    EXPECT_TRUE(GameLib::instance.isNull());
    EXPECT_TRUE(GameLib::random.isNull());
    EXPECT_TRUE(GameLib::searchPaths.isNull());
    EXPECT_TRUE(GameLib::hiddenKeySequence.isNull());
    EXPECT_TRUE(ScreenCanvas::screenGraphics.isNull());
    EXPECT_TRUE(ScreenCanvas::fonts.isNull());
    // This entry was in the archive packed for the test, so the exception comes from the closed
    // archive and not from an unknown name.
    EXPECT_EQ(thrownCode([] { D7zipInputStream::entrySize(u"240x320.dat"); }), Code::IOException)
        << "the archive is closed";
    // Keeps TearDown from destroying the application a second time.
    app = nullptr;
}

TEST_F(GameLibTickTest, ExitAppEndsTheRun) {
    GameLib::exitApp();
    EXPECT_FALSE(running());
}

TEST_F(GameLibTickTest, CreateGameReleasesTheGameBeforeIt) {
    // The start already made one game, so this is the second; the release counted belongs to the
    // first.
    GameLib::createGame();
    EXPECT_EQ(calls.releases, 1);
    EXPECT_EQ(calls.made, 2);
    EXPECT_EQ(calls.inits, 2);
}

TEST(GameLibPropertyTest, TheApplicationAnswersTwoProperties) {
    GameLibPtr app = dnew<GameLib>();
    struct Case {
        DStringPtr key;
        const char* answer;  // nullptr: none
    };
    for (const Case& c :
         {Case{u"app.name", "Mundoro"}, Case{u"start_fullscreen", "true"},
          Case{u"image.path", nullptr}, Case{u"screen.scale2x", nullptr}, Case{nullptr, nullptr}}) {
        // The null key has no text to convert, so the trace names it separately.
        SCOPED_TRACE(c.key.isNull() ? "null" : c.key->toUtf8());
        DStringPtr answer = app->getAppProperty(c.key);
        if (c.answer == nullptr) {
            EXPECT_TRUE(answer.isNull());
        } else {
            ASSERT_FALSE(answer.isNull());
            EXPECT_EQ(answer->toUtf8(), c.answer);
        }
    }
    EXPECT_EQ(GameLib::resolutionFileName(240, 320)->toUtf8(), "/240x320.dat");
    EXPECT_EQ(GameLib::resolutionFileName(480, 640)->toUtf8(), "/480x640.dat");
    EXPECT_EQ(GameLib::getVersion()->toUtf8(), "v1.0");
    // A plain TEST has no fixture to tear down, so the shared state is cleared here.
    GameLib::releaseGlobals();
    DMIDlet::instance = nullptr;
}

}  // namespace
