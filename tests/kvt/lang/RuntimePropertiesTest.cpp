/*
 * Checks the answers a program gets when it asks the runtime for named properties, with an engine
 * installed and without one. A fake engine records the keys and tick requests it receives, and a
 * scope object swaps it in and restores the previous one afterwards. Two fixed tables are run in
 * both situations to prove that those answers do not depend on the engine, while the command line
 * and event loop setting are checked separately. The remaining tests cover the executable's
 * folder, environment settings and null keys.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DTextCodec.h"
#include "kvt/lang/EngineHost.h"
#include "kvt/lang/RuntimeProperties.h"

namespace {

using kvt::lang::DExceptionBase;
using kvt::lang::DString;
using kvt::lang::DStringPtr;
using kvt::lang::EngineHost;
using kvt::lang::getEngineAppProperty;
using kvt::lang::getIntProperty;
using kvt::lang::getProperty;

// Shared by both sides: FakeHost throws it when it has no application, and the null-key test
// expects it from the property functions themselves.
constexpr uint32_t kNullPointer = 0x05000080;

// An engine whose answers the test sets; it keeps no runtime objects.
class FakeHost : public EngineHost {
public:
    // The key is recorded before anything can throw, so askedKeys also holds requests that failed.
    // An unknown key gives null, not an exception.
    DStringPtr getAppProperty(DStringPtr key) override {
        askedKeys.push_back(std::u16string(key->units()));
        if (!hasApplication) kvt::lang::throwException(kNullPointer);
        if (key->equalsLiteral(u"app.name")) return DStringPtr(u"Mundoro");
        return nullptr;
    }
    void requestTick() override { ++tickRequests; }
    bool isEventBasedLoop() override { return eventBasedLoop; }
    std::u16string commandLine() override { return savedCommandLine; }

    bool hasApplication = true;
    bool eventBasedLoop = false;
    std::u16string savedCommandLine = u"/nofullscreen /width:320";
    std::vector<std::u16string> askedKeys;
    int tickRequests = 0;
};

// Installs `host` (or none) for the test and puts back whatever was there.
class HostScope {
public:
    // install returns the engine it displaces, and the destructor puts that one back, so scopes
    // must end in reverse order of creation. The host is not owned and has to outlive the scope;
    // the fixture's member does.
    explicit HostScope(EngineHost* host) : replaced_(EngineHost::install(host)) {}
    ~HostScope() { EngineHost::install(replaced_); }
    // A copy would run the restoring destructor a second time.
    HostScope(const HostScope&) = delete;
    HostScope& operator=(const HostScope&) = delete;

private:
    EngineHost* replaced_;
};

// Keeps a null answer apart from an empty text: null becomes nullopt, and an empty string stays a
// present value.
std::optional<std::u16string> stringProperty(const char16_t* key) {
    DStringPtr value = getProperty(DStringPtr(key));
    if (value.isNull()) return std::nullopt;
    return std::u16string(value->units());
}

// Present text is quoted and a missing value is not, so an answer consisting of the word null
// cannot pass for an absent one.
std::string show(const std::optional<std::u16string>& value) {
    if (!value) return "null";
    // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) on "x" + string.
    std::string text(1, '"');
    text += kvt::lang::textcodec::utf16ToUtf8(*value);
    text += '"';
    return text;
}

// nullopt in expected means that getProperty must return null.
struct StringCase {
    const char16_t* key;
    std::optional<std::u16string> expected;
};

struct IntCase {
    const char16_t* key;
    int32_t expected;
};

// The answers that do not depend on the engine.
const std::vector<StringCase> kFixedStringCases = {
    {u"archive.name", u"game.dat"},    {u"Archive.Name", std::nullopt},
    {u"archive.name ", std::nullopt},  {u"archive.nam", std::nullopt},
    {u"archive.password", u""},        {u"file.separator", u"\\"},
    {u"platform.string", u"PocketPC"}, {u"platform.type", std::nullopt},
    {u"no.such.key", std::nullopt},    {u"", std::nullopt},
};

// Keys match exactly, case included: "Platform.Type" is unknown although "platform.type" gives 2.
// A key that has only a string answer, such as "archive.name", gives -1 here, the same as an
// unknown key. "input.qwerty" also gives -1, so a caller cannot tell that answer from a missing
// key.
const std::vector<IntCase> kFixedIntCases = {
    {u"platform.type", 2},       {u"input.touchscreen", 1},
    {u"input.softkeys", 0},      {u"input.qwerty", -1},
    {u"input.mouse", 0},         {u"sound.stereo", 1},
    {u"sound.bps", 16},          {u"sound.frequency", 44100},
    {u"sound.sfx_channels", 32}, {u"sound.music_channels", 16},
    {u"platform.browser", 1},    {u"Platform.Type", -1},
    {u"sound.frequency.1", -1},  {u"archive.name", -1},
    {u"no.such.key", -1},        {u"", -1},
};

void checkStringCases(const std::vector<StringCase>& cases) {
    for (const StringCase& c : cases) {
        // The comparison sits in a shared loop, so the trace is what names the failing key.
        SCOPED_TRACE(DString(c.key).toUtf8());
        EXPECT_EQ(show(stringProperty(c.key)), show(c.expected));
    }
}

void checkIntCases(const std::vector<IntCase>& cases) {
    for (const IntCase& c : cases) {
        SCOPED_TRACE(DString(c.key).toUtf8());
        EXPECT_EQ(getIntProperty(DStringPtr(c.key)), c.expected);
    }
}

// Each test gets a fresh host with no recorded keys and zero ticks. The fixture does not install
// it; a test that needs an engine, or needs none, says so with a HostScope.
class RuntimePropertiesTest : public testing::Test {
protected:
    FakeHost host;
};

TEST_F(RuntimePropertiesTest, AnswersWithAnEngine) {
    HostScope scope(&host);
    checkStringCases(kFixedStringCases);
    checkIntCases(kFixedIntCases);
    checkStringCases(
        {{u"app.commandline", u"/nofullscreen /width:320"}, {u"system.eventbasedloop", u"false"}});
    checkIntCases({{u"system.eventbasedloop", 0}});

    // Changed while the host stays installed: the next queries must see the new values, so these
    // answers may not be cached.
    host.eventBasedLoop = true;
    host.savedCommandLine = u"";
    checkStringCases({{u"app.commandline", u""}, {u"system.eventbasedloop", u"true"}});
    checkIntCases({{u"system.eventbasedloop", 1}});
}

TEST_F(RuntimePropertiesTest, AnswersWithoutAnEngine) {
    // Installing null removes any engine for this test. The fixed tables must still hold, and the
    // engine's own properties fall back to an empty command line and "false".
    HostScope scope(nullptr);
    checkStringCases(kFixedStringCases);
    checkIntCases(kFixedIntCases);
    checkStringCases({{u"app.commandline", u""}, {u"system.eventbasedloop", u"false"}});
    checkIntCases({{u"system.eventbasedloop", 0}});
    EXPECT_TRUE(getEngineAppProperty(DStringPtr(u"app.name")).isNull());
    kvt::lang::requestTick();  // Nothing to ask; must simply return.
}

TEST_F(RuntimePropertiesTest, EveryAnswerIsANewString) {
    HostScope scope(&host);
    DStringPtr first = getProperty(DStringPtr(u"archive.name"));
    DStringPtr second = getProperty(DStringPtr(u"archive.name"));
    EXPECT_NE(first.ptr(), second.ptr());
}

TEST_F(RuntimePropertiesTest, FullPathIsTheExecutablesFolder) {
    // On Linux this link leads to the running program, which gives the expected folder by a route
    // separate from the tested function.
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe");
    DStringPtr fullPath = getProperty(DStringPtr(u"app.fullpath"));
    ASSERT_FALSE(fullPath.isNull());
    std::string folder = fullPath->toUtf8();
    EXPECT_EQ(folder, executable.parent_path().string());
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '/') << "no separator at the end";
    EXPECT_TRUE(std::filesystem::exists(folder + "/" + executable.filename().string()))
        << "folder + '/' + name must reach the program";
}

TEST_F(RuntimePropertiesTest, AppPropertiesGoToTheEngine) {
    HostScope scope(&host);
    DStringPtr name = getEngineAppProperty(DStringPtr(u"app.name"));
    ASSERT_FALSE(name.isNull());
    EXPECT_EQ(name->toUtf8(), "Mundoro");
    EXPECT_TRUE(getEngineAppProperty(DStringPtr(u"image.path")).isNull());
    // Both keys arrive unchanged and in order, including the one that the engine could not answer.
    EXPECT_EQ(host.askedKeys, (std::vector<std::u16string>{u"app.name", u"image.path"}));

    host.hasApplication = false;
    // Starts at 0 so that a call which does not throw fails the comparison below.
    uint32_t code = 0;
    try {
        getEngineAppProperty(DStringPtr(u"app.name"));
    } catch (DExceptionBase& e) {
        code = e.code();
    }
    EXPECT_EQ(code, kNullPointer) << "an engine without an application must say so";
}

TEST_F(RuntimePropertiesTest, TickRequestsGoToTheEngine) {
    HostScope scope(&host);
    kvt::lang::requestTick();
    kvt::lang::requestTick();
    // Two requests count as two; the runtime must not merge them on the way to the engine.
    EXPECT_EQ(host.tickRequests, 2);
}

TEST(RuntimeEnvironmentTest, SettingIsTheVariableAndNothingWhenUnsetOrEmpty) {
    // The last argument of setenv below allows overwriting, so a value inherited from the shell
    // cannot affect the result, and the closing unsetenv leaves nothing for later tests.
    const char* name = "MUNDORO_RUNTIME_TEST_SETTING";
    ASSERT_EQ(setenv(name, "host:8080", 1), 0);
    EXPECT_EQ(kvt::lang::getEnvironmentSetting(name), std::optional<std::string>("host:8080"));
    ASSERT_EQ(setenv(name, "", 1), 0);
    EXPECT_EQ(kvt::lang::getEnvironmentSetting(name), std::nullopt) << "empty counts as unset";
    ASSERT_EQ(unsetenv(name), 0);
    EXPECT_EQ(kvt::lang::getEnvironmentSetting(name), std::nullopt);
}

TEST_F(RuntimePropertiesTest, NullKeyThrowsNullPointer) {
    HostScope scope(&host);
    // Returns 0 when nothing was thrown, which differs from the expected code and so fails the
    // check.
    auto codeOf = [](auto call) -> uint32_t {
        try {
            call();
        } catch (DExceptionBase& e) {
            return e.code();
        }
        return 0;
    };
    EXPECT_EQ(codeOf([] { getProperty(nullptr); }), kNullPointer);
    EXPECT_EQ(codeOf([] { getIntProperty(nullptr); }), kNullPointer);
}

}  // namespace
