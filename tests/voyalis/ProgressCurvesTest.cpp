/*
 * Checks how progress curves, lists of percentages separated by semicolons, are parsed and loaded.
 * Parsing is tried on single texts first, then loading on the committed data, and finally on small
 * files built in memory with one fault each. Loading replaces the curves as a whole: after an
 * error the object still holds those of the last good load.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvt/lang/DString.h"
#include "support/MemoryResources.h"
#include "voyalis/CommittedGameData.h"
#include "voyalis/ProgressCurves.h"
#include "voyalis/QuizDataError.h"
#include "voyalis/QuizTestData.h"

namespace {

using kvt::lang::dnew;
using kvt::lang::DString;
using namespace voyalis;
using namespace voyalis::test;

TEST(ProgressCurvesTest, AListOfPercentagesIsOneToTwelveNumbersUpTo100) {
    struct Case {
        const char* text;
        bool valid;
        std::vector<int32_t> values;
    };
    const std::vector<Case> cases = {
        {"80", true, {80}},
        {"0;100;25", true, {0, 100, 25}},
        {"1;2;3;4;5;6;7;8;9;10;11;12", true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"1;2;3;4;5;6;7;8;9;10;11;12;13", false, {}},
        {"", false, {}},
        {"50;;60", false, {}},
        {"50;", false, {}},
        {"101", false, {}},
        {"-5", false, {}},
        {" 5", false, {}},
        {"beginner", false, {}},
        {"1000", false, {}},
    };
    for (const Case& c : cases) {
        // The 7 marks the output as untouched: a refused text must leave it there, and an accepted
        // one must replace it, not append to it.
        std::vector<int32_t> values = {7};
        EXPECT_EQ(ProgressCurves::parse(DString::fromUtf8(c.text), values), c.valid) << c.text;
        EXPECT_EQ(values, c.valid ? c.values : std::vector<int32_t>{7}) << c.text;
    }
    std::vector<int32_t> values;
    // Null text is refused like a malformed list and does not crash.
    EXPECT_FALSE(ProgressCurves::parse(nullptr, values));
}

TEST(ProgressCurvesTest, TheCommittedCurvesHaveTwelveStagesEach) {
    // Declared before the load, which takes no argument and has to find its file already in place.
    CommittedGameData data(240, 320);
    auto curves = dnew<ProgressCurves>();
    curves->load();
    ASSERT_TRUE(curves->isLoaded());
    for (int32_t i = 0; i < ProgressCurves::kCurveCount; ++i) {
        // The parser accepts shorter lists, so the full length of twelve is a rule for the
        // committed data and is checked here.
        EXPECT_EQ(curves->curve(i).size(), 12u) << "curve " << i;
    }
}

TEST(ProgressCurvesTest, BadCurvesAreOneErrorNamingTheFileAndTheKey) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> entries;
        bool present;
        std::string message;
    };
    const std::map<std::string, std::string> good = {
        {"beginner", "40;50"}, {"advanced", "60;70"}, {"expert", "80;90"}};
    // Both helpers change a copy, so each case differs from the good entries in one key.
    auto without = [&](const std::string& key) {
        auto entries = good;
        entries.erase(key);
        return entries;
    };
    auto with = [&](const std::string& key, const std::string& value) {
        auto entries = good;
        entries[key] = value;
        return entries;
    };
    const std::vector<Case> cases = {
        {"no file", {}, false, "diagram.dat: missing"},
        {"no expert", without("expert"), true, "diagram.dat: expert is not"},
        {"an empty piece", with("advanced", "60;;70"), true, "diagram.dat: advanced is not"},
        {"above 100", with("beginner", "140"), true, "diagram.dat: beginner is not"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuizFiles files;
        // A good load comes first, so that there are curves to lose when the second load fails.
        files.set("diagram.dat", textTable(good));
        auto curves = dnew<ProgressCurves>();
        curves->load();
        ASSERT_TRUE(curves->isLoaded());
        if (c.present) {
            files.set("diagram.dat", textTable(c.entries));
        } else {
            files.remove("diagram.dat");
        }
        try {
            curves->load();
            ADD_FAILURE() << "no error";
        } catch (QuizDataError& e) {
            // Just the start of the message is compared: the file, the key and the kind of error.
            // The wording after it may change freely.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
        // Curve 2 is expert, 80;90 in the good file. In the case without that key, the values can
        // come from the first load alone.
        EXPECT_EQ(curves->curve(2), (std::vector<int32_t>{80, 90}))
            << "the curves read before stay";
    }
}

}  // namespace
