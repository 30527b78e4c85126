#pragma once
// A controller over the committed data on a headless 240x320 screen, with a fresh data
// folder and a clock that moves only when told: the canvas, the running MIDlet and the
// resource lookup are in place, the game is made but not started. Everything it made is
// released at the end of the test.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kvt/lang/DString.h"
// after DString.h: the canvas header needs the whole string class
#include "gamelib/GameLib.h"
#include "gamelib/ScreenCanvas.h"
#include "gamelib/SoundManager.h"
#include "guilib/GUIEngine.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DbyteArray.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/rms/DRecordStore.h"
#include "support/ManualClock.h"
#include "support/ScreenModel.h"
#include "support/TempDataFolder.h"
#include "voyalis/CommittedGameData.h"
#include "voyalis/Game.h"
#include "voyalis/GameLogic.h"
#include "voyalis/GameView.h"

namespace voyalis::test {

class GameStartFixture : public screenmodel::ScreenModelTest {
protected:
    static constexpr uint64_t kStart = 1000000;

    // The screen, the data (with these names answered by other bytes, "" for absent), the
    // canvas and a new game.
    void makeGame(std::map<std::string, std::string> overrides = {}) {
        makeDisplay(240, 320);
        data = std::make_unique<CommittedGameData>(240, 320);
        data->overrides = std::move(overrides);
        gamelib::GameLib::canvas = kvt::lang::dnew<gamelib::ScreenCanvas>();
        game = kvt::lang::dnew<Game>();
    }

    void TearDown() override {
        if (game != nullptr) game->release();
        game = nullptr;
        if (gamelib::GUIEngine::instance != nullptr) gamelib::GUIEngine::instance->shutdown();
        gamelib::GameLib::canvas = nullptr;
        gamelib::ScreenCanvas::screenGraphics = nullptr;
        gamelib::GameLib::texts = nullptr;
        data.reset();
        ScreenModelTest::TearDown();
    }

    // Text records (16-bit big-endian length, then the bytes), as UTF-mode tables hold.
    static std::string records(const std::vector<std::string>& lines) {
        std::string bytes;
        for (const std::string& line : lines) {
            bytes += static_cast<char>(line.size() >> 8);
            bytes += static_cast<char>(line.size() & 0xFF);
            bytes += line;
        }
        return bytes;
    }

    // Record 1 of the store := bytes, the store made when missing.
    static void putRecord(const char16_t* store, const std::string& bytes) {
        auto records = kvt::microedition::rms::DRecordStore::openRecordStore(
            kvt::lang::DStringPtr(store), true);
        auto array = kvt::lang::dnew<kvt::lang::DbyteArray>(static_cast<int32_t>(bytes.size()));
        for (size_t i = 0; i < bytes.size(); ++i) {
            array->at(static_cast<int32_t>(i)) = static_cast<int8_t>(bytes[i]);
        }
        if (records->getNumRecords() == 0) {
            records->addRecord(array, 0, array->length());
        } else {
            records->setRecord(1, array, 0, array->length());
        }
    }

    // Record 1 of the store, "" when there is none.
    static std::string getRecord(const char16_t* store) {
        try {
            auto records = kvt::microedition::rms::DRecordStore::openRecordStore(
                kvt::lang::DStringPtr(store), false);
            if (records->getNumRecords() == 0) return {};
            kvt::lang::DbyteArrayPtr array = records->getRecord(1);
            std::string bytes;
            for (int32_t i = 0; i < array->length(); ++i) {
                bytes += static_cast<char>(array->at(i));
            }
            return bytes;
        } catch (kvt::lang::DExceptionBase&) {
            return {};
        }
    }

    // Big-endian int32 values.
    static std::string ints(const std::vector<int32_t>& values) {
        std::string bytes;
        for (int32_t value : values) {
            const uint32_t v = static_cast<uint32_t>(value);
            for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(v >> shift);
        }
        return bytes;
    }

    testsupport::TempDataFolder folder;
    testing_support::ManualClock clock{kStart};
    std::unique_ptr<CommittedGameData> data;
    GamePtr game;
};

}  // namespace voyalis::test
