#pragma once
// A widget: a rectangle with optional rich text, skins chosen by state, actions bound to
// event codes and three ordered lists of children (content, decoration, overlay). A widget
// without a parent that is pushed on the engine's screen stack is a screen.
//
// Geometry. bounds x, y is the offset of the widget's anchor point (anchor) from its anchor
// point on the parent area (parentAnchor); w, h its size. The parent area is the parent's
// client rectangle for the content layer (content children also move with the parent's
// scroll position), the parent's whole rectangle for the other layers, the screen for a
// root. clientRect is in the widget's own coordinates (0, 0 = its top-left corner). The
// update, hit-test, paint and event passes all place a widget where rectToScreen puts it.
//
// Ownership. The engine's registry holds every widget from its construction until dispose;
// a parent holds its children; parent is a back link that holds nothing and is kept equal
// to the one widget whose lists hold this one (null when none). focusedChild is held.
// Actions hold their widgets through GUIWidgetLink and keep nothing alive. dispose drops
// every link the widget holds and leaves the registry; disposeTree does that for the
// widget and all its descendants, after which an unreferenced tree is freed.
//
// Where it is defined: GUIWidget.cpp (construction, text, actions, dispose),
// GUIWidget_tree.cpp (children, ids), GUIWidget_layout.cpp (bounds, client rectangle,
// content bounds, conversions, the update pass), GUIWidget_events.cpp (handleEvent,
// hitTest), GUIWidget_paint.cpp (paint passes and skin parts), GUIWidget_skins.cpp (skin
// tables and their choice), GUIWidget_state.cpp (state flags and their application),
// GUIWidget_focus.cpp (focus walks and the key tick), GUIWidget_scroll.cpp (scrolling).
//
// User-interface thread only.

#include <cstdint>

#include "gamelib/ImageManager.ptr.h"
#include "guilib/GUIAction.h"
#include "guilib/GUIAlign.h"
#include "guilib/GUIAnimation.ptr.h"
#include "guilib/GUIPoint.h"
#include "guilib/GUIRect.h"
#include "guilib/GUIText.ptr.h"
#include "guilib/GUIWidget.ptr.h"
#include "guilib/GUIWidgetLink.ptr.h"
#include "kvt/lang/DObject.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DGraphics.ptr.h"
#include "kvt/lcdui/DImage.ptr.h"
#include "kvt/util/DHashtable.ptr.h"
#include "kvt/util/DVector.ptr.h"
#include "kvt/util/DVectorArray.ptr.h"

namespace gamelib {

// State flags (bits of flags).
constexpr int32_t GUI_STATE_VISIBLE = 0x01;
constexpr int32_t GUI_STATE_ENABLED = 0x02;
constexpr int32_t GUI_STATE_FOCUSED = 0x04;
// One-shot: cleared right after it is applied.
constexpr int32_t GUI_STATE_ACTIVATED = 0x08;
constexpr int32_t GUI_STATE_DRAGGED = 0x10;
constexpr int32_t GUI_STATE_PRESSED = 0x20;
// The position changed in setBounds; cleared at the end of the widget's update.
constexpr int32_t GUI_STATE_MOVED = 0x40;

// Layers of a widget in its parent.
constexpr int32_t GUI_LAYER_CONTENT = 0;
constexpr int32_t GUI_LAYER_DECORATION = 1;
constexpr int32_t GUI_LAYER_OVERLAY = 2;
constexpr int32_t GUI_LAYER_COUNT = 3;

class GUIWidget : public kvt::lang::DObject {
public:
    // Milliseconds between repeated key events.
    static constexpr int64_t kKeyRepeatMillis = 200;

    // Visible and enabled, three empty child lists, the skin table; registers itself with
    // the engine (GUIEngine::addWidget). id -1 for none. When a subclass constructor throws,
    // the destructor takes the widget out of the registry again.
    explicit GUIWidget(int32_t id);
    ~GUIWidget() override;

    // ---- virtual operations, in this order ----

