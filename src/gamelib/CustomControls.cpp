/*
 * Builds a key table with one row for each action in the mask, fills it from the record store or
 * from the canvas's defaults, and measures the set-up texts. init has to run first, because it
 * makes the store name and the rows that load fills. Any ordinary exception while reading the
 * store turns into defaults for the whole table.
 */
#include "gamelib/CustomControls.h"

#include <algorithm>

#include "gamelib/GameLib.h"
#include "gamelib/ScreenCanvas.h"
#include "gamelib/StringManager.h"
#include "kvt/io/DByteArrayInputStream.h"
#include "kvt/io/DDataInputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringArray.h"
#include "kvt/lang/DbyteArray.h"
#include "kvt/lang/DintArray2d.h"
#include "kvt/lcdui/DCanvas.h"
#include "kvt/rms/DRecordStore.h"

namespace gamelib {

using kvt::io::DByteArrayInputStream;
using kvt::io::DDataInputStream;
using kvt::lang::DExceptionBase;
using kvt::lang::DintArray;
using kvt::lang::DintArray2d;
using kvt::lang::DintArray2dPtr;
using kvt::lang::dnew;
using kvt::lang::DString;
using kvt::lang::DStringPtr;
using kvt::microedition::rms::DRecordStore;
using kvt::microedition::rms::DRecordStorePtr;
namespace ExceptionCode = kvt::lang::ExceptionCode;

CustomControls::CustomControls(int32_t actionMask) : actionMask_(actionMask) {}

CustomControls::~CustomControls() = default;

void CustomControls::init(DStringPtr appName) {
    storeName_ = DString::literalConcat(u"keys_", std::move(appName));
    keyTable_ = dnew<DintArray2d>(kTableRows);
    actionCount_ = 0;
    // Each action's row at its own number: the layout DCanvas::setKeyMap reads.
    const uint32_t mask = static_cast<uint32_t>(actionMask_);
    // Mask 0b101 makes rows 0 and 2 and leaves row 1 null, with an action count of 2. Stopping at
    // kTableRows also keeps the shift below the mask's 32 bits.
    for (int32_t action = 0; action < kTableRows; ++action) {
        if ((mask >> action & 1u) == 0) continue;
        keyTable_->set(action, dnew<DintArray>(kKeysPerAction));
        ++actionCount_;
    }
    buildLabels();
}

void CustomControls::buildLabels() {
    // Has to precede the stringWidth calls, which measure in the current font; the font stays set
    // afterwards.
    ScreenCanvas::setFont(ScreenCanvas::FONT_GAME);
    StringManager& texts = *GameLib::texts;
    actionLabels_ = StringManager::split(texts.get(dnew<DString>(u"CTRL_ACTIONS")), u';');
    defaultLabel_ = texts.get(dnew<DString>(u"CTRL_DEFAULT"));
    okLabel_ = texts.get(dnew<DString>(u"OK"));
    cancelLabel_ = texts.get(dnew<DString>(u"CANCEL"));
    labelWidth_ =
        std::max({ScreenCanvas::stringWidth(defaultLabel_), ScreenCanvas::stringWidth(okLabel_),
                  ScreenCanvas::stringWidth(cancelLabel_)});
    for (int32_t i = 0; i < actionLabels_->length(); ++i) {
        labelWidth_ = std::max(labelWidth_, ScreenCanvas::stringWidth(actionLabels_->get(i)));
    }
}

DintArray2dPtr CustomControls::load() {
    try {
        readStore();
    } catch (DExceptionBase& e) {
        kvt::lang::rethrowUnlessClass(e, ExceptionCode::Exception);
        // Also replaces the rows readStore had filled before it failed, so stored and default keys
        // never mix.
        resetToDefaults();
    }
    return keyTable_;
}

void CustomControls::readStore() {
    DRecordStorePtr store = DRecordStore::openRecordStore(storeName_, true);
    if (store->getNumRecords() == 0) {
        resetToDefaults();
        return;
    }
    // Records are numbered without gaps while rows may have them: with mask 0b101, record 2 fills
    // row 2. Hence recordId advances only for rows that exist.
    int32_t recordId = 1;
    for (int32_t row = 0; row < keyTable_->length(); ++row) {
        kvt::lang::DintArrayPtr keys = keyTable_->get(row);
        if (keys.isNull()) continue;
        auto input =
            dnew<DDataInputStream>(dnew<DByteArrayInputStream>(store->getRecord(recordId)));
        // A record that is too short throws here, and load then falls back to the defaults.
        for (int32_t k = 0; k < kKeysPerAction; ++k) keys->at(k) = input->readInt();
        ++recordId;
    }
}

void CustomControls::resetToDefaults() {
    for (int32_t row = 0; row < keyTable_->length(); ++row) {
        if (keyTable_->get(row).isNull()) continue;
        // The row number serves as the game action, which holds because init puts each row at its
        // action's number.
        keyTable_->set(row, GameLib::canvas->getKeyCodes(row, kKeysPerAction));
    }
}

}  // namespace gamelib
