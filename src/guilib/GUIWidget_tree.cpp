// The widget tree: children in three layer lists, the parent back link, ids.

#include "guilib/GUIWidget.h"
#include "guilib/GUIWidgetLink.h"
#include "kvt/lang/DCast.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/util/DVector.h"
#include "kvt/util/DVectorArray.h"

namespace gamelib {

using kvt::lang::dnew;
using kvt::util::DVectorPtr;
namespace ExceptionCode = kvt::lang::ExceptionCode;

namespace {

// Callers run this before they touch a list, so a bad layer number leaves the tree as it was.
void checkLayer(int32_t layer) {
    if (layer < 0 || layer >= GUI_LAYER_COUNT) {
        kvt::lang::throwException(ExceptionCode::ArrayIndexOutOfBoundsException);
    }
}

}  // namespace

// The child moves here from any earlier parent and goes to the end of its layer, which puts it on
// top. Null adds a new widget with id -1, and the return value is how the caller gets hold of it.
GUIWidgetPtr GUIWidget::addChild(GUIWidgetPtr child) {
    if (child == nullptr) child = dnew<GUIWidget>(-1);
    // Adding a widget below itself would close a loop, and the walks along parent_ would never
    // end.
    if (isSelfOrDescendantOf(child.ptr())) {
        kvt::lang::throwException(ExceptionCode::IllegalArgumentException);
    }
    checkLayer(child->layer);
    // Has to come before parent_ is set, because removeChild clears that link. For a child already
    // held here it amounts to a move to the end.
    if (child->parent_ != nullptr) child->parent_->removeChild(child);
    child->parent_ = this;
    children->get(child->layer)->addElement(child);
    return child;
}

// Searches all layers instead of relying on the child's layer field. A widget that is not held
// here is left alone.
void GUIWidget::removeChild(GUIWidgetPtr child) {
    GUIWidget* c = child.get();
    for (int32_t l = 0; l < GUI_LAYER_COUNT; ++l) {
        if (children->get(l)->removeElement(child)) {
            if (c->parent_ == this) c->parent_ = nullptr;
            return;
        }
    }
}

// Compares by identity and looks at the lists themselves; -1 means that no layer holds the widget.
int32_t GUIWidget::layerListOf(const GUIWidget* child) const {
    for (int32_t l = 0; l < GUI_LAYER_COUNT; ++l) {
        DVectorPtr list = children->get(l);
        for (int32_t i = 0; i < list->size(); ++i) {
            if (list->elementAt(i) == child) return l;
        }
    }
    return -1;
}

// The widget goes to the end of the new list, so setting the layer it already has brings it to the
// front.
void GUIWidget::setLayer(int32_t newLayer) {
    checkLayer(newLayer);
    if (parent_ != nullptr) {
        // The list may hold the last reference, so the widget must be held between removal and
        // adding.
        GUIWidgetPtr self(this);
        int32_t held = parent_->layerListOf(this);
        if (held >= 0) parent_->children->get(held)->removeElement(self);
        parent_->children->get(newLayer)->addElement(self);
    }
    layer = newLayer;
}

// Paint order is list order, so the end of the list is the front. For updates and hit tests the
// same place comes first.
void GUIWidget::bringToFront() {
    if (parent_ == nullptr) return;
    int32_t held = parent_->layerListOf(this);
    if (held < 0) return;
    DVectorPtr list = parent_->children->get(held);
    if (list->elementAt(list->size() - 1) == this) return;
    GUIWidgetPtr self(this);
    list->removeElement(self);
    list->addElement(self);
}

GUIWidgetPtr GUIWidget::getParent() const { return GUIWidgetPtr(parent_); }

DVectorPtr GUIWidget::getChildren(int32_t l) const { return children->get(l); }

// Returns a reference without counting, for the walks of each pass; the list still belongs to
// children.
kvt::util::DVector& GUIWidget::layerList(int32_t l) const { return children->element(l); }

// Depth first, layer by layer: each child is tested before its own subtree, and the first match
// wins if ids repeat. This widget itself is not tested.
GUIWidgetPtr GUIWidget::findById(int32_t wanted, bool recursive) {
    for (int32_t l = 0; l < GUI_LAYER_COUNT; ++l) {
        DVectorPtr list = children->get(l);
        for (int32_t i = 0; i < list->size(); ++i) {
            GUIWidgetPtr child(kvt::lang::objectCast<GUIWidget>(list->elementAt(i)));
            if (child == nullptr) continue;
            if (child->id == wanted) return child;
            if (recursive) {
                GUIWidgetPtr found = child->findById(wanted, true);
                if (found != nullptr) return found;
            }
        }
    }
    return nullptr;
}

// Counts the widget itself as a match; a null ancestor gives false.
bool GUIWidget::isSelfOrDescendantOf(const GUIWidget* ancestor) const {
    for (const GUIWidget* w = this; w != nullptr; w = w->parent_) {
        if (w == ancestor) return true;
    }
    return false;
}

// Created on first use, after which the same link object is returned.
GUIWidgetLinkPtr GUIWidget::link() {
    if (link_ == nullptr) link_ = dnew<GUIWidgetLink>(this);
    return link_;
}

}  // namespace gamelib
