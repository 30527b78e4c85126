// The whole game in one process, headless, on the built game.dat: a recorded stretch of play
// (the first screens, the level map, one level of seven answers, its end) at 240x320 and at
// 480x640, each frame's update and paint timed as the host's tick runs them. Reported as
// ratios to memcpy of one frame of that size timed in the same run: the median and the worst
// frame, and apart from them the frames that compose a screen (the top screen or the phase of
// play changed in them). Goals: median at most 4x, worst at most 20x.
// The stretch is played several times from a fresh start with the same inputs and clock, and
// each frame counts with its fastest time: a frame of a few microseconds is otherwise dwarfed
// by one interrupt or page fault that hits it. The yardstick, the median of a burst of copies,
// is timed after each play and counts with its fastest burst in the same way, so that frames
// and yardstick both see the best moment of the run (a shared machine's processors differ in
// speed by up to 40 %, and the process may move between them).
//
// Beside it the start-up work: CPU time from the application's start to the main menu of a
// second start (the language known; the sound question shows over the menu), with the fixed waits
// taken out by a clock that jumps over every sleep; and the peak resident memory of the process
// after the play at 480x640 with the music mixed every frame.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "gamelib/GameLib.h"
#include "gamelib/ScreenCanvas.h"
#include "guilib/GUIEngine.h"
#include "kvt/io/D7zipInputStream.h"
#include "kvt/lcdui/DCanvas.h"
#include "kvt/lcdui/DDisplay.h"
#include "kvt/lcdui/DFont.h"
#include "kvt/media/DPlayer.h"
#include "kvt/midlet/DMIDlet.h"
#include "kvt/util/DHashtable.h"
#include "kvt/util/DVector.h"
#include "platform/Clock.h"
#include "platform/FrogDisplay.h"
#include "platform/ManualAudioDriver.h"
#include "platform/headless/FrogHeadlessDisplay.h"
#include "support/TempDataFolder.h"
#include "voyalis/Game.h"
#include "voyalis/GameView.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kFrameMillis = 42;
constexpr int kAudioRate = 22050;

