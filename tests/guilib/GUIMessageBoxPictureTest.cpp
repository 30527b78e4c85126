// The look of a message box with a scrolled text, its scroll bar and a slider, drawn with
// the committed 240 x 320 menu atlas, background and fonts, compared pixel by pixel with
// the committed reference picture. An intended change of look updates the reference:
// run with MUNDORO_UPDATE_PICTURES=1 and commit the new file with the change.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "guilib/CommittedLook.h"
#include "guilib/GUIAnimation.h"
#include "guilib/GUIFont.h"
#include "guilib/GUIMessageBox.h"
#include "guilib/GUISlider.h"
#include "guilib/GUIText.h"
#include "guilib/GUIWidgetAnimation.h"
#include "guilib/GuiFixture.h"
#include "kvt/io/DByteArrayInputStream.h"
#include "kvt/lcdui/DImage.h"
#include "platform/TestPngEncoder.h"
#include "support/TestHelpers.h"

namespace {

using namespace gamelib;
using kvt::lang::dnew;
using kvt::lang::DString;
namespace fs = std::filesystem;

// Long enough to overflow the text view, since the picture is taken with the text scrolled down by
// 70. Any change to the wording changes the picture and so needs a new reference.
const char* const kText =
    "<p>Welcome aboard, navigator!</p>"
    "<p>Every level asks seven questions. Pick the segment of the map where the place lies, "
    "then the cell of the enlarged segment.</p>"
    "<p>Right answers score most, almost right answers score a little, wrong ones nothing. "
    "In hard mode the time left adds a bonus.</p>"
    "<p>Pass a level to open the next ones. Your rating starts at 80 and rises with every "
    "level you finish for the first time.</p>"
    "<p>Good luck!</p>";

// Points into the source tree, so an update run overwrites the committed file itself.
fs::path referencePath() {
    return fs::path(MUNDORO_SOURCE_DIR) / "tests" / "guilib" / "fixtures" / "message_box.png";
}

// Binary mode keeps the PNG bytes from being altered by newline translation. A file that cannot be
// opened yields an empty string, not an error, which is why the test asserts that the reference
// exists before reading it.
std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The surface as an RGB PNG; each 5- or 6-bit channel widened so that it narrows back
// exactly.
std::vector<uint8_t> pngOf(const platform::FrogSurface& surface) {
    testpng::Image image;
    image.width = static_cast<uint32_t>(surface.getWidth());
    image.height = static_cast<uint32_t>(surface.getHeight());
    image.colorType = testpng::rgb;
    for (int32_t y = 0; y < surface.getHeight(); ++y) {
        const uint16_t* row = surface.row(y);
        for (int32_t x = 0; x < surface.getWidth(); ++x) {
            // A pixel holds red in its top five bits, green in the middle six and blue in the low
            // five.
            uint32_t r = (row[x] >> 11) & 0x1F;
            uint32_t g = (row[x] >> 5) & 0x3F;
            uint32_t b = row[x] & 0x1F;
            // The top bits are repeated in the free low bits, so that 0 stays 0 and 31 becomes 248
            // | 7 = 255. For 16 it gives 128 | 4 = 132, and 132 >> 3 is 16 again. Filling the low
            // bits with zeros would narrow back as well but would darken full white.
            image.samples.push_back((r << 3) | (r >> 2));
            image.samples.push_back((g << 2) | (g >> 4));
            image.samples.push_back((b << 3) | (b >> 2));
        }
    }
    return testpng::encode(image);
}

kvt::microedition::lcdui::DImagePtr decode(const std::string& png) {
    return kvt::microedition::lcdui::DImage::createImage(
        dnew<kvt::io::DByteArrayInputStream>(testsupport::arrayOf(png)));
}

class GUIMessageBoxPictureTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // Must come before build, whose buttons are given a text but no font of their own. The
        // long text gets its own font there.
        engine->setDefaultImageFont(look.font("/menu"));
    }

    // The box as the game builds it (a help text with a scroll bar, a volume slider).
    void build() {
        constexpr int32_t W = kWidth;
        constexpr int32_t H = kHeight;
        ImageManagerPtr menu = look.menu;
        auto box = dnew<GUIMessageBox>(-1);
        box->addImageSkin(GUI_PART_BACKGROUND,
                          decode(bytesOf(fs::path(MUNDORO_SOURCE_DIR) / "data" / "240x320" / "img" /
                                         "back_menu.png")),
                          0, 0);
        box->getLeftButton()->addSkin(GUI_PART_BACKGROUND, menu, guitest::MENU_LEFT_SOFT_KEY, true,
                                      0, 0);
        box->getLeftButton()->setText(DString::fromUtf8("OK"));
        box->getRightButton()->addSkin(GUI_PART_BACKGROUND, menu, guitest::MENU_RIGHT_SOFT_KEY,
                                       true, 0, 0);
        box->getRightButton()->setText(DString::fromUtf8("DOWN"));

        GUIWidgetPtr text = box->getTextWidget();
        // On a 240 x 320 screen this is 200 x 180. The scroll bar's height below starts from the
        // same 180, so the two formulas have to change together.
        text->setSize(W - 40, 3 * H / 4 - 60);
        text->setText(DString::fromUtf8(kText));
        text->getGUIText()->setFont(dnew<GUIFont>(look.font("/menu_white")));

        GUIVScrollBarPtr bar = box->getScrollBar();
        bar->getThumb()->addSkin(GUI_PART_BACKGROUND, menu, guitest::MENU_SCROLL_THUMB, true, 0, 0);
        bar->getDownButton()->addSkin(GUI_PART_BACKGROUND, menu, guitest::MENU_SCROLL_DOWN, true, 0,
                                      0);
        bar->getTrack()->addSkin(GUI_PART_BACKGROUND, menu, guitest::MENU_SCROLL_TRACK, true, 0, 0);
        bar->getUpButton()->addSkin(GUI_PART_BACKGROUND, menu, guitest::MENU_SCROLL_UP, true, 0, 0);
        int32_t trackW = menu->getAnimationWidth(guitest::MENU_SCROLL_TRACK);
        int32_t thumbW = menu->getAnimationWidth(guitest::MENU_SCROLL_THUMB);
        // The shift takes a sixteenth of the width difference and rounds down: a thumb 4 pixels
        // narrower than its track gives -1, where a division by 16 would give 0.
        bar->getThumb()->setPosition((thumbW - trackW) >> 4, 0);
        int32_t h = 3 * H / 4 - 60;
        // The bar is anchored to the right edge, so the negative x moves it inwards, by 15 pixels
        // at a width of 240. Its height is then 180 - 5 = 175.
        bar->setBounds(-(W / 16), 0, trackW, h - h / 32);

        slider = dnew<GUISlider>(-1);
        slider->autoSize = true;
        // Both anchors name the bottom centre, so the slider's bottom centre is placed on the
        // box's and then lifted by the 34 pixels of the position below.
        slider->parentAnchor = GUI_ALIGN_HCENTER | GUI_ALIGN_BOTTOM;
        slider->anchor = GUI_ALIGN_HCENTER | GUI_ALIGN_BOTTOM;
        slider->setPosition(0, -34);
        slider->addSkin(GUI_PART_BACKGROUND, menu, guitest::MENU_BUTTON, true, 0, 0);
        slider->addSkin(GUI_PART_SLIDER_KNOB, menu, guitest::MENU_SLIDER_KNOB, false, 0, 0);
        slider->addColorSkin(GUI_PART_SLIDER_BAR, 0xC08040, -1, 0, 0);
        // Maximum and step come before the value because setting a value snaps it to the step and
        // clamps it to the range. 40 is a multiple of 4 below 64, so it stays as given.
        slider->setMax(64);
        slider->step = 4;
        slider->setValue(40);
        box->addChild(slider);

        engine->pushScreen(box);
        text->setScrollTarget(0, 70);
        // Scrolling advances with the updates, and the thumb follows through actions that the text
        // queues, so the queue has to be emptied after each one. The 40 rounds are only an upper
        // bound; the assertions below fail if the text has not arrived by then.
        for (int i = 0; i < 40; ++i) {
            engine->update();
            processQueue();
        }
        ASSERT_EQ(text->scrollY, 70) << "the text has come to rest, scrolled";
        ASSERT_GT(bar->getThumb()->getBounds().y, 0) << "the thumb followed it";
        engine->paint(false);
    }

    guitest::CommittedLook look;
    kvt::lang::DPtr<GUISlider> slider;
};

