/*
 * Loads an atlas description and its picture, then draws regions and animation frames from them.
 * Loading builds everything in locals and moves it into the members only after the picture has
 * arrived, so a failed load leaves the manager empty. Both public drawing paths end in
 * drawRegionOf, which either draws the region directly or places a whole picture, turned if
 * needed, behind a clip of the region's size. Each region holds a plain pointer back to its
 * manager, so every path that drops the table must call letGo first. Drawing a frame also stores
 * that frame's box in the animation, which the size getters read later.
 */
#include "gamelib/ImageManager.h"

#include <string>
#include <utility>

#include "gamelib/Animation.h"
#include "gamelib/AnimationArray.h"
#include "gamelib/GameImage.h"
#include "gamelib/GameImageArray.h"
#include "gamelib/ResourceLookup.h"
#include "kvt/io/DDataInputStream.h"
#include "kvt/io/DInputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DMath.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DshortArray.h"
#include "kvt/lang/SystemLog.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/DImage.h"

namespace gamelib {

using kvt::lang::DExceptionBase;
using kvt::lang::dnew;
using kvt::lang::DshortArrayPtr;
using kvt::lang::DStringPtr;
using kvt::lang::throwException;
using kvt::lang::throwNullPointer;
using kvt::microedition::lcdui::DGraphics;
using kvt::microedition::lcdui::DGraphicsPtr;
using kvt::microedition::lcdui::DImage;
using kvt::microedition::lcdui::DImagePtr;
namespace ExceptionCode = kvt::lang::ExceptionCode;

// Positions are worked out in 64 bits; one that leaves the 32-bit range lies so far off
// any surface that the clip taken from it is empty, so saturating it changes nothing drawn.
using kvt::lang::clampToInt32;

namespace {

// True for the quarter turns, which swap width and height; the half turn and the mirror keep the
// sides as they are.
bool isTurned(int32_t transform) {
    return transform == DGraphics::TRANS_ROT90 || transform == DGraphics::TRANS_ROT270;
}

}  // namespace

ImageManager::ImageManager() = default;

// Callers may still hold regions obtained from getImage, so their owner is cleared before this
// object goes away; otherwise it would point to a destroyed manager.
ImageManager::~ImageManager() { letGo(images_); }

// Accepts a null table and null entries, because load also calls it for a table that was never
// made or was only partly filled when reading failed.
void ImageManager::letGo(const GameImageArrayPtr& images) {
    if (images.isNull()) return;
    for (int32_t i = 0; i < images->length(); ++i) {
        GameImagePtr region = images->get(i);
        if (!region.isNull()) region->owner_ = nullptr;
    }
}

void ImageManager::clear() {
    // Has to come before images_ is dropped, since the table is the only way to reach the regions.
    letGo(images_);
    images_ = nullptr;
    animations_ = nullptr;
    atlas_ = nullptr;
    rotated270_ = nullptr;
    rotated90_ = nullptr;
    rotated180_ = nullptr;
    mirrored_ = nullptr;
    atlasWidth_ = 0;
    atlasHeight_ = 0;
}

void ImageManager::load(DStringPtr name) {
    // Done before the name is even checked, so that every failure below, a null name included,
    // leaves the manager empty.
    clear();
    if (name.isNull()) throwNullPointer();
    const DStringPtr fileName = name.plusLiteral(u".bin");
    kvt::io::DInputStreamPtr stream = ResourceLookup::open(fileName);
    if (stream.isNull()) throwNullPointer();
    auto data = dnew<kvt::io::DDataInputStream>(stream);

    GameImageArrayPtr images;
    AnimationArrayPtr animations;
    std::string fault;
    try {
        const int32_t regionCount = data->readShort();
        images = dnew<GameImageArray>(regionCount);
        for (int32_t i = 0; i < regionCount; ++i) {
            const int16_t x = data->readShort();
            const int16_t y = data->readShort();
            const int16_t width = data->readShort();
            const int16_t height = data->readShort();
            // The region points to this manager from here on although the table is still local, so
            // each failing exit below calls letGo(images).
            images->set(i, dnew<GameImage>(this, x, y, width, height));
        }
        // The inner try covers only the animations, so an early end there is tolerated while one
        // inside the regions reaches the outer handler. With 3 animations announced and the data
        // ending in the third, entries 0 and 1 are set and entry 2 stays null; if even the count
        // is missing, animations itself stays null.
        try {
            const int32_t animationCount = data->readShort();
            animations = dnew<AnimationArray>(animationCount);
            for (int32_t i = 0; i < animationCount; ++i) {
                AnimationPtr animation = dnew<Animation>();
                // An empty text means the animation was read whole. Otherwise the loop stops at
                // once, and the fault is reported further down, after the stream has been closed.
                std::string problem = animation->read(data, images);
                if (!problem.empty()) {
                    fault = "animation " + std::to_string(i) + ": " + problem;
                    break;
                }
                animations->set(i, animation);
            }
        } catch (DExceptionBase& e) {
            // A description cut short keeps the animations read whole.
            kvt::lang::rethrowUnlessClass(e, ExceptionCode::EOFException);
        }
    } catch (DExceptionBase&) {
        letGo(images);
        stream->close();
        throw;
    }
    stream->close();
    if (!fault.empty()) {
        letGo(images);
        kvt::lang::logLine("ATLAS", fileName->toUtf8() + ": " + fault);
        throwException(ExceptionCode::IOException);
    }

    // The picture comes last, so a faulty description is refused without decoding any image.
    DImagePtr atlas = ResourceLookup::loadImage(name);
    if (atlas.isNull()) {
        letGo(images);
        throwNullPointer();
    }
    images_ = std::move(images);
    animations_ = std::move(animations);
    // The sizes are taken before the move below empties atlas.
    atlasWidth_ = atlas->getWidth();
    atlasHeight_ = atlas->getHeight();
    atlas_ = std::move(atlas);
}

GameImagePtr ImageManager::getImage(int32_t index) {
    if (images_.isNull()) throwException(ExceptionCode::ArrayIndexOutOfBoundsException);
    return images_->get(index);
}

DImagePtr ImageManager::createImage(int32_t index) {
    // Checks the index itself, because unlike getImage this answers a bad index with null instead
    // of an exception.
    if (images_.isNull() || index < 0 || index >= images_->length()) return nullptr;
    GameImagePtr region = images_->get(index);
    DImagePtr copy = DImage::createMutableImage(region->getWidth(), region->getHeight());
    // Opaque, so that the copy keeps the key pixels and with them the transparency.
    drawImage(copy->getGraphics(), region, 0, 0, 0, DGraphics::TRANS_NONE, true, 255);
    return copy;
}

// Needs a loaded atlas. Any transform other than the three rotations selects the mirrored copy, so
// callers must pass only the four copy transforms. The result refers to the member slot, which
// clear() empties.
const DImagePtr& ImageManager::transformedAtlas(int32_t transform) {
    DImagePtr* slot = &mirrored_;
    if (transform == DGraphics::TRANS_ROT180) slot = &rotated180_;
    if (transform == DGraphics::TRANS_ROT90) slot = &rotated90_;
    if (transform == DGraphics::TRANS_ROT270) slot = &rotated270_;
    if (slot->isNull()) {
        const DImage& source = *atlas_;
        const bool turned = isTurned(transform);
        // A quarter turn of a 100 x 60 atlas needs a 60 x 100 copy.
        DImagePtr copy =
            DImage::createMutableImage(turned ? source.getHeight() : source.getWidth(),
                                       turned ? source.getWidth() : source.getHeight());
        // Every pixel, the key included: the copy has the same key, so it stays transparent.
        copy->getGraphics()->drawImageOpaque(atlas_, 0, 0, DGraphics::TOP | DGraphics::LEFT,
                                             transform);
        *slot = std::move(copy);
    }
    return *slot;
}

void ImageManager::drawImage(const DGraphicsPtr& g, const GameImagePtr& region, int32_t x,
                             int32_t y, int32_t anchor, int32_t transform, bool opaque,
                             int32_t alpha) {
    drawRegionOf(*g, *region, x, y, anchor, transform, opaque, alpha);
}

// Works in three steps: find the region's top left corner on screen from the anchor, work out
// where the whole picture must lie for the region to land there, then draw with everything outside
// the region clipped away.
void ImageManager::drawRegionOf(DGraphics& graphics, const GameImage& r, int32_t x, int32_t y,
                                int32_t anchor, int32_t transform, bool opaque, int32_t alpha) {
    if (atlas_.isNull()) throwNullPointer();
    const bool turned = isTurned(transform);
    // These are the sides as seen on screen, so the anchor applies after the turn: a 20 x 10
    // region under TRANS_ROT90 is 10 wide, and HCENTER at x = 50 puts its left edge at 45.
    const int64_t width = turned ? r.getHeight() : r.getWidth();
    const int64_t height = turned ? r.getWidth() : r.getHeight();
    int64_t left = x;
    int64_t top = y;
    // HCENTER wins when RIGHT is also given, and VCENTER likewise over BOTTOM. Odd sides round
    // down: a width of 7 moves the left edge by 3.
    if ((anchor & DGraphics::HCENTER) != 0) {
        left -= width / 2;
    } else if ((anchor & DGraphics::RIGHT) != 0) {
        left -= width;
    }
    if ((anchor & DGraphics::VCENTER) != 0) {
        top -= height / 2;
    } else if ((anchor & DGraphics::BOTTOM) != 0) {
        top -= height;
    }

    // Where the whole picture goes so that the region lands at (left, top).
    const DImagePtr* picture = &atlas_;
    int64_t pictureX = 0;
    int64_t pictureY = 0;
    switch (transform) {
        case DGraphics::TRANS_NONE:
            pictureX = left - r.getX();
            pictureY = top - r.getY();
            break;
        case DGraphics::TRANS_MIRROR:
            picture = &transformedAtlas(transform);
            // Mirroring counts x from the other edge. In an atlas 100 wide, a region at x = 10 of
            // width 20 starts at 100 - 10 - 20 = 70 in the copy; for left = 50 the picture goes to
            // 50 + 10 + 20 - 100 = -20, and -20 + 70 = 50.
            pictureX = left + r.getX() + r.getWidth() - atlasWidth_;
            pictureY = top - r.getY();
            break;
        case DGraphics::TRANS_ROT180:
            picture = &transformedAtlas(transform);
            // The half turn reverses both axes, so the mirror's sum is applied to x and y alike.
            pictureX = left + r.getX() + r.getWidth() - (*picture)->getWidth();
            pictureY = top + r.getY() + r.getHeight() - (*picture)->getHeight();
            break;
        case DGraphics::TRANS_ROT90:
            picture = &transformedAtlas(transform);
            // After the clockwise turn the atlas's bottom edge is on the left. With an atlas 60
            // high, a region at y = 5 of height 10 starts at column 60 - 5 - 10 = 45 of the copy,
            // and its row there is its old x.
            pictureX = left + r.getY() + r.getHeight() - atlasHeight_;
            pictureY = top - r.getX();
            break;
        case DGraphics::TRANS_ROT270:
            picture = &transformedAtlas(transform);
            // The opposite turn: the old y becomes the column, and the row is counted from the
            // atlas's right edge.
            pictureX = left - r.getY();
            pictureY = top + r.getX() + r.getWidth() - atlasWidth_;
            break;
        default:
            // An unknown transform leaves here, before the clip is touched.
            return;
    }

    if (transform == DGraphics::TRANS_NONE && !opaque) {
        // The region straight from the picture, cut to the clip: the same pixels as under a
        // narrowed clip, without changing it.
        graphics.drawRegion(*picture, r.getX(), r.getY(), r.getWidth(), r.getHeight(),
                            clampToInt32(left), clampToInt32(top), alpha);
        return;
    }
    // Put back on every way out.
    struct ClipRestore {
        DGraphics& graphics;
        int32_t x, y, width, height;
        // setClip replaces the clip, whereas clipRect could only narrow it further, so only
        // setClip can undo the narrowing below.
        ~ClipRestore() { graphics.setClip(x, y, width, height); }
    } restore{graphics, graphics.getClipX(), graphics.getClipY(), graphics.getClipWidth(),
              graphics.getClipHeight()};
    // The turned sides, so that a turned region is cut to its own rectangle on screen.
    graphics.clipRect(clampToInt32(left), clampToInt32(top), clampToInt32(width),
                      clampToInt32(height));
    const int32_t at = DGraphics::TOP | DGraphics::LEFT;
    const int32_t px = clampToInt32(pictureX);
    const int32_t py = clampToInt32(pictureY);
    // The picture chosen above already contains the turn, so it is drawn with TRANS_NONE; passing
    // transform again would turn it twice.
    if (opaque) {
        graphics.drawImageOpaque(*picture, px, py, at, DGraphics::TRANS_NONE);
    } else if (alpha == 255 || transform != DGraphics::TRANS_NONE) {
        graphics.drawImage(*picture, px, py, at, DGraphics::TRANS_NONE);
    } else {
        graphics.drawImageAlpha(*picture, px, py, alpha, at);
    }
}

int32_t ImageManager::drawAnimationFrame(const DGraphicsPtr& g, const AnimationPtr& animation,
                                         int32_t x, int32_t y, int32_t frame, int32_t layerMask,
                                         bool mirror, int32_t alpha) {
    Animation& shown = *animation;
    return drawFrameOf(*g, shown, x, y, frame, layerMask, mirror, alpha);
}

// Needs a loaded atlas, as images_ is used without a check. Part offsets are added in 64 bits and
// saturated, so extreme positions cannot wrap round onto the surface.
int32_t ImageManager::drawFrameOf(DGraphics& graphics, Animation& shown, int32_t x, int32_t y,
                                  int32_t frame, int32_t layerMask, bool mirror, int32_t alpha) {
    if (frame < 0) frame = 0;
    DshortArrayPtr parts = shown.getParts(frame);
    const GameImageArray& regions = *images_;
    Animation::Bounds bounds;
    // The parts lie flat in one array of shorts, kPartShorts to a part, beginning with dx, dy,
    // image and flags.
    const int32_t count = parts->length() / Animation::kPartShorts;
    for (int32_t p = 0; p < count; ++p) {
        const int32_t base = p * Animation::kPartShorts;
        const int16_t dx = parts->at(base);
        const int16_t dy = parts->at(base + 1);
        // Widening keeps the sign, so 0x8003 arrives here as -32765; the masks below still give
        // region 3 and a set bit 15.
        const int32_t image = parts->at(base + 2);
        const int32_t flags = parts->at(base + 3);
        const GameImage& region = regions.element(image & Animation::kRegionMask);
        // A part with flags 4 is skipped under mask 3 and drawn under mask 6; flags 0 ignores the
        // mask.
        if (flags == 0 || (flags & layerMask) != 0) {
            // The two mirror requests are joined by OR, so a part that is mirrored already is not
            // turned back when the whole frame is mirrored.
            const bool mirrored = (image & Animation::kMirrorBit) != 0 || mirror;
            drawRegionOf(graphics, region, clampToInt32(int64_t{x} + dx),
                         clampToInt32(int64_t{y} + dy), 0,
                         mirrored ? DGraphics::TRANS_MIRROR : DGraphics::TRANS_NONE, false, alpha);
        }
        // Outside the condition on purpose of the box: hidden parts count too, so the size does
        // not change with the layer mask.
        bounds.add(dx, dy, region);
    }
    shown.setBox(bounds);
    // With 4 frames, frame 2 gives 3 and frame 3 gives 0.
    return frame + 1 < shown.getFrameCount() ? frame + 1 : 0;
}

int32_t ImageManager::drawAnimation(const DGraphicsPtr& g, int32_t index, int32_t x, int32_t y,
                                    int32_t frame, int32_t layerMask, bool mirror, int32_t alpha) {
    if (animations_.isNull()) throwException(ExceptionCode::ArrayIndexOutOfBoundsException);
    return drawFrameOf(*g, animations_->element(index), x, y, frame, layerMask, mirror, alpha);
}

int32_t ImageManager::drawAnimationOnce(const DGraphicsPtr& g, int32_t index, int32_t x, int32_t y,
                                        int32_t frame) {
    const int32_t next = drawAnimation(g, index, x, y, frame, 0, false, 255);
    // A 3-frame animation yields 1, 2, 2 for frames 0, 1, 2, so a result equal to the frame passed
    // in marks the end.
    return next == 0 ? frame : next;
}

GameImageArrayPtr ImageManager::getImages() const { return images_; }

AnimationArrayPtr ImageManager::getAnimations() const { return animations_; }

DImagePtr ImageManager::getAtlas() const { return atlas_; }

Animation* ImageManager::animationAt(int32_t index) const {
    if (animations_.isNull() || index < 0 || index >= animations_->length()) return nullptr;
    return animations_->peek(index);
}

int32_t ImageManager::getAnimationWidth(int32_t index) {
    // The box is stored in the shared Animation, so drawing it anywhere with another frame changes
    // the size reported here.
    const Animation* animation = animationAt(index);
    return animation == nullptr ? 0 : animation->getBoxWidth();
}

int32_t ImageManager::getAnimationHeight(int32_t index) {
    const Animation* animation = animationAt(index);
    return animation == nullptr ? 0 : animation->getBoxHeight();
}

}  // namespace gamelib
