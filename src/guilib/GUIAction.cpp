/*
 * Turns a widget event into queued commands and later carries out their callback and sound. Firing
 * leaves the bound action as it was: it copies it, stamps the copy with source, event and data,
 * posts the copy to the engine, then passes the same arguments to the next link. Execution happens
 * on the copy, which is why it owns its data. Widgets are reached through their links, so a queued
 * copy may find its source or target gone and must test for null.
 */
#include "guilib/GUIAction.h"

#include <cstring>

#include "gamelib/SoundManager.h"
#include "guilib/GUIEngine.h"
#include "guilib/GUIWidget.h"
#include "guilib/GUIWidgetLink.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/media/DPlayer.h"

namespace gamelib {

using kvt::lang::DObjectPtr;
namespace ExceptionCode = kvt::lang::ExceptionCode;

GUIAction::GUIAction(int32_t actionType, int32_t actionParam, DObjectPtr target,
                     ActionCallback actionCallback)
    : type(actionType), param(actionParam), callback(actionCallback) {
    setTarget(target);
}

// The base starts afresh instead of being copied from other, and next stays null, so posting a
// copy does not bring the rest of the chain with it.
GUIAction::GUIAction(const GUIAction& other)
    : DObject(),
      type(other.type),
      param(other.param),
      callback(other.callback),
      event(other.event),
      soundId(other.soundId),
      soundPan(other.soundPan),
      soundLoop(other.soundLoop),
      sendDepth_(other.sendDepth_),
      source_(other.source_),
      targetWidget_(other.targetWidget_),
      targetObject_(other.targetObject_) {
    if (other.data_ != nullptr) {
        data_ = std::make_unique<uint8_t[]>(other.dataLength_);
        std::memcpy(data_.get(), other.data_.get(), other.dataLength_);
        dataLength_ = other.dataLength_;
    }
}

GUIAction::~GUIAction() = default;

void GUIAction::fire(GUIWidgetPtr source, int32_t firedEvent, const void* data, int32_t length) {
    // Checked before the copy is made, so a bad length leaves the queue untouched.
    if (length < 0 || length > kMaxDataLength || (length > 0 && data == nullptr)) {
        kvt::lang::throwException(ExceptionCode::IllegalArgumentException);
    }
    GUIActionPtr copy(new GUIAction(*this));
    // A fixed source applies to its own link only. If the first link is fixed to widget A, the
    // second has none and B fires, the copies carry A and then B.
    if (copy->source_ == nullptr && source != nullptr) copy->source_ = source->link();
    // Drops data taken over from the bound action, so an event without data yields a copy without
    // data.
    copy->data_.reset();
    copy->dataLength_ = 0;
    if (data != nullptr && length != 0) {
        copy->data_ = std::make_unique<uint8_t[]>(length);
        std::memcpy(copy->data_.get(), data, length);
        copy->dataLength_ = length;
    }
    copy->event = firedEvent;
    GUIEnginePtr engine = GUIEngine::getInstance();
    copy->sendDepth_ = engine->sendDepth;
    engine->postAction(copy);
    // Passes the original source on, not the one stamped on this copy.
    if (next != nullptr) next->fire(source, firedEvent, data, length);
}

void GUIAction::append(GUIActionPtr link) {
    if (link == nullptr) return;
    // A link already in either chain would close a loop that firing never leaves.
    for (GUIAction* a = this; a != nullptr; a = a->next.ptr()) {
        for (GUIAction* b = link.ptr(); b != nullptr; b = b->next.ptr()) {
            if (a == b) kvt::lang::throwException(ExceptionCode::IllegalArgumentException);
        }
    }
    GUIAction* last = this;
    while (last->next != nullptr) last = last->next.ptr();
    last->next = link;
}

void GUIAction::execute() {
    if (callback != nullptr) callback(GUIActionPtr(this));
    // Read after the callback, so a callback that changes soundId decides what is played.
    if (soundId == -1) return;
    GUIEngine* engine = GUIEngine::current();
    if (engine == nullptr || engine->soundManager == nullptr) return;
    engine->soundManager->play(soundId, soundLoop, soundPan);
}

GUIWidgetPtr GUIAction::getSource() const {
    return source_ == nullptr ? GUIWidgetPtr() : source_->get();
}

void GUIAction::setSource(GUIWidgetPtr source) {
    source_ = source == nullptr ? GUIWidgetLinkPtr() : source->link();
}

DObjectPtr GUIAction::getTarget() const {
    // A widget target that is gone gives null here; there is no fall back to targetObject_.
    if (targetWidget_ != nullptr) return DObjectPtr(targetWidget_->get());
    return targetObject_;
}

void GUIAction::setTarget(DObjectPtr target) {
    // Both are cleared first so that a former target of the other kind cannot linger. A null
    // target fails the cast and leaves both null.
    targetWidget_ = nullptr;
    targetObject_ = nullptr;
    if (auto* widget = dynamic_cast<GUIWidget*>(target.ptr())) {
        targetWidget_ = widget->link();
    } else {
        targetObject_ = target;
    }
}

GUIWidgetPtr GUIAction::getTargetWidget() const {
    return targetWidget_ == nullptr ? GUIWidgetPtr() : targetWidget_->get();
}

bool GUIAction::dataValue(int32_t index, int32_t& value) const {
    // Computed in 64 bits so that a huge index cannot overflow. For the 16 bytes of a drag, index
    // 3 ends at 16 and is accepted, while index 4 would end at 20 and is refused.
    if (index < 0 || (int64_t{index} + 1) * 4 > dataLength_) return false;
    std::memcpy(&value, data_.get() + index * 4, 4);
    return true;
}

}  // namespace gamelib
