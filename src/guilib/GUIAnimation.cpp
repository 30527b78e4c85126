/*
 * Draws one of three kinds of skin element, selected by kind, and steps the animated kind. paint
 * is the common drawing step: it leaves frame as it is and returns the next one, which
 * paintAndAdvance and paintTiled store, so the tiles of one pass share a frame. Both ask the
 * engine for another repaint while the animation goes on. Box offsets are added in 64 bits and
 * narrowed by guiSaturate.
 */
#include "guilib/GUIAnimation.h"

#include <algorithm>

#include "gamelib/Animation.h"
#include "gamelib/AnimationArray.h"
#include "gamelib/ImageManager.h"
#include "guilib/GUIEngine.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/DImage.h"

namespace gamelib {

using kvt::microedition::lcdui::DGraphics;
using kvt::microedition::lcdui::DGraphicsPtr;

namespace {

// Uses current, not getInstance, so that painting without an engine does not make one; the request
// is then dropped. GUIEngine::paint reads the flag after its screens are painted.
void requestRepaint() {
    if (GUIEngine* engine = GUIEngine::current()) engine->repaintNeeded = true;
}

}  // namespace

GUIAnimation::GUIAnimation(ImageManagerPtr atlas, int32_t index, bool looping)
    : kind(GUI_ANIM_ANIMATION), images(atlas), animationIndex(index), loop(looping) {}

GUIAnimation::GUIAnimation(int32_t fill, int32_t border)
    : kind(GUI_ANIM_RECTANGLE), fillColour(fill), borderColour(border) {}

GUIAnimation::GUIAnimation(kvt::microedition::lcdui::DImagePtr picture)
    : kind(GUI_ANIM_IMAGE), image(picture) {}

GUIAnimation::~GUIAnimation() = default;

void GUIAnimation::setFrame(int32_t f) {
    if (kind == GUI_ANIM_ANIMATION) frame = f;
}

void GUIAnimation::setFinished(bool f) {
    if (kind == GUI_ANIM_ANIMATION) finished = f;
}

bool GUIAnimation::isFinished() const { return kind != GUI_ANIM_ANIMATION || finished; }

AnimationPtr GUIAnimation::getAnimation() const {
    if (kind != GUI_ANIM_ANIMATION || images == nullptr) return nullptr;
    AnimationArrayPtr all = images->getAnimations();
    // The constructor takes any index, so the range is checked at each lookup: with 3 animations
    // only 0 to 2 pass.
    if (all == nullptr || animationIndex < 0 || animationIndex >= all->length()) return nullptr;
    return all->get(animationIndex);
}

Animation* GUIAnimation::animation() const {
    if (kind != GUI_ANIM_ANIMATION || images == nullptr) return nullptr;
    return images->animationAt(animationIndex);
}

GUIRect GUIAnimation::getFrameArea(int32_t id) const {
    Animation* shown = animation();
    GUIRect area;
    // On failure a fresh rectangle is returned, so nothing that getRect left in area reaches the
    // caller.
    if (shown == nullptr || !shown->getRect(id, frame, area.x, area.y, area.w, area.h)) {
        return GUIRect();
    }
    return area;
}

GUIPoint GUIAnimation::getSize() const {
    if (kind == GUI_ANIM_ANIMATION) {
        const Animation* shown = animation();
        if (shown == nullptr) return GUIPoint();
        return GUIPoint(shown->getBoxWidth(), shown->getBoxHeight());
    }
    if (kind == GUI_ANIM_IMAGE && image != nullptr) {
        return GUIPoint(image->getWidth(), image->getHeight());
    }
    return GUIPoint();
}

GUIPoint GUIAnimation::getMaxSize() const {
    if (kind == GUI_ANIM_ANIMATION) {
        const Animation* shown = animation();
        if (shown == nullptr) return GUIPoint();
        // The size is maximum minus minimum, so bounds of -10 and 30 give 40. Subtracting in 64
        // bits keeps extreme bounds from overflowing.
        return GUIPoint(guiSaturate(int64_t{shown->getAllMaxX()} - shown->getAllMinX()),
                        guiSaturate(int64_t{shown->getAllMaxY()} - shown->getAllMinY()));
    }
    return getSize();
}

GUIRect GUIAnimation::getBox() const {
    // No test of kind is needed, since animation returns null for the other kinds.
    const Animation* shown = animation();
    if (shown == nullptr) return GUIRect();
    return GUIRect(shown->getBoxX(), shown->getBoxY(), shown->getBoxWidth(), shown->getBoxHeight());
}

int32_t GUIAnimation::paint(const DGraphicsPtr& g, int32_t x, int32_t y, bool atOrigin,
                            int32_t layerMask, bool mirror) {
    switch (kind) {
        case GUI_ANIM_ANIMATION: {
            // A missing atlas or animation is a NullPointerException.
            ImageManager& atlas = *images;
            Animation* shown = animation();
            if (shown == nullptr) kvt::lang::throwNullPointer();
            int64_t px = x;
            int64_t py = y;
            if (atOrigin) {
                px += shown->getBoxX();
                py += shown->getBoxY();
            }
            // Both axes subtract the minimum over all frames. With x = 100, a minimum of -10 and a
            // box x of -8, the call gets 110 without atOrigin and 100 - 8 + 10 = 102 with it.
            int32_t next = atlas.drawAnimation(
                g, animationIndex, guiSaturate(px - shown->getAllMinX()),
                guiSaturate(py - shown->getAllMinY()), frame, layerMask, mirror, 255);
            // paint leaves frame alone but does set finished: a next frame of 0 ends a single run,
            // while a looping animation has the flag cleared at each paint.
            finished = !loop && next == 0;
            return next;
        }
        case GUI_ANIM_RECTANGLE: {
            // The size is 0 unless a caller sets it or paintTiled lends its area, so a plain paint
            // of a new rectangle draws nothing.
            if (width <= 0 || height <= 0) return 0;
            int32_t saved = g->getColor();
            if (fillColour != -1) {
                g->setColor(fillColour);
                g->fillRect(x, y, width, height);
            }
            if (borderColour != -1) {
                g->setColor(borderColour);
                // drawRect covers one pixel more than the size it is given, so a width of 10 is
                // passed as 9 to keep the frame inside the filled area.
                g->drawRect(x, y, width - 1, height - 1);
            }
            g->setColor(saved);
            return 0;
        }
        default:
            if (image != nullptr) g->drawImage(image, x, y, DGraphics::TOP | DGraphics::LEFT, 0);
            return 0;
    }
}

void GUIAnimation::paintAndAdvance(const DGraphicsPtr& g, int32_t x, int32_t y, bool atOrigin,
                                   int32_t layerMask, bool mirror) {
    int32_t next = paint(g, x, y, atOrigin, layerMask, mirror);
    if (kind != GUI_ANIM_ANIMATION) return;
    // next is 0 both when a loop wraps and when a single run ends, so loop decides: a loop stores
    // 0 and starts again, a single run keeps its last frame.
    if (loop || next != 0) {
        frame = next;
        finished = false;
        requestRepaint();
    } else {
        finished = true;
    }
}

void GUIAnimation::paintTiled(const DGraphicsPtr& g, int32_t x, int32_t y, int32_t w, int32_t h,
                              bool atOrigin) {
    // The clip is narrowed below and put back at the end, so the caller's later drawing is not cut
    // off.
    GUIRect saved = GUIEngine::getClip(g);
    // The box offset is applied once here, which is why the paint calls below pass atOrigin as
    // false.
    if (atOrigin && kind == GUI_ANIM_ANIMATION) {
        GUIRect box = getBox();
        x = guiSaturate(int64_t{x} + box.x);
        y = guiSaturate(int64_t{y} + box.y);
    }
    GUIEngine::clipRect(g, x, y, w, h);
    if (kind == GUI_ANIM_RECTANGLE) {
        int32_t oldWidth = width;
        int32_t oldHeight = height;
        width = w;
        height = h;
        paint(g, x, y, false, 0, false);
        width = oldWidth;
        height = oldHeight;
    } else {
        GUIPoint tileSize = getSize();
        // An empty frame has no tile to repeat.
        if (tileSize.x >= 1 && tileSize.y >= 1) {
            // Only the tiles that meet the clip are drawn; all show the same frame.
            GUIRect clip = GUIEngine::getClip(g);
            int64_t tw = tileSize.x;
            int64_t th = tileSize.y;
            int64_t right = std::min(int64_t{x} + w, clip.right());
            int64_t bottom = std::min(int64_t{y} + h, clip.bottom());
            // Starts at the tile that contains the clip's left edge; the maximum keeps it from
            // going left of x. With x = 10, tiles 16 wide and a clip starting at 50, (50 - 10) /
            // 16 = 2, so the first tile is at 42 and reaches across 50.
            int64_t firstX = x + std::max<int64_t>(0, (int64_t{clip.x} - x) / tw) * tw;
            int64_t firstY = y + std::max<int64_t>(0, (int64_t{clip.y} - y) / th) * th;
            // The corner tile is painted ahead of the loops, inside the clip or not, so last holds
            // the next frame even when they cover no tile.
            int32_t last = paint(g, x, y, false, 0, false);
            for (int64_t ty = firstY; ty < bottom; ty += th) {
                for (int64_t tx = firstX; tx < right; tx += tw) {
                    // The corner tile is already drawn; a second pass would double any translucent
                    // pixels.
                    if (tx == x && ty == y) continue;
                    last = paint(g, static_cast<int32_t>(tx), static_cast<int32_t>(ty), false, 0,
                                 false);
                }
            }
            // Each paint left frame unchanged, so the whole pass moves on by one step here. A
            // single run whose next frame is 0 keeps its last one.
            if (kind == GUI_ANIM_ANIMATION && (last != 0 || loop)) {
                frame = last;
                requestRepaint();
            }
        }
    }
    GUIEngine::setClip(g, saved);
}

}  // namespace gamelib