    // Calls GUIEngine::setPointerTarget when the widget is visible (or requested so), the
    // pointer lies in area (screen coordinates, edges included) and either a press started
    // this update (unless ignorePress) or a drag is starting.
    virtual void hitTest(GUIRect area);
    // Skin parts; (x, y, w, h) is the client rectangle on the screen, for paintFill the
    // widget's rectangle on the screen.
    virtual void paintBackground(const kvt::microedition::lcdui::DGraphicsPtr& g, int32_t x,
                                 int32_t y, int32_t w, int32_t h);
    virtual void paintFill(const kvt::microedition::lcdui::DGraphicsPtr& g, int32_t x, int32_t y,
                           int32_t w, int32_t h);
    virtual void paintBorder(const kvt::microedition::lcdui::DGraphicsPtr& g, int32_t x, int32_t y,
                             int32_t w, int32_t h);
    virtual void paintText(const kvt::microedition::lcdui::DGraphicsPtr& g, int32_t x, int32_t y,
                           int32_t w, int32_t h);
    // With autoSize: the client size follows the background skin's size over all frames.
    virtual void validateSize();
    // Runs update on every child of the layer, last to first, while visible (or requested
    // so). origin is the rectangle on the screen that the children's rectToParent is
    // relative to: this widget's own rectangle on the screen.
    virtual void updateChildren(int32_t layer, GUIRect clip, GUIRect origin);
    // Nothing here; subclasses place their parts.
    virtual void layout();
    // Routes an event: the show, hide and resize bookkeeping (on hide, pending state changes
    // applied at once), the focus rule for key events, the bound action, then the children
    // when broadcast. data: length bytes (none: null, 0), read during the call only. True
    // when an action fired.
    virtual bool handleEvent(int32_t event, bool broadcast, const void* data, int32_t length);
    // The update pass: hit-test, layout, smooth scrolling, the children; origin is the
    // parent's rectangle on the screen (the screen for a root).
    virtual void update(GUIRect clip, GUIRect origin);
    // The paint pass at the parent's origin (x, y) on the screen.
    virtual void paint(const kvt::microedition::lcdui::DGraphicsPtr& g, int32_t x, int32_t y,
                       int32_t w, int32_t h);
    // The overlay children, at the parent's origin (x, y).
    virtual void paintOverlay(const kvt::microedition::lcdui::DGraphicsPtr& g, int32_t x, int32_t y,
                              int32_t w, int32_t h);
    // The key tick (GUIWidget_focus.cpp): key events to the focused widgets.
    virtual bool tick();
    // Drops the parent link (leaving the parent's list), the actions, the focused child,
    // the skin tables and the text; empties the child lists (their parent links cleared);
    // leaves the engine's registry. The children are not disposed.
    virtual void dispose();

    // dispose of this widget and every descendant, deepest first.
    void disposeTree();

    // ---- tree (GUIWidget_tree.cpp) ----

    // Null: a new GUIWidget (-1). Moves child from its old parent to the end of the list
    // of its layer. IllegalArgumentException, nothing changed, for this widget itself or
    // one of its ancestors. Returns the child.
    GUIWidgetPtr addChild(GUIWidgetPtr child);
    // From the first of the three lists that holds it; its parent link cleared.
    void removeChild(GUIWidgetPtr child);
    // With a parent: moves this widget to the end of list layer. Outside 0..2:
    // ArrayIndexOutOfBoundsException, nothing changed.
    void setLayer(int32_t layer);
    // To the end of its layer list, unless already last.
    void bringToFront();
    // Null for a root.
    GUIWidgetPtr getParent() const;
    GUIWidget* getParentRaw() const { return parent_; }
    // The list of a layer; ArrayIndexOutOfBoundsException outside 0..2.
    kvt::util::DVectorPtr getChildren(int32_t layer) const;
    // getChildren without taking a count, for the passes over the tree each frame: the lists
    // live as long as the widget.
    kvt::util::DVector& layerList(int32_t layer) const;
    // Layers 0, 1, 2, each list in order; recursive: each child's subtree right after the
    // child itself. Null when none.
    GUIWidgetPtr findById(int32_t id, bool recursive);
    // True when ancestor is this widget or one of its ancestors.
    bool isSelfOrDescendantOf(const GUIWidget* ancestor) const;
    // This widget's link for weak references (made on first use).
    GUIWidgetLinkPtr link();

    // ---- geometry (GUIWidget_layout.cpp) ----

    // validateSize, then bounds.
    GUIRect getBounds();
    // Sets MOVED when the position changes, sends GUI_EVENT_RESIZED, keeps the client
    // rectangle's insets. Nothing for the same rectangle.
    void setBounds(int32_t x, int32_t y, int32_t w, int32_t h);
    void setPosition(int32_t x, int32_t y);
    void setSize(int32_t w, int32_t h);
    // (0, 0, screen width, screen height).
    void setFullScreen();
    // resizeBounds false: the rectangle, cut to the bounds; true: the bounds grow or
    // shrink around it keeping the right and bottom insets (GUI_EVENT_RESIZED on a change).
    void setClientRect(int32_t x, int32_t y, int32_t w, int32_t h, bool resizeBounds);
    GUIRect getClientRect() const { return clientRect; }
    // contentBounds, recomputed first when its w or h is below 1.
    GUIRect getContentBounds();
    // The box of the visible content children (and the point (0, 0)), taller for the text,
    // widened by the margins; in this widget's coordinates at scroll position 0.
    void computeContentBounds();
    // p - client origin (+ scroll position when scrolled), and the reverse.
    GUIPoint toContentPoint(GUIPoint p, bool scrolled) const;
    GUIPoint fromContentPoint(GUIPoint p, bool scrolled) const;
    GUIRect fromContentRect(GUIRect r, bool scrolled) const;
    // From this widget's coordinates to its parent's (the screen's for a root).
    GUIPoint pointToParent(GUIPoint p, bool scrolled);
    GUIRect rectToParent(GUIRect r, bool scrolled);
    // pointToParent (scrolled) up through every ancestor.
    GUIPoint pointToScreen(GUIPoint p);
    GUIRect rectToScreen(GUIRect r);

