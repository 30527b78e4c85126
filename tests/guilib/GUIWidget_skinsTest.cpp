/*
 * Tests how a widget picks a skin for each of its parts and how the picked skins draw. An entry
 * joins a skin to a state value and a mask; resolveSkins or a flag change scores the entries
 * against the widget's state, and getSkin returns the winner for a part. An entry marked as a
 * transition plays first and holds the flag change back until its frames have run. The selection
 * tests compare skin pointers, while the drawing tests paint on a canvas and compare its letter
 * picture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamelib/Animation.h"
#include "gamelib/AtlasFixture.h"
#include "gamelib/ImageManager.h"
#include "guilib/GUIAnimation.h"
#include "guilib/GUIWidgetAnimation.h"
#include "guilib/GuiFixture.h"
#include "support/MemoryResources.h"
#include "support/TestHelpers.h"

namespace {

using namespace gamelib;
using guitest::RecordingWidgetPtr;
using kvt::lang::dnew;
using lcduitest::Picture;

// The atlas fixture of the image tests: animation 0 has three frames (its box 4 x 2),
// animation 3 a frame of one pixel and then an empty one.
class GUIWidgetSkinsTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // Both files must be in place before load, which is given only their common name "t".
        resources.files["t.bin"] = atlastest::description(atlastest::standardAnimations());
        resources.files["t.png"] = atlastest::pngOf(atlastest::atlasPicture());
        atlas = dnew<ImageManager>();
        atlas->load(u"t");
    }
    void TearDown() override {
        // Lets go of the atlas before the base fixture shuts the engine down, the reverse of the
        // set-up order.
        atlas = nullptr;
        GuiTest::TearDown();
    }

    // The second argument is the outline colour, with -1 for none. The fill values only tell the
    // skins apart, since the tests compare pointers and not colours.
    static GUIAnimationPtr colour(int32_t fill) { return dnew<GUIAnimation>(fill, -1); }

    // The pixels of the canvas that are not paper, as (x, y) of the first and last.
    static std::string inkBox(const Picture& p) {
        // The bounds start inside out so that the first inked pixel sets all four. A blank picture
        // leaves them at INT32_MAX and -1, which matches no real box.
        int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
        for (int32_t y = 0; y < static_cast<int32_t>(p.size()); ++y) {
            for (int32_t x = 0; x < static_cast<int32_t>(p[y].size()); ++x) {
                if (p[y][x] == '.') continue;
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
        return std::to_string(left) + "," + std::to_string(top) + " - " + std::to_string(right) +
               "," + std::to_string(bottom);
    }

    testsupport::MemoryResources resources;
    ImageManagerPtr atlas;
};

TEST_F(GUIWidgetSkinsTest, TheHighestScoreWinsAndTiesKeepTheEarlierEntry) {
    auto plain = colour(1);
    auto focused = colour(2);
    auto w = widget(0, 0, 10, 10);
    // The last two arguments are the wanted state bits and the mask of bits to look at. A mask of
    // 0 looks at nothing, so this entry scores 0 in either state and serves as the fallback.
    w->addSkinEntry(GUI_PART_BACKGROUND, plain, 0, 0);
    w->addSkinEntry(GUI_PART_BACKGROUND, focused, GUI_STATE_FOCUSED, GUI_STATE_FOCUSED);
    EXPECT_EQ(w->resolveSkins(false), 1);
    EXPECT_EQ(w->getSkin(GUI_PART_BACKGROUND), plain) << "unfocused: both score 0";
    // setFlagNow makes the choice again by itself; no resolveSkins call is needed in between.
    w->setFlagNow(GUI_STATE_FOCUSED, true);
    EXPECT_EQ(w->getSkin(GUI_PART_BACKGROUND), focused) << "focused: score 1";

    auto reversed = widget(0, 0, 10, 10);
    reversed->addSkinEntry(GUI_PART_BACKGROUND, focused, GUI_STATE_FOCUSED, GUI_STATE_FOCUSED);
    // Added second, the fallback can at best tie at 0 and so never shows. A fallback has to be
    // added before the entries for special states.
    reversed->addSkinEntry(GUI_PART_BACKGROUND, plain, 0, 0);
    reversed->resolveSkins(false);
    EXPECT_EQ(reversed->getSkin(GUI_PART_BACKGROUND), focused)
        << "a first entry that matches nothing still wins a tie";
    reversed->setFlagNow(GUI_STATE_FOCUSED, true);
    EXPECT_EQ(reversed->getSkin(GUI_PART_BACKGROUND), focused);
}

TEST_F(GUIWidgetSkinsTest, ReAddingAnEntryMovesItToTheEndAndANullOneRemoves) {
    auto a = colour(1);
    auto b = colour(2);
    auto a2 = colour(3);
    auto w = widget(0, 0, 10, 10);
    // The two masks differ, so these are separate entries; they tie, and their order alone
    // decides.
    w->addSkinEntry(GUI_PART_FILL, a, 0, 0x100);
    w->addSkinEntry(GUI_PART_FILL, b, 0, 0x200);
    w->resolveSkins(false);
    EXPECT_EQ(w->getSkin(GUI_PART_FILL), a);
    // Part, state bits and mask equal those of the first entry, so a2 replaces a instead of
    // joining it, and the order becomes b, a2.
    w->addSkinEntry(GUI_PART_FILL, a2, 0, 0x100);
    w->resolveSkins(false);
    EXPECT_EQ(w->getSkin(GUI_PART_FILL), b) << "the replaced entry went to the end";
    // The null skin carries b's state bits and mask, which is how the entry to remove is found; a2
    // is left alone in the list.
    w->addSkinEntry(GUI_PART_FILL, nullptr, 0, 0x200);
    w->resolveSkins(false);
    EXPECT_EQ(w->getSkin(GUI_PART_FILL), a2);
    w->clearSkins();
    EXPECT_EQ(w->getSkin(GUI_PART_FILL), nullptr);
    EXPECT_EQ(w->resolveSkins(false), 0);
}

TEST_F(GUIWidgetSkinsTest, AChangeNoEntryLooksAtKeepsTheChoiceAndANewEntryStillCounts) {
    auto plain = colour(1);
    auto focused = colour(2);
    auto focusedEnabled = colour(3);
    auto w = widget(0, 0, 10, 10);
    w->addSkinEntry(GUI_PART_BACKGROUND, plain, 0, 0);
    w->addSkinEntry(GUI_PART_BACKGROUND, focused, GUI_STATE_FOCUSED, GUI_STATE_FOCUSED);
    // No entry's mask holds this bit and resolveSkins was not called, so the choice is made only
    // because the entries are new.
    w->setFlag(GUI_STATE_MOVED, true);
    EXPECT_EQ(w->getSkin(GUI_PART_BACKGROUND), plain) << "new entries are chosen at a change";
    w->setFlag(GUI_STATE_FOCUSED, true);
    EXPECT_EQ(w->getSkin(GUI_PART_BACKGROUND), focused);
    w->setFlag(GUI_STATE_MOVED, false);
    EXPECT_EQ(w->getSkin(GUI_PART_BACKGROUND), focused);
    EXPECT_FALSE(w->isChangePending());

    // Added after the last choice: chosen at the next change, whatever bits change.
    w->addSkinEntry(GUI_PART_BACKGROUND, focusedEnabled, GUI_STATE_FOCUSED | GUI_STATE_ENABLED,
                    GUI_STATE_FOCUSED | GUI_STATE_ENABLED);
    // The new entry wants two bits that are both set, which beats the single bit of the focused
    // entry.
    w->setFlag(GUI_STATE_MOVED, true);
    EXPECT_EQ(w->getSkin(GUI_PART_BACKGROUND), focusedEnabled);
    w->setFlag(GUI_STATE_ENABLED, false);
    EXPECT_EQ(w->getSkin(GUI_PART_BACKGROUND), focused) << "a bit an entry looks at";
    // The bit changed next is again one that no entry looks at, yet the cleared skin must not
    // linger as the old choice.
    w->clearSkins();
    w->setFlag(GUI_STATE_MOVED, false);
    EXPECT_EQ(w->getSkin(GUI_PART_BACKGROUND), nullptr);
}

TEST_F(GUIWidgetSkinsTest, ATransitionHoldsTheChangeBackWhileItPlays) {
    auto root = screen();
    auto w = recorder(10, 10, 40, 20, root);
    auto steady = w->addColorSkin(GUI_PART_BACKGROUND, 0xFFFFFF, -1, 0, 0);
    w->addColorSkin(GUI_PART_FILL, 0xFFFFFF, -1, 0, 0);
    // The three frames play once because looping is off; a looping animation would never finish
    // and release the change. The transition bit sits in the mask, beside the state bit that
    // starts it.
    auto transition = w->addSkin(GUI_PART_BACKGROUND, atlas, 0, false, GUI_STATE_ACTIVATED,
                                 GUI_STATE_ACTIVATED | GUI_SKIN_TRANSITION);
    engine->pushScreen(root);
    w->events.clear();

    w->setFlag(GUI_STATE_ACTIVATED, true);
    EXPECT_TRUE(w->isChangePending());
    EXPECT_EQ(w->getSkin(GUI_PART_BACKGROUND), transition);
    EXPECT_EQ(w->getSkin(GUI_PART_FILL), nullptr) << "parts without a transition are hidden";
    // Each paint uses up one frame. After frames 0 and 1 the change is still pending and no event
    // has gone out; the third paint shows frame 2 and completes it.
    for (int frame = 0; frame < 2; ++frame) {
        engine->paint(false);
        EXPECT_TRUE(w->isChangePending()) << "frame " << frame << " still plays";
        EXPECT_TRUE(w->events.empty());
    }
    engine->paint(false);
    EXPECT_FALSE(w->isChangePending());
    // The test only set the flag. The widget clears it again by itself, so both events arrive
    // within the one paint.
    EXPECT_EQ(w->codes(),
              (std::vector<int32_t>{GUI_EVENT_ACTIVATED_SET, GUI_EVENT_ACTIVATED_CLEARED}))
        << "the clearing has no transition and follows at once";
    EXPECT_EQ(w->getSkin(GUI_PART_BACKGROUND), steady);
    EXPECT_EQ(transition->frame, 0) << "reset for the next time";

    w->events.clear();
    // The transition entry looks at the activated bit, so this change has nothing to wait for and
    // its event is there at once.
    w->setFlag(GUI_STATE_ENABLED, false);
    EXPECT_FALSE(w->isChangePending()) << "another bit changing scores 0: no transition";
    EXPECT_EQ(w->codes(), std::vector<int32_t>{GUI_EVENT_ENABLED_CLEARED});
}

TEST_F(GUIWidgetSkinsTest, ALoopingBackgroundAsksForFramesAndAStoppedOneStaysOnItsLast) {
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        auto animation = dnew<GUIAnimation>(atlas, 0, loop);
        animation->tile = false;
        auto w = widget(10, 10, 40, 20);
        w->addSkinEntry(GUI_PART_BACKGROUND, animation, 0, 0);
        w->resolveSkins(false);
        std::vector<int32_t> frames;
        std::vector<bool> repaints;
        for (int i = 0; i < 5; ++i) {
            // Reset before each paint, so that an entry in repaints tells whether that very paint
            // asked for another.
            engine->repaintNeeded = false;
            w->paint(canvas.graphics, 0, 0, kWidth, kHeight);
            frames.push_back(animation->frame);
            repaints.push_back(engine->repaintNeeded);
        }
        if (loop) {
            // The frame is read after the paint has advanced it: the 1 means that frame 0 was
            // drawn, and the 0 in third place is the wrap after frame 2.
            EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 0, 1, 2}));
            EXPECT_EQ(repaints, std::vector<bool>(5, true));
            EXPECT_FALSE(animation->isFinished());
        } else {
            // Two paints advance and ask for more; the third draws frame 2, finds no next one and
            // stops asking, so a finished background costs no further repaints.
            EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 2, 2, 2}));
            EXPECT_EQ(repaints, (std::vector<bool>{true, true, false, false, false}));
            EXPECT_TRUE(animation->isFinished());
        }
    }
}

TEST_F(GUIWidgetSkinsTest, ARectangleSkinTiledOutlinesTheArea) {
    auto outline = dnew<GUIAnimation>(-1, 0xFFFFFF);
    outline->paintTiled(canvas.graphics, 10, 10, 40, 20, false);
    Picture drawn = canvas.picture();
    Picture expected = lcduitest::blank(kWidth, kHeight);
    // An LCDUI rectangle outline covers one pixel more than its width and height, so 39 x 19 fills
    // columns 10..49 and rows 10..29, exactly the 40 x 20 area. Passing 40 x 20 on would spill
    // over by one.
    for (int32_t x = 10; x < 50; ++x) expected[10][x] = expected[29][x] = '#';
    for (int32_t y = 10; y < 30; ++y) expected[y][10] = expected[y][49] = '#';
    EXPECT_EQ(drawn, expected) << "only the frame (10, 10, 39, 19)";
    EXPECT_EQ(outline->width, 0) << "the size is set only for the paint";
}

TEST_F(GUIWidgetSkinsTest, ATiledImageRepeatsAndIsCutByTheArea) {
    Picture tile(16, std::string(16, 'a'));
    // Marks each tile's top left pixel, so that the tile origins can be read back from the
    // picture.
    tile[0][0] = 'b';
    auto image = dnew<GUIAnimation>(lcduitest::imageOf(tile));
    canvas.graphics->setClip(0, 0, 45, kHeight);  // an outer clip narrows it further
    image->paintTiled(canvas.graphics, 10, 10, 40, 20, false);
    EXPECT_EQ(canvas.graphics->getClipWidth(), 45) << "the clip is put back";
    Picture drawn = canvas.picture();
    // The right side comes from the outer clip, whose last column is 44, and the bottom from the
    // area, 10 + 20 - 1 = 29.
    EXPECT_EQ(inkBox(drawn), "10,10 - 44,29");
    std::vector<std::pair<int, int>> corners;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            if (drawn[y][x] == 'b') corners.emplace_back(x, y);
        }
    }
    // Origins lie 16 apart from (10, 10). A width of 40 needs a third column at 42 and a height of
    // 20 a second row at 26, both only partly visible.
    EXPECT_EQ(corners, (std::vector<std::pair<int, int>>{
                           {10, 10}, {26, 10}, {42, 10}, {10, 26}, {26, 26}, {42, 26}}))
        << "3 x 2 tiles";

    canvas.graphics->setClip(0, 0, kWidth, kHeight);
    // A fresh canvas, because ink from the clipped paint would otherwise count in the box.
    auto whole = lcduitest::Canvas(kWidth, kHeight);
    image->paintTiled(whole.graphics, 10, 10, 40, 20, false);
    EXPECT_EQ(inkBox(whole.picture()), "10,10 - 49,29") << "the last column and row are cut";
}

TEST_F(GUIWidgetSkinsTest, ATileOfNoSizeDrawsNothing) {
    auto animation = dnew<GUIAnimation>(atlas, 3, true);
    animation->paint(canvas.graphics, 100, 100, false, 0, false);
    animation->setFrame(1);
    animation->paint(canvas.graphics, 100, 100, false, 0, false);  // the empty frame
    // Stops the test here if the size is not zero, since the paint below would then prove nothing.
    // A tile of size 0 gives no step with which to cross the area.
    ASSERT_EQ(animation->getSize(), GUIPoint(0, 0));
    // The one-pixel frame may already have left ink, so the comparison is with this snapshot and
    // not with a blank picture.
    Picture before = canvas.picture();
    animation->paintTiled(canvas.graphics, 0, 0, 40, 20, false);
    EXPECT_EQ(canvas.picture(), before);
}

TEST_F(GUIWidgetSkinsTest, TheTopEdgeRunsFromTheCornersBoxToTheClientsRightEdge) {
    auto w = widget(10, 10, 20, 10);
    w->addSkin(GUI_PART_TOP_LEFT, atlas, 0, false, 0, 0);  // box (0, 0, 4, 2)
    w->addSkin(GUI_PART_TOP, atlas, 2, false, 0, 0);       // a 3 x 2 tile, "cba" on top
    w->resolveSkins(false);
    // The corner takes columns 10..13, so the edge starts at 14 and repeats every 3 pixels; the
    // tile at 29 shows a single column before the client ends at 10 + 20 = 30.
    w->paint(canvas.graphics, 0, 0, kWidth, kHeight);
    EXPECT_EQ(inkBox(canvas.picture()), "10,10 - 29,11");
    EXPECT_EQ(canvas.picture()[10][14], 'c') << "the edge (mirrored abc) starts after the corner";
    EXPECT_EQ(canvas.picture()[10][30], '.') << "and is cut at the client's right edge";

    auto image = widget(10, 40, 20, 10);
    image->addImageSkin(GUI_PART_TOP_LEFT, lcduitest::imageOf({"ab"}), 0, 0);
    image->resolveSkins(false);
    // Adding and resolving the image skin stay outside the lambda, so the error is expected from
    // the paint itself.
    EXPECT_NE(
        testsupport::thrownCode([&] { image->paint(canvas.graphics, 0, 0, kWidth, kHeight); }), 0u)
        << "a border part must be an atlas animation";
}

TEST_F(GUIWidgetSkinsTest, SizesAndFrameAreas) {
    auto animation = dnew<GUIAnimation>(atlas, 0, false);
    EXPECT_EQ(animation->getSize(), GUIPoint(4, 2));
    EXPECT_EQ(animation->getMaxSize(), GUIPoint(4, 2));
    // The rectangle is looked up by its number within the current frame; a number the frame does
    // not have gives an empty rectangle instead of an error.
    EXPECT_EQ(animation->getFrameArea(7), GUIRect(1, 2, 3, 4));
    EXPECT_EQ(animation->getFrameArea(8), GUIRect());
    animation->setFrame(1);
    EXPECT_EQ(animation->getFrameArea(7), GUIRect()) << "frame 1 has no rectangles";
    auto rectangle = dnew<GUIAnimation>(1, 2);
    // A plain rectangle has no frames to wait for, so it counts as finished from the start.
    EXPECT_TRUE(rectangle->isFinished());
    EXPECT_EQ(rectangle->getAnimation(), nullptr);
    EXPECT_EQ(rectangle->getMaxSize(), GUIPoint(0, 0));
    rectangle->setFrame(3);
    EXPECT_EQ(rectangle->frame, 0) << "only an animation has frames";
}

}  // namespace
