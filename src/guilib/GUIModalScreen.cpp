#include "guilib/GUIModalScreen.h"

#include "guilib/GUIText.h"

namespace gamelib {

using kvt::lang::dnew;

namespace {

// A soft-key button: sized by its skin, its text centred, over the screen's content; a
// tap sends the soft key's event to the top screen.
GUIWidgetPtr makeSoftKeyButton(int32_t corner, int32_t softKeyEvent) {
    GUIWidgetPtr button = dnew<GUIWidget>(-1);
    button->autoSize = true;
    GUITextPtr text = dnew<GUIText>();
    text->align = GUI_ALIGN_HCENTER | GUI_ALIGN_VCENTER;
    button->setGUIText(text);
    button->setLayer(GUI_LAYER_OVERLAY);
    button->parentAnchor = corner;
    button->anchor = corner;
    button->addAction(GUI_EVENT_CLICK, GUI_ACTION_SEND_EVENT_TO_SCREEN, softKeyEvent, nullptr,
                      nullptr);
    return button;
}

}  // namespace

GUIModalScreen::GUIModalScreen(int32_t screenId) : GUIWidget(screenId) {
    setFullScreen();
    leftButton = makeSoftKeyButton(GUI_ALIGN_BOTTOM, GUI_EVENT_SOFT_LEFT);
    rightButton = makeSoftKeyButton(GUI_ALIGN_BOTTOM | GUI_ALIGN_RIGHT, GUI_EVENT_SOFT_RIGHT);
    addAction(GUI_EVENT_DOWN, GUI_ACTION_FOCUS_NEXT, 0, nullptr, nullptr);
    addAction(GUI_EVENT_UP, GUI_ACTION_FOCUS_PREVIOUS, 0, nullptr, nullptr);
    addChild(leftButton);
    addChild(rightButton);
}

GUIModalScreen::~GUIModalScreen() = default;

void GUIModalScreen::dispose() {
    GUIWidgetPtr self(this);
    leftButton = nullptr;
    rightButton = nullptr;
    GUIWidget::dispose();
}

}  // namespace gamelib
