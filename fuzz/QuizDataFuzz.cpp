// The quiz data comes from data files: any points.bin, and any tour and level
// tables, must either load or end in the one QuizDataError, and data that
// loads must then play without a crash, a hang or any other exception.
//
// Input: a flags byte (1: fuzzed tours_params.dat, 2: fuzzed levels.dat,
// 4: the timed mode), then each fuzzed table and points.bin as a 16-bit
// big-endian length and that many bytes, then the player's moves.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "gamelib/ResourceLookup.h"
#include "gamelib/StringManager.h"
#include "kvt/io/DByteArrayInputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DbyteArray.h"
#include "platform/Clock.h"
#include "voyalis/GameLogic.h"
#include "voyalis/GameTypes.h"
#include "voyalis/QuizDataError.h"

using namespace kvt::lang;
using namespace voyalis;

namespace {

// The generator's seed comes from the clock: a fixed clock keeps runs repeatable.
class FixedClock : public platform::ClockSource {
public:
    uint64_t nowMillis() override { return 0; }
};

std::string record(const std::string& line) {
    std::string out;
    out += static_cast<char>((line.size() >> 8) & 0xFF);
    out += static_cast<char>(line.size() & 0xFF);
    return out + line;
}

std::string standardTours() {
    std::string out;
    const char* values[][2] = {
        {"_POINTS1", "10"},          {"_POINTS2", "20"},       {"_BONUS1", "5"},
        {"_BONUS2", "15"},           {"_BONUS3", "30"},        {"_PASS_POINTS", "100"},
        {"_BONUS_PASS_POINTS", "0"}, {"_THINKING_TIME", "10"}, {"_LOST_POINTS", "50"},
        {"_MAX_POINTS", "240"}};
    for (int t = 1; t <= 3; ++t) {
        for (const auto& v : values) out += record(std::to_string(t) + v[0] + "=" + v[1]);
    }
    return out;
}

// Every level asks questions 1..7, so that a short points.bin can play.
std::string standardLevels() {
    std::string out;
    for (int n = 1; n <= 21; ++n) {
        const std::string p = "B" + std::to_string(n);
        out += record(p + "_CAT=C") + record(p + "_L=1") + record(p + "_R=7") +
               record(p + "_MAP=" + std::to_string(n));
    }
    return out;
}

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::string part() {
        size_t n = byte();
        n = (n << 8) | byte();
        if (n > size_ - at_) n = size_ - at_;
        std::string out(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

gamelib::StringManagerPtr table(const char16_t* name) {
    auto manager = dnew<gamelib::StringManager>();
    manager->load(DStringPtr(name), true, true);
    return manager;
}

bool levelEnded(int32_t event) {
    return event == PLAY_LEVEL_CLEARED || event == PLAY_GAME_CLEARED || event == PLAY_LEVEL_FAILED;
}

void play(GameLogic& logic, Input& input, bool timed) {
    logic.hardcore = timed ? 1 : 0;
    logic.newGame();
    logic.setTour(nullptr);
    logic.startLevel(input.byte() % GameLogic::kLevelCount);
    // Bounded: at most this many choices a run.
    for (int moves = 0; moves < 4096 && !input.empty(); ++moves) {
        const uint8_t move = input.byte();
        if (timed) logic.remainingTime = static_cast<int64_t>(move) * 100 - 2000;
        logic.answer(move % 10);
        if (logic.event != PLAY_ZOOM) {
            (void)logic.getCorrectCell();
            (void)logic.getCorrectPoint();
        }
        (void)logic.getMapImageName();
        if (levelEnded(logic.event)) {
            (void)logic.getProgressString(0);
            (void)logic.getProgressString(1);
            logic.startLevel(input.byte() % GameLogic::kLevelCount);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input input(data, size);
    const uint8_t flags = input.byte();
    std::map<std::string, std::string> files;
    files["tours_params.dat"] = (flags & 1) != 0 ? input.part() : standardTours();
    files["levels.dat"] = (flags & 2) != 0 ? input.part() : standardLevels();
    files["points.bin"] = input.part();

    FixedClock clock;
    platform::ClockSource* previousClock = platform::installClockSource(&clock);
    auto previous =
        gamelib::ResourceLookup::setOpener([&](DStringPtr name) -> kvt::io::DInputStreamPtr {
            auto found = files.find(name->toUtf8());
            if (found == files.end()) return nullptr;
            const std::string& bytes = found->second;
            DbyteArrayPtr array = dnew<DbyteArray>(static_cast<int32_t>(bytes.size()));
            for (size_t i = 0; i < bytes.size(); ++i)
                array->at(static_cast<int32_t>(i)) = static_cast<int8_t>(bytes[i]);
            return dnew<kvt::io::DByteArrayInputStream>(array);
        });
    {
        gamelib::StringManagerPtr tours;
        gamelib::StringManagerPtr levels;
        bool tablesRead = true;
        try {
            tours = table(u"tours_params.dat");
            levels = table(u"levels.dat");
        } catch (DExceptionBase& e) {
            // A malformed text record is the table reader's own fault.
            rethrowUnlessClass(e, ExceptionCode::UTFDataFormatException);
            tablesRead = false;
        }
        if (tablesRead) {
            GameLogicPtr logic = dnew<GameLogic>();
            bool loaded = true;
            try {
                logic->init(tours, nullptr, levels);
            } catch (QuizDataError&) {
                loaded = false;
            } catch (DExceptionBase&) {
                __builtin_trap();  // invalid data must end in QuizDataError
            }
            if (loaded) {
                try {
                    play(*logic, input, (flags & 4) != 0);
                } catch (DExceptionBase&) {
                    __builtin_trap();  // data that loads must play
                }
            }
        }
    }
    gamelib::ResourceLookup::setOpener(std::move(previous));
    platform::installClockSource(previousClock);
    return 0;
}