    // ---- text and actions (GUIWidget.cpp) ----

    // Null is ignored; else the text (made when needed) gets the mark-up.
    void setText(kvt::lang::DStringPtr markup);
    // Null removes the text; else the text (made when needed) gets the key.
    void setTextId(kvt::lang::DStringPtr key);
    void setGUIText(GUITextPtr t);
    GUITextPtr getGUIText() const;
    // Binds (replacing); null unbinds.
    void setAction(int32_t event, GUIActionPtr action);
    // Appended to the bound chain, or bound when none.
    void appendAction(int32_t event, GUIActionPtr action);
    GUIActionPtr getAction(int32_t event) const;
    GUIActionPtr addAction(int32_t event, int32_t type, int32_t param, kvt::lang::DObjectPtr target,
                           ActionCallback callback);
    GUIActionPtr addActionWithSource(GUIWidgetPtr source, int32_t event, int32_t type,
                                     int32_t param, kvt::lang::DObjectPtr target,
                                     ActionCallback callback);
    GUIActionPtr chainAction(int32_t event, int32_t type, int32_t param,
                             kvt::lang::DObjectPtr target, ActionCallback callback);
    GUIActionPtr chainActionWithSource(GUIWidgetPtr source, int32_t event, int32_t type,
                                       int32_t param, kvt::lang::DObjectPtr target,
                                       ActionCallback callback);

    // ---- skins (GUIWidget_skins.cpp) ----

    // Removes the part's first entry with the same value and mask, then appends the new
    // one unless animation is null (so replacing moves an entry to the end).
    void addSkinEntry(int32_t part, GUIAnimationPtr animation, int32_t stateValue,
                      int32_t stateMask);
    GUIAnimationPtr addSkin(int32_t part, ImageManagerPtr images, int32_t animationIndex, bool loop,
                            int32_t stateValue, int32_t stateMask);
    GUIAnimationPtr addImageSkin(int32_t part, kvt::microedition::lcdui::DImagePtr image,
                                 int32_t stateValue, int32_t stateMask);
    GUIAnimationPtr addColorSkin(int32_t part, int32_t fillColour, int32_t borderColour,
                                 int32_t stateValue, int32_t stateMask);
    // Empties the three skin tables.
    void clearSkins();
    // The transition skin while a change is pending, else the steady one; null when none.
    GUIAnimationPtr getSkin(int32_t part) const;
    // getSkin without taking a count, for the paint passes; valid until the skins change.
    GUIAnimation* skinOf(int32_t part) const;
    // Chooses the best-scoring entry of every part for the state; returns how many parts
    // got one.
    int32_t resolveSkins(bool transition);
    // Whether a change of the changed state bits can choose other skins.
    bool skinsFollow(uint32_t changed) const {
        return skinsChanged || (changed & skinStateBits) != 0;
    }
    // The number of set bits of v.
    static int32_t bitCount(uint32_t v);

    // ---- state (GUIWidget_state.cpp) ----

    // All bits of mask set in flags.
    bool hasFlags(int32_t mask) const { return (flags & mask) == mask; }
    bool flagsChanged(int32_t mask) const {
        return ((flags & mask) == mask) != ((previousFlags & mask) == mask);
    }
    bool flagsChangedTo(int32_t mask, bool on) const {
        return flagsChanged(mask) && hasFlags(mask) == on;
    }
    // Visible and (enabled or focusableWhenDisabled).
    bool isFocusable() const;
    // Requests a state change; applied at once unless a transition skin suits it.
    void setFlag(int32_t mask, bool on);
    // Requests and applies at once, without the focus handling or transitions.
    void setFlagNow(int32_t mask, bool on);
    // flags := requestedFlags, steady skins chosen again, the flag events sent.
    void applyState();
    // Applies a pending change once every transition animation has finished.
    void checkTransitions();
    // A state change is pending.
    bool isChangePending() const { return flags != requestedFlags; }
    // Content layer only: setFlag (GUI_STATE_FOCUSED, on).
    void setFocus(bool on);
    void setFocusedChild(GUIWidgetPtr child);

