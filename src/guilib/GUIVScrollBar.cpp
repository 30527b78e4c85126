/*
 * Builds the bar from plain widgets and drives it by actions alone, with no event handling of its
 * own. The constructor makes the parts, puts them in the tree and binds two sets of actions: those
 * on the parts have the content as their fixed source, those on the content move the thumb or
 * scroll by a page. Later, layout only refits the track, and does nothing once dispose has dropped
 * the parts.
 */
#include "guilib/GUIVScrollBar.h"

namespace gamelib {

using kvt::lang::dnew;

namespace {

// Both anchors get the same value, so the part's own edge or centre lies on the same one of its
// parent.
GUIWidgetPtr makePart(int32_t anchors, bool autoSize) {
    GUIWidgetPtr part = dnew<GUIWidget>(-1);
    part->setLayer(GUI_LAYER_DECORATION);
    part->parentAnchor = anchors;
    part->anchor = anchors;
    part->autoSize = autoSize;
    return part;
}

}  // namespace

GUIVScrollBar::GUIVScrollBar(GUIWidgetPtr content, int32_t pageUpStep, int32_t pageDownStep,
                             int32_t lineUpStep, int32_t lineDownStep, int32_t barId)
    : GUIWidget(barId) {
    // NullPointerException before any part is made and registered.
    content.get();
    thumb = makePart(GUI_ALIGN_HCENTER, true);
    thumb->draggable = true;
    track = makePart(GUI_ALIGN_HCENTER | GUI_ALIGN_VCENTER, false);
    track->addChild(thumb);
    upButton = makePart(GUI_ALIGN_HCENTER, true);
    downButton = makePart(GUI_ALIGN_HCENTER | GUI_ALIGN_BOTTOM, true);
    addChild(upButton);
    addChild(downButton);
    addChild(track);

    upButton->addActionWithSource(content, GUI_EVENT_POINTER, GUI_ACTION_SCROLL_UP, lineUpStep,
                                  nullptr, nullptr);
    downButton->addActionWithSource(content, GUI_EVENT_POINTER, GUI_ACTION_SCROLL_DOWN,
                                    lineDownStep, nullptr, nullptr);
    content->addAction(GUI_EVENT_SCROLLED, GUI_ACTION_SYNC_THUMB, 0, thumb, nullptr);
    track->addActionWithSource(content, GUI_EVENT_POINTER, GUI_ACTION_PAGE_AT_POINTER, 0, thumb,
                               nullptr);
    thumb->addActionWithSource(content, GUI_EVENT_DRAG, GUI_ACTION_DRAG_THUMB, 0, thumb, nullptr);
    // A client height of 101 gives a page of 50.
    int32_t halfView = content->getClientRect().h >> 1;
    content->addAction(GUI_EVENT_PAGE_UP, GUI_ACTION_SCROLL_UP,
                       pageUpStep != 0 ? pageUpStep : halfView, nullptr, nullptr);
    content->addAction(GUI_EVENT_PAGE_DOWN, GUI_ACTION_SCROLL_DOWN,
                       pageDownStep != 0 ? pageDownStep : halfView, nullptr, nullptr);
}

GUIVScrollBar::~GUIVScrollBar() = default;

void GUIVScrollBar::layout() {
    if (track == nullptr) return;
    // A bar 200 high with buttons of 16 leaves 168.
    int64_t h = int64_t{bounds.h} - downButton->getBounds().h - upButton->getBounds().h;
    GUIRect current = track->getBounds();
    if (current.w != bounds.w || current.h != h) track->setSize(bounds.w, guiSaturate(h));
}

void GUIVScrollBar::dispose() {
    // The base call may drop the last outside reference, so this one keeps the object alive until
    // the end.
    GUIWidgetPtr self(this);
    upButton = nullptr;
    downButton = nullptr;
    track = nullptr;
    thumb = nullptr;
    GUIWidget::dispose();
}

}  // namespace gamelib
