#pragma once
// A full-screen screen with two soft-key buttons in its overlay layer, at the bottom-left
// and bottom-right corners. Tapping a button sends the top screen the event of its soft
// key (GUI_EVENT_SOFT_LEFT, GUI_EVENT_SOFT_RIGHT) as a broadcast, so a tap reaches the same
// widgets as the key. The down and up keys walk the focus among the screen's content.
//
// Ownership: the screen holds both buttons (as children and as fields) until dispose.
// User-interface thread only.

#include <cstdint>

#include "guilib/GUIModalScreen.ptr.h"
#include "guilib/GUIWidget.h"

namespace gamelib {

class GUIModalScreen : public GUIWidget {
public:
    // A widget of the whole screen with its two buttons (id -1, autoSize, an empty text
    // centred both ways, overlay layer); the game gives them texts and skins.
    explicit GUIModalScreen(int32_t id);
    ~GUIModalScreen() override;

    // Null after dispose.
    GUIWidgetPtr getLeftButton() const { return leftButton; }
    GUIWidgetPtr getRightButton() const { return rightButton; }

    // Both buttons dropped, then GUIWidget::dispose.
    void dispose() override;

    GUIWidgetPtr leftButton;
    GUIWidgetPtr rightButton;
};

}  // namespace gamelib
