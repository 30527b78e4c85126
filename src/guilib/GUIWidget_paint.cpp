// The paint and overlay passes and the painting of the skin parts.

#include "kvt/lang/DCast.h"
#include "kvt/lang/DString.h"
// after DString.h: the canvas header needs the whole string class
#include "gamelib/Animation.h"
#include "guilib/GUIAnimation.h"
#include "guilib/GUIEngine.h"
#include "guilib/GUIText.h"
#include "guilib/GUIWidget.h"
#include "guilib/GUIWidgetAnimation.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/util/DVector.h"
#include "kvt/util/DVectorArray.h"

namespace gamelib {

using kvt::microedition::lcdui::DGraphicsPtr;
using kvt::util::DVectorPtr;

namespace {

// A border corner: its current box and its size over all frames. Corner and edge skins
// must be atlas animations (NullPointerException otherwise); a missing one counts as 0.
struct BorderPiece {
    // Not counted: the skin tables must keep the animation alive while the piece is in use. Null
    // when the part has no skin.
    GUIAnimation* skin;
    GUIRect box;
    GUIPoint max;

    explicit BorderPiece(GUIAnimation* s) : skin(s) {
        if (skin == nullptr) return;
        if (skin->animation() == nullptr) kvt::lang::throwNullPointer();
        box = skin->getBox();
        max = skin->getMaxSize();
    }
};

// The 64-bit parameters let two int32_t coordinates be added without overflow before the result is
// brought back into range.
int32_t sum(int64_t a, int64_t b) { return guiSaturate(a + b); }

}  // namespace

// x and y are the parent's corner on the screen; the two size arguments are not used. The fill
// covers the whole bounds, then background, text and content children are drawn within the client
// area, then border and decorations under the caller's clip. A widget visible in either flag word
// is painted, so a show or hide transition can be seen.
void GUIWidget::paint(const DGraphicsPtr& g, int32_t x, int32_t y, int32_t, int32_t) {
    if (((flags | requestedFlags) & GUI_STATE_VISIBLE) == 0) return;
    // Child painting and the closing checkTransitions can run event handlers that drop this
    // widget.
    GUIWidgetPtr self(this);
    GUIRect saved = GUIEngine::getClip(g);
    // Must come before bounds and clientRect are read, as it can change both.
    validateSize();
    GUIRect r = rectToParent(GUIRect(0, 0, bounds.w, bounds.h), true);
    GUIRect b(sum(x, r.x), sum(y, r.y), r.w, r.h);
    GUIRect c(sum(b.x, clientRect.x), sum(b.y, clientRect.y), clientRect.w, clientRect.h);
    bool pending = isChangePending();
    // A pending change is painted even off the screen: painting is what advances the transition
    // animations, and without it the change would never be applied. The empty-size test below
    // makes the same exception.
    if (b.intersects(GUIRect::screen()) || pending) {
        paintFill(g, b.x, b.y, b.w, b.h);
        GUIEngine::clipRect(g, c.x, c.y, c.w, c.h);
        if ((bounds.w > 0 && bounds.h > 0) || pending) {
            paintBackground(g, c.x, c.y, c.w, c.h);
            paintText(g, c.x, c.y, c.w, c.h);
            // From this widget's corner, as in the update pass (see update).
            const kvt::util::DVector& list = layerList(GUI_LAYER_CONTENT);
            // Ascending order puts the last child on top. The size is read again on each round
            // because a child may alter the list while it paints.
            for (int32_t i = 0; i < list.size(); ++i) {
                GUIWidgetPtr child(kvt::lang::objectCast<GUIWidget>(list.elementAt(i)));
                if (child != nullptr) child->paint(g, b.x, b.y, b.w, b.h);
            }
        }
        // The border and decorations reach outside the client area, so the narrowed clip has to go
        // first.
        GUIEngine::setClip(g, saved);
        paintBorder(g, c.x, c.y, c.w, c.h);
        const kvt::util::DVector& decorations = layerList(GUI_LAYER_DECORATION);
        for (int32_t i = 0; i < decorations.size(); ++i) {
            GUIWidgetPtr child(kvt::lang::objectCast<GUIWidget>(decorations.elementAt(i)));
            if (child != nullptr) child->paint(g, b.x, b.y, b.w, b.h);
        }
    }
    // Runs after drawing, so an animation that finished in this pass has shown its last frame
    // before the steady skins take over. It also runs when nothing was drawn.
    checkTransitions();
}

// Paints just the direct overlay children and does not descend into the other layers. It asks for
// the applied visible flag, so a widget whose showing is still pending keeps its overlays back.
void GUIWidget::paintOverlay(const DGraphicsPtr& g, int32_t x, int32_t y, int32_t, int32_t) {
    if ((flags & GUI_STATE_VISIBLE) == 0) return;
    GUIRect r = rectToParent(GUIRect(0, 0, bounds.w, bounds.h), true);
    const kvt::util::DVector& list = layerList(GUI_LAYER_OVERLAY);
    for (int32_t i = 0; i < list.size(); ++i) {
        GUIWidgetPtr child(kvt::lang::objectCast<GUIWidget>(list.elementAt(i)));
        if (child != nullptr) child->paint(g, sum(x, r.x), sum(y, r.y), r.w, r.h);
    }
}

void GUIWidget::paintFill(const DGraphicsPtr& g, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (GUIAnimation* fill = skinOf(GUI_PART_FILL)) fill->paintTiled(g, x, y, w, h, false);
}

// A tiled background fills the client area; any other is drawn once at its corner in its own size,
// and w and h have no effect.
void GUIWidget::paintBackground(const DGraphicsPtr& g, int32_t x, int32_t y, int32_t w, int32_t h) {
    GUIAnimation* background = skinOf(GUI_PART_BACKGROUND);
    if (background == nullptr) return;
    if (background->tile) {
        background->paintTiled(g, x, y, w, h, false);
    } else {
        background->paintAndAdvance(g, x, y, false, 0, false);
    }
}

// Text goes into area 0 of the background's frame if there is one, otherwise into the whole client
// area. With x 20, a frame area at x 4 and scrollX 10, the clip starts at 24 and the text at 14,
// so its first 10 pixels are cut off.
void GUIWidget::paintText(const DGraphicsPtr& g, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (text == nullptr) return;
    GUIRect area(x, y, w, h);
    if (const GUIAnimation* background = skinOf(GUI_PART_BACKGROUND)) {
        GUIRect frameArea = background->getFrameArea(0);
        // An empty frame area counts as none; using it would clip the text away.
        if (frameArea.w > 0 && frameArea.h > 0) {
            area = GUIRect(sum(x, frameArea.x), sum(y, frameArea.y), frameArea.w, frameArea.h);
        }
    }
    GUIRect saved = GUIEngine::getClip(g);
    GUIEngine::clipRect(g, area.x, area.y, area.w, area.h);
    text->paint(g, sum(area.x, -int64_t{scrollX}), sum(area.y, -int64_t{scrollY}), area.w, area.h);
    GUIEngine::setClip(g, saved);
}

// Corners hang on the four corner points of the given rectangle, and each skin's box says how far
// it reaches from there. Edges are tiled over the gap left between them.
void GUIWidget::paintBorder(const DGraphicsPtr& g, int32_t x, int32_t y, int32_t w, int32_t h) {
    BorderPiece topLeft(skinOf(GUI_PART_TOP_LEFT));
    BorderPiece topRight(skinOf(GUI_PART_TOP_RIGHT));
    BorderPiece bottomLeft(skinOf(GUI_PART_BOTTOM_LEFT));
    BorderPiece bottomRight(skinOf(GUI_PART_BOTTOM_RIGHT));
    int64_t right = int64_t{x} + w;
    int64_t bottom = int64_t{y} + h;
    // The edges run between the corners' drawn boxes.
    auto horizontal = [&](int32_t part, const BorderPiece& left, const BorderPiece& rightCorner,
                          int64_t edgeY) {
        BorderPiece edge(skinOf(part));
        if (edge.skin == nullptr) return;
        // With w 100, a left corner box at -4 of maximum width 10 gives a = 6, and a right corner
        // box at -6 gives b = -6. The edge starts at x + 6 and is 100 - 6 - 6 = 88 wide, ending
        // where the right corner begins. A missing corner lets the edge run to the end.
        int64_t a = left.skin != nullptr ? int64_t{left.box.x} + left.max.x : 0;
        int64_t b = rightCorner.skin != nullptr ? rightCorner.box.x : 0;
        edge.skin->paintTiled(g, sum(x, a), guiSaturate(edgeY), guiSaturate(w - a + b), edge.max.y,
                              true);
    };
    auto vertical = [&](int32_t part, const BorderPiece& top, const BorderPiece& bottomCorner,
                        int64_t edgeX) {
        BorderPiece edge(skinOf(part));
        if (edge.skin == nullptr) return;
        // The same sum downward: the top corner's lower end and the bottom corner's upper offset
        // bound the edge.
        int64_t a = top.skin != nullptr ? int64_t{top.max.y} + top.box.y : 0;
        int64_t b = bottomCorner.skin != nullptr ? bottomCorner.box.y : 0;
        edge.skin->paintTiled(g, guiSaturate(edgeX), sum(y, a), edge.max.x, guiSaturate(h - a + b),
                              true);
    };
    horizontal(GUI_PART_TOP, topLeft, topRight, y);
    horizontal(GUI_PART_BOTTOM, bottomLeft, bottomRight, bottom);
    vertical(GUI_PART_LEFT, topLeft, bottomLeft, x);
    vertical(GUI_PART_RIGHT, topRight, bottomRight, right);
    auto corner = [&](const BorderPiece& piece, int64_t cx, int64_t cy) {
        if (piece.skin != nullptr) {
            piece.skin->paintAndAdvance(g, guiSaturate(cx), guiSaturate(cy), true, 0, false);
        }
    };
    // Corners come after the edges, so they cover any overlap at the ends.
    corner(topLeft, x, y);
    corner(topRight, right, y);
    corner(bottomLeft, x, bottom);
    corner(bottomRight, right, bottom);
}

}  // namespace gamelib
