/*
 * Exercises record stores on a registry kept in a temporary data folder. A store is a registry key
 * under the application's name, and a record is a binary value whose name is the record's id in
 * decimal. Many tests call DRecordStore and then read the key directly through valuesAt, so they
 * check what was written as well as what the calls return. The key path depends on the installed
 * EngineHost, which the fixture replaces for each test. Failures are compared as exception codes
 * that thrownCode reports.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DbyteArray.h"
#include "kvt/lang/EngineHost.h"
#include "kvt/rms/DRecordStore.h"
#include "platform/Registry.h"
#include "support/TempDataFolder.h"
#include "support/TestHelpers.h"

using kvt::lang::DbyteArray;
using kvt::lang::DbyteArrayPtr;
using kvt::lang::dnew;
using kvt::lang::DStringPtr;
using kvt::lang::EngineHost;
using kvt::microedition::rms::DRecordStore;
using kvt::microedition::rms::DRecordStorePtr;
namespace Code = kvt::lang::ExceptionCode;

namespace {

using testsupport::Bytes;
using Values = std::map<std::u16string, Bytes>;

// An engine whose application answers "app.name" with `appName` (none when null).
class FakeHost : public EngineHost {
public:
    DStringPtr getAppProperty(DStringPtr key) override {
        if (appName != nullptr && key->equalsLiteral(u"app.name")) return DStringPtr(appName);
        return nullptr;
    }
    void requestTick() override {}
    bool isEventBasedLoop() override { return false; }
    std::u16string commandLine() override { return u""; }

    const char16_t* appName = u"Mundoro";
};

DbyteArrayPtr bytes(const Bytes& values) { return testsupport::arrayOf(values); }

Bytes contents(const DbyteArrayPtr& array) { return testsupport::bytesOf(*array); }

// Each test keeps its registry in a fresh data folder and runs under an engine
// whose application is called "Mundoro".
class DRecordStoreTest : public testing::Test {
protected:
    // Where the store "scores" lives while host_ is installed: the last two parts are the
    // application's name and the store's name.
    static constexpr const char16_t* kKey = u"Software\\Quillmarch\\Mundoro\\scores";

    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty()) << "no temporary data folder";
        // install gives back the engine it replaces, which TearDown needs; host_ goes away with
        // the fixture and must not stay installed.
        replacedHost_ = EngineHost::install(&host_);
    }
    void TearDown() override { EngineHost::install(replacedHost_); }

    // The store's values as the registry holds them.
    static Values valuesAt(const std::u16string& path) {
        Values values;
        platform::RegKey key = nullptr;
        // A missing key gives an empty map, so callers cannot tell it from a key without values.
        if (platform::regOpenKey(path, &key) != platform::kRegSuccess) return values;
        std::u16string name;
        for (uint32_t i = 0; platform::regEnumValue(key, i, 1024, &name) == platform::kRegSuccess;
             ++i) {
            uint32_t type = 0;
            uint32_t size = 0;
            // The first query passes no buffer and yields the type and the size; the second fills
            // a buffer of that size, which is 0 for an empty record.
            EXPECT_EQ(platform::regQueryValue(key, name, &type, nullptr, &size),
                      platform::kRegSuccess);
            EXPECT_EQ(type, platform::kRegBinary);
            Bytes data(size);
            EXPECT_EQ(platform::regQueryValue(key, name, nullptr, data.data(), &size),
                      platform::kRegSuccess);
            values[name] = data;
        }
        platform::regCloseKey(key);
        return values;
    }

    static void putValues(const std::u16string& path, const Values& values) {
        platform::RegKey key = nullptr;
        ASSERT_EQ(platform::regCreateKey(path, &key), platform::kRegSuccess);
        for (const auto& [name, data] : values) {
            EXPECT_EQ(platform::regSetValue(key, name, platform::kRegBinary, data.data(),
                                            static_cast<uint32_t>(data.size())),
                      platform::kRegSuccess);
        }
        platform::regCloseKey(key);
    }

    FakeHost host_;
    testsupport::TempDataFolder folder_;

private:
    EngineHost* replacedHost_ = nullptr;
};

}  // namespace

TEST_F(DRecordStoreTest, EdgeCases) {
    // Each byte equals its index, so the stored bytes show where the copy began. Offset 2 with
    // count 100 is cut to the 8 bytes 2 to 9; offset 10, the array's length, gives an empty
    // record; offset 11 throws even with count 0.
    const Bytes ten = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Written (in name order) between "1" and "4"; too long for the 64-unit name buffer.
    const std::u16string kLongName = u"3" + std::u16string(69, u'a');
    struct Case {
        const char* what;
        Values before;  // the store's values before; the store is opened with create
        bool keyless;   // run on a store that has no key open
        // Actions built on setRecord use the comma operator to give a number: 0, or the size read
        // back after the write.
        std::function<int32_t(DRecordStore&)> action;
        int32_t result;   // what the action gives, when nothing is thrown
        uint32_t thrown;  // the exception's code, 0 for none
        Values after;     // the store's values afterwards
    };
    using S = DRecordStore&;
    const Values one = {{u"1", {1}}};
    // The next id follows the highest one and gaps stay unused: with 1 and 5 it is 6, while the
    // count is 2.
    const Values oneAndFive = {{u"1", {1}}, {u"5", {5}}};
    // The leading number is what counts: "12abc" gives 12, " 7" gives 7, "-30" stays below zero
    // and "x" gives no number. The highest is 12, so the next id is 13.
    const Values oddNames = {{u"12abc", {}}, {u" 7", {}}, {u"-30", {}}, {u"x", {}}};
    // The highest id is 4, so the add gets 5. If the walk over the names stopped at the long one,
    // it would have seen just 1 and given 2.
    const Values withLongName = {{u"1", {}}, {kLongName, {}}, {u"4", {}}};
    // 2147483647 is the largest int32, so there is no room for a next id; the add throws
    // RecordStoreFullException and the record stays as it was.
    const Values largest = {{u"2147483647", {1}}};
    // Too big for an int32, this name counts as 2147483647, so even asking for the next id throws.
    const Values pastInt32 = {{u"99999999999", {1}}};
    constexpr bool kKeyless = true;
    constexpr bool kOpen = false;
    // clang-format off
    const std::vector<Case> cases = {
        {"new store has no records", {}, kOpen,
         [](S s) { return s.getNumRecords(); }, 0, 0, {}},
        {"new store's next id is 1", {}, kOpen,
         [](S s) { return s.getNextRecordID(); }, 1, 0, {}},
        {"first add is record 1", {}, kOpen,
         [](S s) { return s.addRecord(bytes({7, 0, 0xFF}), 0, 3); }, 1, 0, {{u"1", {7, 0, 0xFF}}}},
        {"second add is record 2", {{u"1", {7}}}, kOpen,
         [](S s) { return s.addRecord(bytes({8}), 0, 1); }, 2, 0, {{u"1", {7}}, {u"2", {8}}}},
        {"ids 1 and 5: next is 6", oneAndFive, kOpen,
         [](S s) { return s.getNextRecordID(); }, 6, 0, oneAndFive},
        {"ids 1 and 5: two records", oneAndFive, kOpen,
         [](S s) { return s.getNumRecords(); }, 2, 0, oneAndFive},
        {"add of null data gives the next id and writes nothing", one, kOpen,
         [](S s) { return s.addRecord(nullptr, 0, 5); }, 2, 0, one},
        {"add of null data without an open key", {}, kKeyless,
         [](S s) { return s.addRecord(nullptr, -1, -1); }, 1, 0, {}},
        {"add cuts the count at the array's end", {}, kOpen,
         [&](S s) { return s.addRecord(bytes(ten), 2, 100); }, 1, 0,
         {{u"1", {2, 3, 4, 5, 6, 7, 8, 9}}}},
        {"add from the array's end writes an empty record", {}, kOpen,
         [&](S s) { return s.addRecord(bytes(ten), 10, 5); }, 1, 0, {{u"1", {}}}},
        {"set of a missing record", one, kOpen,
         [](S s) { return s.setRecord(3, bytes({9}), 0, 1), 0; }, 0,
         Code::InvalidRecordIDException, one},
        {"set with fewer bytes leaves exactly the new length", {{u"1", {1, 2, 3, 4}}}, kOpen,
         [](S s) { return s.setRecord(1, bytes({9, 8}), 0, 2), s.getRecordSize(1); }, 2, 0,
         {{u"1", {9, 8}}}},
        {"0-byte record reads back empty", {{u"1", {}}}, kOpen,
         [](S s) { return s.getRecord(1)->length(); }, 0, 0, {{u"1", {}}}},
        {"size of a missing record", {}, kOpen,
         [](S s) { return s.getRecordSize(1); }, 0, Code::RecordStoreException, {}},
        {"get of a missing record", {}, kOpen,
         [](S s) { return s.getRecord(1)->length(); }, 0, Code::RecordStoreException, {}},
        {"add with an offset past the end", {}, kOpen,
         [&](S s) { return s.addRecord(bytes(ten), 11, 0); }, 0, Code::RecordStoreException, {}},
        {"add with a negative offset", {}, kOpen,
         [&](S s) { return s.addRecord(bytes(ten), -1, 2); }, 0, Code::RecordStoreException, {}},
        {"add with a negative count", {}, kOpen,
         [&](S s) { return s.addRecord(bytes(ten), 0, -1); }, 0, Code::RecordStoreException, {}},
        {"set with a negative offset", one, kOpen,
         [&](S s) { return s.setRecord(1, bytes(ten), -3, 2), 0; }, 0,
         Code::RecordStoreException, one},
        {"set with a negative count", one, kOpen,
         [&](S s) { return s.setRecord(1, bytes(ten), 0, -2), 0; }, 0,
         Code::RecordStoreException, one},
        {"names read as numbers the way %d reads them", oddNames, kOpen,
         [](S s) { return s.getNextRecordID(); }, 13, 0, oddNames},
        {"a name too long for an id does not hide the ids after it", withLongName, kOpen,
         [](S s) { return s.addRecord(bytes({4}), 0, 1); }, 5, 0,
         {{u"1", {}}, {kLongName, {}}, {u"4", {}}, {u"5", {4}}}},
        {"no id after the largest", largest, kOpen,
         [](S s) { return s.addRecord(bytes({1}), 0, 1); }, 0,
         Code::RecordStoreFullException, largest},
        {"a number past int32 counts as the largest", pastInt32, kOpen,
         [](S s) { return s.getNextRecordID(); }, 0, Code::RecordStoreFullException, pastInt32},
        {"count without an open key", {}, kKeyless,
         [](S s) { return s.getNumRecords(); }, 0, Code::RecordStoreNotOpenException, {}},
        {"add without an open key", {}, kKeyless,
         [&](S s) { return s.addRecord(bytes(ten), 0, 1); }, 0,
         Code::RecordStoreNotOpenException, {}},
        {"set without an open key", {}, kKeyless,
         [&](S s) { return s.setRecord(1, bytes(ten), 0, 1), 0; }, 0,
         Code::RecordStoreNotOpenException, {}},
        {"size without an open key", {}, kKeyless,
         [](S s) { return s.getRecordSize(1); }, 0, Code::RecordStoreNotOpenException, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Holds because the previous case deleted the key; values left over would shift the ids
        // and counts of this one.
        ASSERT_TRUE(valuesAt(kKey).empty());
        // With no starting values the key is not made here, so opening with create has to make it.
        if (!c.before.empty()) putValues(kKey, c.before);
        // Constructing the object directly skips openRecordStore, which is how the keyless rows
        // get a store without a key.
        DRecordStorePtr store = c.keyless ? dnew<DRecordStore>(DStringPtr(u"scores"))
                                          : DRecordStore::openRecordStore(u"scores", true);
        int32_t result = 0;
        uint32_t thrown = testsupport::thrownCode([&] { result = c.action(*store); });
        EXPECT_EQ(thrown, c.thrown);
        if (c.thrown == 0) {
            EXPECT_EQ(result, c.result);
        }
        // Compared after failures too, so a call that throws must not have changed the stored
        // values.
        EXPECT_EQ(valuesAt(kKey), c.after);
        // The handle goes before the key, since a store whose key was deleted behaves differently,
        // as StoreWhoseKeyWasDeletedFails shows.
        store = nullptr;
        platform::regDeleteKey(kKey);
    }
}

TEST_F(DRecordStoreTest, KeyPathNamesTheApplicationOrNull) {
    EXPECT_TRUE(DRecordStore::keyPath(u"hiscore")
                    ->equalsLiteral(u"Software\\Quillmarch\\Mundoro\\hiscore"));
    // keyPath accepts a null name and spells it "null", whereas openRecordStore and
    // deleteRecordStore throw for one.
    EXPECT_TRUE(
        DRecordStore::keyPath(nullptr)->equalsLiteral(u"Software\\Quillmarch\\Mundoro\\null"));
    host_.appName = nullptr;
    EXPECT_TRUE(
        DRecordStore::keyPath(u"hiscore")->equalsLiteral(u"Software\\Quillmarch\\null\\hiscore"))
        << "an application that does not answer";

    DRecordStorePtr store = DRecordStore::openRecordStore(u"hiscore", true);
    store->addRecord(bytes({3}), 0, 1);
    EXPECT_EQ(valuesAt(u"Software\\Quillmarch\\null\\hiscore"), (Values{{u"1", {3}}}));
    store = nullptr;

    // This returns host_, which goes back in below, so the engine is missing for this one check.
    EngineHost* engine = EngineHost::install(nullptr);
    EXPECT_TRUE(
        DRecordStore::keyPath(u"hiscore")->equalsLiteral(u"Software\\Quillmarch\\null\\hiscore"))
        << "no engine at all";
    EngineHost::install(engine);
}

TEST_F(DRecordStoreTest, OpenAndDeleteFailures) {
    EXPECT_EQ(testsupport::thrownCode([] { DRecordStore::openRecordStore(nullptr, true); }),
              Code::IllegalArgumentException);
    EXPECT_EQ(testsupport::thrownCode([] { DRecordStore::deleteRecordStore(nullptr); }),
              Code::IllegalArgumentException);
    // Nothing has made "scores" in this test's fresh folder yet, so opening without create and
    // deleting both report it as not found.
    EXPECT_EQ(testsupport::thrownCode([] { DRecordStore::openRecordStore(u"scores", false); }),
              Code::RecordStoreNotFoundException);
    EXPECT_EQ(testsupport::thrownCode([] { DRecordStore::deleteRecordStore(u"scores"); }),
              Code::RecordStoreNotFoundException);

    // The temporary store object is gone at the end of the statement, so the record read next has
    // to come from the registry.
    DRecordStore::openRecordStore(u"scores", true)->addRecord(bytes({1}), 0, 1);
    DRecordStorePtr reopened = DRecordStore::openRecordStore(u"scores", false);
    EXPECT_EQ(reopened->getNumRecords(), 1) << "records outlive the store object";
    reopened = nullptr;

    DRecordStore::deleteRecordStore(u"scores");
    EXPECT_EQ(testsupport::thrownCode([] { DRecordStore::openRecordStore(u"scores", false); }),
              Code::RecordStoreNotFoundException)
        << "deleted, then opened without create";
    EXPECT_EQ(DRecordStore::openRecordStore(u"scores", true)->getNumRecords(), 0)
        << "made again, empty";
}

TEST_F(DRecordStoreTest, StoreNamesStayInsideTheirOwnKey) {
    // A neighbouring application's store, which the first two names below would reach if ".." were
    // followed from the Mundoro key. Its one value is checked after each case.
    putValues(u"Software\\Quillmarch\\Other\\scores", {{u"1", {42}}});
    struct Case {
        DStringPtr name;
        uint32_t thrown;
    };
    // The first three names are odd but accepted, and each gets a store of its own. The empty
    // name, a trailing backslash and an embedded zero character are refused. The last name is
    // built from a view with an explicit length of 3, because a string read up to its terminator
    // would end at the zero.
    const std::vector<Case> cases = {
        {u"..\\Other\\scores", 0},
        {u"..\\..\\Quillmarch\\Other\\scores", 0},
        {u"x'); DELETE FROM reg_values; --", 0},
        {u"", Code::RecordStoreException},
        {u"scores\\", Code::RecordStoreException},
        {dnew<kvt::lang::DString>(std::u16string_view(u"a\0b", 3)), Code::RecordStoreException},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name->toUtf8());
        uint32_t thrown = testsupport::thrownCode([&] {
            DRecordStorePtr store = DRecordStore::openRecordStore(c.name, true);
            EXPECT_EQ(store->getNumRecords(), 0) << "a store of its own";
            EXPECT_EQ(store->addRecord(bytes({5}), 0, 1), 1);
            // Read through a second handle opened without create, so the name has to lead to the
            // same key both times.
            EXPECT_EQ(contents(DRecordStore::openRecordStore(c.name, false)->getRecord(1)),
                      Bytes{5});
            DRecordStore::deleteRecordStore(c.name);
        });
        EXPECT_EQ(thrown, c.thrown);
        EXPECT_EQ(valuesAt(u"Software\\Quillmarch\\Other\\scores"), (Values{{u"1", {42}}}));
    }
    EXPECT_EQ(testsupport::thrownCode([] { DRecordStore::deleteRecordStore(u""); }),
              Code::RecordStoreNotFoundException)
        << "the empty name never reaches the application's own key";
}

// Neither handle may rely on its own copy of the records or of the next id. After second
// overwrites record 1 and adds record 2, first must read {3}, count 2 records and give 3 as the
// next id.
TEST_F(DRecordStoreTest, TwoHandlesSeeEachOthersWrites) {
    DRecordStorePtr first = DRecordStore::openRecordStore(u"scores", true);
    DRecordStorePtr second = DRecordStore::openRecordStore(u"scores", false);
    EXPECT_EQ(first->addRecord(bytes({1, 2}), 0, 2), 1);
    EXPECT_EQ(contents(second->getRecord(1)), (Bytes{1, 2}));
    second->setRecord(1, bytes({3}), 0, 1);
    EXPECT_EQ(second->addRecord(bytes({4}), 0, 1), 2);
    EXPECT_EQ(contents(first->getRecord(1)), Bytes{3});
    EXPECT_EQ(first->getNumRecords(), 2);
    EXPECT_EQ(first->getNextRecordID(), 3);
}

TEST_F(DRecordStoreTest, FailingWriteLeavesTheOldRecord) {
    DRecordStorePtr store = DRecordStore::openRecordStore(u"save", true);
    store->addRecord(bytes({1, 0, 2}), 0, 3);
    // One byte more than the registry takes in a value. Offset and count still fit the array, so
    // it is the write that fails and not the argument checks.
    auto tooLarge = static_cast<int32_t>(platform::kRegMaxValueBytes + 1);
    DbyteArrayPtr huge = dnew<DbyteArray>(tooLarge);

    EXPECT_EQ(testsupport::thrownCode([&] { store->setRecord(1, huge, 0, tooLarge); }),
              Code::RecordStoreException);
    EXPECT_EQ(contents(store->getRecord(1)), (Bytes{1, 0, 2})) << "old record intact";
    EXPECT_EQ(testsupport::thrownCode([&] { store->addRecord(huge, 0, tooLarge); }),
              Code::RecordStoreException);
    EXPECT_EQ(store->getNumRecords(), 1) << "no record added";
}

TEST_F(DRecordStoreTest, StoreWhoseKeyWasDeletedFails) {
    DRecordStorePtr stale = DRecordStore::openRecordStore(u"save", true);
    stale->addRecord(bytes({1}), 0, 1);
    DRecordStore::deleteRecordStore(u"save");
    DRecordStorePtr fresh;

    // The first pass runs with no key of that name, the second with a new one that already holds
    // record 1. The old handle has to fail the same way in both, so it may not find the new key by
    // name.
    for (const char* when : {"after the delete", "after the store was made again"}) {
        SCOPED_TRACE(when);
        EXPECT_EQ(testsupport::thrownCode([&] { stale->getNumRecords(); }),
                  Code::RecordStoreNotOpenException);
        EXPECT_EQ(testsupport::thrownCode([&] { stale->getRecordSize(1); }),
                  Code::RecordStoreException);
        EXPECT_EQ(testsupport::thrownCode([&] { stale->getRecord(1); }),
                  Code::RecordStoreException);
        // The codes match those for a missing record: set gives InvalidRecordIDException, while
        // size and get give RecordStoreException.
        EXPECT_EQ(testsupport::thrownCode([&] { stale->setRecord(1, bytes({2}), 0, 1); }),
                  Code::InvalidRecordIDException);
        EXPECT_EQ(testsupport::thrownCode([&] { stale->addRecord(bytes({2}), 0, 1); }),
                  Code::RecordStoreException);
        // This call does not throw: with no ids to read, the answer is 1, as for an empty store.
        EXPECT_EQ(stale->getNextRecordID(), 1);
        // The new store is opened in the first pass and kept; each pass then adds one record,
        // which gives the ids 1 and 2 checked below.
        if (fresh.isNull()) fresh = DRecordStore::openRecordStore(u"save", true);
        fresh->addRecord(bytes({9}), 0, 1);
    }
    EXPECT_EQ(valuesAt(u"Software\\Quillmarch\\Mundoro\\save"), (Values{{u"1", {9}}, {u"2", {9}}}))
        << "the old handle wrote nothing into the new store";
}

TEST_F(DRecordStoreTest, AStoreCanBeSavedAgainAfterTheDatabaseWasDamaged) {
    // The temporary stream closes at the end of this statement, so the 8192 junk bytes have
    // replaced the database file's contents before the store is opened.
    std::ofstream(platform::registryDatabasePath(), std::ios::binary | std::ios::trunc)
        << std::string(8192, '\x5A');
    // Starts before the store is opened, so it catches the notice whichever of the calls below
    // comes upon the damage.
    testing::internal::CaptureStderr();
    DRecordStorePtr store = DRecordStore::openRecordStore(u"save", true);
    EXPECT_EQ(store->addRecord(bytes({1, 2, 3}), 0, 3), 1);
    EXPECT_EQ(contents(DRecordStore::openRecordStore(u"save", false)->getRecord(1)),
              (Bytes{1, 2, 3}));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("moved aside"), std::string::npos);
}
