/*
 * Checks how a string table is read from key=value resources, in byte mode (lines ended by CR) and
 * in UTF mode (length-prefixed records), and how lines, whole texts and split pieces come out.
 * Tests put file contents into an in-memory resource map, load a table from it, and compare what
 * `lookUp` returns. An absent key comes back as itself, so a lost line shows as its own key. One
 * test replaces the resource opener to read real files from a temporary folder, and must put the
 * old opener back. The include tests also count the opened resources to check the limits on
 * nesting and on files per load.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gamelib/StringManager.h"
#include "kvt/io/DByteArrayInputStream.h"
#include "kvt/io/DDataInputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringArray.h"
#include "support/MemoryResources.h"

using namespace kvt::lang;
using gamelib::StringManager;
using testsupport::MemoryResources;
using testsupport::utfRecord;

namespace {

// A table file of these lines in the given mode (byte mode ends each with CR LF).
std::string tableFile(const std::vector<std::string>& lines, bool utf) {
    std::string file;
    // The conditional is evaluated before the append, so each line adds either one record or the
    // line with CR LF, never both.
    for (const std::string& line : lines) file += utf ? utfRecord(line) : line + "\r\n";
    return file;
}

std::u16string lookUp(StringManager& table, const char16_t* key) {
    // Copies the units into a `std::u16string`, so that expectations compare contents and not
    // string objects.
    return std::u16string(table.get(DStringPtr(key))->units());
}

kvt::io::DDataInputStreamPtr streamOf(const std::string& bytes) {
    return dnew<kvt::io::DDataInputStream>(
        dnew<kvt::io::DByteArrayInputStream>(testsupport::arrayOf(bytes)));
}

}  // namespace

TEST(StringManagerTest, LineRulesInBothModes) {
    // The leading space in " //y=1" matters: only a line that starts with // is a comment, so this
    // one is stored under the key " //y".
    const std::vector<std::string> lines = {
        "//x=1",    " //y=1",         "a=b=c", "k = v",     "=empty",
        "novalue=", "no equals here", "",      "dup=first", "dup=second",
    };
    struct Case {
        const char16_t* key;
        const char16_t* value;  // what get gives: the key itself when absent
    };
    // A line splits at its first '=', so "a=b=c" gives "a" the value "b=c". Nothing is trimmed: "k
    // = v" is stored under "k " with the value " v", and looking up "k" finds nothing. An empty
    // key and an empty value are both valid, and the second "dup" replaces the first.
    const Case cases[] = {
        {u"//x", u"//x"},    {u" //y", u"1"},
        {u"a", u"b=c"},      {u"k ", u" v"},
        {u"k", u"k"},        {u"", u"empty"},
        {u"novalue", u""},   {u"no equals here", u"no equals here"},
        {u"dup", u"second"},
    };
    for (bool utf : {false, true}) {
        SCOPED_TRACE(utf ? "UTF mode" : "byte mode");
        MemoryResources resources;
        resources.files["t.dat"] = tableFile(lines, utf);
        auto table = dnew<StringManager>();
        table->load(DStringPtr(u"t.dat"), utf, true);
        for (const Case& c : cases) {
            EXPECT_EQ(lookUp(*table, c.key), c.value) << DStringPtr(c.key)->toUtf8();
        }
    }
}

TEST(StringManagerTest, ByteModeLineEnds) {
    struct Case {
        const char* what;
        std::string file;
        const char16_t* key;
        const char16_t* value;
    };
    // A line counts only once its CR and one more byte have been read, whatever that byte is. In
    // "a=1\rXb=2\r\n" the X is swallowed where LF would stand, so the next line is "b=2". Byte
    // 0xE9 is -23 as a signed char, which widens to 0xFFE9.
    const std::vector<Case> cases = {
        {"a last line without CR is lost", "a=1\r\nb=2", u"b", u"b"},
        {"the line before it is kept", "a=1\r\nb=2", u"a", u"1"},
        {"a CR as the very last byte loses its line", "a=1\r\nb=2\r", u"b", u"b"},
        {"a lone LF stays in the line", "a=1\nb=2\r\n", u"a", u"1\nb=2"},
        {"any byte after CR is skipped", "a=1\rXb=2\r\n", u"b", u"2"},
        {"bytes above 0x7F widen as signed", "e=\xE9\r\n", u"e", u"\uFFE9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryResources resources;
        resources.files["t.dat"] = c.file;
        auto table = dnew<StringManager>();
        table->load(DStringPtr(u"t.dat"), false, true);
        EXPECT_EQ(lookUp(*table, c.key), c.value);
    }
}

TEST(StringManagerTest, UtfModeEndsQuietlyAtACutRecord) {
    MemoryResources resources;
    // The record announces 9 bytes but only 3 follow. The explicit size of 5 is needed because the
    // literal begins with a zero byte, where a C string would end. The literal is in two parts
    // because "\x09b" would be read as one hex escape.
    resources.files["t.dat"] = utfRecord("a=1") + std::string(
                                                      "\x00\x09"
                                                      "b=2",
                                                      5);
    auto table = dnew<StringManager>();
    table->load(DStringPtr(u"t.dat"), true, true);
    // The whole record before the cut one stays in the table, and `load` returns without throwing.
    EXPECT_EQ(lookUp(*table, u"a"), u"1");
    EXPECT_EQ(lookUp(*table, u"b"), u"b");
    // Modified UTF-8: C3 A9 is U+00E9.
    resources.files["u.dat"] = utfRecord("e=\xC3\xA9");
    table->load(DStringPtr(u"u.dat"), true, true);
    EXPECT_EQ(lookUp(*table, u"e"), u"\u00e9");
}

TEST(StringManagerTest, IncludesResolveInTheFolderOfTheResetTable) {
    for (bool utf : {false, true}) {
        SCOPED_TRACE(utf ? "UTF mode" : "byte mode");
        MemoryResources resources;
        // Include names are looked up in lower case, so "Sub/Texts.DAT" opens data/sub/texts.dat.
        // "shared" is set to "sub" inside the include and then to "main" by the later line here.
        resources.files["data/main.dat"] =
            tableFile({"top=1", "#include Sub/Texts.DAT", "after=3", "shared=main",
                       "story=#INCLUDE story.txt", "gone=#include missing.txt"},
                      utf);
        // The double space before the name and the space after it are not part of the name, so
        // data/nested.dat is what opens.
        resources.files["data/sub/texts.dat"] =
            tableFile({"sub=2", "#INCLUDE  nested.dat ", "shared=sub"}, utf);
        // Found beside main.dat, not beside sub/texts.dat: the folder follows the reset load.
        resources.files["data/nested.dat"] = tableFile({"nested=4"}, utf);
        resources.files["data/story.txt"] = tableFile({"line one", "x=not a key", "//kept"}, utf);
        auto table = dnew<StringManager>();
        table->load(DStringPtr(u"data/main.dat"), utf, true);
        EXPECT_EQ(lookUp(*table, u"top"), u"1");
        EXPECT_EQ(lookUp(*table, u"sub"), u"2");
        EXPECT_EQ(lookUp(*table, u"nested"), u"4");
        EXPECT_EQ(lookUp(*table, u"after"), u"3") << "the including file goes on after the include";
        EXPECT_EQ(lookUp(*table, u"shared"), u"main")
            << "the later occurrence in reading order wins";
        // A file included as a value is taken as plain text: each line is kept with a newline
        // after it, and neither '=' nor // has a meaning there.
        EXPECT_EQ(lookUp(*table, u"story"), u"line one\nx=not a key\n//kept\n");
        EXPECT_EQ(lookUp(*table, u"gone"), u"") << "a missing value include gives the empty text";
    }
}

TEST(StringManagerTest, SelfIncludeIsRefusedAfterABoundedDepth) {
    MemoryResources resources;
    // The include stands before "a=1", so the key is reached only if reading goes on after the
    // refused include.
    resources.files["loop.dat"] = tableFile({"#INCLUDE loop.dat", "a=1"}, false);
    resources.files["ping.dat"] = tableFile({"#include pong.dat", "ping=1"}, true);
    resources.files["pong.dat"] = tableFile({"#include ping.dat", "pong=1"}, true);
    auto table = dnew<StringManager>();
    table->load(DStringPtr(u"loop.dat"), false, true);
    EXPECT_EQ(lookUp(*table, u"a"), u"1");
    // The extra one is the loaded file itself, which is opened without being an include.
    EXPECT_LE(resources.opened.size(), static_cast<size_t>(StringManager::kMaxIncludeDepth + 1));
    // The list of opened names grows over the whole test, so it is emptied to count the second
    // load alone.
    resources.opened.clear();
    table->load(DStringPtr(u"ping.dat"), true, true);
    EXPECT_EQ(lookUp(*table, u"pong"), u"1");
    EXPECT_EQ(lookUp(*table, u"ping"), u"1");
    EXPECT_LE(resources.opened.size(), static_cast<size_t>(StringManager::kMaxIncludeDepth + 1));
}

TEST(StringManagerTest, IncludesThatFanOutStopAtABudgetOfFilesPerLoad) {
    MemoryResources resources;
    // Three includes of itself a level: 3^8 files by depth alone.
    resources.files["fan.dat"] =
        tableFile({"#INCLUDE fan.dat", "#INCLUDE fan.dat", "#INCLUDE fan.dat", "a=1"}, false);
    resources.files["main.dat"] = tableFile({"#INCLUDE sub.dat", "main=1"}, false);
    resources.files["sub.dat"] = tableFile({"sub=1"}, false);
    auto table = dnew<StringManager>();
    table->load(DStringPtr(u"fan.dat"), false, true);
    EXPECT_EQ(lookUp(*table, u"a"), u"1");
    // An exact count, unlike the depth test's upper bound: the fan has more includes than the
    // budget, so the budget is used up completely.
    EXPECT_EQ(resources.opened.size(), static_cast<size_t>(StringManager::kMaxIncludedFiles + 1))
        << "the file itself and as many includes as the budget allows";
    // The budget is the load's: the next load includes again.
    resources.opened.clear();
    table->load(DStringPtr(u"main.dat"), false, true);
    EXPECT_EQ(lookUp(*table, u"sub"), u"1");
    // Two files, main.dat and sub.dat. If the spent budget carried over, sub.dat would not open
    // and "sub" would come back as its own name.
    EXPECT_EQ(resources.opened.size(), 2u);
}

TEST(StringManagerTest, BareIncludeKeywordIsSkipped) {
    MemoryResources resources;
    // Both spellings of the bare keyword stand before "a=1", so that key shows whether either one
    // stops the reading. "v" is stored with an empty value, since an absent "v" would come back as
    // "v".
    resources.files["t.dat"] = tableFile({"#INCLUDE", "#include", "v=#INCLUDE", "a=1"}, false);
    auto table = dnew<StringManager>();
    table->load(DStringPtr(u"t.dat"), false, true);
    EXPECT_EQ(lookUp(*table, u"a"), u"1") << "reading goes on past a bare keyword";
    EXPECT_EQ(lookUp(*table, u"v"), u"") << "a value include naming nothing is empty";
}

TEST(StringManagerTest, ResetAndMissingResources) {
    MemoryResources resources;
    resources.files["one/a.dat"] = tableFile({"a=1", "#INCLUDE inc.dat"}, false);
    resources.files["one/inc.dat"] = tableFile({"inc=1"}, false);
    resources.files["b.dat"] = tableFile({"b=2"}, false);
    auto table = dnew<StringManager>();
    EXPECT_EQ(lookUp(*table, u"a"), u"a") << "a table never loaded gives its keys";
    table->load(DStringPtr(u"one/a.dat"), false, true);
    // Reset is asked for here, yet the table keeps its entries: they are dropped only when the
    // resource can be opened.
    table->load(DStringPtr(u"missing.dat"), false, true);
    EXPECT_EQ(lookUp(*table, u"a"), u"1") << "a missing resource does not reset";
    table->load(DStringPtr(u"b.dat"), false, false);
    EXPECT_EQ(lookUp(*table, u"a"), u"1") << "a load without reset adds";
    EXPECT_EQ(lookUp(*table, u"b"), u"2");
    table->load(DStringPtr(u"b.dat"), false, true);
    EXPECT_EQ(lookUp(*table, u"a"), u"a") << "a load with reset starts empty";
    // If `get` returns, `ADD_FAILURE` marks the test as failed; without it a missing exception
    // would pass unnoticed.
    try {
        (void)table->get(DStringPtr());
        ADD_FAILURE() << "a null key must throw";
    } catch (DExceptionBase& e) {
        EXPECT_EQ(e.code(), ExceptionCode::NullPointerException);
    }
}

TEST(StringManagerTest, LoadsFromAFolder) {
    namespace fs = std::filesystem;
    fs::path folder =
        fs::temp_directory_path() /
        ("string-manager-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(folder / "lang");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the table reads it. Binary mode keeps the record bytes free of newline
    // translation.
    std::ofstream(folder / "lang" / "res_en.dat", std::ios::binary)
        << tableFile({"HELLO=Hello", "#INCLUDE Extra.DAT"}, true);
    std::ofstream(folder / "lang" / "extra.dat", std::ios::binary) << tableFile({"BYE=Bye"}, true);
    // The opener captures `folder` by reference, so it must be replaced before this test returns
    // and the path is destroyed.
    auto previous =
        gamelib::ResourceLookup::setOpener([&](DStringPtr name) -> kvt::io::DInputStreamPtr {
            std::ifstream file(folder / name->toUtf8(), std::ios::binary);
            // A null stream is how the opener reports a missing file; `readFile` turns that into
            // the empty text, as checked for none.dat below.
            if (!file) return nullptr;
            // The extra parentheses around the first argument keep this from being parsed as a
            // function declaration.
            std::string bytes((std::istreambuf_iterator<char>(file)),
                              std::istreambuf_iterator<char>());
            return dnew<kvt::io::DByteArrayInputStream>(testsupport::arrayOf(bytes));
        });
    {
        auto table = dnew<StringManager>();
        table->load(DStringPtr(u"lang/res_en.dat"), true, true);
        EXPECT_EQ(lookUp(*table, u"HELLO"), u"Hello");
        EXPECT_EQ(lookUp(*table, u"BYE"), u"Bye");
        // `readFile` returns the text without parsing it: the '=' stays, and the record gains a
        // closing newline.
        EXPECT_EQ(std::u16string(table->readFile(DStringPtr(u"lang/extra.dat"), true)->units()),
                  u"BYE=Bye\n");
        EXPECT_EQ(std::u16string(table->readFile(DStringPtr(u"lang/none.dat"), true)->units()),
                  u"");
    }
    // Restored before the folder is removed. The checks above are `EXPECT_` ones, which do not
    // leave the test, so a failed one still reaches this cleanup.
    gamelib::ResourceLookup::setOpener(std::move(previous));
    fs::remove_all(folder);
}

TEST(StringManagerTest, ReadLineAndReadAll) {
    auto bytes = streamOf("ab\r\ncd");
    EXPECT_EQ(std::u16string(StringManager::readLine(bytes, false)->units()), u"ab");
    // Byte mode reports the end with a null string, where UTF mode throws an end-of-file
    // exception. A loop over lines has to handle both.
    EXPECT_TRUE(StringManager::readLine(bytes, false).isNull()) << "a partial last line is dropped";
    auto records = streamOf(utfRecord("x"));
    EXPECT_EQ(std::u16string(StringManager::readLine(records, true)->units()), u"x");
    try {
        (void)StringManager::readLine(records, true);
        ADD_FAILURE() << "UTF mode reports the end";
    } catch (DExceptionBase& e) {
        EXPECT_EQ(e.code(), ExceptionCode::EOFException);
    }
    // An empty stream gives null, not an empty string, so callers must check before using the
    // result.
    EXPECT_TRUE(StringManager::readAll(streamOf("")).isNull());
    EXPECT_EQ(std::u16string(StringManager::readAll(streamOf("ok\xE9"))->units()), u"ok\uFFE9");
}

TEST(StringManagerTest, Split) {
    struct Case {
        const char16_t* text;
        std::vector<std::u16string> pieces;
    };
    // The number of pieces is the number of separators plus one. "a;b;" has two separators and
    // gives three pieces, the last empty, and the empty text gives one empty piece.
    const std::vector<Case> cases = {
        {u"a;;b", {u"a", u"", u"b"}}, {u"a;b;", {u"a", u"b", u""}}, {u"", {u""}},
        {u"abc", {u"abc"}},           {u";", {u"", u""}},
    };
    for (const Case& c : cases) {
        DStringArrayPtr pieces = StringManager::split(DStringPtr(c.text), u';');
        std::vector<std::u16string> got;
        for (int32_t i = 0; i < pieces->length(); ++i) got.emplace_back(pieces->get(i)->units());
        EXPECT_EQ(got, c.pieces) << DStringPtr(c.text)->toUtf8();
    }
}
