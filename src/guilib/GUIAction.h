#pragma once
// A command bound to one event code of one widget. When the widget receives the event the
// bound action fires: a copy of it, stamped with the firing widget, the event and a private
// copy of the event data, is queued in the GUIEngine. The game controller drains the queue
// once per frame, carries out its own commands (types from 65538 up) and hands every
// action to GUIEngine::processAction, which carries out the built-in types below, then the
// callback and the sound. Actions chain through next: firing the first fires every link,
// one queued copy each, in chain order. The chain belongs to its first action.
//
// Links: the source and a target that is a widget are held through the widget's
// GUIWidgetLink and do not keep it alive (they read null once it is gone); any other
// target (a URL string) is held. User-interface thread only.

#include <cstdint>
#include <memory>

#include "guilib/GUIAction.ptr.h"
#include "guilib/GUIWidget.ptr.h"
#include "guilib/GUIWidgetLink.ptr.h"
#include "kvt/lang/DObject.h"

namespace gamelib {

// Widget event codes. Data (int32 values, coordinates relative to the receiving widget's
// top-left corner): CLICK and POINTER {x, y}; DRAG {reference x, reference y, x, y};
// CHAR {key code}; VALUE_CHANGED {value}; the others none.
constexpr int32_t GUI_EVENT_SOFT_LEFT = 1;
constexpr int32_t GUI_EVENT_FIRE = 2;
constexpr int32_t GUI_EVENT_SOFT_RIGHT = 3;
constexpr int32_t GUI_EVENT_CLICK = 4;
constexpr int32_t GUI_EVENT_POINTER = 5;
constexpr int32_t GUI_EVENT_HIDE = 6;
constexpr int32_t GUI_EVENT_SHOW = 7;
constexpr int32_t GUI_EVENT_UP = 8;
constexpr int32_t GUI_EVENT_DOWN = 9;
constexpr int32_t GUI_EVENT_LEFT = 10;
constexpr int32_t GUI_EVENT_RIGHT = 11;
constexpr int32_t GUI_EVENT_SCROLLED = 12;
constexpr int32_t GUI_EVENT_PAGE_UP = 13;
constexpr int32_t GUI_EVENT_PAGE_DOWN = 14;
constexpr int32_t GUI_EVENT_DRAG = 17;
constexpr int32_t GUI_EVENT_CHAR = 18;
constexpr int32_t GUI_EVENT_RESIZED = 19;
// State flag bit b became set: GUI_EVENT_FLAG_SET + b; became clear: GUI_EVENT_FLAG_CLEARED + b.
constexpr int32_t GUI_EVENT_FLAG_SET = 20;
constexpr int32_t GUI_EVENT_VISIBLE_SET = 20;
constexpr int32_t GUI_EVENT_ENABLED_SET = 21;
constexpr int32_t GUI_EVENT_FOCUSED_SET = 22;
constexpr int32_t GUI_EVENT_ACTIVATED_SET = 23;
constexpr int32_t GUI_EVENT_DRAGGED_SET = 24;
constexpr int32_t GUI_EVENT_PRESSED_SET = 25;
constexpr int32_t GUI_EVENT_MOVED_SET = 26;
constexpr int32_t GUI_EVENT_FLAG_CLEARED = 52;
constexpr int32_t GUI_EVENT_VISIBLE_CLEARED = 52;
constexpr int32_t GUI_EVENT_ENABLED_CLEARED = 53;
constexpr int32_t GUI_EVENT_FOCUSED_CLEARED = 54;
constexpr int32_t GUI_EVENT_ACTIVATED_CLEARED = 55;
constexpr int32_t GUI_EVENT_DRAGGED_CLEARED = 56;
constexpr int32_t GUI_EVENT_PRESSED_CLEARED = 57;
constexpr int32_t GUI_EVENT_MOVED_CLEARED = 58;
constexpr int32_t GUI_EVENT_VALUE_CHANGED = 256;

// Built-in action types (GUIEngine::processAction). 11, 12, 13, 25, 27 and 29 do nothing.
constexpr int32_t GUI_ACTION_NONE = 0;
constexpr int32_t GUI_ACTION_SEND_EVENT = 1;
constexpr int32_t GUI_ACTION_SEND_EVENT_TO_SCREEN = 2;
constexpr int32_t GUI_ACTION_PUSH_SCREEN = 3;
constexpr int32_t GUI_ACTION_POP_SCREEN = 4;
constexpr int32_t GUI_ACTION_ADD_TO_SCREEN = 5;
constexpr int32_t GUI_ACTION_CLOSE = 6;
constexpr int32_t GUI_ACTION_FOCUS_ID = 7;
constexpr int32_t GUI_ACTION_FOCUS_NEXT = 8;
constexpr int32_t GUI_ACTION_FOCUS_PREVIOUS = 9;
constexpr int32_t GUI_ACTION_FOCUS_VERTICAL = 10;
constexpr int32_t GUI_ACTION_SET_FLAGS = 14;
constexpr int32_t GUI_ACTION_CLEAR_FLAGS = 15;
constexpr int32_t GUI_ACTION_SCROLL_UP = 16;
constexpr int32_t GUI_ACTION_SCROLL_DOWN = 17;
constexpr int32_t GUI_ACTION_SCROLL_LEFT = 18;
constexpr int32_t GUI_ACTION_SCROLL_RIGHT = 19;
constexpr int32_t GUI_ACTION_SCROLL_TOP = 20;
constexpr int32_t GUI_ACTION_SCROLL_BOTTOM = 21;
constexpr int32_t GUI_ACTION_SCROLL_LEFTMOST = 22;
constexpr int32_t GUI_ACTION_SCROLL_RIGHTMOST = 23;
constexpr int32_t GUI_ACTION_SYNC_THUMB = 24;
constexpr int32_t GUI_ACTION_PAGE_AT_POINTER = 26;
constexpr int32_t GUI_ACTION_DRAG_THUMB = 28;
constexpr int32_t GUI_ACTION_SET_SFX_VOLUME = 30;
constexpr int32_t GUI_ACTION_SET_MUSIC_VOLUME = 31;
constexpr int32_t GUI_ACTION_SEND_CHAR = 32;
constexpr int32_t GUI_ACTION_OPEN_URL = 33;
constexpr int32_t GUI_ACTION_EXIT = 34;
constexpr int32_t GUI_ACTION_DRAG_SCROLL = 35;

// Called with the action after its built-in effect; null for none.
using ActionCallback = void (*)(GUIActionPtr action);

class GUIAction : public kvt::lang::DObject {
public:
    // The longest event data a copy takes, in bytes; the longest event data (a drag) is 16.
    static constexpr int32_t kMaxDataLength = 64;

