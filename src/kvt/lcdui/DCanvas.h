#pragma once
// The full-screen displayable: a 16-bit back buffer of the display's size (half of it each
// way when the host shows every pixel doubled), the canvas events the host delivers, and
// the key codes, game actions and key maps.
//
// Key codes are the device's virtual keys, with the KEY_ codes below substituted by the
// host for the soft keys, select, pound and star; the three negative codes are the
// framework's own. A key map turns key codes into game actions: the default table below,
// which a custom map registered under the key-map id in force may override action by
// action. User-interface thread only.

#include <cstdint>
#include <memory>

#include "kvt/lang/DintArray.ptr.h"
#include "kvt/lang/DintArray2d.ptr.h"
#include "kvt/lcdui/DCanvas.ptr.h"
#include "kvt/lcdui/DDisplayable.h"
#include "kvt/lcdui/DGraphics.ptr.h"
#include "kvt/util/DHashtable.ptr.h"

namespace platform {
class FrogSurface;
}  // namespace platform

namespace kvt::microedition::lcdui {

class DCanvas : public DDisplayable {
public:
    static constexpr int32_t KEY_SOFT_LEFT = 10000;
    static constexpr int32_t KEY_SOFT_RIGHT = 10001;  // also Back
    static constexpr int32_t KEY_SELECT = 10002;
    static constexpr int32_t KEY_POUND = 10003;
    static constexpr int32_t KEY_STAR = 10004;
    static constexpr int32_t KEY_UP_EXTRA = -2;
    static constexpr int32_t KEY_DOWN_EXTRA = -3;
    // Injected by the application when it is paused.
    static constexpr int32_t KEY_PAUSE = -4;

    // Game actions.
    static constexpr int32_t UP = 0;
    static constexpr int32_t DOWN = 1;
    static constexpr int32_t LEFT = 2;
    static constexpr int32_t RIGHT = 3;
    static constexpr int32_t FIRE = 4;
    static constexpr int32_t GAME_A = 5;
    static constexpr int32_t GAME_B = 6;
    static constexpr int32_t GAME_C = 7;
    static constexpr int32_t GAME_D = 8;
    static constexpr int32_t SOFT_LEFT = 9;
    static constexpr int32_t SOFT_RIGHT = 10;
    static constexpr int32_t STAR = 11;
    static constexpr int32_t POUND = 12;
    static constexpr int32_t OTHER = 13;
    static constexpr int32_t UP_EXTRA = 14;
    static constexpr int32_t DOWN_EXTRA = 15;
    static constexpr int32_t ACTION_COUNT = 16;

    struct KeyPair {
        int32_t keyCode;
        int32_t action;
    };
    static constexpr int32_t DEFAULT_PAIR_COUNT = 23;
    // The default key map, in the order getKeyCodes reports codes.
    static const KeyPair defaultKeyTable[DEFAULT_PAIR_COUNT];

    // The size of the application's display (halved each way, rounding down, when the
    // host shows pixels doubled), not shown, the default key map (id 0) and a black back
    // buffer. No application or no display: NullPointerException.
    DCanvas();
    ~DCanvas() override;

    // The canvas events; all do nothing by default.
    virtual void showNotify() {}
    virtual void pointerPressed(int32_t x, int32_t y);
    virtual void pointerReleased(int32_t x, int32_t y);
    virtual void hideNotify() {}
    virtual void keyPressed(int32_t keyCode);
    virtual void keyReleased(int32_t keyCode);
    virtual void keyRepeated(int32_t keyCode);
    // Draws nothing by default (only lets the graphics go).
    virtual void paint(DGraphicsPtr graphics);
    virtual void pointerDragged(int32_t x, int32_t y);

    // The game action of the key code in the key map in force, -1 when it has none.
    int32_t getGameAction(int32_t keyCode) const;
    // A new array of count key codes (-1: as many as the default table has for the action)
    // of the action's default pairs in table order, padded with -1; custom maps are not
    // consulted. Null for an action outside 0..15 or a count of 0 or below -1.
    kvt::lang::DintArrayPtr getKeyCodes(int32_t action, int32_t count) const;
    // Registers map under id (null: removes the id's map). Row i of the map lists the key
    // codes of game action i, or is null to leave the action to the defaults. When id is
    // the map in force, the key table is rebuilt at once.
    void setKeyMap(int32_t id, kvt::lang::DintArray2dPtr map);
    // Makes the key map of id the one in force: the default pairs, less those of the actions
    // that id's custom map lists, then the custom map's codes (a later row wins a code
    // listed twice).
    void buildKeyMaps(int32_t id);
    int32_t getKeyMapId() const { return keyMapId_; }

    // Stored for the platform's input method; the desktop has none, so nothing follows.
    void setInputMode(int32_t mode) { inputMode_ = mode; }
    int32_t getInputMode() const { return inputMode_; }

    // The back buffer, owned by the canvas; width x height pixels.
    platform::FrogSurface* getBackBuffer() const { return backBuffer_.get(); }

private:
    std::unique_ptr<platform::FrogSurface> backBuffer_;
    kvt::util::DHashtablePtr customKeyMaps_;
    kvt::util::DHashtablePtr keyTable_;
    int32_t keyMapId_ = -1;
    int32_t inputMode_ = 0;
};

}  // namespace kvt::microedition::lcdui
