/*
 * Checks the high score table: the order of its entries, its stored record and the URL it builds
 * to submit scores. The tests build their tables with one helper and read them back as plain
 * vectors of names and scores. Those that load or save first create a temporary data folder, so
 * that no stored record reaches another case. The server address comes from an environment
 * variable, which a scope object sets around the calls that build the URL, and the last test
 * parses such addresses on their own.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "kvt/io/DByteArrayOutputStream.h"
#include "kvt/io/DDataOutputStream.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringArray.h"
#include "kvt/lang/DbyteArray.h"
#include "kvt/rms/DRecordStore.h"
#include "support/TempDataFolder.h"
#include "support/TestHelpers.h"
#include "voyalis/HiscoreTable.h"
#include "voyalis/ScoreServerAddress.h"

using namespace kvt::lang;
using kvt::microedition::rms::DRecordStore;
using voyalis::HiscoreTable;
using voyalis::HiscoreTablePtr;
using voyalis::ScoreServerAddress;

namespace {

// Ten entries that start as NONAME with 0 points. Tables made here share the store name, which
// lets a second table load what the first one saved.
HiscoreTablePtr normalTable() {
    HiscoreTablePtr table = dnew<HiscoreTable>();
    table->init(DStringPtr(u"vyhs"), 10, DStringPtr(u"NONAME"), HiscoreTable::kGameId,
                DStringPtr(u"voyal_1"));
    return table;
}

std::vector<int32_t> scores(const HiscoreTable& table) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < table.size(); ++i) out.push_back(table.scoreAt(i));
    return out;
}

std::vector<std::string> names(const HiscoreTable& table) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < table.size(); ++i) out.push_back(table.names()->get(i)->toUtf8());
    return out;
}

// Sets MUNDORO_SCORE_SERVER for one scope (unset for nullptr).
class ScoreServerSetting {
public:
    explicit ScoreServerSetting(const char* value) {
        if (value != nullptr)
            setenv("MUNDORO_SCORE_SERVER", value, 1);
        else
            unsetenv("MUNDORO_SCORE_SERVER");
    }
    // The variable ends up unset, not put back to its earlier value, so two of these objects must
    // not be nested: the inner one would take the setting away from the outer.
    ~ScoreServerSetting() { unsetenv("MUNDORO_SCORE_SERVER"); }
};

// Record 1 of "vyhs" as the test writes it.
void storeRecord(const testsupport::Bytes& bytes) {
    // The store is created if it is missing. In a new data folder the added record gets number 1;
    // in a folder already used it would be appended behind the old one.
    auto store = DRecordStore::openRecordStore(DStringPtr(u"vyhs"), true);
    DbyteArrayPtr record = testsupport::arrayOf(bytes);
    store->addRecord(record, 0, record->length());
}

// A stored table: the count, that many names, rows of the given widths, and the last name.
testsupport::Bytes tableRecord(int32_t count, int32_t names, const std::vector<int8_t>& widths,
                               bool lastName) {
    // The parts can contradict each other on purpose: count is written as given, whatever number
    // of names and rows follows. Row i holds a width byte and then that many ints of value 100 -
    // i, so ten rows of width 1 give the scores 100 down to 91.
    auto bytes = dnew<kvt::io::DByteArrayOutputStream>();
    auto out = dnew<kvt::io::DDataOutputStream>(bytes);
    out->writeInt(count);
    for (int32_t i = 0; i < names; ++i) out->writeUTF(DStringPtr(u"P").plusInt(i));
    for (size_t i = 0; i < widths.size(); ++i) {
        out->write(widths[i]);
        // A width of 0 or below writes no ints, so the row is its width byte alone and the next
        // row follows directly.
        for (int8_t k = 0; k < widths[i]; ++k) out->writeInt(100 - static_cast<int32_t>(i));
    }
    if (lastName) out->writeUTF(DStringPtr(u"LAST"));
    return testsupport::bytesOf(*bytes->toByteArray());
}

}  // namespace

TEST(HiscoreTableTest, FreshTableHoldsTenDefaultEntries) {
    testsupport::TempDataFolder folder;
    HiscoreTablePtr table = normalTable();
    table->load();  // no store yet
    EXPECT_EQ(names(*table), std::vector<std::string>(10, "NONAME"));
    EXPECT_EQ(scores(*table), std::vector<int32_t>(10, 0));
    EXPECT_FALSE(table->qualifies(0)) << "a total of 0 never enters a fresh table";
    // The fresh entries have 0 points and a newcomer has to beat one of them, so 1 is the lowest
    // total that enters.
    EXPECT_TRUE(table->qualifies(1));
    table->add(DStringPtr(u"ANN"), 1);
    EXPECT_EQ(names(*table)[0], "ANN");
    // Adding an entry does not touch the last name; it stays empty until setLastName is called.
    EXPECT_EQ(std::u16string(table->getLastName()->units()), u"");
}

TEST(HiscoreTableTest, EqualScoresStayAboveTheNewEntry) {
    HiscoreTablePtr table = normalTable();
    const int32_t start[] = {90, 80, 80, 70, 60, 50, 40, 30, 20, 10};
    // Added from the lowest score up, so each entry but one goes in at the top. E2 comes before
    // E1, and as both have 80, E1 lands below E2: the order is E0, E2, E1, E3 and so on.
    for (int32_t i = 9; i >= 0; --i) table->add(DStringPtr(u"E").plusInt(i), start[i]);
    table->add(DStringPtr(u"NEW"), 80);
    EXPECT_EQ(scores(*table), (std::vector<int32_t>{90, 80, 80, 80, 70, 60, 50, 40, 30, 20}))
        << "the new 80 goes below both 80s and the last entry drops out";
    EXPECT_EQ(names(*table)[3], "NEW");
    EXPECT_EQ(names(*table)[4], "E3");
    EXPECT_FALSE(table->qualifies(20)) << "equal to the last score is not enough";
    EXPECT_TRUE(table->qualifies(21));
    table->add(DStringPtr(u"LOW"), 20);
    EXPECT_EQ(names(*table)[9], "E8") << "a score that does not beat any entry does not enter";
    // A null score row is ignored: E0 still leads afterwards.
    table->insert(DStringPtr(u"NULL"), DintArrayPtr());
    EXPECT_EQ(names(*table)[0], "E0");
}

TEST(HiscoreTableTest, SaveThenLoadGivesTheSameTable) {
    testsupport::TempDataFolder folder;
    HiscoreTablePtr saved = normalTable();
    // Names outside ASCII take two bytes for some letters, so the round trip also covers the text
    // encoding of the record.
    saved->add(DStringPtr(u"Zo\u00eb"), 300);
    saved->add(DStringPtr(u"\u0416\u0435\u043d\u044f"), 200);
    saved->setLastName(DStringPtr(u"Zo\u00eb"));
    saved->save();
    saved->add(DStringPtr(u"BOB"), 100);
    saved->save();  // overwrites record 1
    HiscoreTablePtr loaded = normalTable();
    loaded->load();
    EXPECT_EQ(names(*loaded), names(*saved));
    EXPECT_EQ(scores(*loaded), scores(*saved));
    EXPECT_EQ(loaded->getLastName()->toUtf8(), "Zo\xC3\xAB");
    // Opened without creating, so the store must exist already. A count of 1 shows that the second
    // save replaced the record and did not append another.
    EXPECT_EQ(DRecordStore::openRecordStore(DStringPtr(u"vyhs"), false)->getNumRecords(), 1);
}

// A record is taken whole or not at all. In the last two cases all ten names and scores are
// readable and just the last name is bad, yet none of them may show up in the table, so load must
// not fill it while still reading.
TEST(HiscoreTableTest, DamagedRecordsLeaveTheDefaults) {
    struct Case {
        const char* what;
        testsupport::Bytes record;
    };
    const std::vector<int8_t> ten(10, 1);
    std::vector<int8_t> emptyRow = ten;
    emptyRow[4] = 0;
    std::vector<int8_t> negativeRow = ten;
    negativeRow[2] = -3;
    // The last name ends this record as a two-byte length of 4 and the letters LAST. Dropping two
    // bytes leaves a length of 4 with just LA behind it.
    testsupport::Bytes whole = tableRecord(10, 10, ten, true);
    const std::vector<Case> cases = {
        {"an empty record", {}},
        {"nine entries", tableRecord(9, 9, std::vector<int8_t>(9, 1), true)},
        {"a huge count", tableRecord(0x7FFFFFFF, 10, ten, true)},
        {"a negative count", tableRecord(-1, 0, {}, true)},
        {"cut after the names", tableRecord(10, 10, {}, false)},
        {"cut inside the rows", tableRecord(10, 10, {1, 1, 1}, false)},
        {"a row without a score", tableRecord(10, 10, emptyRow, true)},
        {"a row of negative width", tableRecord(10, 10, negativeRow, true)},
        {"no last name", tableRecord(10, 10, ten, false)},
        {"cut inside the last name", testsupport::Bytes(whole.begin(), whole.end() - 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case makes the stored record number 1 again.
        testsupport::TempDataFolder folder;
        storeRecord(c.record);
        HiscoreTablePtr table = normalTable();
        table->load();
        EXPECT_EQ(names(*table), std::vector<std::string>(10, "NONAME"));
        EXPECT_EQ(scores(*table), std::vector<int32_t>(10, 0));
    }
    testsupport::TempDataFolder folder;
    // The control case: the uncut record loads, so the refusals above come from the damage and not
    // from the way the test writes records.
    storeRecord(whole);
    HiscoreTablePtr table = normalTable();
    table->load();
    EXPECT_EQ(names(*table)[9], "P9") << "the whole record itself loads";
    EXPECT_EQ(scores(*table)[0], 100);
}

// Letters are escaped like everything else, one %XX with capital digits for each UTF-8 byte: the
// euro sign U+20AC is E2 82 AC and becomes %E2%82%AC.
TEST(HiscoreTableTest, PercentEncodingCoversEveryByte) {
    struct Case {
        const char16_t* text;
        const char* encoded;
    };
    const Case cases[] = {
        {u"AB", "%41%42"},        {u"", ""}, {u"a b&", "%61%20%62%26"}, {u"\u00e9", "%C3%A9"},
        {u"\u20ac", "%E2%82%AC"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HiscoreTable::percentEncode(DStringPtr(c.text))->toUtf8(), c.encoded);
    }
    // Built with an explicit length, because a zero-terminated text would end before this
    // character.
    std::u16string zero(1, u'\0');
    EXPECT_EQ(HiscoreTable::percentEncode(dnew<DString>(std::u16string_view(zero)))->toUtf8(),
              "%C0%80")
        << "U+0000 takes its two-byte modified form";
}

// Ten entries shrink to three pairs. The second ANN is skipped and her better 500 stays; the seven
// NONAME entries are sent once. Pairs are numbered as they are sent, not by rank, so NONAME from
// index 3 becomes n2, while count stays at 10.
TEST(HiscoreTableTest, SubmitUrlSendsEachNameOnceInOrder) {
    HiscoreTablePtr table = normalTable();
    table->add(DStringPtr(u"ANN"), 500);
    table->add(DStringPtr(u"BO\u00cb"), 400);
    table->add(DStringPtr(u"ANN"), 300);
    {
        ScoreServerSetting setting("scores.example.org:8080");
        EXPECT_EQ(
            table->buildSubmitUrl()->toUtf8(),
            "http://scores.example.org:8080/servlet/submit_scores_pos?id=27&table=voyal_1&count=10"
            "&tmp=%4E%4F%4E%41%4D%45"
            "&n0=%41%4E%4E&s0=500"
            "&n1=%42%4F%C3%8B&s1=400"
            "&n2=%4E%4F%4E%41%4D%45&s2=0");
    }
    {
        ScoreServerSetting setting("scores.example.org");
        // A match at position 0 means the URL starts with this text: without a port, no colon
        // follows the host.
        EXPECT_EQ(table->buildSubmitUrl()->toUtf8().rfind("http://scores.example.org/servlet/", 0),
                  0u);
    }
}

TEST(HiscoreTableTest, NoValidScoreServerMeansNoUrl) {
    HiscoreTablePtr table = normalTable();
    const char* settings[] = {nullptr,   "",     "evil host", "a/b?x", "h:0",
                              "h:65536", "h:8x", "-bad.org",  "a..b",  "[zz::1]"};
    // One table serves all settings, so the variable has to be read at each call and not kept from
    // init.
    for (const char* setting : settings) {
        ScoreServerSetting scoped(setting);
        EXPECT_TRUE(table->buildSubmitUrl().isNull()) << (setting == nullptr ? "(unset)" : setting);
    }
}

// Ports run from 1 to 65535. Port 80 is the HTTP default and is left out of the authority, so
// host:80 gives host, but a colon with no number after it is refused.
TEST(HiscoreTableTest, ScoreServerAddresses) {
    struct Case {
        const char* text;
        const char* authority;  // nullptr: refused
    };
    const Case cases[] = {
        {"scores.example.org", "scores.example.org"},
        {"localhost:8080", "localhost:8080"},
        {"127.0.0.1:1", "127.0.0.1:1"},
        {"[::1]:65535", "[::1]:65535"},
        {"[::1]", "[::1]"},
        {"host:80", "host"},
        {"host:", nullptr},
        {"host:99999", nullptr},
        {"ho_st", nullptr},
        {"host\r\nX: y", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        auto address = ScoreServerAddress::parse(c.text);
        if (c.authority == nullptr) {
            EXPECT_FALSE(address.has_value()) << c.text;
        } else {
            // ASSERT leaves the test on failure, so the next line never reads an empty optional.
            ASSERT_TRUE(address.has_value()) << c.text;
            EXPECT_EQ(address->authority(), c.authority);
        }
    }
}
