#pragma once
// One animation of an image atlas: frames made of parts (a region of the atlas at an
// offset, with layer flags), named rectangles per frame, and the bounding boxes of frame 0
// and of all frames. The record's layout is described in ImageManager.h. User-interface
// thread only.

#include <cstdint>
#include <string>

#include "gamelib/Animation.ptr.h"
#include "gamelib/GameImageArray.ptr.h"
#include "kvt/io/DDataInputStream.ptr.h"
#include "kvt/lang/DObject.h"
#include "kvt/lang/DshortArray.ptr.h"
#include "kvt/lang/DshortArray2d.ptr.h"

namespace gamelib {

class GameImage;

class Animation : public kvt::lang::DObject {
public:
    // Shorts a part takes in a frame's row: {dx, dy, image, layer flags}.
    static constexpr int32_t kPartShorts = 4;
    // Shorts a named rectangle takes: {id, x, y, width, height}.
    static constexpr int32_t kRectShorts = 5;
    // In a part's image: the region is drawn mirrored; the low 15 bits index the region.
    static constexpr int32_t kMirrorBit = 0x8000;
    static constexpr int32_t kRegionMask = 0x7FFF;

    // No frames; read fills it.
    Animation();
    ~Animation() override;

    // Reads one animation record from input and computes the boxes. regions are the
    // atlas's regions, which every part must name. EOFException when the input ends inside
    // the record (the animation is then left as it was). Returns "" for a sound record,
    // else what is wrong with it, for the loader to report: a part naming no region, a
    // reuse of a frame outside the animation or of a frame that is itself a reuse, no
    // frames, or a frame 0 that is a reuse or has no parts. The animation is left as it
    // was then too.
    [[nodiscard]] std::string read(kvt::io::DDataInputStreamPtr input, GameImageArrayPtr regions);

    // The named rectangle id of the frame, its reuse followed: true with the outputs set;
    // false, outputs untouched, when there are no rectangle frames, the frame is outside
    // 0 .. frameCount - 1 or it has no rectangle of that id.
    bool getRect(int32_t id, int32_t frame, int32_t& x, int32_t& y, int32_t& width,
                 int32_t& height);
    // getRect on the frames in order; the first hit.
    bool findRect(int32_t id, int32_t& x, int32_t& y, int32_t& width, int32_t& height);

    // 0 before read.
    int32_t getFrameCount() const;
    // The frame's parts, kPartShorts a part, its reuse followed (frame below 0: frame 0).
    // ArrayIndexOutOfBoundsException for a frame at or past the count.
    kvt::lang::DshortArrayPtr getParts(int32_t frame) const;

    // The box of frame 0 after read, of the frame drawn last after each draw; relative to
    // the animation's origin; 0 x 0 at (0, 0) for a frame without parts.
    int32_t getBoxX() const { return boxX_; }
    int32_t getBoxY() const { return boxY_; }
    int32_t getBoxWidth() const { return boxWidth_; }
    int32_t getBoxHeight() const { return boxHeight_; }
    // The box over the parts of every frame, as its minimum and maximum corner.
    int32_t getAllMinX() const { return allMinX_; }
    int32_t getAllMinY() const { return allMinY_; }
    int32_t getAllMaxX() const { return allMaxX_; }
    int32_t getAllMaxY() const { return allMaxY_; }
    // The header's two signed bytes, 0 when the record has none; the game does not read them.
    int32_t getHeaderA() const { return headerA_; }
    int32_t getHeaderB() const { return headerB_; }

private:
    friend class ImageManager;

    // The corners of a set of parts; a part at (dx, dy) with region r covers dx to
    // dx + r.width and dy to dy + r.height.
    struct Bounds {
        bool any = false;
        int32_t minX = INT32_MAX;
        int32_t minY = INT32_MAX;
        int32_t maxX = INT32_MIN;
        int32_t maxY = INT32_MIN;
        void add(int32_t dx, int32_t dy, const GameImage& region);
    };
    void setBox(const Bounds& bounds);

    kvt::lang::DshortArray2dPtr frames_;
    // Null when the record has no rectangle frames.
    kvt::lang::DshortArray2dPtr rectFrames_;
    int32_t boxX_ = 0;
    int32_t boxY_ = 0;
    int32_t boxWidth_ = 0;
    int32_t boxHeight_ = 0;
    int32_t headerA_ = 0;
    int32_t headerB_ = 0;
    int32_t allMinX_ = 0;
    int32_t allMinY_ = 0;
    int32_t allMaxX_ = 0;
    int32_t allMaxY_ = 0;
};

}  // namespace gamelib
