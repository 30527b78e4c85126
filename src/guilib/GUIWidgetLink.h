#pragma once
// A link to a widget that does not keep it alive: the widget clears it when it is
// destroyed, after which get() gives null. Actions hold their source and widget targets
// through one, so that an action bound on a widget never keeps that widget's ancestors
// (or the widget itself) alive. Each widget makes its one link on first use.
// User-interface thread only.

#include "guilib/GUIWidget.ptr.h"
#include "guilib/GUIWidgetLink.ptr.h"
#include "kvt/lang/DObject.h"

namespace gamelib {

class GUIWidgetLink : public kvt::lang::DObject {
public:
    explicit GUIWidgetLink(GUIWidget* widget) : widget_(widget) {}

    // The widget while it lives (a new counted reference), else null.
    GUIWidgetPtr get() const;
    // The widget without a count; null once it is gone.
    GUIWidget* raw() const { return widget_; }

private:
    friend class GUIWidget;
    GUIWidget* widget_;
};

}  // namespace gamelib
