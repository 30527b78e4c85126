/*
 * Checks how CustomControls turns a mask of game actions into a 16-row key table and fills it from
 * a record store or from defaults. The fixture provides the global canvas, text table and font,
 * and its helpers write raw records for load to read. init has to come before load, because it
 * names the store and creates the rows. The globals are static, so TearDown clears them after each
 * test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gamelib/CustomControls.h"
#include "gamelib/GameLib.h"
#include "gamelib/ImageFontArray.h"
#include "gamelib/ScreenCanvas.h"
#include "gamelib/StringManager.h"
#include "kvt/io/DByteArrayOutputStream.h"
#include "kvt/io/DDataOutputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringArray.h"
#include "kvt/lang/DintArray2d.h"
#include "kvt/lcdui/DCanvas.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/rms/DRecordStore.h"
#include "support/MemoryResources.h"
#include "support/ScreenModel.h"
#include "support/TempDataFolder.h"
#include "support/TestFonts.h"
#include "support/TestHelpers.h"

using namespace kvt::lang;
using gamelib::CustomControls;
using gamelib::CustomControlsPtr;
using gamelib::GameLib;
using gamelib::ScreenCanvas;
using kvt::microedition::lcdui::DCanvas;
using kvt::microedition::rms::DRecordStore;
using testsupport::thrownCode;
namespace Code = kvt::lang::ExceptionCode;

namespace {

using Keys = std::vector<int32_t>;

// The first two default keys of each of the nine actions UP to GAME_D.
const std::vector<Keys> kDefaults = {
    {50, 38}, {56, 40}, {52, 37}, {54, 39}, {53, 10002}, {49, -1}, {51, -1}, {55, -1}, {57, -1},
};

// The keys record k would hold in the tests: two codes no default uses.
Keys storedKeys(int32_t k) { return {1000 + k, 2000 + k}; }

// Four bytes per key, highest first: 1005 is 0x3ED and becomes 00 00 03 ED. The cast to char keeps
// the low byte of each shifted value, and going through uint32_t gives -2 the bytes FF FF FF FE.
std::string bigEndian(const Keys& keys) {
    std::string bytes;
    for (int32_t key : keys) {
        const uint32_t value = static_cast<uint32_t>(key);
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(value >> shift);
    }
    return bytes;
}

Keys keysOf(const DintArrayPtr& row) {
    Keys keys;
    for (int32_t i = 0; i < row->length(); ++i) keys.push_back(row->at(i));
    return keys;
}

// The canvas of a 240x320 screen as GameLib::canvas, a text table with the set-up
// screen's texts as GameLib::texts, the game's font (FONT_GAME only), and a fresh data
// folder.
class CustomControlsTest : public screenmodel::ScreenModelTest {
protected:
    // The order matters: the display is made before the canvas, and the text file is put into
    // resources before the string manager loads it.
    void SetUp() override {
        makeDisplay(240, 320);
        GameLib::canvas = dnew<ScreenCanvas>();
        resources.files["/texts"] =
            "CTRL_ACTIONS=Up;Down;Left;Right;Fire;A;B;C;D\r\n"
            "CTRL_DEFAULT=Defaults\r\nOK=Fine\r\nCANCEL=DDU\r\n";
        GameLib::texts = dnew<gamelib::StringManager>();
        GameLib::texts->load(dnew<DString>(u"/texts"), false, true);
        ScreenCanvas::fonts = dnew<gamelib::ImageFontArray>(6);
        ScreenCanvas::fonts->set(
            1, testsupport::loadTestFont(resources, "/game", 5, {{'U', 2}, {'F', 3}, {'D', 4}}));
        // Starts on a font other than FONT_GAME, so that a test can tell that init selected the
        // game font itself.
        ScreenCanvas::setFont(0);
    }
    // Drops the globals before the base class takes down its own set-up.
    void TearDown() override {
        ScreenCanvas::fonts = nullptr;
        ScreenCanvas::screenGraphics = nullptr;
        GameLib::texts = nullptr;
        GameLib::canvas = nullptr;
        screenmodel::ScreenModelTest::TearDown();
    }

    // The store "keys_Mundoro" with these records, as raw bytes.
    void writeStore(const std::vector<std::string>& records) {
        // The flag true creates the store if it is missing. Records are appended to those already
        // there, so a test that needs an exact set must start from an empty or deleted store.
        auto store = DRecordStore::openRecordStore(dnew<DString>(u"keys_Mundoro"), true);
        for (const std::string& record : records) {
            store->addRecord(testsupport::arrayOf(record), 0, static_cast<int32_t>(record.size()));
        }
    }
    CustomControlsPtr loaded(int32_t mask = CustomControls::kGameActions) {
        auto controls = dnew<CustomControls>(mask);
        controls->init(dnew<DString>(u"Mundoro"));
        controls->load();
        return controls;
    }
    // Fits only masks whose actions fill the rows from 0 without a gap: row i is compared with
    // rows[i], and the rows after the last expected one must be null. A sparse mask needs its own
    // check.
    void expectRows(const DintArray2dPtr& table, const std::vector<Keys>& rows) {
        ASSERT_EQ(table->length(), 16);
        for (int32_t row = 0; row < 16; ++row) {
            SCOPED_TRACE("row " + std::to_string(row));
            if (row < static_cast<int32_t>(rows.size())) {
                ASSERT_FALSE(table->get(row).isNull());
                EXPECT_EQ(keysOf(table->get(row)), rows[static_cast<size_t>(row)]);
            } else {
                EXPECT_TRUE(table->get(row).isNull());
            }
        }
    }

    // gtest builds a new fixture object for each test, so a store written by one test does not
    // reach the next.
    testsupport::TempDataFolder dataFolder;
    testsupport::MemoryResources resources;
};

TEST_F(CustomControlsTest, InitNamesTheStoreAndGivesEachActionOfTheMaskARow) {
    auto controls = dnew<CustomControls>(CustomControls::kGameActions);
    controls->init(dnew<DString>(u"Mundoro"));
    EXPECT_EQ(controls->getStoreName()->toUtf8(), "keys_Mundoro");
    EXPECT_EQ(controls->getActionCount(), 9);
    // Before load, the rows exist but hold two zeros each; the defaults are not in place yet.
    expectRows(controls->getKeyTable(), std::vector<Keys>(9, Keys{0, 0}));
}

TEST_F(CustomControlsTest, NineRecordsOfEightBytesGiveTheStoredKeys) {
    std::vector<std::string> records;
    std::vector<Keys> expected;
    for (int32_t k = 1; k <= 9; ++k) {
        records.push_back(bigEndian(storedKeys(k)));
        expected.push_back(storedKeys(k));
    }
    // A negative key and the largest int32_t show that all four bytes are read and that the sign
    // survives.
    records.back() = bigEndian({-2, 0x7FFFFFFF});
    expected.back() = {-2, 0x7FFFFFFF};
    writeStore(records);
    CustomControlsPtr controls = loaded();
    expectRows(controls->getKeyTable(), expected);

    // As the canvas's key map 1: the stored codes take their actions' place.
    GameLib::canvas->setKeyMap(1, controls->getKeyTable());
    GameLib::canvas->buildKeyMaps(1);
    // 1005 is the first key of the fifth record, which belongs to row 4, FIRE. 53 is FIRE's
    // default key and no longer maps to anything once the stored keys replace it.
    EXPECT_EQ(GameLib::canvas->getGameAction(1005), DCanvas::FIRE);
    EXPECT_EQ(GameLib::canvas->getGameAction(53), -1);
}

TEST_F(CustomControlsTest, AStoreThatCannotBeReadWholeGivesTheDefaultsForAllNine) {
    struct Case {
        const char* what;
        std::vector<std::string> records;
    };
    std::vector<std::string> nine;
    for (int32_t k = 1; k <= 9; ++k) nine.push_back(bigEndian(storedKeys(k)));
    std::vector<std::string> shortFifth = nine;
    // The four records before the short one are sound, so a load that kept the rows it had already
    // read would leave stored keys in rows 0 to 3 and fail against the defaults.
    shortFifth[4] = bigEndian({1005});
    const std::vector<Case> cases = {
        {"the fifth record has 4 bytes", shortFifth},
        {"three records", {nine[0], nine[1], nine[2]}},
        {"an empty store", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case finds no store to delete.
        thrownCode([] { DRecordStore::deleteRecordStore(dnew<DString>(u"keys_Mundoro")); });
        // writeStore appends, so without the delete above the second case would see 9 + 3 = 12
        // records instead of three.
        writeStore(c.records);
        expectRows(loaded()->getKeyTable(), kDefaults);
    }
}

TEST_F(CustomControlsTest, WithoutAStoreEveryActionHasItsFirstTwoDefaultKeys) {
    CustomControlsPtr controls = loaded();
    expectRows(controls->getKeyTable(), kDefaults);
    EXPECT_EQ(keysOf(controls->getKeyTable()->get(DCanvas::FIRE)), (Keys{53, DCanvas::KEY_SELECT}));
    // The store now exists, empty: nothing here writes bindings.
    auto store = DRecordStore::openRecordStore(dnew<DString>(u"keys_Mundoro"), false);
    // Opening with false does not create a store, so getting this far already shows that load made
    // one.
    EXPECT_EQ(store->getNumRecords(), 0);
}

// Records go to the mask's actions in bit order; each action keeps its own row.
TEST_F(CustomControlsTest, ASparseMaskReadsRecordsInBitOrderIntoTheActionsRows) {
    auto controls = dnew<CustomControls>(1 << DCanvas::UP | 1 << DCanvas::FIRE);
    controls->init(dnew<DString>(u"Mundoro"));
    EXPECT_EQ(controls->getActionCount(), 2);
    DintArray2dPtr table = controls->getKeyTable();
    for (int32_t row = 0; row < 16; ++row) {
        EXPECT_EQ(table->get(row).isNull(), row != DCanvas::UP && row != DCanvas::FIRE) << row;
    }
    // The table fetched before this call is checked after it, so load has to fill the rows of that
    // same table.
    controls->load();
    EXPECT_EQ(keysOf(table->get(DCanvas::FIRE)), (Keys{53, 10002})) << "no store: defaults";

    // The load above left an empty store, so these become its records 1 and 2. Record 2 must land
    // in row 4, FIRE, and not in row 1: the record number counts the mask's set bits, while the
    // row is the action's own number.
    writeStore({bigEndian(storedKeys(1)), bigEndian(storedKeys(2))});
    controls->load();
    EXPECT_EQ(keysOf(controls->getKeyTable()->get(DCanvas::UP)), storedKeys(1));
    EXPECT_EQ(keysOf(controls->getKeyTable()->get(DCanvas::FIRE)), storedKeys(2));
}

TEST_F(CustomControlsTest, InitMeasuresTheSetUpTextsInTheGameFont) {
    auto controls = dnew<CustomControls>(CustomControls::kGameActions);
    controls->init(dnew<DString>(u"Mundoro"));
    EXPECT_EQ(ScreenCanvas::currentFont, ScreenCanvas::FONT_GAME);
    DStringArrayPtr labels = controls->getActionLabels();
    ASSERT_EQ(labels->length(), 9);
    EXPECT_EQ(labels->get(0)->toUtf8(), "Up");
    EXPECT_EQ(labels->get(8)->toUtf8(), "D");
    // The widest is CANCEL's "DDU": 4 + 4 + 2 (the font has no lower-case glyphs).
    EXPECT_EQ(controls->getLabelWidth(), 10);
}

TEST_F(CustomControlsTest, InitWithoutTheTextTableIsANullPointer) {
    // SetUp has filled the table, so it is removed here before init asks it for the labels.
    GameLib::texts = nullptr;
    auto controls = dnew<CustomControls>(CustomControls::kGameActions);
    EXPECT_EQ(thrownCode([&] { controls->init(dnew<DString>(u"Mundoro")); }),
              Code::NullPointerException);
}

}  // namespace
