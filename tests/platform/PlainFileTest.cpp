/*
 * Checks PlainFile against real files in a temporary folder that is made for each test and removed
 * after it. One test writes through the class, reads the result back with a standard stream, then
 * walks a read handle through short reads and seeks. The other tries paths that do not lead to a
 * regular file and expects a null handle for each.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/PlainFile.h"

namespace fs = std::filesystem;
using platform::PlainFile;

namespace {

class PlainFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two random numbers in the name keep test runs at the same time out of each other's
        // folders.
        std::random_device random;
        root_ = fs::temp_directory_path() /
                ("plain-file-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(root_);
    }
    void TearDown() override {
        // The overload with an error code does not throw, so a failed cleanup cannot end the test
        // run.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    std::string path(const char* name) const { return (root_ / name).string(); }

    fs::path root_;
};

// Reads without PlainFile, so a fault in its reading cannot hide one in its writing.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(PlainFileTest, WritesCreateAndEmptyThenReadsGiveTheBytesAndZeroAtTheEnd) {
    // The unnamed stream closes at the end of this statement, so the old bytes are in the file
    // before it is opened again.
    std::ofstream(path("f"), std::ios::binary) << "an older and longer content";
    {
        auto file = PlainFile::open(path("f"), PlainFile::Access::Write);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->size(), 0) << "an existing file is emptied";
        ASSERT_TRUE(file->write("hello", 5));
        EXPECT_TRUE(file->flush());
    }
    // The handle went out of scope above, so the file is closed by now.
    EXPECT_EQ(contents(path("f")), "hello");

    auto file = PlainFile::open(path("f"), PlainFile::Access::Read);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->size(), 5);
    char buffer[16] = {};
    EXPECT_EQ(file->read(buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "hel");
    EXPECT_EQ(file->position(), 3);
    // Three of the five bytes are read, so a request for 16 gives the last 2.
    EXPECT_EQ(file->read(buffer, sizeof buffer), 2) << "fewer only at the end";
    EXPECT_EQ(file->read(buffer, sizeof buffer), 0);
    EXPECT_TRUE(file->seek(1));
    EXPECT_EQ(file->read(buffer, 1), 1);
    EXPECT_EQ(buffer[0], 'e');
    EXPECT_TRUE(file->seek(100)) << "past the end";
    // Seeking beyond the end is no error in itself; the read there just gives 0 bytes.
    EXPECT_EQ(file->read(buffer, 1), 0);
    EXPECT_FALSE(file->seek(-1));
    EXPECT_FALSE(file->write("x", 1)) << "opened for reading";
}

TEST_F(PlainFileTest, OnlyRegularFilesOpen) {
    ASSERT_EQ(std::system(("mkfifo '" + path("pipe") + "'").c_str()), 0);
    struct Case {
        std::string path;
        PlainFile::Access access;
        const char* what;
    };
    const Case cases[] = {
        {path("missing"), PlainFile::Access::Read, "missing file"},
        {root_.string(), PlainFile::Access::Read, "folder, reading"},
        {root_.string(), PlainFile::Access::Write, "folder, writing"},
        {path("no/such/folder"), PlainFile::Access::Write, "missing folder"},
        // Without a writer or a reader at the other end, opening a pipe would wait.
        {path("pipe"), PlainFile::Access::Read, "pipe, reading"},
        {path("pipe"), PlainFile::Access::Write, "pipe, writing"},
    };
    for (const Case& c : cases) {
        // For the pipes, a blocking open would show as a hang here and not as a failed check.
        EXPECT_EQ(PlainFile::open(c.path, c.access), nullptr) << c.what;
    }
    EXPECT_FALSE(fs::exists(path("missing"))) << "reading creates nothing";
}

}  // namespace
