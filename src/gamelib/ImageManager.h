#pragma once
// An image atlas: one picture holding many small images side by side, cut into regions
// (GameImage) and composed into animations (Animation) by its description file. Regions
// are drawn straight from the one picture under a narrowed clip; the turned and mirrored
// copies of the picture that the other transforms draw from are made on first use.
//
// The atlas named N is the description N + ".bin" and the picture N + ".png", else
// N + ".jpg", both found through ResourceLookup. The description, all numbers big-endian:
//
//   regionCount s16, then regionCount regions {x s16, y s16, width s16, height s16}
//   animationCount s16 (the file may end before it: no animations), then the animations:
//     header u16: bit 15 set: headerA s8 and headerB s8 follow and bits 0-14 are
//       frameCount; bit 15 clear: the value is frameCount
//     frameCount frame entries, u16 v: bit 15 set: the frame reuses the parts of frame
//       v & 0x7FFF; clear: v parts follow, each {dx s16, dy s16, image s16, layer flags u8}
//       (image & 0x7FFF: the region; bit 15: draw it mirrored)
//     hasRects, one raw byte; not 0: frameCount rectangle entries follow, u16 v: bit 15
//       set: reuse the rectangles of frame v & 0x7FFF; clear: v rectangles
//       {id s16, x s16, y s16, width s16, height s16}
//
// A reuse names another frame of the same animation that is not itself a reuse; frame 0
// has parts. A description that breaks these rules, or names a region it lacks, is
// refused as a whole at load. User-interface thread only.

#include <cstdint>

#include "gamelib/Animation.ptr.h"
#include "gamelib/AnimationArray.ptr.h"
#include "gamelib/GameImage.ptr.h"
#include "gamelib/GameImageArray.ptr.h"
#include "gamelib/ImageManager.ptr.h"
#include "kvt/lang/DObject.h"
#include "kvt/lang/DString.ptr.h"
#include "kvt/lcdui/DGraphics.ptr.h"
#include "kvt/lcdui/DImage.ptr.h"

namespace gamelib {

class ImageManager : public kvt::lang::DObject {
public:
    // Nothing loaded: no regions, no animations, no picture, sizes 0.
    ImageManager();
    ~ImageManager() override;

    // Replaces everything with the atlas of that name (without extension). Failures leave
    // the manager empty: NullPointerException when the description or the picture is
    // absent; EOFException when the description ends inside its regions (one that ends
    // inside its animations keeps those read whole, the rest are null); IOException when
    // it breaks the rules above, after one "ATLAS:" line on stderr naming the file and the
    // fault.
    void load(kvt::lang::DStringPtr name);

    // The region of that index; ArrayIndexOutOfBoundsException for a bad index.
    virtual GameImagePtr getImage(int32_t index);
    // A new mutable image of the region's size holding its pixels (its transparent pixels
    // stay transparent); null for an index outside the table.
    virtual kvt::microedition::lcdui::DImagePtr createImage(int32_t index);

    // Draws the region with the anchor's point at (x, y) (HCENTER or RIGHT, VCENTER or
    // BOTTOM; sides swapped for TRANS_ROT90 and TRANS_ROT270), cut to the region's
    // rectangle; the graphics' clip is put back afterwards. TRANS_NONE draws opaquely when
    // opaque, else with the colour key and, below 255, with that alpha; TRANS_MIRROR,
    // TRANS_ROT180, TRANS_ROT90 and TRANS_ROT270 draw from the turned picture, opaquely
    // or keyed, without alpha; other transforms draw nothing. NullPointerException when
    // nothing is loaded.
    void drawImage(const kvt::microedition::lcdui::DGraphicsPtr& g, const GameImagePtr& region,
                   int32_t x, int32_t y, int32_t anchor, int32_t transform, bool opaque,
                   int32_t alpha);
    // Draws one frame (below 0: frame 0) with its origin at (x, y): every part whose layer
    // flags are 0 or share a bit with layerMask, mirrored when its image bit 15 is set or
    // mirror is true (each region's picture only; offsets stay). The animation's box
    // becomes that of the frame's parts, drawn or not. Returns the next frame, 0 after the
    // last. ArrayIndexOutOfBoundsException for a frame at or past the count.
    int32_t drawAnimationFrame(const kvt::microedition::lcdui::DGraphicsPtr& g,
                               const AnimationPtr& animation, int32_t x, int32_t y, int32_t frame,
                               int32_t layerMask, bool mirror, int32_t alpha);
    // drawAnimationFrame of the animation of that index; ArrayIndexOutOfBoundsException
    // for a bad index, NullPointerException for an animation that the file lost.
    int32_t drawAnimation(const kvt::microedition::lcdui::DGraphicsPtr& g, int32_t index, int32_t x,
                          int32_t y, int32_t frame, int32_t layerMask, bool mirror, int32_t alpha);
    // drawAnimation with layer mask 0, no mirror, alpha 255; returns the next frame, but
    // frame itself instead of 0, so that the animation stops on its last frame.
    int32_t drawAnimationOnce(const kvt::microedition::lcdui::DGraphicsPtr& g, int32_t index,
                              int32_t x, int32_t y, int32_t frame);
    // The box of the frame drawn last (frame 0 before any draw); 0 for a bad index or an
    // absent animation.
    int32_t getAnimationWidth(int32_t index);
    int32_t getAnimationHeight(int32_t index);

    // Null before a load; the animations are null when the file has none.
    GameImageArrayPtr getImages() const;
    AnimationArrayPtr getAnimations() const;
    // The animation of that index without taking a count: null for a bad index or an absent
    // one; valid until the next load.
    Animation* animationAt(int32_t index) const;
    kvt::microedition::lcdui::DImagePtr getAtlas() const;
    int32_t getAtlasWidth() const { return atlasWidth_; }
    int32_t getAtlasHeight() const { return atlasHeight_; }

private:
    // Drops everything, first telling the regions that they are let go.
    void clear();
    // Clears the owner of every region of the table.
    static void letGo(const GameImageArrayPtr& images);
    // The picture turned by one of the four copy transforms, made on first use; the
    // reference stays valid until the next load.
    const kvt::microedition::lcdui::DImagePtr& transformedAtlas(int32_t transform);
    // drawImage on plain references: the per-part path of an animation takes no counts.
    int32_t drawFrameOf(kvt::microedition::lcdui::DGraphics& graphics, Animation& shown, int32_t x,
                        int32_t y, int32_t frame, int32_t layerMask, bool mirror, int32_t alpha);
    void drawRegionOf(kvt::microedition::lcdui::DGraphics& graphics, const GameImage& r, int32_t x,
                      int32_t y, int32_t anchor, int32_t transform, bool opaque, int32_t alpha);

    GameImageArrayPtr images_;
    AnimationArrayPtr animations_;
    kvt::microedition::lcdui::DImagePtr atlas_;
    kvt::microedition::lcdui::DImagePtr rotated270_;
    kvt::microedition::lcdui::DImagePtr rotated90_;
    kvt::microedition::lcdui::DImagePtr rotated180_;
    kvt::microedition::lcdui::DImagePtr mirrored_;
    int32_t atlasWidth_ = 0;
    int32_t atlasHeight_ = 0;
};

}  // namespace gamelib