    // ---- focus walks and key tick (GUIWidget_focus.cpp) ----

    void focusFirst();
    void focusLast();
    void focusNext();
    void focusPrevious();
    void focusVertical();
    // tick of every child, layers 0, 1, 2, each list in order; the OR of the results.
    bool tickChildren();
    // Focus restored from the children on GUI_EVENT_SHOW, and the scroll position snapped.
    void restoreFocusOnShow();

    // ---- scrolling (GUIWidget_scroll.cpp) ----

    int32_t clampScrollX(int32_t x);
    int32_t clampScrollY(int32_t y);
    // One step toward the scroll target.
    void smoothScroll();
    void setScrollTarget(int32_t x, int32_t y);
    // step 0: screen height (width) / 8.
    void scrollUp(int32_t step);
    void scrollDown(int32_t step);
    void scrollLeft(int32_t step);
    void scrollRight(int32_t step);
    void scrollBy(int32_t dx, int32_t dy);
    void scrollToTop();
    void scrollToBottom();
    void scrollToLeftEdge();
    void scrollToRightEdge();
    // Brings a child of this widget to the centre of the view when it is not inside it.
    void scrollIntoView(GUIWidgetPtr child);

    // ---- fields (public: the screens write several directly) ----

    int32_t id;
    // DInteger event code to the bound GUIAction; null until the first binding.
    kvt::util::DHashtablePtr actions;
    // One DVector a layer, each in order of adding.
    kvt::util::DVectorArrayPtr children;
    GUIWidgetPtr focusedChild;
    int32_t scrollX = 0;
    int32_t scrollY = 0;
    int32_t scrollTargetX = 0;
    int32_t scrollTargetY = 0;
    GUIRect contentBounds;
    bool scrollXEnabled = true;
    bool scrollYEnabled = true;
    GUIRect bounds;
    GUIRect clientRect;
    int32_t parentAnchor = 0;
    int32_t anchor = 0;
    int32_t layer = GUI_LAYER_CONTENT;
    bool autoSize = false;
    int32_t previousFlags = GUI_STATE_VISIBLE | GUI_STATE_ENABLED;
    int32_t flags = GUI_STATE_VISIBLE | GUI_STATE_ENABLED;
    int32_t requestedFlags = GUI_STATE_VISIBLE | GUI_STATE_ENABLED;
    int32_t tabIndex = -1;
    // DInteger part to a DVector of GUIWidgetAnimation, in order of adding.
    kvt::util::DHashtablePtr skins;
    // DInteger part to the chosen GUIAnimation; null until the first choice.
    kvt::util::DHashtablePtr transitionSkins;
    kvt::util::DHashtablePtr steadySkins;
    // The state bits any skin entry looks at (a superset after removals), and whether entries
    // were added or cleared since the steady table was last chosen: a change of other bits
    // chooses the same skins, so it is not chosen again.
    uint32_t skinStateBits = 0;
    bool skinsChanged = true;
    GUITextPtr text;
    int64_t keyRepeatInterval = kKeyRepeatMillis;
    // Clock milliseconds of the last key event sent.
    int64_t lastKeyTime = 0;
    bool focusableWhenDisabled = false;
    int32_t marginLeft = 0;
    int32_t marginTop = 0;
    int32_t marginRight = 0;
    int32_t marginBottom = 0;
    bool ignorePress = false;
    bool draggable = false;
    bool pressWhileDragging = false;
    bool focusPending = false;

private:
    friend class GUIWidgetLink;
    // Sets parent_ without touching any list.
    void setParentLink(GUIWidget* parent) { parent_ = parent; }
    // The list that holds child, or -1.
    int32_t layerListOf(const GUIWidget* child) const;
    // focusNext (forward) or focusPrevious.
    void focusStep(bool forward);
    // Size of the area this widget is placed in.
    GUIPoint parentAreaSize();
    // The bound action of event, without a count; null when none.
    GUIAction* boundAction(int32_t event) const;
    // Every child of every layer drops its parent link; the lists are emptied.
    void releaseChildren();
    // Not drawn: this widget or an ancestor is neither visible nor requested visible, or is
    // handling its hide event.
    bool isHidden() const;
    // On the hide event: the pending changes of this widget and its descendants applied
    // at once, and those they request in turn.
    void finishPendingChanges();

    GUIWidget* parent_ = nullptr;
    // Set while the hide event is handled.
    bool hiding_ = false;
    GUIWidgetLinkPtr link_;
};

}  // namespace gamelib
