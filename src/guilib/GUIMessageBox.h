#pragma once
// A modal screen with a text widget centred on the screen (the whole width, three quarters
// of the height, its text centred both ways) and a vertical scroll bar tied to it at the
// right edge. The game gives the text, the text widget's size and the bar's size and skins.
//
// Ownership: the box holds its text widget and scroll bar (as children and as fields) until
// it is destroyed; dispose leaves the fields (the modal screen's dispose drops only the
// soft-key buttons). User-interface thread only.

#include <cstdint>

#include "guilib/GUIMessageBox.ptr.h"
#include "guilib/GUIModalScreen.h"
#include "guilib/GUIVScrollBar.h"

namespace gamelib {

class GUIMessageBox : public GUIModalScreen {
public:
    explicit GUIMessageBox(int32_t id);
    ~GUIMessageBox() override;

    GUIWidgetPtr getTextWidget() const { return textWidget; }
    GUIVScrollBarPtr getScrollBar() const { return scrollBar; }

    GUIWidgetPtr textWidget;
    GUIVScrollBarPtr scrollBar;
};

}  // namespace gamelib
