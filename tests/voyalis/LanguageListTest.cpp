// The language list: names and codes in one order, and a list whose counts differ refused
// with the file named, before any menu indexes one list by the other.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamelib/StringManager.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringArray.h"
#include "support/MemoryResources.h"
#include "voyalis/LanguageList.h"
#include "voyalis/ScreenDataError.h"

namespace voyalis::test {
namespace {

// A UTF-mode table of the lines.
gamelib::StringManagerPtr tableOf(const std::vector<std::string>& lines) {
    // The in-memory files last just for this call, so the returned table must have read its lines
    // by then.
    testsupport::MemoryResources memory;
    std::string file;
    for (const std::string& line : lines) {
        // Each line is preceded by its length in bytes, high byte first: a line of 8 bytes starts
        // with 00 08. Two bytes limit a line to 65535.
        file += static_cast<char>(line.size() >> 8);
        file += static_cast<char>(line.size() & 0xFF);
        file += line;
    }
    memory.files["lang.dat"] = file;
    auto table = kvt::lang::dnew<gamelib::StringManager>();
    table->load(u"lang.dat", true, true);
    return table;
}

std::vector<std::string> utf8(const kvt::lang::DStringArrayPtr& a) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < a->length(); ++i) out.push_back(a->get(i)->toUtf8());
    return out;
}

TEST(LanguageListTest, NamesAndCodesInOneOrder) {
    kvt::lang::DStringArrayPtr names;
    kvt::lang::DStringArrayPtr codes;
    // The semicolon at the end of LANG opens a third, empty name. It counts, so three names match
    // three codes and the list is accepted.
    readLanguageList(tableOf({"LANG=English;Deutsch;", "ID=en;de;xx"}), names, codes);
    EXPECT_EQ(utf8(names), (std::vector<std::string>{"English", "Deutsch", ""}));
    EXPECT_EQ(utf8(codes), (std::vector<std::string>{"en", "de", "xx"}));
}

// Covers too few codes, too many codes and no ID line at all.
TEST(LanguageListTest, UnequalCountsAreRefusedNamingTheFile) {
    const std::vector<std::vector<std::string>> cases = {
        {"LANG=English;Deutsch", "ID=en"},
        {"LANG=English", "ID=en;de"},
        {"LANG=English;Deutsch"},
    };
    for (const auto& lines : cases) {
        SCOPED_TRACE(lines[0]);
        kvt::lang::DStringArrayPtr names;
        kvt::lang::DStringArrayPtr codes;
        try {
            readLanguageList(tableOf(lines), names, codes);
            // Reached just when nothing was thrown. It records the failure without leaving the
            // test, so the checks below still run.
            ADD_FAILURE() << "accepted";
        } catch (const ScreenDataError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("lang.dat: ", 0), 0u) << e.what();
        }
        // Both outputs are still null after the error, so they may be assigned only once the
        // counts have been compared.
        EXPECT_EQ(names, nullptr) << "nothing handed out";
        EXPECT_EQ(codes, nullptr);
    }
}

}  // namespace
}  // namespace voyalis::test
