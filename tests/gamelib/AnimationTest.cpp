/*
 * Checks how Animation reads a binary record and answers questions about it. Records are built
 * field by field with the fixture's Bin, streamed into read together with an image array, and then
 * queried for rectangles, parts and counts. read reports a broken rule as a string, empty on
 * success, while a record that ends early throws.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gamelib/Animation.h"
#include "gamelib/AnimationArray.h"
#include "gamelib/AtlasFixture.h"
#include "gamelib/GameImage.h"
#include "gamelib/GameImageArray.h"
#include "kvt/io/DByteArrayInputStream.h"
#include "kvt/io/DDataInputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DshortArray.h"
#include "support/TestHelpers.h"

namespace {

using namespace atlastest;
using gamelib::Animation;
using gamelib::AnimationPtr;
using gamelib::GameImage;
using gamelib::GameImageArray;
using gamelib::GameImageArrayPtr;
using kvt::lang::dnew;
using testsupport::thrownCode;
namespace Code = kvt::lang::ExceptionCode;

// The fixture's regions, owned by no manager.
GameImageArrayPtr regionArray() {
    // Image i must be region i, because a part's image field is an index into this array.
    auto array = dnew<GameImageArray>(static_cast<int32_t>(regions().size()));
    for (size_t i = 0; i < regions().size(); ++i) {
        const Region& r = regions()[i];
        array->set(static_cast<int32_t>(i), dnew<GameImage>(nullptr, r.x, r.y, r.width, r.height));
    }
    return array;
}

kvt::io::DDataInputStreamPtr streamOf(const std::string& bytes) {
    return dnew<kvt::io::DDataInputStream>(
        dnew<kvt::io::DByteArrayInputStream>(testsupport::arrayOf(bytes)));
}

// Uses EXPECT because gtest's ASSERT returns without a value and would not compile here; after a
// failed read the animation is still returned.
AnimationPtr readAnimation(const Bin& record) {
    auto animation = dnew<Animation>();
    EXPECT_EQ(animation->read(streamOf(record.bytes), regionArray()), "");
    return animation;
}

struct Rect {
    int32_t x, y, width, height;
    bool operator==(const Rect&) const = default;
};

TEST(AnimationTest, GetRectFollowsAReuseAndAMissLeavesTheOutputsAlone) {
    AnimationPtr animation = readAnimation(standardAnimations()[0]);
    // No fixture rectangle holds -77, so an output written on a miss would show up in the
    // comparison.
    const Rect untouched = {-77, -77, -77, -77};
    struct Case {
        const char* what;
        int32_t id, frame;
        bool found;
        Rect rect;
    };
    const std::vector<Case> cases = {
        {"frame 0, id 7", 7, 0, true, {1, 2, 3, 4}},
        {"frame 0, id 9 (signed fields)", 9, 0, true, {-1, -2, 5, 6}},
        {"frame 2 reuses frame 0", 9, 2, true, {-1, -2, 5, 6}},
        {"frame 1 has no rectangles", 7, 1, false, untouched},
        {"an id no frame has", 8, 0, false, untouched},
        {"a frame past the last", 7, 3, false, untouched},
        {"a frame below 0", 7, -1, false, untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rect out = untouched;
        EXPECT_EQ(animation->getRect(c.id, c.frame, out.x, out.y, out.width, out.height), c.found);
        EXPECT_EQ(out, c.rect);
    }
}

TEST(AnimationTest, FindRectTakesTheFirstFrameThatHasTheId) {
    Bin record;
    record.u16(3).u16(1).part(0, 0, 0, 0).reuse(0).reuse(0);
    // Id 1 is in frame 0 as (0, 0, 1, 1) and in frame 1 as (5, 5, 5, 5); id 2 first appears in
    // frame 1. The two results therefore tell a search from frame 0 upwards from any other order.
    record.u8(1).u16(1).rect(1, 0, 0, 1, 1).u16(2).rect(1, 5, 5, 5, 5).rect(2, 6, 6, 6, 6).reuse(1);
    AnimationPtr animation = readAnimation(record);
    Rect out = {};
    ASSERT_TRUE(animation->findRect(2, out.x, out.y, out.width, out.height));
    EXPECT_EQ(out, (Rect{6, 6, 6, 6})) << "frame 1's";
    ASSERT_TRUE(animation->findRect(1, out.x, out.y, out.width, out.height));
    EXPECT_EQ(out, (Rect{0, 0, 1, 1})) << "frame 0 comes first";
    EXPECT_FALSE(animation->findRect(3, out.x, out.y, out.width, out.height));

    // One marker value serves both misses below: the last comparison holds only if neither call
    // wrote to out.
    out = {9, 9, 9, 9};
    EXPECT_FALSE(
        readAnimation(standardAnimations()[1])->findRect(0, out.x, out.y, out.width, out.height))
        << "no rectangle frames";
    EXPECT_FALSE(dnew<Animation>()->findRect(0, out.x, out.y, out.width, out.height))
        << "no frames";
    EXPECT_EQ(out, (Rect{9, 9, 9, 9}));
}

TEST(AnimationTest, ReadKeepsThePartsAndAReuseAsItsFrame) {
    AnimationPtr animation = readAnimation(standardAnimations()[2]);
    ASSERT_EQ(animation->getFrameCount(), 2);
    kvt::lang::DshortArrayPtr parts = animation->getParts(0);
    ASSERT_EQ(parts->length(), 4);
    // A part is four shorts (dx, dy, image, flags), so index 2 is the image. 0x8000 | 3 is
    // negative as a short, hence the cast before comparing.
    EXPECT_EQ(static_cast<uint16_t>(parts->at(2)), 0x8003) << "the mirror bit stays in the image";
    EXPECT_EQ(animation->getParts(-5)->length(), 4) << "below 0: frame 0";

    AnimationPtr reusing = readAnimation(standardAnimations()[0]);
    // Compares the pointers, so an equal copy of the row would not pass.
    EXPECT_EQ(reusing->getParts(2).ptr(), reusing->getParts(0).ptr()) << "frame 2 is frame 0's row";
    EXPECT_EQ(thrownCode([&] { reusing->getParts(3); }), Code::ArrayIndexOutOfBoundsException);

    Bin flags;
    flags.u16(1).u16(1).part(0, 0, 1, 0xFF).u8(0);
    // Sign extension of the byte would give -1 here instead of 255.
    EXPECT_EQ(readAnimation(flags)->getParts(0)->at(3), 0xFF) << "layer flags are unsigned";
}

TEST(AnimationTest, RecordThatEndsOrBreaksTheRulesLeavesTheAnimationAsItWas) {
    const Bin sound = standardAnimations()[0];
    auto animation = dnew<Animation>();
    // The cuts fall before the frame count, inside it, inside frame 0's part count (bytes 4 and 5,
    // after two header bytes) and one byte short of the end. One animation goes through them all,
    // so anything a failed read left behind would be seen.
    for (size_t length : {size_t{0}, size_t{1}, size_t{5}, sound.bytes.size() - 1}) {
        SCOPED_TRACE(testing::Message() << "cut at " << length);
        EXPECT_EQ(thrownCode([&] {
                      (void)animation->read(streamOf(sound.bytes.substr(0, length)), regionArray());
                  }),
                  Code::EOFException);
        EXPECT_EQ(animation->getFrameCount(), 0);
        EXPECT_EQ(animation->getBoxWidth(), 0);
    }
    // Complete but invalid: one frame with a part count of 0. This comes back as a message, not as
    // an exception.
    EXPECT_EQ(animation->read(streamOf(Bin().u16(1).u16(0).u8(0).bytes), regionArray()),
              "frame 0 has no parts");
    EXPECT_EQ(animation->getFrameCount(), 0);
    EXPECT_EQ(animation->getHeaderA(), 0);
}

}  // namespace
