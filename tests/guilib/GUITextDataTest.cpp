// Every text the game ships is written in the mark-up: each value of the committed text
// tables must parse and lay out.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "guilib/GUIText.h"
#include "guilib/GUITextTestFixture.h"
#include "kvt/io/DByteArrayInputStream.h"
#include "kvt/io/DDataInputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "support/TestHelpers.h"

using namespace kvt::lang;
using namespace gamelib;

namespace {

class GUITextDataTest : public guitexttest::GUITextTestBase {};

// The values of a text table of text records (comments, includes and value includes left
// out, as they name other files).
std::vector<std::string> valuesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto input = dnew<kvt::io::DDataInputStream>(
        dnew<kvt::io::DByteArrayInputStream>(testsupport::arrayOf(bytes)));
    std::vector<std::string> values;
    while (input->available() > 0) {
        std::string line = input->readUTF()->toUtf8();
        size_t equals = line.find('=');
        if (line.rfind("//", 0) == 0 || equals == std::string::npos) continue;
        std::string value = line.substr(equals + 1);
        if (value.rfind("#INCLUDE", 0) == 0) continue;
        values.push_back(value);
    }
    return values;
}

TEST_F(GUITextDataTest, EveryCommittedTextParsesAndLaysOut) {
    const std::filesystem::path data = std::filesystem::path(MUNDORO_SOURCE_DIR) / "data";
    int tables = 0;
    size_t texts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("res_", 0) != 0 && name.rfind("quiz_texts_", 0) != 0 &&
            name != "levels.dat") {
            continue;
        }
        ++tables;
        for (const std::string& value : valuesOf(entry.path())) {
            text->setText(DString::fromUtf8(value));
            uint32_t code = testsupport::thrownCode([&] { text->getHeight(240); });
            EXPECT_EQ(code, 0u) << name << ": " << value;
            ++texts;
        }
    }
    EXPECT_GE(tables, 3) << "the UI texts, the quiz texts and the levels were found";
    EXPECT_GT(texts, 0u);
}

}  // namespace
