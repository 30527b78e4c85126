/*
 * Exercises the display that has no screen: drawing goes to a back buffer, and update or
 * updateFrom turns a picture into the last shown frame and counts it. Tests read that frame
 * directly, write it as a PNG and decode it again, or let the display dump changed frames to a
 * folder named by MUNDORO_FRAME_DUMP. The variable has to be set before the display is opened and
 * can be cleared straight after. Files go to a temporary folder that is removed with its TempDir.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/FrogImage.h"
#include "platform/SurfaceTestUtil.h"
#include "platform/headless/FrogHeadlessDisplay.h"

using namespace platform;

using platformtest::pixelsOf;
using platformtest::SurfacePtr;

namespace {

// Opens a display through the public factory and hands it to the caller as its concrete type. The
// result is null if the factory gave nothing or another back end, so callers check it before use.
std::unique_ptr<FrogHeadlessDisplay> openHeadless(int32_t width, int32_t height) {
    FrogDisplayParams params;
    params.width = width;
    params.height = height;
    params.backend = FrogDisplayBackend::headless;
    FrogDisplay* display = FrogDisplay::create(nullptr, params);
    auto* headless = dynamic_cast<FrogHeadlessDisplay*>(display);
    EXPECT_NE(headless, nullptr) << "the headless back end was chosen";
    if (headless == nullptr) {
        // A display of another type would otherwise leak, as the returned pointer holds just the
        // cast result. Deleting null does nothing.
        delete display;
    }
    return std::unique_ptr<FrogHeadlessDisplay>(headless);
}

// A folder that lives as long as the object. The random number in its name keeps test processes
// running side by side out of each other's files.
class TempDir {
public:
    TempDir()
        : path_(std::filesystem::temp_directory_path() /
                ("frog_headless_test_" + std::to_string(std::random_device{}()))) {
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    // Joins the name without creating anything. An empty name gives the folder itself with a
    // separator at the end.
    std::string file(const char* name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace

TEST(FrogHeadlessDisplayTest, UpdateCountsFramesAndKeepsTheLastOne) {
    std::unique_ptr<FrogHeadlessDisplay> display = openHeadless(3, 2);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->frameCount(), 0u);
    EXPECT_TRUE(display->lastFrame().empty()) << "no frame before the first update";

    display->clear(0x0000);
    display->setPixel(2, 1, 0xABCD);
    display->update(0);
    EXPECT_EQ(display->frameCount(), 1u);
    // Frames are stored row by row without gaps: pixel (2, 1) of a 3 x 2 picture is entry 1 * 3 +
    // 2 = 5.
    const std::vector<uint16_t> first = {0, 0, 0, 0, 0, 0xABCD};
    EXPECT_EQ(display->lastFrame(), first);

    // Drawing without update leaves the shown frame alone.
    display->setPixel(0, 0, 0x1111);
    EXPECT_EQ(display->lastFrame(), first);
    display->update();
    EXPECT_EQ(display->frameCount(), 2u);
    EXPECT_EQ(display->lastFrame()[0], 0x1111);

    // Destroying ends the updates but not the object, so the count and the last frame can still be
    // read.
    display->destroy();
    display->update();
    EXPECT_EQ(display->frameCount(), 2u) << "no frames after destroy";
    EXPECT_EQ(display->lastFrame()[0], 0x1111) << "the last frame stays readable";
}

TEST(FrogHeadlessDisplayTest, UpdateFromShowsAnotherSurfaceOfTheSameSizeOnly) {
    std::unique_ptr<FrogHeadlessDisplay> display = openHeadless(2, 2);
    ASSERT_NE(display, nullptr);
    display->clear(0x0F0F);
    SurfacePtr picture(FrogSurface::create(2, 2));
    ASSERT_NE(picture, nullptr);
    const std::vector<uint16_t> pixels = {0x1111, 0x2222, 0x3333, 0x4444};
    for (int32_t i = 0; i < 4; ++i) picture->row(i / 2)[i % 2] = pixels[i];

    // The picture is shown straight from the other surface and does not pass through the back
    // buffer.
    display->updateFrom(*picture);
    EXPECT_EQ(display->frameCount(), 1u);
    EXPECT_EQ(display->lastFrame(), pixels);
    EXPECT_EQ(pixelsOf(*display->getBackBuffer()), std::vector<uint16_t>(4, 0x0F0F))
        << "the back buffer keeps its own picture";

    SurfacePtr wider(FrogSurface::create(3, 2));
    ASSERT_NE(wider, nullptr);
    display->updateFrom(*wider);
    EXPECT_EQ(display->frameCount(), 1u) << "a frame of another size shows nothing";

    display->destroy();
    display->updateFrom(*picture);
    EXPECT_EQ(display->frameCount(), 1u) << "no frames after destroy";
    EXPECT_EQ(display->lastFrame(), pixels);
}

TEST(FrogHeadlessDisplayTest, FramePngDecodesBackToTheSamePixels) {
    TempDir dir;
    // 37 x 5 gives 185 pixels, enough for the 8 special values and 177 computed ones; the odd
    // width would expose a mistake in row lengths.
    std::unique_ptr<FrogHeadlessDisplay> display = openHeadless(37, 5);
    ASSERT_NE(display, nullptr);
    EXPECT_FALSE(display->writeFramePng(dir.file("none.png").c_str())) << "no frame yet";
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.png")));

    // Extremes of every channel, the key, and a spread of other values.
    FrogSurface* back = display->getBackBuffer();
    const uint16_t special[] = {0x0000, 0xFFFF, 0xF81F, 0xF800, 0x07E0, 0x001F, 0x0821, 0x7BEF};
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 37; ++x) {
            int32_t i = y * 37 + x;
            // The product wraps in unsigned 32-bit arithmetic and its upper half is kept, which
            // scatters neighbouring indices: i = 8 gives 0xF1BB. The values are the same on every
            // run.
            back->row(y)[x] = i < 8 ? special[i] : static_cast<uint16_t>(i * 2654435761u >> 16);
        }
    }
    display->update();
    std::string path = dir.file("frame.png");
    ASSERT_TRUE(display->writeFramePng(path.c_str()));

    SurfacePtr decoded(frogLoadImageFile(path.c_str()));
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->getWidth(), 37);
    EXPECT_EQ(decoded->getHeight(), 5);
    // A 16-bit pixel must survive being written and read back exactly, so widening and narrowing
    // of the channels have to be inverse to each other.
    EXPECT_EQ(pixelsOf(*decoded), display->lastFrame());

    // Writing does not create missing parent folders; it fails, as it does for a null path.
    EXPECT_FALSE(display->writeFramePng(dir.file("no/such/folder.png").c_str()));
    EXPECT_FALSE(display->writeFramePng(nullptr));
}

TEST(FrogHeadlessDisplayTest, DumpFolderGetsEachChangedFrameOnce) {
    TempDir dir;
    std::string folder = dir.file("");
    ASSERT_EQ(setenv("MUNDORO_FRAME_DUMP", folder.c_str(), 1), 0);
    std::unique_ptr<FrogHeadlessDisplay> display = openHeadless(4, 3);
    // Cleared before the check that may end the test, so that displays opened by later tests do
    // not start dumping. The dump still works, which shows the variable is read while the display
    // is being opened.
    unsetenv("MUNDORO_FRAME_DUMP");
    ASSERT_NE(display, nullptr);

    display->clear(0xFFFF);
    display->update();  // 1: the first frame is written
    display->update();  // 2: the same again is not
    display->setPixel(1, 1, 0x0000);
    display->update();  // 3: changed
    display->update();  // 4: same

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no particular order.
    std::sort(names.begin(), names.end());
    // The number in a name is the frame count, not a count of files: the unchanged second frame
    // leaves a gap at 000002.
    EXPECT_EQ(names, (std::vector<std::string>{"frame-000001.png", "frame-000003.png"}));

    SurfacePtr third(frogLoadImageFile(dir.file("frame-000003.png").c_str()));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(pixelsOf(*third), display->lastFrame()) << "the dumped frame is the one shown";
}

namespace {

// Opens a display dumping to folder and shows three different frames; what it said on
// stderr.
std::string showThreeFramesDumpingTo(const std::string& folder) {
    setenv("MUNDORO_FRAME_DUMP", folder.c_str(), 1);
    testing::internal::CaptureStderr();
    std::unique_ptr<FrogHeadlessDisplay> display = openHeadless(4, 3);
    unsetenv("MUNDORO_FRAME_DUMP");
    if (display != nullptr) {
        // Each colour differs from the one before, so no frame is skipped as unchanged and a
        // working dump writes three files.
        for (uint16_t colour : {0xFFFF, 0x0000, 0xF800}) {
            display->clear(colour);
            display->update();
        }
    }
    // The captured text is taken before the display goes out of scope, so anything said by its
    // destructor is not included.
    return testing::internal::GetCapturedStderr();
}

}  // namespace

TEST(FrogHeadlessDisplayTest, AMissingDumpFolderIsMadePrivate) {
    TempDir dir;
    std::string folder = dir.file("made/for/frames");
    EXPECT_EQ(showThreeFramesDumpingTo(folder), "");
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    // The mask drops the file type and keeps the permission bits. Only the owner may enter the
    // innermost folder.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_TRUE(std::filesystem::exists(folder + "/frame-000003.png"));
}

TEST(FrogHeadlessDisplayTest, ADumpThatCannotBeWrittenIsSaidOnceAndStops) {
    TempDir dir;
    std::ofstream(dir.file("file")) << "not a folder";
    struct Case {
        const char* why;
        std::string folder;
        int lines;
    };
    // A regular file stands where a folder is needed, first as the parent and then as the folder
    // itself. Three frames are shown each time, so a single line proves the complaint is not
    // repeated for every frame.
    const Case cases[] = {
        {"the folder cannot be made", dir.file("file/frames"), 1},
        {"the path names a file", dir.file("file"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string errors = showThreeFramesDumpingTo(c.folder);
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), c.lines) << errors;
        EXPECT_NE(errors.find("DISPLAY:"), std::string::npos) << errors;
    }
    // A frame that cannot be written (a folder has its name): the dump ends there.
    std::filesystem::create_directories(dir.file("blocked/frame-000001.png"));
    std::string errors = showThreeFramesDumpingTo(dir.file("blocked"));
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;
    EXPECT_NE(errors.find("no further frames are dumped"), std::string::npos) << errors;
    // The second name is free, so its absence shows that dumping stopped rather than failed again.
    EXPECT_FALSE(std::filesystem::exists(dir.file("blocked/frame-000002.png")));
}
