/*
 * Checks loading and drawing of picture atlases with in-memory files, so a test can cut, swap or
 * corrupt the input bytes. A load takes a ".bin" description of regions and animations and a
 * ".png" picture under one name; the manager then draws regions and animation frames from them.
 * Drawing goes to small canvases read back as one letter per pixel, which lets the expected
 * results stand as text. Failures are compared by exception code, with 0 for nothing thrown. A
 * changed file counts from the next load on, so tests store it first. The last test runs over the
 * atlases on disk instead.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gamelib/Animation.h"
#include "gamelib/AnimationArray.h"
#include "gamelib/AtlasFixture.h"
#include "gamelib/GameImage.h"
#include "gamelib/GameImageArray.h"
#include "gamelib/ImageManager.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/DImage.h"
#include "kvt/lcdui/LcduiTestUtil.h"
#include "support/MemoryResources.h"
#include "support/TestHelpers.h"

namespace {

using namespace atlastest;
using gamelib::AnimationPtr;
using gamelib::GameImagePtr;
using gamelib::ImageManager;
using gamelib::ImageManagerPtr;
using kvt::lang::dnew;
using kvt::lang::DString;
using kvt::lang::DStringPtr;
using kvt::microedition::lcdui::DImagePtr;
using lcduitest::blank;
using lcduitest::Canvas;
using lcduitest::show;
using testsupport::MemoryResources;
using testsupport::thrownCode;
namespace Code = kvt::lang::ExceptionCode;
using G = kvt::microedition::lcdui::DGraphics;

// GoogleTest builds a new fixture for each test, so files replaced and names recorded by one test
// do not reach the next.
class ImageManagerTest : public lcduitest::SharedFontsReleased {
protected:
    void SetUp() override {
        resources_.files["t.bin"] = description(standardAnimations());
        resources_.files["t.png"] = pngOf(atlasPicture());
    }

    // The name carries no extension: u"t" opens "t.bin" and then "t.png". An exception from the
    // load passes through to the caller, so tests that expect a failing load create or reload the
    // manager themselves inside thrownCode.
    ImageManagerPtr loaded(const char16_t* name = u"t") {
        auto atlas = dnew<ImageManager>();
        atlas->load(DStringPtr(name));
        return atlas;
    }

    // Nothing of a load is left.
    static void expectEmpty(ImageManager& atlas) {
        EXPECT_TRUE(atlas.getImages().isNull()) << "no regions";
        EXPECT_TRUE(atlas.getAnimations().isNull()) << "no animations";
        EXPECT_TRUE(atlas.getAtlas().isNull()) << "no picture";
        // The sizes answer 0 without a picture rather than throwing, so this check also works on a
        // manager whose first load failed.
        EXPECT_EQ(atlas.getAtlasWidth(), 0);
        EXPECT_EQ(atlas.getAtlasHeight(), 0);
    }

    // Serves file contents by name and records in opened which names were read and in what order.
    // A test may overwrite an entry at will, but a manager that is already loaded keeps what it
    // read.
    MemoryResources resources_;
};

TEST_F(ImageManagerTest, LoadsRegionsAnimationsAndPicture) {
    ImageManagerPtr atlas = loaded();
    EXPECT_EQ(atlas->getAtlasWidth(), 10);
    EXPECT_EQ(atlas->getAtlasHeight(), 4);
    // ASSERT rather than EXPECT, because the lines after it index into the table; a wrong length
    // ends the test here.
    ASSERT_EQ(atlas->getImages()->length(), 6);
    GameImagePtr r5 = atlas->getImage(5);
    EXPECT_EQ(r5->getX(), 6);
    EXPECT_EQ(r5->getY(), 1);
    EXPECT_EQ(r5->getWidth(), 4);
    EXPECT_EQ(r5->getHeight(), 2);
    EXPECT_EQ(r5->getTransform(), 0);
    // The back pointer must be the very manager that loaded the region, since a region draws
    // through its owner.
    EXPECT_EQ(r5->getOwner(), atlas.ptr());
    EXPECT_EQ(thrownCode([&] { atlas->getImage(6); }), Code::ArrayIndexOutOfBoundsException);
    EXPECT_EQ(thrownCode([&] { atlas->getImage(-1); }), Code::ArrayIndexOutOfBoundsException);
    ASSERT_EQ(atlas->getAnimations()->length(), 4);
    EXPECT_EQ(atlas->getAnimations()->get(0)->getFrameCount(), 3);
    EXPECT_EQ(atlas->getAnimations()->get(0)->getHeaderA(), -3) << "header bytes are signed";
    EXPECT_EQ(atlas->getAnimations()->get(0)->getHeaderB(), 5);
    EXPECT_EQ(atlas->getAnimations()->get(1)->getHeaderA(), 0) << "no header bytes";
    // The order matters as well as the names: the description is read before the picture, and each
    // is opened once.
    EXPECT_EQ(resources_.opened, (std::vector<std::string>{"t.bin", "t.png"}));
}

TEST_F(ImageManagerTest, ReusedFrameDrawsThePartsOfTheFrameItNames) {
    ImageManagerPtr atlas = loaded();
    // With the origin at (1, 1), region 0 (ab over cd) fills columns 1 and 2, e stands in column 3
    // and f in column 4. Dots are canvas that nothing was drawn on.
    const lcduitest::Picture frame0 = {"......", ".abef.", ".cd..."};
    struct Case {
        int32_t frame;
        int32_t next;
        lcduitest::Picture drawn;
    };
    // The returned value is the frame to draw next. Frame 2 of three wraps to 0, and a negative
    // frame counts as frame 0, so -3 yields 1.
    const std::vector<Case> cases = {
        {0, 1, frame0},
        {1, 2, {"......", "......", "..e..."}},
        {2, 0, frame0},   // reuses frame 0; the last of three frames
        {-3, 1, frame0},  // taken as frame 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame);
        Canvas canvas(6, 3);
        // After the canvas come the animation, the origin, the frame and the layer mask. Mask 3
        // opens bits 0 and 1, so the parts e and f are drawn as well.
        EXPECT_EQ(atlas->drawAnimation(canvas.graphics, 0, 1, 1, c.frame, 3, false, 255), c.next);
        EXPECT_EQ(canvas.picture(), c.drawn) << show(canvas.picture());
    }
    // Negative frames are accepted, but frame 3 of three is out of range. Animation 4 of four is
    // refused with the same exception.
    Canvas canvas(6, 3);
    EXPECT_EQ(thrownCode([&] { atlas->drawAnimation(canvas.graphics, 0, 0, 0, 3, 3, false, 255); }),
              Code::ArrayIndexOutOfBoundsException);
    EXPECT_EQ(thrownCode([&] { atlas->drawAnimation(canvas.graphics, 4, 0, 0, 0, 3, false, 255); }),
              Code::ArrayIndexOutOfBoundsException);
}

TEST_F(ImageManagerTest, LayerMaskSelectsThePartsWithLayerFlags) {
    ImageManagerPtr atlas = loaded();
    struct Case {
        int32_t mask;
        const char* row0;  // parts on layers 0 (ab), bit 0 (e) and bit 1 (f)
    };
    // A part without layer flags is drawn under every mask here, even 0. A flagged part needs one
    // of its bits in the mask: 2 adds f but not e, 4 matches neither, and -1 has all bits set and
    // so draws both.
    const std::vector<Case> cases = {
        {0, "ab...."}, {1, "abe..."}, {2, "ab.f.."}, {3, "abef.."}, {4, "ab...."}, {-1, "abef.."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask);
        Canvas canvas(6, 2);
        atlas->drawAnimation(canvas.graphics, 0, 0, 0, 0, c.mask, false, 255);
        EXPECT_EQ(canvas.picture(), (lcduitest::Picture{c.row0, "cd...."}));
        // Region 0 covers columns 0 and 1, e column 2 and f column 3, giving a width of 4 even
        // under mask 0. Layout built on the width therefore does not shift when layers are
        // switched off.
        EXPECT_EQ(atlas->getAnimationWidth(0), 4) << "parts not drawn still make the box";
    }
}

TEST_F(ImageManagerTest, DrawAnimationOnceHoldsTheLastFrame) {
    ImageManagerPtr atlas = loaded();
    Canvas canvas(6, 2);
    // The result is again the next frame, but it stops at the last one: 0 gives 1, 1 gives 2, and
    // 2 gives 2. A caller can feed the result back in without checking for the end.
    EXPECT_EQ(atlas->drawAnimationOnce(canvas.graphics, 0, 0, 0, 0), 1);
    EXPECT_EQ(atlas->drawAnimationOnce(canvas.graphics, 0, 0, 0, 1), 2);
    Canvas last(6, 2);
    EXPECT_EQ(atlas->drawAnimationOnce(last.graphics, 0, 0, 0, 2), 2) << "stays on the last frame";
    EXPECT_EQ(last.picture(), (lcduitest::Picture{"ab....", "cd...."}))
        << "frame 0's parts through the reuse, layer 0 only";
    // The same frame through the looping call returns 0, which is the difference between the two
    // methods.
    EXPECT_EQ(atlas->drawAnimation(last.graphics, 0, 0, 0, 2, 0, false, 255), 0)
        << "drawAnimation wraps";
    EXPECT_EQ(atlas->drawAnimationOnce(canvas.graphics, 1, 0, 0, 0), 0) << "one frame: frame 0";
}

TEST_F(ImageManagerTest, BoxesOfFrameZeroOfAllFramesAndOfTheFrameDrawnLast) {
    ImageManagerPtr atlas = loaded();
    AnimationPtr wide = atlas->getAnimations()->get(1);
    // The box may start left of the origin, because part offsets can be negative. This one spans
    // -5 to 5 across and 2 to 6 down, hence the width of 10 and height of 4 below.
    EXPECT_EQ(wide->getBoxX(), -5);
    EXPECT_EQ(wide->getBoxY(), 2);
    EXPECT_EQ(atlas->getAnimationWidth(1), 10);
    EXPECT_EQ(atlas->getAnimationHeight(1), 4);

    // These values must be read before the first draw: until then the box is that of frame 0, and
    // drawing another frame changes it.
    AnimationPtr layered = atlas->getAnimations()->get(0);
    EXPECT_EQ(layered->getBoxX(), 0);
    EXPECT_EQ(layered->getBoxY(), 0);
    EXPECT_EQ(layered->getBoxWidth(), 4);
    EXPECT_EQ(layered->getBoxHeight(), 2);
    EXPECT_EQ(layered->getAllMinX(), 0);
    EXPECT_EQ(layered->getAllMinY(), 0);
    EXPECT_EQ(layered->getAllMaxX(), 4);
    EXPECT_EQ(layered->getAllMaxY(), 2);

    Canvas canvas(4, 4);
    // Drawing moves the animation's current box to the frame drawn. Frame 1 holds a single 1x1
    // part, so width and height fall from 4 and 2 to 1 and 1, while the box over all frames is
    // left alone.
    atlas->drawAnimation(canvas.graphics, 0, 0, 0, 1, 0, false, 255);
    EXPECT_EQ(layered->getBoxX(), 1) << "frame 1: region 1 at (1, 1)";
    EXPECT_EQ(layered->getBoxY(), 1);
    EXPECT_EQ(atlas->getAnimationWidth(0), 1);
    EXPECT_EQ(atlas->getAnimationHeight(0), 1);
    EXPECT_EQ(layered->getAllMaxX(), 4) << "the box over all frames stays";

    AnimationPtr blinking = atlas->getAnimations()->get(3);
    EXPECT_EQ(atlas->getAnimationWidth(3), 1);
    // A frame without parts resets the box to zeros instead of keeping the one from the frame
    // before, so the width goes from 1 to 0.
    atlas->drawAnimation(canvas.graphics, 3, 0, 0, 1, 0, false, 255);
    EXPECT_EQ(blinking->getBoxX(), 0) << "a frame without parts";
    EXPECT_EQ(blinking->getBoxY(), 0);
    EXPECT_EQ(atlas->getAnimationWidth(3), 0);
    EXPECT_EQ(atlas->getAnimationHeight(3), 0);

    // Size queries answer 0 for an index outside the table, unlike drawAnimation, which throws for
    // one.
    for (int32_t bad : {-1, 4}) {
        EXPECT_EQ(atlas->getAnimationWidth(bad), 0) << bad;
        EXPECT_EQ(atlas->getAnimationHeight(bad), 0) << bad;
    }
}

TEST_F(ImageManagerTest, DescriptionCutShortKeepsTheAnimationsReadWhole) {
    const std::vector<Bin> animations = standardAnimations();
    const std::string whole = description(animations);
    // The layout behind the cut points is the region table, then a two-byte animation count, then
    // the animations one after another. Hence regionsEnd + 1 falls in the middle of the count and
    // regionsEnd + 2 just behind it.
    const size_t regionsEnd = regionTable().bytes.size();
    const size_t firstEnd = regionsEnd + 2 + animations[0].bytes.size();
    struct Case {
        const char* what;
        size_t length;
        int32_t animationsKept;  // -1: no animation table
    };
    // An animation counts as kept when it was read to its last byte. Cutting three bytes off the
    // end of animation 0 loses it whole, and five bytes of animation 1 do not make an entry.
    const std::vector<Case> cases = {
        {"ends after its regions", regionsEnd, -1},
        {"ends inside the animation count", regionsEnd + 1, -1},
        {"ends after the count", regionsEnd + 2, 0},
        {"ends inside animation 0's rectangles", firstEnd - 3, 0},
        {"ends after animation 0", firstEnd, 1},
        {"ends inside animation 1", firstEnd + 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resources_.files["t.bin"] = whole.substr(0, c.length);
        ImageManagerPtr atlas = loaded();
        EXPECT_EQ(atlas->getImages()->length(), 6);
        EXPECT_EQ(atlas->getAtlasWidth(), 10);
        // Two states have to be told apart: no table at all when the count itself is incomplete,
        // and a table of full length whose unread entries are null once the count was read.
        if (c.animationsKept < 0) {
            EXPECT_TRUE(atlas->getAnimations().isNull());
        } else {
            ASSERT_FALSE(atlas->getAnimations().isNull());
            ASSERT_EQ(atlas->getAnimations()->length(), 4) << "as many as the count says";
            for (int32_t i = 0; i < 4; ++i) {
                EXPECT_EQ(atlas->getAnimations()->get(i).isNull(), i >= c.animationsKept) << i;
            }
        }
        EXPECT_EQ(atlas->getAnimationWidth(0), c.animationsKept > 0 ? 4 : 0);
        EXPECT_EQ(atlas->getAnimationWidth(1), 0);
        // Animation 1 is missing in all of these cases, but the exception shows why: without a
        // table the index is out of bounds, while a null entry in a table gives a null pointer
        // exception.
        Canvas canvas(4, 4);
        EXPECT_EQ(
            thrownCode([&] { atlas->drawAnimation(canvas.graphics, 1, 0, 0, 0, 0, false, 255); }),
            c.animationsKept < 0 ? Code::ArrayIndexOutOfBoundsException
                                 : Code::NullPointerException);
    }

    // Regions get no such tolerance. Even with one byte of the region table missing, the load
    // throws and leaves nothing behind, whereas a cut after the table still gives a usable
    // manager.
    for (size_t length : {size_t{0}, size_t{1}, size_t{2}, regionsEnd - 1}) {
        SCOPED_TRACE(testing::Message() << "cut inside the regions at " << length);
        resources_.files["t.bin"] = whole.substr(0, length);
        auto atlas = dnew<ImageManager>();
        EXPECT_EQ(thrownCode([&] { atlas->load(DStringPtr(u"t")); }), Code::EOFException);
        expectEmpty(*atlas);
    }
}

TEST_F(ImageManagerTest, TurnedRegionsEqualTheRegionTurnedPixelByPixel) {
    ImageManagerPtr atlas = loaded();
    // Both regions are wider than high, 3x2 and 4x2, so a turn by 90 or 270 degrees that failed to
    // swap the sides would show. Region 3 also holds a key pixel, which must stay transparent when
    // turned.
    for (int32_t index : {3, 5}) {
        // These are the five transforms that drawImage draws. The other three leave the canvas
        // untouched and are covered further down.
        for (int32_t transform :
             {G::TRANS_NONE, G::TRANS_MIRROR, G::TRANS_ROT180, G::TRANS_ROT90, G::TRANS_ROT270}) {
            SCOPED_TRACE(testing::Message() << "region " << index << ", transform " << transform);
            Canvas canvas(8, 8, 'd');
            atlas->drawImage(canvas.graphics, atlas->getImage(index), 2, 1, 0, transform, false,
                             255);
            const lcduitest::Picture expected =
                pasted(blank(8, 8, 'd'), turned(regionPicture(index), transform), 2, 1);
            EXPECT_EQ(canvas.picture(), expected)
                << "drawn:" << show(canvas.picture()) << "\nexpected:" << show(expected);
        }
    }
}

TEST_F(ImageManagerTest, MirroredPartsDrawTheRegionMirroredInPlace) {
    ImageManagerPtr atlas = loaded();
    // Transform 2 is the plain mirror, so abc over Kef becomes cba over feK. The K is the
    // transparent key, and the paper shows through there.
    const lcduitest::Picture mirrored = pasted(blank(6, 4, 'd'), turned(regionPicture(3), 2), 2, 1);
    struct Case {
        const char* what;
        int32_t frame;
        bool mirror;
    };
    // Mirroring can come from bit 15 of a part's image number or from the call's argument. The two
    // are combined as "either", not as a toggle: with both set the region is still mirrored, not
    // turned back.
    const std::vector<Case> cases = {
        {"image bit 15", 0, false},
        {"the mirror argument", 1, true},
        {"both: still mirrored once", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas(6, 4, 'd');
        atlas->drawAnimation(canvas.graphics, 2, 2, 1, c.frame, 0, c.mirror, 255);
        EXPECT_EQ(canvas.picture(), mirrored) << show(canvas.picture());
    }
    // The offsets are not mirrored: region 0 stays left of region 1.
    Canvas canvas(6, 2, 'd');
    // Mask 1 draws ab over cd and e. Each region is flipped within its own rectangle, giving ba
    // over dc in columns 0 and 1, while e stays in column 2. Mirroring the whole frame would have
    // put e on the left.
    atlas->drawAnimation(canvas.graphics, 0, 0, 0, 0, 1, true, 255);
    EXPECT_EQ(canvas.picture(), (lcduitest::Picture{"baeddd", "dcdddd"}));
}

TEST_F(ImageManagerTest, AnchorsTakeTheTurnedSides) {
    ImageManagerPtr atlas = loaded();
    struct Case {
        int32_t transform;
        int32_t anchor;
        int32_t left, top;  // where the region's top-left corner lands for (6, 6)
    };
    // Region 5 is 4x2. Centred on (6, 6) it starts at 6 - 4/2 = 4 and 6 - 2/2 = 5; right and
    // bottom give 6 - 4 = 2 and 6 - 2 = 4. A quarter turn makes it 2x4, so right and bottom become
    // 4 and 2. Where centre and edge bits are both set, centre wins.
    const std::vector<Case> cases = {
        {G::TRANS_NONE, 0, 6, 6},
        {G::TRANS_NONE, G::TOP | G::LEFT, 6, 6},
        {G::TRANS_NONE, G::HCENTER | G::VCENTER, 4, 5},
        {G::TRANS_NONE, G::RIGHT | G::BOTTOM, 2, 4},
        {G::TRANS_NONE, G::HCENTER | G::RIGHT | G::VCENTER | G::BOTTOM, 4, 5},
        {G::TRANS_ROT90, G::RIGHT | G::BOTTOM, 4, 2},
        {G::TRANS_ROT270, G::HCENTER | G::VCENTER, 5, 4},
        {G::TRANS_MIRROR, G::RIGHT | G::BOTTOM, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "transform " << c.transform << ", anchor " << c.anchor);
        Canvas canvas(10, 10, 'd');
        atlas->drawImage(canvas.graphics, atlas->getImage(5), 6, 6, c.anchor, c.transform, false,
                         255);
        EXPECT_EQ(canvas.picture(),
                  pasted(blank(10, 10, 'd'), turned(regionPicture(5), c.transform), c.left, c.top))
            << show(canvas.picture());
    }
}

TEST_F(ImageManagerTest, OpaqueAlphaAndUndrawnTransformsKeepTheClip) {
    ImageManagerPtr atlas = loaded();
    // Region 3 is abc / Kef.
    const lcduitest::Picture none = blank(5, 4, 'd');
    struct Case {
        const char* what;
        int32_t transform;
        bool opaque;
        int32_t alpha;
        lcduitest::Picture drawn;
    };
    // Alpha counts here only for the untransformed, keyed draw: 0 then leaves the paper bare.
    // Opaque drawing ignores it and shows the key pixel K as well, and the half turn ignores it
    // too but keeps the key transparent.
    const std::vector<Case> cases = {
        {"keyed", G::TRANS_NONE, false, 255, {"ddddd", "dabcd", "ddefd", "ddddd"}},
        {"opaque: the key pixel too", G::TRANS_NONE, true, 0, {"ddddd", "dabcd", "dKefd", "ddddd"}},
        {"opaque mirrored", G::TRANS_MIRROR, true, 255, {"ddddd", "dcbad", "dfeKd", "ddddd"}},
        {"alpha 0 leaves the paper", G::TRANS_NONE, false, 0, none},
        {"no alpha for a transform",
         G::TRANS_ROT180,
         false,
         0,
         {"ddddd", "dfedd", "dcbad", "ddddd"}},
        {"transform 1 draws nothing", G::TRANS_MIRROR_ROT180, false, 255, none},
        {"transform 4 draws nothing", G::TRANS_MIRROR_ROT270, false, 255, none},
        {"transform 7 draws nothing", G::TRANS_MIRROR_ROT90, false, 255, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas(5, 4, 'd');
        // A clip other than the full canvas is set so that a draw that changed the clip and failed
        // to restore it would be noticed, also for the transforms that draw nothing.
        canvas.graphics->setClip(1, 1, 3, 3);
        atlas->drawImage(canvas.graphics, atlas->getImage(3), 1, 1, 0, c.transform, c.opaque,
                         c.alpha);
        EXPECT_EQ(canvas.picture(), c.drawn) << show(canvas.picture());
        EXPECT_EQ(canvas.graphics->getClipX(), 1) << "the clip is put back";
        EXPECT_EQ(canvas.graphics->getClipY(), 1);
        EXPECT_EQ(canvas.graphics->getClipWidth(), 3);
        EXPECT_EQ(canvas.graphics->getClipHeight(), 3);
    }
    // The caller's clip still cuts: only column 1 is open.
    Canvas canvas(5, 4, 'd');
    // The region covers columns 0 to 2 of rows 1 and 2, but the clip opens column 1 alone, so just
    // b and e arrive. Any narrowing done for the region has to intersect the caller's clip, not
    // replace it.
    canvas.graphics->setClip(1, 0, 1, 4);
    atlas->drawImage(canvas.graphics, atlas->getImage(3), 0, 1, 0, G::TRANS_NONE, true, 255);
    EXPECT_EQ(canvas.picture(), (lcduitest::Picture{"ddddd", "dbddd", "deddd", "ddddd"}));
}

TEST_F(ImageManagerTest, RegionDrawsThroughItsManagerUntilItIsLetGo) {
    ImageManagerPtr atlas = loaded();
    GameImagePtr region = atlas->getImage(5);
    Canvas plain(6, 4, 'd');
    // The region's own draw takes no transform argument; it uses the one stored in the region, at
    // first none.
    region->draw(plain.graphics, 1, 1);
    EXPECT_EQ(plain.picture(), pasted(blank(6, 4, 'd'), regionPicture(5), 1, 1));

    // The stored transform affects drawing only. The rectangle must not swap its sides, because it
    // says where the pixels are found in the atlas picture.
    region->setTransform(G::TRANS_ROT90);
    EXPECT_EQ(region->getTransform(), G::TRANS_ROT90);
    EXPECT_EQ(region->getX(), 6) << "the rectangle stays the region's place in the picture";
    EXPECT_EQ(region->getY(), 1);
    EXPECT_EQ(region->getWidth(), 4);
    EXPECT_EQ(region->getHeight(), 2);
    Canvas canvas(6, 6, 'd');
    region->draw(canvas.graphics, 1, 1);
    EXPECT_EQ(canvas.picture(),
              pasted(blank(6, 6, 'd'), turned(regionPicture(5), G::TRANS_ROT90), 1, 1))
        << show(canvas.picture());

    // A region held by a caller survives the reload but is cut off from the manager. It does not
    // quietly draw from the new picture; drawing it throws instead.
    atlas->load(DStringPtr(u"t"));
    EXPECT_EQ(region->getOwner(), nullptr) << "loading again lets the old regions go";
    EXPECT_EQ(thrownCode([&] { region->draw(canvas.graphics, 0, 0); }), Code::NullPointerException);
    GameImagePtr kept = atlas->getImage(0);
    // This drops the last reference to the manager and destroys it, so the region's pointer to its
    // owner does not keep the manager alive. The manager has to clear that pointer in the regions
    // it leaves behind, or it would dangle.
    atlas = nullptr;
    EXPECT_EQ(kept->getOwner(), nullptr) << "a region outlives its manager safely";
    EXPECT_EQ(thrownCode([&] { kept->draw(canvas.graphics, 0, 0); }), Code::NullPointerException);
}

TEST_F(ImageManagerTest, CreateImageCopiesTheRegionWithItsTransparency) {
    ImageManagerPtr atlas = loaded();
    DImagePtr copy = atlas->createImage(3);
    ASSERT_FALSE(copy.isNull());
    // The copy's surface still holds the key pixel K. In the drawn picture below, the d that
    // starts the second row is the canvas paper showing through at that place.
    EXPECT_EQ(lcduitest::pictureOf(*copy->getSurface()), regionPicture(3));
    Canvas canvas(3, 2, 'd');
    canvas.graphics->drawImage(copy, 0, 0, 0, 0);
    EXPECT_EQ(canvas.picture(), (lcduitest::Picture{"abc", "def"})) << "the key stays transparent";
    // An index outside the table gives a null image here, while getImage throws for the same
    // values.
    for (int32_t bad : {-1, 6}) EXPECT_TRUE(atlas->createImage(bad).isNull()) << bad;
    EXPECT_TRUE(dnew<ImageManager>()->createImage(0).isNull()) << "nothing loaded";
}

TEST_F(ImageManagerTest, LoadingAgainReplacesThePictureAndItsTurnedCopies) {
    ImageManagerPtr atlas = loaded();
    Canvas before(4, 2, 'd');
    // Drawing mirrored before the reload matters: it gives the manager the chance to keep a turned
    // copy of the old picture, which the second draw would then wrongly reuse.
    atlas->drawImage(before.graphics, atlas->getImage(0), 0, 0, 0, G::TRANS_MIRROR, false, 255);
    EXPECT_EQ(before.picture(), (lcduitest::Picture{"badd", "dcdd"}));

    lcduitest::Picture other = atlasPicture();
    // Both changed pixels lie in region 0, at its top left and bottom right. Its new content fb
    // over c# mirrors to bf over #c, so a stale copy would differ in both rows.
    other[0][0] = 'f';
    other[1][1] = '#';
    resources_.files["t.png"] = pngOf(other);
    atlas->load(DStringPtr(u"t"));
    Canvas after(4, 2, 'd');
    atlas->drawImage(after.graphics, atlas->getImage(0), 0, 0, 0, G::TRANS_MIRROR, false, 255);
    EXPECT_EQ(after.picture(), (lcduitest::Picture{"bfdd", "#cdd"}))
        << "no copy of the old picture";
}

TEST_F(ImageManagerTest, BadDescriptionIsRefusedWithOneIOExceptionNamingTheFile) {
    struct Case {
        const char* what;
        Bin animation;
        const char* fault;  // what the stderr line says after the file's name
    };
    // An animation is written as its frame count, then the parts of each frame or a reuse of
    // another frame, then a byte telling whether rectangles follow, which may be reuses too. A
    // reuse must name an existing frame that has parts or rectangles of its own, so looking one up
    // takes a single step and cannot run in a circle.
    std::vector<Case> cases;
    cases.push_back({"a reuse of a reuse",
                     Bin().u16(3).u16(1).part(0, 0, 0, 0).reuse(0).reuse(1).u8(0),
                     "animation 0: parts of frame 2 reuse frame 1, itself a reuse"});
    cases.push_back({"a frame reusing itself", Bin().u16(2).u16(1).part(0, 0, 0, 0).reuse(1).u8(0),
                     "animation 0: parts of frame 1 reuse frame 1, itself a reuse"});
    cases.push_back({"a reuse past the last frame",
                     Bin().u16(2).u16(1).part(0, 0, 0, 0).reuse(2).u8(0),
                     "animation 0: parts of frame 1 reuse frame 2 of 2"});
    cases.push_back({"a region past the table",
                     Bin().u16(1).u16(2).part(0, 0, 0, 0).part(0, 0, 6, 0).u8(0),
                     "animation 0: frame 0, part 1: region 6 of 6"});
    // Bit 15 of the image number is the mirror flag and is taken off before the range check:
    // 0xFFFF leaves 32767, the number the message reports.
    cases.push_back({"a mirrored region past the table",
                     Bin().u16(2).u16(1).part(0, 0, 0, 0).u16(1).part(0, 0, 0xFFFF, 0).u8(0),
                     "animation 0: frame 1, part 0: region 32767 of 6"});
    // Frame 0 must have parts of its own. A reuse is refused even though frame 1 would be a valid
    // target, and an empty frame 0 is refused although later frames may be empty.
    cases.push_back({"frame 0 a reuse", Bin().u16(2).reuse(1).u16(1).part(0, 0, 0, 0).u8(0),
                     "animation 0: frame 0 is a reuse"});
    cases.push_back({"frame 0 without parts", Bin().u16(2).u16(0).u16(1).part(0, 0, 0, 0).u8(0),
                     "animation 0: frame 0 has no parts"});
    cases.push_back({"no frames", Bin().u16(0).u8(0), "animation 0: no frames"});
    // Bit 15 of the frame count announces two header bytes. Without that bit 0x8000 counts zero
    // frames, so the check has to look at the remaining bits and not at the raw value.
    cases.push_back({"no frames after header bytes", Bin().u16(0x8000).u8(1).u8(2).u8(0),
                     "animation 0: no frames"});
    // The parts are valid here, as frames 1 and 2 both reuse frame 0. The fault lies in the
    // rectangles, where frame 2 names frame 1, which itself names frame 0.
    cases.push_back(
        {"rectangles reusing a reuse",
         Bin().u16(3).u16(1).part(0, 0, 0, 0).reuse(0).reuse(0).u8(1).u16(0).reuse(0).reuse(1),
         "animation 0: rectangles of frame 2 reuse frame 1, itself a reuse"});
    cases.push_back({"rectangles reusing past the last frame",
                     Bin().u16(1).u16(1).part(0, 0, 0, 0).u8(1).reuse(3),
                     "animation 0: rectangles of frame 0 reuse frame 3 of 1"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second round puts a sound animation in front, so the faulty one becomes number 1 and
        // the message must say so. The sound one is not kept: a contradictory description empties
        // the manager, unlike one that is merely cut short.
        for (bool second : {false, true}) {
            SCOPED_TRACE(second ? "after a sound animation" : "the first animation");
            std::vector<Bin> animations = {c.animation};
            if (second) animations.insert(animations.begin(), standardAnimations()[1]);
            resources_.files["img/bad.bin"] = description(animations);
            resources_.files["img/bad.png"] = pngOf(atlasPicture());
            ImageManagerPtr atlas = loaded();  // something loaded before
            // GoogleTest allows one stderr capture at a time, so this has to be paired with
            // GetCapturedStderr in the same round. The check between them is an EXPECT, which does
            // not leave the test early.
            testing::internal::CaptureStderr();
            EXPECT_EQ(thrownCode([&] { atlas->load(DStringPtr(u"img/bad")); }), Code::IOException);
            std::string fault = c.fault;
            // One character set in place: GCC 12 at -O3 warns falsely of an overlapping
            // copy in replace (-Wrestrict, its bug 105329).
            if (second) fault.at(fault.find('0')) = '1';
            EXPECT_EQ(testing::internal::GetCapturedStderr(),
                      "ATLAS: img/bad.bin: " + fault + "\n");
            expectEmpty(*atlas);
        }
    }
}

TEST_F(ImageManagerTest, MissingDescriptionOrPictureLeavesTheManagerEmpty) {
    resources_.files["nopicture.bin"] = description(standardAnimations());
    struct Case {
        const char16_t* name;
        uint32_t thrown;
    };
    // The first name has neither file, the second has a description but no picture, and the third
    // is null. All three end in the same exception.
    const std::vector<Case> cases = {
        {u"absent", Code::NullPointerException},
        {u"nopicture", Code::NullPointerException},
        {nullptr, Code::NullPointerException},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name == nullptr ? "null name" : DStringPtr(c.name)->toUtf8());
        ImageManagerPtr atlas = loaded();
        // Held across the failing load to show that the earlier contents are let go even when
        // nothing replaces them.
        GameImagePtr old = atlas->getImage(0);
        EXPECT_EQ(thrownCode([&] { atlas->load(DStringPtr(c.name)); }), c.thrown);
        expectEmpty(*atlas);
        EXPECT_EQ(old->getOwner(), nullptr);
    }
    // An undecodable picture is as good as none.
    resources_.files["t.png"] = "not a picture";
    auto atlas = dnew<ImageManager>();
    EXPECT_EQ(thrownCode([&] { atlas->load(DStringPtr(u"t")); }), Code::NullPointerException);
    expectEmpty(*atlas);
    Canvas canvas(2, 2);
    EXPECT_EQ(thrownCode([&] { atlas->drawAnimation(canvas.graphics, 0, 0, 0, 0, 0, false, 255); }),
              Code::ArrayIndexOutOfBoundsException);
}

// The game's committed atlases, served as the archive would serve them.
TEST_F(ImageManagerTest, EveryCommittedAtlasLoadsAndDrawsEveryFrame) {
    namespace fs = std::filesystem;
    int32_t atlases = 0;
    for (const char* resolution : {"240x320", "480x640"}) {
        const fs::path folder = fs::path(MUNDORO_SOURCE_DIR) / "data" / resolution / "img";
        ASSERT_TRUE(fs::is_directory(folder)) << folder;
        // Created anew for each resolution, so the entries of one folder are not mixed with those
        // of the other, where the same names may occur.
        MemoryResources files;
        // A file that cannot be opened comes back as an empty string, so a description without its
        // picture is not noticed here but has to show up at the load.
        auto bytesOf = [](const fs::path& path) {
            std::ifstream in(path, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() != ".bin") continue;
            const std::string stem = entry.path().stem().string();
            files.files["img/" + stem + ".bin"] = bytesOf(entry.path());
            files.files["img/" + stem + ".png"] = bytesOf(folder / (stem + ".png"));
            names.push_back("img/" + stem);
        }
        for (const std::string& name : names) {
            SCOPED_TRACE(std::string(resolution) + " " + name);
            ++atlases;
            auto atlas = dnew<ImageManager>();
            // ASSERT stops at the first atlas that fails, since the loops below use its tables
            // without checking them again.
            ASSERT_EQ(thrownCode([&] { atlas->load(DString::fromUtf8(name)); }), 0u);
            ASSERT_FALSE(atlas->getAnimations().isNull());
            for (int32_t i = 0; i < atlas->getImages()->length(); ++i) {
                GameImagePtr r = atlas->getImage(i);
                EXPECT_TRUE(r->getX() >= 0 && r->getY() >= 0 && r->getWidth() > 0 &&
                            r->getHeight() > 0 &&
                            r->getX() + r->getWidth() <= atlas->getAtlasWidth() &&
                            r->getY() + r->getHeight() <= atlas->getAtlasHeight())
                    << "region " << i << " lies in the picture";
            }
            // As large as the bigger of the two resolutions and shared by the draws of one atlas.
            // Its pixels are not compared; what counts is that the draws do not throw and return
            // the right next frame.
            Canvas canvas(480, 640);
            for (int32_t a = 0; a < atlas->getAnimations()->length(); ++a) {
                ASSERT_FALSE(atlas->getAnimations()->get(a).isNull()) << "animation " << a;
                const int32_t frames = atlas->getAnimations()->get(a)->getFrameCount();
                for (int32_t f = 0; f < frames; ++f) {
                    for (bool mirror : {false, true}) {
                        // Mask -1 draws the parts of all layers, so each region that a frame names
                        // is really used, plain and mirrored. The last frame has to wrap to 0.
                        EXPECT_EQ(
                            atlas->drawAnimation(canvas.graphics, a, 240, 320, f, -1, mirror, 255),
                            f + 1 < frames ? f + 1 : 0);
                    }
                }
            }
        }
    }
    // Without this count, folders holding no descriptions would let the test pass with nothing
    // loaded.
    EXPECT_GE(atlases, 18) << "nine atlases a resolution";
}

}  // namespace
