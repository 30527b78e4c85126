#pragma once
// A vertical scroll bar tied to a content widget: an up button at the top, a down button
// at the bottom and between them a track holding a draggable thumb, all four in the
// decoration layer (the thumb in the track's). Holding a button scrolls the content a
// line every frame; pressing the track above or below the thumb pages the content every
// frame; dragging the thumb scrolls the content with it; every smooth-scroll step of the
// content queues one action that moves the thumb after it.
//
// The bar binds on the content GUI_EVENT_SCROLLED, GUI_EVENT_PAGE_UP and
// GUI_EVENT_PAGE_DOWN, replacing what was bound there, so a second bar on the same content
// takes over from the first rather than adding to it. Its own size is the user's to set;
// layout fits the track between the buttons.
//
// Ownership: the bar holds its four parts until dispose; the actions hold the content and
// the thumb weakly. User-interface thread only.

#include <cstdint>

#include "guilib/GUIVScrollBar.ptr.h"
#include "guilib/GUIWidget.h"

namespace gamelib {

class GUIVScrollBar : public GUIWidget {
public:
    // Steps in pixels; a line step of 0 is the scroll commands' default (an eighth of the
    // screen height), a page step of 0 half the content's client height at this moment.
    // NullPointerException for a null content.
    GUIVScrollBar(GUIWidgetPtr content, int32_t pageUpStep, int32_t pageDownStep,
                  int32_t lineUpStep, int32_t lineDownStep, int32_t id);
    ~GUIVScrollBar() override;

    // The track's size := (the bar's width, the bar's height less both buttons' heights),
    // set only when it differs.
    void layout() override;
    // The four parts dropped, then GUIWidget::dispose.
    void dispose() override;

    // Null after dispose.
    GUIWidgetPtr getUpButton() const { return upButton; }
    GUIWidgetPtr getDownButton() const { return downButton; }
    GUIWidgetPtr getTrack() const { return track; }
    GUIWidgetPtr getThumb() const { return thumb; }

    GUIWidgetPtr upButton;
    GUIWidgetPtr downButton;
    GUIWidgetPtr track;
    GUIWidgetPtr thumb;
};

}  // namespace gamelib