TEST_F(GUIMessageBoxPictureTest, AScrolledTextAndASliderLookAsTheReference) {
    build();
    // A failed ASSERT inside build returns from build alone, so without this line the test would
    // go on and could even store a half-built picture as the reference.
    if (HasFatalFailure()) return;
    std::vector<uint8_t> png = pngOf(*canvas.surface);
    const fs::path reference = referencePath();
    // Only the variable's presence counts, so even a value of 0 updates the file. The run then
    // continues with the comparison, which checks that the new file decodes to the pixels just
    // drawn.
    if (std::getenv("MUNDORO_UPDATE_PICTURES") != nullptr) {
        fs::create_directories(reference.parent_path());
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is read back below.
        std::ofstream(reference, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
    }
    ASSERT_TRUE(fs::exists(reference)) << reference << " is missing";
    auto expected = decode(bytesOf(reference));
    const platform::FrogSurface& want = *expected->getSurface();
    const platform::FrogSurface& got = *canvas.surface;
    // The loop takes its bounds from the drawn surface and indexes both, so equal sizes are a
    // precondition for it.
    ASSERT_EQ(want.getWidth(), got.getWidth());
    ASSERT_EQ(want.getHeight(), got.getHeight());
    int differing = 0;
    int firstX = -1;
    int firstY = -1;
    for (int32_t y = 0; y < got.getHeight(); ++y) {
        for (int32_t x = 0; x < got.getWidth(); ++x) {
            if (want.row(y)[x] == got.row(y)[x]) continue;
            // The old count is tested, so the position is stored for the first mismatch alone, in
            // order from the top row down and from left to right.
            if (differing++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    if (differing != 0) {
        // Goes to the temporary directory, so a failing run leaves the reference untouched and
        // both pictures can be viewed side by side.
        const fs::path actual = fs::path(testing::TempDir()) / "message_box.actual.png";
        std::ofstream(actual, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
        ADD_FAILURE() << differing << " pixels differ from " << reference << ", the first at ("
                      << firstX << ", " << firstY << "); the picture drawn is in " << actual;
    }
}

}  // namespace
