/*
 * Tests the registry functions against a real database file in a temporary data folder, from
 * single calls up to crashes and damaged files. Keys are opened or created by path, values are
 * read and written through the returned handle, and Handle closes it at the end of a scope. Where
 * a handle closes matters in several tests, because the log file, the fork and the damage done to
 * the file all depend on whether the database is still open. The environment decides which folder
 * is used, so the tests that need another one change it through ScopedEnv. The later tests kill a
 * writing process or overwrite the database, then check what the next open finds.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/DataFolder.h"
#include "platform/Registry.h"
#include "support/TempDataFolder.h"

using namespace platform;

namespace {

const std::u16string kStorePath = u"Software\\Quillmarch\\Test\\scores";

// Sets one environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
public:
    // A null value removes the variable, which differs from setting it to an empty string. The
    // name is kept as a pointer and used again in the destructor, so it must outlive the object;
    // the callers pass literals.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        hadOld_ = old != nullptr;
        // Copied because the setenv below may invalidate the pointer that getenv gave.
        if (hadOld_) old_ = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (hadOld_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool hadOld_ = false;
};

// Every test gets a fresh data folder; the real home folder is never touched.
class RegistryTest : public testing::Test {
protected:
    // A fatal failure in SetUp makes the framework skip the test body, so no test runs without its
    // own folder.
    void SetUp() override { ASSERT_FALSE(temp_.empty()) << "no temporary data folder"; }

    // The caller owns the returned key and must close it. EXPECT is used because ASSERT only works
    // in functions that return void.
    RegKey create(const std::u16string& path) {
        RegKey key = nullptr;
        EXPECT_EQ(regCreateKey(path, &key), kRegSuccess);
        return key;
    }

    testsupport::TempDataFolder folder_;
    // Refers into folder_, so it must stay declared after it; members are initialised in order of
    // declaration.
    const std::string& temp_ = folder_.path();
};

// Opens a key for the length of a scope.
struct Handle {
    explicit Handle(RegKey k) : key(k) {}
    // A copy would close the same key a second time.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { regCloseKey(key); }
    // Public so that regOpenKey can fill it in place, starting from a Handle made with null.
    // Closing a null key is allowed.
    RegKey key;
};

// Asks twice: first with no buffer, to learn the size, then with one of that size. An empty result
// alone does not tell an empty value from a missing one, so callers look at the status.
std::vector<uint8_t> readValue(RegKey key, const std::u16string& name, RegStatus* status,
                               uint32_t* type = nullptr) {
    uint32_t size = 0;
    *status = regQueryValue(key, name, type, nullptr, &size);
    if (*status != kRegSuccess) return {};
    std::vector<uint8_t> data(size);
    *status = regQueryValue(key, name, type, data.data(), &size);
    // The second call reports the size again, and the result follows that one.
    data.resize(size);
    return data;
}

// Stores the bytes as binary. An empty vector gives size 0, which is a valid empty value.
RegStatus writeValue(RegKey key, const std::u16string& name, const std::vector<uint8_t>& data) {
    return regSetValue(key, name, kRegBinary, data.data(), static_cast<uint32_t>(data.size()));
}

// Keeps the permission bits along with setuid, setgid and sticky. A path that cannot be read gives
// 0, which matches none of the expected modes.
mode_t modeOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

}  // namespace

TEST_F(RegistryTest, CreateOpenAndDeleteKey) {
    RegKey key = reinterpret_cast<RegKey>(&key);  // any non-null value
    EXPECT_EQ(regOpenKey(kStorePath, &key), kRegKeyNotFound) << "missing key is 1168";
    // The key was set to a non-null value above, so this shows that the failed open cleared it.
    EXPECT_EQ(key, nullptr) << "a failed open leaves no handle";
    EXPECT_EQ(regDeleteKey(kStorePath), kRegKeyNotFound);

    regCloseKey(create(kStorePath));
    {
        Handle opened(nullptr);
        ASSERT_EQ(regOpenKey(kStorePath, &opened.key), kRegSuccess);
        EXPECT_NE(opened.key, nullptr);
    }
    {
        Handle parent(nullptr);
        EXPECT_EQ(regOpenKey(u"Software\\Quillmarch\\Test", &parent.key), kRegSuccess)
            << "create makes the missing parents";
    }
    // The scores key still lies below this one. Once it is deleted the same call succeeds, so a
    // tree has to be removed from the leaves up.
    EXPECT_EQ(regDeleteKey(u"Software\\Quillmarch\\Test"), kRegAccessDenied)
        << "a key with subkeys is not deleted";
    EXPECT_EQ(regDeleteKey(kStorePath), kRegSuccess);
    EXPECT_EQ(regOpenKey(kStorePath, &key), kRegKeyNotFound);
    EXPECT_EQ(regDeleteKey(kStorePath), kRegKeyNotFound);
    EXPECT_EQ(regDeleteKey(u"Software\\Quillmarch\\Test"), kRegSuccess) << "no subkeys now";
}

TEST_F(RegistryTest, PathsAndValueNamesCompareWithoutCase) {
    // The path and the value name are written in one mix of cases and looked up in another, first
    // by open and then by create.
    Handle writer(create(u"Software\\Quillmarch\\MyApp\\Scores"));
    ASSERT_EQ(writeValue(writer.key, u"Entry", {1, 2, 3}), kRegSuccess);

    Handle reader(nullptr);
    ASSERT_EQ(regOpenKey(u"SOFTWARE\\quillmarch\\myapp\\sCORES", &reader.key), kRegSuccess);
    RegStatus status;
    EXPECT_EQ(readValue(reader.key, u"eNTRY", &status), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(status, kRegSuccess);

    Handle again(create(u"software\\QUILLMARCH\\MYAPP\\scores"));
    uint32_t count = 0;
    EXPECT_EQ(regQueryValueCount(again.key, &count), kRegSuccess);
    // A second key made by mistake would have no values and give 0.
    EXPECT_EQ(count, 1u) << "creating with other case opens the same key";
    EXPECT_EQ(writeValue(again.key, u"ENTRY", {9}), kRegSuccess);
    EXPECT_EQ(regQueryValueCount(again.key, &count), kRegSuccess);
    EXPECT_EQ(count, 1u) << "a value name in other case replaces the value";
}

TEST_F(RegistryTest, MalformedPathsAndNamesAreRefused) {
    struct Case {
        std::u16string path;
        const char* why;
    };
    // The path with a 0 unit needs its length, 9, spelled out, because a plain literal would end
    // at the 0. The last path has 256 units in one component, one more than allowed.
    const std::vector<Case> cases = {
        {u"", "empty"},
        {u"\\Software", "leading separator"},
        {u"Software\\", "trailing separator, would be the parent"},
        {u"Software\\\\x", "empty component"},
        {std::u16string(u"Soft\0ware", 9), "0 unit"},
        {u"Software\\\xD800x", "unpaired surrogate"},
        {u"Software\\" + std::u16string(256, u'a'), "component over 255 units"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        RegKey key = nullptr;
        EXPECT_EQ(regCreateKey(c.path, &key), kRegInvalidParameter);
        // Stays null after the refused create, so there is nothing to close.
        EXPECT_EQ(key, nullptr);
        EXPECT_EQ(regOpenKey(c.path, &key), kRegInvalidParameter);
        EXPECT_EQ(regDeleteKey(c.path), kRegInvalidParameter);
    }
    RegKey key = nullptr;
    // Several refused paths begin with a good first component. Finding it missing shows that a
    // path is checked whole before a key is made.
    EXPECT_EQ(regOpenKey(u"Software", &key), kRegKeyNotFound) << "nothing was created";

    // ".." is a name like any other: it reaches no other key.
    regCloseKey(create(u"Top\\..\\Other"));
    // Were ".." taken as the parent, the path above would have made Other at the top level.
    EXPECT_EQ(regOpenKey(u"Other", &key), kRegKeyNotFound);
    EXPECT_EQ(regOpenKey(u"Top\\Other", &key), kRegKeyNotFound);

    Handle store(create(kStorePath));
    uint8_t byte = 1;
    EXPECT_EQ(regSetValue(store.key, u"", kRegBinary, &byte, 1), kRegInvalidParameter);
    // An octal escape takes at most three digits, so this is the three units '1', 0 and '2'.
    EXPECT_EQ(regSetValue(store.key, std::u16string(u"1\0002", 3), kRegBinary, &byte, 1),
              kRegInvalidParameter);
    // Null data is refused when the size is not 0.
    EXPECT_EQ(regSetValue(store.key, u"1", kRegBinary, nullptr, 1), kRegInvalidParameter);
}

TEST_F(RegistryTest, ValuesRoundTrip) {
    Handle store(create(kStorePath));
    // Zero bytes stand first, in the middle and last, so code that treats the value as a string
    // would cut it.
    std::vector<uint8_t> binary = {0, 0xFF, 0, 0, 0x80, 0x7F, 0};
    ASSERT_EQ(writeValue(store.key, u"1", binary), kRegSuccess);
    ASSERT_EQ(writeValue(store.key, u"2", {}), kRegSuccess);

    RegStatus status;
    uint32_t type = 0;
    EXPECT_EQ(readValue(store.key, u"1", &status, &type), binary) << "0 bytes kept";
    EXPECT_EQ(status, kRegSuccess);
    EXPECT_EQ(type, kRegBinary);
    EXPECT_TRUE(readValue(store.key, u"2", &status).empty());
    EXPECT_EQ(status, kRegSuccess) << "an empty value exists";
    // With every output left null the call is a plain test for existence.
    EXPECT_EQ(regQueryValue(store.key, u"2", nullptr, nullptr, nullptr), kRegSuccess);

    // The value has 7 bytes and the buffer 3. The value's first byte is 0, so even a partial copy
    // would change the 7 checked below.
    uint8_t small[3] = {7, 7, 7};
    uint32_t size = sizeof small;
    EXPECT_EQ(regQueryValue(store.key, u"1", nullptr, small, &size), kRegMoreData);
    EXPECT_EQ(size, binary.size()) << "too small a buffer gets the size";
    EXPECT_EQ(small[0], 7) << "and nothing copied";

    ASSERT_EQ(writeValue(store.key, u"1", {5, 0}), kRegSuccess);
    EXPECT_EQ(readValue(store.key, u"1", &status), (std::vector<uint8_t>{5, 0}))
        << "a shorter write replaces the whole value";

    // The largest size is itself allowed; the one byte added below goes over it.
    std::vector<uint8_t> largest(kRegMaxValueBytes, 0xA5);
    EXPECT_EQ(writeValue(store.key, u"3", largest), kRegSuccess);
    EXPECT_EQ(readValue(store.key, u"3", &status), largest);
    largest.push_back(0);
    EXPECT_EQ(writeValue(store.key, u"1", largest), kRegInvalidParameter);
    EXPECT_EQ(readValue(store.key, u"1", &status), (std::vector<uint8_t>{5, 0}))
        << "a refused write leaves the old value";

    EXPECT_EQ(regQueryValue(store.key, u"9", nullptr, nullptr, &size), kRegValueNotFound);
    EXPECT_EQ(regDeleteValue(store.key, u"2"), kRegSuccess);
    EXPECT_EQ(regDeleteValue(store.key, u"2"), kRegValueNotFound);
    EXPECT_EQ(regQueryValue(store.key, u"2", nullptr, nullptr, &size), kRegValueNotFound);
}

TEST_F(RegistryTest, EnumeratesValuesInWriteOrder) {
    Handle store(create(kStorePath));
    // 63 units and a terminator fill a buffer of 64 exactly.
    const std::u16string longName(63, u'n');
    for (const std::u16string& name : {std::u16string(u"5"), std::u16string(u"1"), longName}) {
        ASSERT_EQ(writeValue(store.key, name, {1}), kRegSuccess);
    }
    ASSERT_EQ(writeValue(store.key, u"5", {2, 2}), kRegSuccess) << "replacing keeps the place";

    uint32_t count = 0;
    ASSERT_EQ(regQueryValueCount(store.key, &count), kRegSuccess);
    EXPECT_EQ(count, 3u);
    std::u16string name;
    // "5" was written first and again last. It is still at index 0, so a replaced value does not
    // move to the end.
    EXPECT_EQ(regEnumValue(store.key, 0, 64, &name), kRegSuccess);
    EXPECT_EQ(name, u"5");
    EXPECT_EQ(regEnumValue(store.key, 1, 64, &name), kRegSuccess);
    EXPECT_EQ(name, u"1");
    EXPECT_EQ(regEnumValue(store.key, 2, 64, &name), kRegSuccess) << "63 units fit in 64";
    EXPECT_EQ(name, longName);
    EXPECT_EQ(regEnumValue(store.key, 2, 63, &name), kRegMoreData) << "room for the terminator";
    // With three values, index 3 is the first one past the end, which is how a caller's loop knows
    // to stop.
    EXPECT_EQ(regEnumValue(store.key, 3, 64, &name), kRegNoMoreItems);
}

TEST_F(RegistryTest, NullHandleIsRefused) {
    std::u16string name;
    uint32_t count = 0;
    uint8_t byte = 0;
    EXPECT_EQ(regEnumValue(nullptr, 0, 64, &name), kRegInvalidHandle);
    EXPECT_EQ(regQueryValueCount(nullptr, &count), kRegInvalidHandle);
    EXPECT_EQ(regQueryValue(nullptr, u"1", nullptr, nullptr, nullptr), kRegInvalidHandle);
    EXPECT_EQ(regSetValue(nullptr, u"1", kRegBinary, &byte, 1), kRegInvalidHandle);
    EXPECT_EQ(regDeleteValue(nullptr, u"1"), kRegInvalidHandle);
    // Only has to return, since Handle closes null keys when an open has failed.
    regCloseKey(nullptr);
}

// Each handle reads what the other has just written or deleted, so neither may go on serving
// values it remembered earlier.
TEST_F(RegistryTest, TwoHandlesSeeEachOthersWrites) {
    Handle first(create(kStorePath));
    Handle second(create(kStorePath));
    RegStatus status;
    ASSERT_EQ(writeValue(first.key, u"1", {1, 1}), kRegSuccess);
    EXPECT_EQ(readValue(second.key, u"1", &status), (std::vector<uint8_t>{1, 1}));
    ASSERT_EQ(writeValue(second.key, u"1", {2}), kRegSuccess);
    ASSERT_EQ(writeValue(second.key, u"2", {3}), kRegSuccess);
    EXPECT_EQ(readValue(first.key, u"1", &status), (std::vector<uint8_t>{2}));
    uint32_t count = 0;
    EXPECT_EQ(regQueryValueCount(first.key, &count), kRegSuccess);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(regDeleteValue(first.key, u"2"), kRegSuccess);
    EXPECT_EQ(regQueryValueCount(second.key, &count), kRegSuccess);
    EXPECT_EQ(count, 1u);
}

TEST_F(RegistryTest, HandleOfDeletedKeyFailsEvenAfterTheKeyIsMadeAgain) {
    Handle stale(create(kStorePath));
    ASSERT_EQ(writeValue(stale.key, u"1", {1}), kRegSuccess);
    ASSERT_EQ(regDeleteKey(kStorePath), kRegSuccess);

    Handle fresh(create(kStorePath));
    // The stale handle is tried first while the new key is empty, then after it holds a value. It
    // is bound to the deleted key and not to the path, so making the path again does not revive
    // it.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "key made again" : "after a write through the new key");
        std::u16string name;
        uint32_t count = 0;
        uint32_t size = 0;
        EXPECT_EQ(regEnumValue(stale.key, 0, 64, &name), kRegKeyDeleted);
        EXPECT_EQ(regQueryValueCount(stale.key, &count), kRegKeyDeleted);
        EXPECT_EQ(regQueryValue(stale.key, u"1", nullptr, nullptr, &size), kRegKeyDeleted);
        // Besides the status, the count at the end would show this value if it had landed in the
        // new key.
        EXPECT_EQ(writeValue(stale.key, u"2", {2}), kRegKeyDeleted);
        EXPECT_EQ(regDeleteValue(stale.key, u"1"), kRegKeyDeleted);
        ASSERT_EQ(writeValue(fresh.key, u"7", {7}), kRegSuccess);
    }
    uint32_t count = 0;
    EXPECT_EQ(regQueryValueCount(fresh.key, &count), kRegSuccess);
    // Both rounds write the same name, so one value is expected and not two.
    EXPECT_EQ(count, 1u) << "the old values went with the old key; the stale write went nowhere";
}

TEST_F(RegistryTest, FolderAndFilesArePrivate) {
    // Two levels are missing here, so the mode of a folder made on the way is checked as well as
    // that of the last one.
    std::string folder = temp_ + "/made/here";
    ScopedEnv data("MUNDORO_DATA_DIR", folder.c_str());
    mode_t oldMask = umask(0);  // the modes must not depend on the caller's umask
    {
        Handle store(create(kStorePath));
        ASSERT_EQ(writeValue(store.key, u"1", {1}), kRegSuccess);
        EXPECT_EQ(registryDatabasePath(), folder + "/registry.db");
        EXPECT_EQ(modeOf(temp_ + "/made"), 0700u);
        EXPECT_EQ(modeOf(folder), 0700u);
        EXPECT_EQ(modeOf(folder + "/registry.db"), 0600u);
        // Checked while the store is open, because closing the last handle removes the log.
        EXPECT_EQ(modeOf(folder + "/registry.db-wal"), 0600u) << "write-ahead log";
    }
    // The mask belongs to the whole process, so it is put back for the tests that follow.
    umask(oldMask);

    // The database is closed at this point, so it is the next open that has to tighten the mode.
    ASSERT_EQ(chmod((folder + "/registry.db").c_str(), 0644), 0);
    regCloseKey(create(kStorePath));
    EXPECT_EQ(modeOf(folder + "/registry.db"), 0600u) << "a readable database is made private";
}

TEST_F(RegistryTest, DataFolderFallsBackToXdgThenHome) {
    std::string xdg = temp_ + "/xdg";
    struct Case {
        const char* mundoro;
        const char* xdgHome;
        std::string expected;
    };
    // In order of preference: the program's own variable, then the XDG one with a subfolder, then
    // the home folder. An empty variable counts as unset, and a relative XDG path is passed over.
    const std::vector<Case> cases = {
        {temp_.c_str(), xdg.c_str(), temp_},
        {"", xdg.c_str(), xdg + "/mundoro"},
        {nullptr, xdg.c_str(), xdg + "/mundoro"},
        {nullptr, nullptr, temp_ + "/.local/share/mundoro"},
        {nullptr, "relative/xdg", temp_ + "/.local/share/mundoro"},
    };
    // Points at the temporary folder, so the fallback cases create nothing in the real home.
    ScopedEnv home("HOME", temp_.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ScopedEnv mundoro("MUNDORO_DATA_DIR", c.mundoro);
        ScopedEnv xdgHome("XDG_DATA_HOME", c.xdgHome);
        EXPECT_EQ(userDataFolderPath(), c.expected);
        std::string made;
        // The path function only names the folder; this call also has to create it.
        ASSERT_TRUE(ensureUserDataFolder(&made));
        EXPECT_EQ(made, c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(made));
    }
}

namespace {

// Generation g of a value: its number, then bytes that depend on g and the
// position, with 0 bytes among them, in a length that changes with g.
std::vector<uint8_t> generation(uint32_t g) {
    // Lengths run from 20000 to 50000 bytes in steps of 5000; generation 3 has 35000. A mix of two
    // neighbouring generations then differs in length as well as in content.
    std::vector<uint8_t> data(20000 + (g % 7) * 5000);
    // Lowest byte first, the order in which generationOf puts the number together again.
    for (size_t i = 0; i < 4; ++i) data[i] = static_cast<uint8_t>(g >> (8 * i));
    // Only the low byte is kept, so the pattern repeats every 256 positions and passes through 0
    // each time.
    for (size_t i = 4; i < data.size(); ++i) data[i] = static_cast<uint8_t>(g + i);
    return data;
}

// The generation a value holds, or -1 when it is not exactly one generation.
int64_t generationOf(const std::vector<uint8_t>& data) {
    if (data.size() < 4) return -1;
    uint32_t g = 0;
    for (size_t i = 0; i < 4; ++i) g |= static_cast<uint32_t>(data[i]) << (8 * i);
    // The number alone proves little, as it sits in the first four bytes. The whole generation is
    // built again and compared, so one wrong byte or a wrong length gives -1.
    return data == generation(g) ? static_cast<int64_t>(g) : -1;
}

// Decimal digits are ASCII, so widening each char gives valid UTF-16.
std::u16string valueName(size_t i) {
    std::string digits = std::to_string(i);
    return std::u16string(digits.begin(), digits.end());
}

constexpr size_t kValues = 12;
constexpr uint32_t kGenerations = 100000;

// The child: writes generation after generation over every value, until killed.
[[noreturn]] void writeUntilKilled(int readyFd, uint32_t base) {
    RegKey key = nullptr;
    // _exit skips the exit handlers and static destructors that the child took over from the test
    // process. The different codes show in the parent's message which step failed.
    if (regOpenKey(kStorePath, &key) != kRegSuccess) _exit(2);
    for (uint32_t g = base + 1; g < base + kGenerations; ++g) {
        for (size_t i = 0; i < kValues; ++i) {
            if (writeValue(key, valueName(i), generation(g)) != kRegSuccess) _exit(3);
        }
        // Sent only when all values of two generations are written, so the parent knows that at
        // least base + 2 was finished before it kills.
        if (g == base + 2) {
            char ready = 1;
            if (write(readyFd, &ready, 1) != 1) _exit(4);
        }
    }
    _exit(0);
}

}  // namespace

// A writer killed mid-stream leaves each value whole: old or new, never torn,
// and no write that finished is lost.
TEST_F(RegistryTest, KilledWriterLeavesNoTornValue) {
    // The different delays let the kill land at different points of the writing.
    const int delaysMs[] = {0, 7, 31};
    for (size_t round = 0; round < std::size(delaysMs); ++round) {
        SCOPED_TRACE("killed after " + std::to_string(delaysMs[round]) + " ms");
        // The bases are further apart than the generations one child can write, so a value left
        // over from an earlier round is below the base and fails the check.
        const uint32_t base = static_cast<uint32_t>(round) * 1000000u;
        {
            // This scope ends before the fork, so the child opens a handle of its own and inherits
            // none from here.
            Handle store(create(kStorePath));
            for (size_t i = 0; i < kValues; ++i) {
                ASSERT_EQ(writeValue(store.key, valueName(i), generation(base)), kRegSuccess);
            }
        }

        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            writeUntilKilled(pipeFds[1], base);
        }
        // The child then holds the only writing end. If it dies early, the pipe closes and poll
        // returns at once instead of waiting out its 20 seconds.
        close(pipeFds[1]);

        pollfd ready{pipeFds[0], POLLIN, 0};
        int polled = poll(&ready, 1, 20000);
        close(pipeFds[0]);
        if (polled == 1 && delaysMs[round] > 0)
            usleep(static_cast<useconds_t>(delaysMs[round]) * 1000);
        // Sent even when poll timed out, and the checks wait until the child is reaped, so a
        // failed check leaves no writer running.
        kill(child, SIGKILL);
        int status = 0;
        pid_t waited = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Polls with a deadline, so a child that does not end fails the test instead of hanging
        // it.
        while ((waited = waitpid(child, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < deadline) {
            usleep(1000);
        }
        ASSERT_EQ(waited, child) << "the writer did not end";
        ASSERT_EQ(polled, 1) << "the writer never got going";
        // A closed pipe also makes poll return 1, so this is what tells a writer that was killed
        // from one that gave up.
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the writer ended before it was killed, status " << status;

        Handle store(nullptr);
        ASSERT_EQ(regOpenKey(kStorePath, &store.key), kRegSuccess);
        std::vector<int64_t> generations;
        for (size_t i = 0; i < kValues; ++i) {
            RegStatus read;
            std::vector<uint8_t> data = readValue(store.key, valueName(i), &read);
            ASSERT_EQ(read, kRegSuccess);
            generations.push_back(generationOf(data));
            // A torn value reads as -1, below each base.
            ASSERT_GE(generations.back(), static_cast<int64_t>(base))
                << "value " << i << " is torn";
        }
        // The writer goes over the values in order, so the values read back as
        // generation g up to some value and g - 1 after it.
        for (size_t i = 1; i < kValues; ++i) {
            // If the kill comes after value 4 of generation base + 9, values 0 to 4 hold base + 9
            // and the rest base + 8.
            EXPECT_TRUE(generations[i] == generations[0] || generations[i] == generations[0] - 1)
                << "value " << i << " holds generation " << generations[i] << ", value 0 "
                << generations[0];
            // Together with the check above this allows one step down and no way back up; a later
            // value that is newer would mean a lost write.
            EXPECT_LE(generations[i], generations[i - 1]) << "value " << i;
        }
        EXPECT_GE(generations[0], static_cast<int64_t>(base) + 2) << "finished writes kept";
    }
}

namespace {

std::string fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The unnamed stream is closed when the statement ends, so the bytes can be read back or the file
// opened right after the call.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The files in the folder whose names begin with the prefix.
std::vector<std::string> filesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        // Starting the backward search at 0 leaves position 0 as the only place for a match.
        if (name.rfind(prefix, 0) == 0) found.push_back(name);
    }
    return found;
}

}  // namespace

TEST_F(RegistryTest, ABrokenDatabaseIsMovedAsideAndANewOneMade) {
    struct Case {
        const char* why;
        // Gets the healthy file and returns the bytes to put in its place. A plain function
        // pointer is enough, as the lambdas capture nothing.
        std::string (*damage)(const std::string& bytes);
    };
    const Case cases[] = {
        {"random bytes",
         [](const std::string& bytes) {
             // A fixed seed gives the same noise in every run.
             std::mt19937 random(14);
             std::string noise(bytes.size(), '\0');
             for (char& c : noise) c = static_cast<char>(random());
             return noise;
         }},
        {"cut short", [](const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }},
        {"a zero page header",
         [](const std::string& bytes) { return std::string(100, '\0') + bytes.substr(100); }},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].why);
        // A folder for each case, so the count of moved files below is not raised by the case
        // before.
        std::string folder = temp_ + "/case" + std::to_string(i);
        ScopedEnv data("MUNDORO_DATA_DIR", folder.c_str());
        {
            // Records on many pages, so that a cut loses some of them.
            Handle store(create(kStorePath));
            // The names run from B to U and the values come to 60000 bytes.
            for (int record = 1; record <= 20; ++record) {
                ASSERT_EQ(writeValue(store.key, std::u16string(1, u'A' + record),
                                     std::vector<uint8_t>(3000, static_cast<uint8_t>(record))),
                          kRegSuccess);
            }
        }
        const std::string path = folder + "/registry.db";
        // With no log left, the database file holds all the records, and damaging it alone is
        // enough.
        ASSERT_FALSE(std::filesystem::exists(path + "-wal")) << "the last close folds the log in";
        std::string damaged = cases[i].damage(fileBytes(path));
        writeBytes(path, damaged);

        testing::internal::CaptureStderr();
        {
            Handle store(create(kStorePath));
            ASSERT_NE(store.key, nullptr) << "a new database is made";
            // Starts at 99 so that the 0 expected below has to come from the call.
            uint32_t count = 99;
            EXPECT_EQ(regQueryValueCount(store.key, &count), kRegSuccess);
            EXPECT_EQ(count, 0u) << "the old records are lost with the old file";
            ASSERT_EQ(writeValue(store.key, u"1", {7, 8}), kRegSuccess);
            RegStatus read;
            EXPECT_EQ(readValue(store.key, u"1", &read), (std::vector<uint8_t>{7, 8}));
        }
        // Opens once more while stderr is still captured. The new database must pass as whole, or
        // a second file and a second line would turn up below.
        regCloseKey(create(kStorePath));
        std::string errors = testing::internal::GetCapturedStderr();

        std::vector<std::string> moved = filesStartingWith(folder, "registry.db.broken-");
        ASSERT_EQ(moved.size(), 1u) << "moved aside once, the new one kept";
        // The damaged bytes are compared in full, so the move must neither repair nor shorten
        // them.
        EXPECT_EQ(fileBytes(folder + "/" + moved[0]), damaged) << "kept as it was";
        EXPECT_EQ(modeOf(folder + "/" + moved[0]), 0600u);
        EXPECT_NE(errors.find("REGISTRY: [" + path + "]"), std::string::npos) << errors;
        EXPECT_NE(errors.find(moved[0]), std::string::npos) << "the line names the moved file";
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
}

TEST_F(RegistryTest, TwoBreakagesInOneSecondKeepBothFiles) {
    const std::string path = temp_ + "/registry.db";
    for (int round = 0; round < 2; ++round) {
        // The second round overwrites the database made in the first, so there is a new breakage
        // straight away. If the moved file's name came from the time alone, the second could
        // replace the first.
        writeBytes(path, std::string(4096, 'x'));
        testing::internal::CaptureStderr();
        regCloseKey(create(kStorePath));
        testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(filesStartingWith(temp_, "registry.db.broken-").size(), 2u);
}

// The whole-file check runs at the first open of a file written long ago, not at every key
// operation after it; a write after that check changes the file's stamp, so damage made
// since is still found and the file moved aside.
TEST_F(RegistryTest, AnUnchangedFileIsCheckedOnceAndAChangedOneAgain) {
    const std::string path = temp_ + "/registry.db";
    {
        Handle store(create(kStorePath));
        ASSERT_EQ(writeValue(store.key, u"1", {1, 2, 3}), kRegSuccess);
    }
    // As an earlier session leaves it.
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    // The counter keeps running across tests, so only the difference from here on counts.
    uint64_t before = registryFileChecks();
    // Each round opens the key and reads through it, which gives ten or more chances for a
    // needless second check.
    for (int i = 0; i < 5; ++i) {
        Handle store(create(kStorePath));
        RegStatus status;
        EXPECT_EQ(readValue(store.key, u"1", &status), (std::vector<uint8_t>{1, 2, 3}));
    }
    EXPECT_EQ(registryFileChecks() - before, 1u) << "checked at the first open only";

    // The new content has the old length, so the size does not give the change away; the time of
    // this write has to.
    writeBytes(path, std::string(fileBytes(path).size(), 'x'));
    testing::internal::CaptureStderr();
    before = registryFileChecks();
    {
        Handle store(create(kStorePath));
        ASSERT_NE(store.key, nullptr);
        uint32_t count = 99;
        EXPECT_EQ(regQueryValueCount(store.key, &count), kRegSuccess);
        EXPECT_EQ(count, 0u);
    }
    std::string errors = testing::internal::GetCapturedStderr();
    // A lower bound, since the database made in place of the broken one may be checked too.
    EXPECT_GE(registryFileChecks() - before, 1u);
    EXPECT_EQ(filesStartingWith(temp_, "registry.db.broken-").size(), 1u) << errors;
}
