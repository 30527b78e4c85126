/*
 * Assembles the box's two children in its constructor. The text widget is made first because the
 * scroll bar takes it as the widget to scroll.
 */
#include "guilib/GUIMessageBox.h"

#include "kvt/lang/DString.h"
// after DString.h: the canvas header needs the whole string class
#include "gamelib/ScreenCanvas.h"
#include "guilib/GUIText.h"

namespace gamelib {

using kvt::lang::dnew;
using kvt::lang::DString;

GUIMessageBox::GUIMessageBox(int32_t boxId) : GUIModalScreen(boxId) {
    constexpr int32_t centred = GUI_ALIGN_HCENTER | GUI_ALIGN_VCENTER;
    textWidget = dnew<GUIWidget>(-1);
    // Three quarters of the height, multiplied in 64 bits before the shift: 320 gives 960 >> 2 =
    // 240. The bar starts with zero size.
    textWidget->setSize(ScreenCanvas::screenWidth,
                        guiSaturate((int64_t{ScreenCanvas::screenHeight} * 3) >> 2));
    textWidget->setText(DString::fromUtf8(""));
    textWidget->getGUIText()->align = centred;
    textWidget->parentAnchor = centred;
    textWidget->anchor = centred;
    addChild(textWidget);

    scrollBar = dnew<GUIVScrollBar>(textWidget, 0, 0, 0, 0, -1);
    scrollBar->parentAnchor = GUI_ALIGN_RIGHT | GUI_ALIGN_VCENTER;
    scrollBar->anchor = GUI_ALIGN_RIGHT | GUI_ALIGN_VCENTER;
    addChild(scrollBar);
}

GUIMessageBox::~GUIMessageBox() = default;

}  // namespace gamelib
