/*
 * Runs a widget's life in the widget tree and in the engine's registry, and keeps its table of
 * actions by event. The constructor enters the widget in the registry, whose reference holds it
 * until dispose takes it out. Disposing detaches the children without disposing them; disposeTree
 * takes the whole branch, children first. Parent pointers and weak links are cleared when the
 * widget they name goes. The add calls replace what an event has bound, while the chain calls
 * append to it.
 */
#include "guilib/GUIWidget.h"

#include "guilib/GUIEngine.h"
#include "guilib/GUIText.h"
#include "guilib/GUIWidgetLink.h"
#include "kvt/lang/CurrentTime.h"
#include "kvt/lang/DCast.h"
#include "kvt/lang/DInteger.h"
#include "kvt/util/DHashtable.h"
#include "kvt/util/DVector.h"
#include "kvt/util/DVectorArray.h"

namespace gamelib {

using kvt::lang::dnew;
using kvt::lang::DObjectPtr;
using kvt::util::DHashtable;
using kvt::util::DVector;
using kvt::util::DVectorArray;
using kvt::util::DVectorPtr;

// Null once the widget is destroyed, because the destructor clears widget_.
GUIWidgetPtr GUIWidgetLink::get() const { return GUIWidgetPtr(widget_); }

GUIWidget::GUIWidget(int32_t widgetId)
    : id(widgetId),
      children(dnew<DVectorArray>(GUI_LAYER_COUNT)),
      skins(dnew<DHashtable>(11, 75)),
      lastKeyTime(static_cast<int64_t>(kvt::lang::currentTimeMillis())) {
    // Each layer gets its list before the widget is registered, so code that finds it there meets
    // no missing list.
    for (int32_t l = 0; l < GUI_LAYER_COUNT; ++l) children->set(l, dnew<DVector>());
    GUIEngine::getInstance()->addWidget(GUIWidgetPtr(this));
}

namespace {

// A widget is destroyed while the registry still holds it only when a subclass constructor
// threw: its memory goes with the failed new, whatever its count. The registry's reference
// is taken over by one more count so that removing it does not delete the object again.
void forgetUnconstructed(GUIWidget* w) {
    GUIEngine* engine = GUIEngine::current();
    if (engine == nullptr || engine->widgets == nullptr) return;
    DVectorPtr registry = engine->widgets;
    for (int32_t i = registry->size() - 1; i >= 0; --i) {
        if (registry->elementAt(i) != w) continue;
        kvt::lang::retainObject(w);
        registry->removeElementAt(i);
        return;
    }
}

}  // namespace

GUIWidget::~GUIWidget() {
    forgetUnconstructed(this);
    // The link object can outlive the widget, so it must be told.
    if (link_ != nullptr) link_->widget_ = nullptr;
    releaseChildren();
}

// Only cuts the ties: the children stay registered and usable. A second call, as from the
// destructor after dispose, finds the lists empty.
void GUIWidget::releaseChildren() {
    if (children == nullptr) return;
    for (int32_t l = 0; l < GUI_LAYER_COUNT; ++l) {
        DVectorPtr list = children->get(l);
        if (list == nullptr) continue;
        for (int32_t i = 0; i < list->size(); ++i) {
            auto* child = kvt::lang::objectCast<GUIWidget>(list->elementAt(i));
            // A child that already has another parent keeps it.
            if (child != nullptr && child->parent_ == this) child->parent_ = nullptr;
        }
        list->removeAllElements();
    }
}

void GUIWidget::dispose() {
    // Leaving the parent and the registry may drop the last references, and members are still used
    // after that.
    GUIWidgetPtr self(this);
    if (parent_ != nullptr) parent_->removeChild(self);
    actions = nullptr;
    focusedChild = nullptr;
    skins = nullptr;
    transitionSkins = nullptr;
    steadySkins = nullptr;
    text = nullptr;
    releaseChildren();
    if (GUIEngine* engine = GUIEngine::current()) {
        // A disposed widget gets no more pointer events.
        if (engine->pressTarget.ptr() == this) engine->pressTarget = nullptr;
        if (engine->dragTarget.ptr() == this) engine->dragTarget = nullptr;
        engine->removeWidget(self);
    }
}

// Works from the last child to the first in each layer, and disposes this widget only when all its
// layers are empty.
void GUIWidget::disposeTree() {
    GUIWidgetPtr self(this);
    for (int32_t l = 0; l < GUI_LAYER_COUNT; ++l) {
        DVectorPtr list = children->get(l);
        // Each child leaves the list as it is disposed.
        while (list->size() > 0) {
            GUIWidgetPtr child(kvt::lang::objectCast<GUIWidget>(list->elementAt(list->size() - 1)));
            // An entry that is not a widget must go by hand, or the loop would never end.
            if (child == nullptr) {
                list->removeElementAt(list->size() - 1);
                continue;
            }
            child->disposeTree();
            // Normally the child's own dispose has taken it out through its parent. If it is still
            // last in the list, it is removed here so that the loop moves on.
            if (list->size() > 0 && list->elementAt(list->size() - 1) == child.ptr()) {
                list->removeElementAt(list->size() - 1);
            }
        }
    }
    dispose();
}

// Null leaves the present text as it is, whereas a null key in setTextId drops the text.
void GUIWidget::setText(kvt::lang::DStringPtr markup) {
    if (markup == nullptr) return;
    if (text == nullptr) text = dnew<GUIText>();
    text->setText(markup);
}

void GUIWidget::setTextId(kvt::lang::DStringPtr key) {
    if (key == nullptr) {
        text = nullptr;
        return;
    }
    if (text == nullptr) text = dnew<GUIText>();
    text->setTextId(key);
}

// The text object is shared with the caller, not copied.
void GUIWidget::setGUIText(GUITextPtr t) { text = t; }

GUITextPtr GUIWidget::getGUIText() const { return text; }

// The pointer is borrowed from the table and holds no reference, so it must not be kept across a
// change of the binding.
GUIAction* GUIWidget::boundAction(int32_t event) const {
    if (actions == nullptr) return nullptr;
    // Keys are DIntegers, whose hash is their value.
    return kvt::lang::objectCast<GUIAction>(actions->getInt(event));
}

// A null action unbinds the event. The table is made at the first binding, so widgets without
// actions have none.
void GUIWidget::setAction(int32_t event, GUIActionPtr action) {
    if (action == nullptr) {
        if (actions != nullptr) actions->remove(dnew<kvt::lang::DInteger>(event));
        return;
    }
    if (actions == nullptr) actions = dnew<DHashtable>(11, 75);
    actions->put(dnew<kvt::lang::DInteger>(event), action);
}

// The first action stays in the table as the head and later ones hang on it, so getAction gives
// the head and not the newest.
void GUIWidget::appendAction(int32_t event, GUIActionPtr action) {
    if (GUIAction* bound = boundAction(event)) {
        bound->append(action);
    } else {
        setAction(event, action);
    }
}

GUIActionPtr GUIWidget::getAction(int32_t event) const { return GUIActionPtr(boundAction(event)); }

namespace {

// A new action, with a fixed source when one is given.
GUIActionPtr newAction(const GUIWidgetPtr& source, int32_t type, int32_t param,
                       const DObjectPtr& target, ActionCallback callback) {
    GUIActionPtr action = dnew<GUIAction>(type, param, target, callback);
    // Without a source the action is left as constructed; the calls that take no source pass null
    // to get here.
    if (source != nullptr) action->setSource(source);
    return action;
}

}  // namespace

GUIActionPtr GUIWidget::addAction(int32_t event, int32_t type, int32_t param, DObjectPtr target,
                                  ActionCallback callback) {
    return addActionWithSource(nullptr, event, type, param, target, callback);
}

GUIActionPtr GUIWidget::addActionWithSource(GUIWidgetPtr source, int32_t event, int32_t type,
                                            int32_t param, DObjectPtr target,
                                            ActionCallback callback) {
    // The caller gets the new action itself and can go on setting it up after it is bound.
    GUIActionPtr action = newAction(source, type, param, target, callback);
    setAction(event, action);
    return action;
}

GUIActionPtr GUIWidget::chainAction(int32_t event, int32_t type, int32_t param, DObjectPtr target,
                                    ActionCallback callback) {
    return chainActionWithSource(nullptr, event, type, param, target, callback);
}

GUIActionPtr GUIWidget::chainActionWithSource(GUIWidgetPtr source, int32_t event, int32_t type,
                                              int32_t param, DObjectPtr target,
                                              ActionCallback callback) {
    // What is returned is the appended action, not the head of the chain.
    GUIActionPtr action = newAction(source, type, param, target, callback);
    appendAction(event, action);
    return action;
}

}  // namespace gamelib