// A clock that moves only when told; a sleep jumps it a whole second, so that the start-up's
// fixed waits end at their first look.
class JumpingClock : public platform::ClockSource {
public:
    JumpingClock() : replaced_(platform::installClockSource(this)) {}
    ~JumpingClock() override { platform::installClockSource(replaced_); }
    uint64_t nowMillis() override { return now_; }
    void sleep(uint32_t millis) override { now_ += std::max<uint32_t>(millis, 1000); }
    void advance(uint64_t millis) { now_ += millis; }

private:
    uint64_t now_ = 1000000;
    platform::ClockSource* replaced_;
};

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One run of the program: the shell over a copy of game.dat below the program's folder, a
// headless screen, the manual sound output.
class Session {
public:
    Session() {
        std::random_device random;
        leaf_ = "game-play-bench-" + std::to_string(random());
        folder_ = fs::read_symlink("/proc/self/exe").parent_path() / leaf_;
        fs::create_directories(folder_);
        fs::copy_file(MUNDORO_GAME_DAT, folder_ / "game.dat");
        savedArchive_ = gamelib::GameLib::archiveName;
        const std::string name = "/" + leaf_ + "/game.dat";
        gamelib::GameLib::archiveName = std::u16string(name.begin(), name.end());
        gamelib::GameLib::setGameFactory(voyalis::Game::create);
        previousDriver_ = platform::installAudioDriver(&audio_);
    }
    ~Session() {
        stop();
        gamelib::GameLib::setGameFactory(nullptr);
        gamelib::GameLib::archiveName = savedArchive_;
        kvt::microedition::media::DPlayer::closeSpeaker();
        platform::installAudioDriver(previousDriver_);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    void start(int32_t width, int32_t height) {
        platform::FrogDisplayParams params;
        params.width = width;
        params.height = height;
        params.backend = platform::FrogDisplayBackend::headless;
        screen_.reset(static_cast<platform::FrogHeadlessDisplay*>(
            platform::FrogDisplay::create(nullptr, params)));
        app_ = kvt::lang::dnew<gamelib::GameLib>();
        display_ = kvt::lang::dnew<kvt::microedition::lcdui::DDisplay>(screen_.get());
        app_->startApp();
        game_ = static_cast<voyalis::Game*>(gamelib::GameLib::game.get());
    }

    void stop() {
        if (app_.isNull()) return;
        game_ = nullptr;
        app_->destroyApp(true);
        app_ = nullptr;
        gamelib::GameLib::releaseGlobals();
        kvt::microedition::midlet::DMIDlet::instance = nullptr;
        if (!display_.isNull()) display_->setCurrent(nullptr);
        display_ = nullptr;
        kvt::microedition::lcdui::DFont::fontCache = nullptr;
        kvt::io::D7zipInputStream::closeArchive();
        gamelib::GameLib::resolutionSupported = false;
        screen_->destroy();
        screen_.reset();
    }

    // One host pass after a frame's time; the seconds of the tick, and whether the frame
    // composed a screen.
    double frame(bool* composed) {
        clock.advance(kFrameMillis);
        const void* topBefore = topScreen();
        const int32_t stateBefore = game_ != nullptr ? game_->gameState : -1;
        const int32_t phaseBefore = game_ != nullptr ? game_->playState : -1;
        const auto t0 = std::chrono::steady_clock::now();
        app_->tick();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        *composed = topScreen() != topBefore || game_->gameState != stateBefore ||
                    game_->playState != phaseBefore;
        // The music and effects mixed as the output thread would pull them.
        audio_.render(mix_.data(), static_cast<int>(mix_.size() / 2));
        return seconds;
    }

    void press(int32_t key, std::vector<double>* times, std::vector<double>* composing) {
        canvas()->keyPressed(key);
        record(times, composing);
        canvas()->keyReleased(key);
        record(times, composing);
    }

    void waitFrames(int64_t millis, std::vector<double>* times, std::vector<double>* composing) {
        for (int64_t t = 0; t < millis; t += kFrameMillis) record(times, composing);
    }

    void record(std::vector<double>* times, std::vector<double>* composing) {
        bool composed = false;
        const double seconds = frame(&composed);
        if (times != nullptr) (composed ? composing : times)->push_back(seconds);
    }

    // The main menu is built and the first screen shows: the menu itself, or the question
    // whether to play sound over it.
    bool onMainMenu() const {
        return game_ != nullptr && !game_->view.isNull() && !game_->view->mainMenu.isNull() &&
               topScreen() != nullptr;
    }

    static gamelib::ScreenCanvas* canvas() { return gamelib::GameLib::canvas.get(); }

    JumpingClock clock;

private:
    static const void* topScreen() {
        return gamelib::GUIEngine::getInstance()->getTopScreen().get();
    }

    testsupport::TempDataFolder data_;
    std::string leaf_;
    fs::path folder_;
    std::u16string savedArchive_;
    platform::ManualAudioDriver audio_;
    platform::AudioDriver* previousDriver_ = nullptr;
    std::unique_ptr<platform::FrogHeadlessDisplay> screen_;
    gamelib::GameLibPtr app_;
    kvt::microedition::lcdui::DDisplayPtr display_;
    voyalis::Game* game_ = nullptr;
    std::vector<int16_t> mix_ = std::vector<int16_t>(2 * kAudioRate * kFrameMillis / 1000);
};

// Median seconds of memcpy of bytes, over many calls. Both blocks start on a page, as the
// game's surfaces do: how far apart two blocks lie within a page changes the speed of a copy
// by up to two times, and the allocator's choice would otherwise move the yardstick between
// runs.
double memcpySeconds(size_t bytes) {
    constexpr size_t kPage = 4096;
    const size_t rounded = (bytes + kPage - 1) / kPage * kPage;
    const std::unique_ptr<uint8_t, decltype(&std::free)> from(
        static_cast<uint8_t*>(std::aligned_alloc(kPage, rounded)), &std::free);
    const std::unique_ptr<uint8_t, decltype(&std::free)> to(
        static_cast<uint8_t*>(std::aligned_alloc(kPage, rounded)), &std::free);
    if (from == nullptr || to == nullptr) return 0;
    std::memset(from.get(), 0x5A, bytes);
    std::memset(to.get(), 0, bytes);
    std::vector<double> times;
    for (int i = 0; i < 401; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        std::memcpy(to.get(), from.get(), bytes);
        benchmark::DoNotOptimize(to.get());
        benchmark::ClobberMemory();
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    std::nth_element(times.begin(), times.begin() + 200, times.end());
    return times[200];
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

double worst(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// Keeps, frame by frame, the fastest of the runs so far; false when the run played other
// frames than the first (the clock and the inputs are the same, so it never should).
bool keepFastest(std::vector<double>* best, const std::vector<double>& run) {
    if (best->empty()) {
        *best = run;
        return true;
    }
    if (best->size() != run.size()) return false;
    for (size_t i = 0; i < run.size(); ++i) (*best)[i] = std::min((*best)[i], run[i]);
    return true;
}

void BM_RealGamePlay(benchmark::State& state) {
    const auto width = static_cast<int32_t>(state.range(0));
    const auto height = static_cast<int32_t>(state.range(1));
    const size_t frameBytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 2;
    std::vector<double> bestTimes;
    std::vector<double> bestComposing;
    double startupCpu = 1e9;
    double yardstick = 1e9;
    for (auto _ : state) {
        std::vector<double> times;
        std::vector<double> composing;
        Session session;
        // The first start: the language list; the recorded stretch of play from there.
        session.start(width, height);
        session.waitFrames(8000, nullptr, nullptr);
        for (int i = 0; i < 6; ++i) {
            session.press(kvt::microedition::lcdui::DCanvas::KEY_SELECT, &times, &composing);
            session.waitFrames(500, &times, &composing);
        }
        for (int q = 0; q < 7; ++q) {
            session.press('5', &times, &composing);
            session.waitFrames(600, &times, &composing);
            session.press('5', &times, &composing);
            session.waitFrames(2000, &times, &composing);
        }
        session.stop();
        // A second start, the language known: to the main menu.
        const double cpu0 = threadCpuSeconds();
        session.start(width, height);
        bool composed = false;
        for (int i = 0; i < 100 && !session.onMainMenu(); ++i) session.frame(&composed);
        session.frame(&composed);
        startupCpu = std::min(startupCpu, threadCpuSeconds() - cpu0);
        yardstick = std::min(yardstick, memcpySeconds(frameBytes));
        if (!session.onMainMenu()) state.SkipWithError("the second start shows no main menu");
        if (!keepFastest(&bestTimes, times) || !keepFastest(&bestComposing, composing)) {
            state.SkipWithError("a run of the stretch played other frames than the first");
        }
    }
    const std::vector<double>& times = bestTimes;
    const std::vector<double>& composing = bestComposing;
    state.counters["memcpy_us"] = yardstick * 1e6;
    state.counters["median_us"] = median(times) * 1e6;
    state.counters["frames"] = static_cast<double>(times.size() + composing.size());
    state.counters["composing_frames"] = static_cast<double>(composing.size());
    state.counters["median_x_memcpy"] = median(times) / yardstick;
    state.counters["worst_x_memcpy"] = worst(times) / yardstick;
    state.counters["composing_median_x_memcpy"] = median(composing) / yardstick;
    state.counters["composing_worst_x_memcpy"] = worst(composing) / yardstick;
    state.counters["startup_cpu_ms"] = startupCpu * 1000;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_RealGamePlay)
    ->Args({240, 320})
    ->Args({480, 640})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);

}  // namespace
