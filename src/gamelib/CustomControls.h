#pragma once
// The player's key bindings: for each game action of a mask, kKeysPerAction key
// codes, read from the record store "keys_" + application name and else the
// canvas's default keys. The table is the canvas's custom key map (id 1).
//
// The store (nothing here writes it): record k (from 1) belongs to the k-th
// action of the mask in bit order and holds kKeysPerAction big-endian int32 key
// codes. A store without records, or one that cannot be read whole (a record
// missing or short), gives the default keys for every action.
//
// User-interface thread only.

#include <cstdint>

#include "gamelib/CustomControls.ptr.h"
#include "kvt/lang/DObject.h"
#include "kvt/lang/DString.ptr.h"
#include "kvt/lang/DStringArray.ptr.h"
#include "kvt/lang/DintArray2d.ptr.h"

namespace gamelib {

class CustomControls : public kvt::lang::DObject {
public:
    // Rows of the table: one a game action.
    static constexpr int32_t kTableRows = 16;
    static constexpr int32_t kKeysPerAction = 2;
    // The nine actions UP to GAME_D.
    static constexpr int32_t kGameActions = 0x1FF;

    // Bit a of the mask set: game action a has bindings. Bits 16 and up are ignored.
    explicit CustomControls(int32_t actionMask);
    ~CustomControls() override;

    // The store's name from the application name; the table's rows: with the
    // mask's lowest set bit row 0, the next row 1, ..., each kKeysPerAction
    // entries, the other rows null; then buildLabels.
    void init(kvt::lang::DStringPtr appName);
    // Makes FONT_GAME the current font and measures the texts of a key set-up
    // screen. NullPointerException when GameLib::texts does not exist.
    void buildLabels();
    // Fills the table from the store (creating it empty when absent) or with
    // the defaults, and returns it.
    kvt::lang::DintArray2dPtr load();
    // Every row that exists := the first kKeysPerAction default key codes of its
    // row number as a game action (-1 where the action has fewer).
    void resetToDefaults();

    kvt::lang::DStringPtr getStoreName() const { return storeName_; }
    int32_t getActionCount() const { return actionCount_; }
    kvt::lang::DintArray2dPtr getKeyTable() const { return keyTable_; }
    // The set-up screen's texts: the action names (CTRL_ACTIONS split at ";"),
    // the defaults, OK and cancel labels, and the widest of them in FONT_GAME.
    kvt::lang::DStringArrayPtr getActionLabels() const { return actionLabels_; }
    int32_t getLabelWidth() const { return labelWidth_; }

private:
    void readStore();

    kvt::lang::DStringPtr storeName_;
    int32_t actionMask_ = 0;
    int32_t actionCount_ = 0;
    kvt::lang::DintArray2dPtr keyTable_;
    kvt::lang::DStringArrayPtr actionLabels_;
    kvt::lang::DStringPtr defaultLabel_;
    kvt::lang::DStringPtr okLabel_;
    kvt::lang::DStringPtr cancelLabel_;
    int32_t labelWidth_ = 0;
};

}  // namespace gamelib
