#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/CommandLine.h"
#include "host/HostFixture.h"
#include "host/HostMain.h"
#include "kvt/lang/RuntimeProperties.h"

namespace hosttest {
namespace {

class HostMainTest : public HostFixture {};

TEST_F(HostMainTest, TheCommandLineSizesTheScreenAndBecomesTheProperty) {
    struct Case {
        std::u16string line;
        int32_t width;
        int32_t height;
    };
    const std::u16string padding(1100, u'p');
    const std::vector<Case> cases = {
        {u"/nofullscreen /width:480 /height:640", 480, 640},
        {u"/width:480 /height:640", 240, 320},
        {u"", 240, 320},
        {u"/nofullscreen " + padding + u" /width:320 /height:240", 320, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.size());
        std::u16string property;
        int32_t width = 0;
        int32_t height = 0;
        application.onStartApp = [&] {
            property =
                kvt::lang::getProperty(kvt::lang::dnew<kvt::lang::DString>(u"app.commandline"))
                    ->units();
            width = application.screen->getBackBuffer()->getWidth();
            height = application.screen->getBackBuffer()->getHeight();
        };
        script = platform::MessageScript();
        EXPECT_EQ(hostMain(setup(), c.line), 0);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(property, c.line.substr(0, kSavedCommandLineUnits));
    }
}

}  // namespace
}  // namespace hosttest