    // No source, event 0, no data, soundId -1, soundPan 0, soundLoop false, no chain.
    GUIAction(int32_t type, int32_t param, kvt::lang::DObjectPtr target, ActionCallback callback);
    // Every field of other but the chain (next null); the data is copied, never shared.
    GUIAction(const GUIAction& other);
    GUIAction& operator=(const GUIAction&) = delete;
    ~GUIAction() override;

    // Queues a copy stamped with source (unless a source is fixed), the event and a copy
    // of length bytes of data, then fires next with the same arguments. Null data or length
    // 0: no data. IllegalArgumentException, nothing queued, for a length below 0 or above
    // kMaxDataLength, or a length above 0 with null data.
    virtual void fire(GUIWidgetPtr source, int32_t event, const void* data, int32_t length);
    // Sets next of the chain's last action.
    void append(GUIActionPtr next);
    // The callback with this action, then the sound (when soundId is not -1 and the engine
    // has a sound table); the player is dropped at once.
    void execute();

    // The fixed source of a bound action, the source of a queued copy; null when none or
    // when the widget is gone.
    GUIWidgetPtr getSource() const;
    // Every later firing queues copies with this source.
    void setSource(GUIWidgetPtr source);
    kvt::lang::DObjectPtr getTarget() const;
    // A widget target is held weakly (GUIWidgetLink), any other object counted.
    void setTarget(kvt::lang::DObjectPtr target);
    // The target when it is a widget (still alive), else null.
    GUIWidgetPtr getTargetWidget() const;

    // The copy's event data: null and 0 when none.
    const uint8_t* getData() const { return data_.get(); }
    int32_t getDataLength() const { return dataLength_; }
    // The int32 value at index (0-based) of the data, in the machine's order: true with
    // value set, false (value untouched) when the data is too short.
    bool dataValue(int32_t index, int32_t& value) const;

    int32_t type;
    int32_t param;
    ActionCallback callback;
    // In a queued copy: the event that fired it.
    int32_t event = 0;
    // Index in the engine's SoundManager played after the action; -1 for none.
    int32_t soundId = -1;
    int32_t soundPan = 0;
    bool soundLoop = false;
    // Owned: the rest of the chain.
    GUIActionPtr next;

private:
    friend class GUIEngine;
    // How many events sent by actions led to this copy (GUIEngine::kMaxSendDepth).
    int32_t sendDepth_ = 0;
    GUIWidgetLinkPtr source_;
    // Exactly one of the two is set for a target: the widget's link, or the object.
    GUIWidgetLinkPtr targetWidget_;
    kvt::lang::DObjectPtr targetObject_;
    std::unique_ptr<uint8_t[]> data_;
    int32_t dataLength_ = 0;
};

}  // namespace gamelib
