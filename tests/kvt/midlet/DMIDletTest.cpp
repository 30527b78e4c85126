/*
 * Checks how an application object makes itself the current instance and how platformRequest turns
 * a requested address into the one the browser opens. The fixture switches the browser to
 * recording, so the tests can read back the addresses it was given. The browser mode, its record
 * and DMIDlet::instance outlive a single test, which is why the fixture resets them afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvt/lang/DString.h"
#include "kvt/midlet/DMIDlet.h"
#include "platform/Browser.h"
#include "support/ScreenModel.h"

namespace {

using kvt::lang::dnew;
using kvt::lang::DString;
using kvt::lang::DStringPtr;
using kvt::microedition::midlet::DMIDlet;
using screenmodel::TestMIDlet;

// The browser records instead of starting anything, and forgets what it recorded.
class DMIDletTest : public testing::Test {
protected:
    void SetUp() override { platform::clearRecordedBrowserUrls(); }
    void TearDown() override {
        platform::setBrowserMode(replacedMode_);
        platform::clearRecordedBrowserUrls();
        DMIDlet::instance = nullptr;
    }

private:
    // Runs while the fixture is constructed, before SetUp, and keeps the mode that TearDown puts
    // back.
    platform::BrowserMode replacedMode_ = platform::setBrowserMode(platform::BrowserMode::record);
};

TEST_F(DMIDletTest, BecomesTheInstanceAndRunsUntilDestroyed) {
    auto application = dnew<TestMIDlet>();
    EXPECT_EQ(DMIDlet::instance, application);
    EXPECT_EQ(application->running, 1);
    EXPECT_TRUE(application->getAppProperty(DStringPtr(u"app.name")).isNull());
    EXPECT_TRUE(application->getDisplay().isNull());
    application->notifyDestroyed();
    EXPECT_EQ(application->running, 0);

    auto next = dnew<TestMIDlet>();
    EXPECT_EQ(DMIDlet::instance, next) << "the newest application is the instance";
}

TEST_F(DMIDletTest, PlatformRequestOpensWebAddresses) {
    auto application = dnew<TestMIDlet>();
    struct Case {
        std::u16string url;
        std::string opened;
    };
    // An address that already starts with the http or https scheme, in any letter case, is passed
    // on unchanged. Anything else is lower-cased, accented letters included, and gets the http
    // scheme in front, even when it starts with ftp.
    const std::vector<Case> cases = {
        {u"http://Example.com/Path?Q=1", "http://Example.com/Path?Q=1"},
        {u"https://Example.com/Path", "https://Example.com/Path"},
        {u"www.Example.COM/Games", "http://www.example.com/games"},
        {u"HTTP://Example.com/Path", "HTTP://Example.com/Path"},
        {u"Https://Example.com/", "Https://Example.com/"},
        {u"ftp://Files.example.com", "http://ftp://files.example.com"},
        {u"www.\u00c9t\u00e9.fr", "http://www.\xc3\xa9t\xc3\xa9.fr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DString(c.url).toUtf8());
        platform::clearRecordedBrowserUrls();
        EXPECT_TRUE(application->platformRequest(dnew<DString>(c.url)));
        EXPECT_EQ(platform::recordedBrowserUrls(), std::vector<std::string>{c.opened});
    }
}

TEST_F(DMIDletTest, PlatformRequestOfNothingOpensNothing) {
    auto application = dnew<TestMIDlet>();
    // A result of true does not mean that something was opened, so the empty record at the end is
    // what shows it.
    EXPECT_TRUE(application->platformRequest(nullptr));
    EXPECT_TRUE(application->platformRequest(dnew<DString>(u"http://a/\nb")))
        << "a refused address still reports no failure";
    EXPECT_TRUE(platform::recordedBrowserUrls().empty());
}

}  // namespace
