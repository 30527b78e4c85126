#pragma once
// A drawable of a widget skin: an animation of an image atlas, a filled and framed
// rectangle, or a plain image. An animation keeps its frame between paints; one object may
// be shared by several skin entries, tiles and widgets and then advances once per paint
// call. The atlas and image are held. User-interface thread only.

#include <cstdint>

#include "gamelib/Animation.ptr.h"
#include "gamelib/ImageManager.ptr.h"
#include "guilib/GUIAnimation.ptr.h"
#include "guilib/GUIPoint.h"
#include "guilib/GUIRect.h"
#include "kvt/lang/DObject.h"
#include "kvt/lcdui/DGraphics.ptr.h"
#include "kvt/lcdui/DImage.ptr.h"

namespace gamelib {

constexpr int32_t GUI_ANIM_ANIMATION = 0;
constexpr int32_t GUI_ANIM_RECTANGLE = 1;
constexpr int32_t GUI_ANIM_IMAGE = 2;

class GUIAnimation : public kvt::lang::DObject {
public:
    // Animation animationIndex of the atlas; frame 0, not finished.
    GUIAnimation(ImageManagerPtr images, int32_t animationIndex, bool loop);
    // A rectangle of the colours (0xRRGGBB; -1: no fill, no frame), size 0 x 0.
    GUIAnimation(int32_t fillColour, int32_t borderColour);
    explicit GUIAnimation(kvt::microedition::lcdui::DImagePtr image);
    ~GUIAnimation() override;

    // Animation kind only.
    void setFrame(int32_t f);
    void setFinished(bool f);
    // finished for an animation; always true for the other kinds.
    bool isFinished() const;
    // The atlas's animation; null for the other kinds (or an index the atlas lacks).
    AnimationPtr getAnimation() const;
    // getAnimation without taking a count, for the paint path; valid while the atlas keeps
    // its load.
    Animation* animation() const;
    // The named rectangle id of the current frame, relative to the animation's origin;
    // (0, 0, 0, 0) when absent and for the other kinds.
    GUIRect getFrameArea(int32_t id) const;
    // The current box's size (animation), the image's size (image); else (0, 0).
    GUIPoint getSize() const;
    // The size of the box over all frames (animation), the image's size; else (0, 0).
    GUIPoint getMaxSize() const;
    // The current box (x, y, w, h) relative to the origin; (0, 0, 0, 0) for other kinds.
    GUIRect getBox() const;

    // Draws once; returns the next frame (0 after the last, and for the other kinds).
    // Without atOrigin (x, y) is the top-left corner of the box over all frames; with it,
    // the animation's own origin.
    int32_t paint(const kvt::microedition::lcdui::DGraphicsPtr& g, int32_t x, int32_t y,
                  bool atOrigin, int32_t layerMask, bool mirror);
    // paint, then steps the animation: a looping one or one before its last frame moves on
    // and asks the engine for a repaint; otherwise it is finished and stays on its last frame.
    void paintAndAdvance(const kvt::microedition::lcdui::DGraphicsPtr& g, int32_t x, int32_t y,
                         bool atOrigin, int32_t layerMask, bool mirror);
    // Fills (x, y, w, h) with repeats, clipped to it; a rectangle is drawn once over it.
    // Draws nothing when the tile size comes out below 1.
    void paintTiled(const kvt::microedition::lcdui::DGraphicsPtr& g, int32_t x, int32_t y,
                    int32_t w, int32_t h, bool atOrigin);

    int32_t kind;
    ImageManagerPtr images;
    kvt::microedition::lcdui::DImagePtr image;
    int32_t fillColour = -1;
    int32_t borderColour = -1;
    // Rectangle size; set only for the time of a tiled paint.
    int32_t width = 0;
    int32_t height = 0;
    int32_t animationIndex = 0;
    int32_t frame = 0;
    bool loop = false;
    bool finished = false;
    // A background is tiled over the client area (true) or drawn once at its corner.
    bool tile = true;
};

}  // namespace gamelib
