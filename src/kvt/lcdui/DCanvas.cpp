/*
 * Allocates the back buffer a canvas is drawn on and translates key codes into game actions. Two
 * hash tables carry the translation: customKeyMaps_ keeps the registered maps by id, and keyTable_
 * holds the merged result that getGameAction reads. buildKeyMaps replaces keyTable_ with a new
 * table for the requested id, so registering a map under another id changes no lookup until that
 * id is built. The pointer, key and paint handlers here are empty defaults for subclasses to
 * override.
 */
#include "kvt/lcdui/DCanvas.h"

#include <algorithm>
#include <utility>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DInteger.h"
#include "kvt/lang/DMath.h"
#include "kvt/lang/DintArray.h"
#include "kvt/lang/DintArray2d.h"
#include "kvt/lang/EngineHost.h"
#include "kvt/lcdui/DDisplay.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/midlet/DMIDlet.h"
#include "kvt/util/DHashtable.h"
#include "platform/FrogSurface.h"

namespace kvt::microedition::lcdui {

using platform::FrogLockInfo;
using platform::FrogSurface;

using kvt::lang::DintArray;
using kvt::lang::DintArray2d;
using kvt::lang::DintArray2dPtr;
using kvt::lang::DintArrayPtr;
using kvt::lang::DInteger;
using kvt::lang::dnew;
using kvt::util::DHashtable;
namespace ExceptionCode = kvt::lang::ExceptionCode;

using kvt::lang::halfDown;

namespace {

constexpr int32_t kTableCapacity = 16;
constexpr int32_t kTableLoadPercent = 75;

}  // namespace

// Order matters where an action has several codes. FIRE has four, so getKeyCodes(FIRE, 2) gives
// '5' and KEY_SELECT, while a count of 6 gives all four and then two -1 entries.
const DCanvas::KeyPair DCanvas::defaultKeyTable[DEFAULT_PAIR_COUNT] = {
    {'1', GAME_A},
    {'2', UP},
    {'3', GAME_B},
    {'4', LEFT},
    {'5', FIRE},
    {'6', RIGHT},
    {'8', DOWN},
    {'7', GAME_C},
    {'9', GAME_D},
    {KEY_POUND, POUND},
    {KEY_STAR, STAR},
    {KEY_SOFT_LEFT, SOFT_LEFT},
    {KEY_SOFT_RIGHT, SOFT_RIGHT},
    {KEY_SELECT, FIRE},
    {0x25, LEFT},   // VK_LEFT
    {0x27, RIGHT},  // VK_RIGHT
    {0x26, UP},     // VK_UP
    {0x28, DOWN},   // VK_DOWN
    {KEY_PAUSE, OTHER},
    {0x0D, FIRE},  // VK_RETURN
    {0x0A, FIRE},  // line feed
    {KEY_UP_EXTRA, UP_EXTRA},
    {KEY_DOWN_EXTRA, DOWN_EXTRA},
};

DCanvas::DCanvas() {
    DDisplay* display = midlet::DMIDlet::instance->getDisplay().get();
    width = display->getWidth();
    height = display->getHeight();
    kvt::lang::EngineHost* host = kvt::lang::EngineHost::current();
    // DDisplay::flush doubles the buffer again in this mode. A 241-pixel side becomes 120 here and
    // covers 240 screen pixels.
    if (host != nullptr && host->isDoubledPixels()) {
        width = halfDown(width);
        height = halfDown(height);
    }
    // No custom map exists yet, so this loads the defaults alone. It also moves keyMapId_ from -1
    // to 0, which lets a later setKeyMap(0, ...) take effect at once.
    buildKeyMaps(0);
    backBuffer_.reset(FrogSurface::create(width, height));
    // The display's sides are within the kit's bounds, so only memory can run out here.
    if (backBuffer_ == nullptr) kvt::lang::throwException(ExceptionCode::IllegalArgumentException);
    // A new surface holds whatever memory held; the first frame shown must not.
    FrogLockInfo pixels;
    if (backBuffer_->lock(pixels)) {
        std::fill_n(pixels.pixels, static_cast<size_t>(width) * static_cast<size_t>(height),
                    uint16_t{0});
        backBuffer_->unlock();
    }
}

DCanvas::~DCanvas() {
    if (backBuffer_ != nullptr) backBuffer_->destroy();
    backBuffer_.reset();
    keyTable_ = nullptr;
    customKeyMaps_ = nullptr;
}

void DCanvas::pointerPressed(int32_t x, int32_t y) {
    (void)x;
    (void)y;
}

void DCanvas::pointerReleased(int32_t x, int32_t y) {
    (void)x;
    (void)y;
}

void DCanvas::keyPressed(int32_t keyCode) { (void)keyCode; }

void DCanvas::keyReleased(int32_t keyCode) { (void)keyCode; }

void DCanvas::keyRepeated(int32_t keyCode) { (void)keyCode; }

void DCanvas::paint(DGraphicsPtr graphics) { (void)graphics; }

void DCanvas::pointerDragged(int32_t x, int32_t y) {
    (void)x;
    (void)y;
}

int32_t DCanvas::getGameAction(int32_t keyCode) const {
    if (keyTable_.isNull()) return -1;
    // Keys are boxed integers, whose hash is their value: the entry of that hash is the key's.
    auto* action = dynamic_cast<DInteger*>(keyTable_->getInt(keyCode));
    // A missing key fails the cast and gives -1; 0 could not signal that, because it is UP.
    return action != nullptr ? action->intValue() : -1;
}

DintArrayPtr DCanvas::getKeyCodes(int32_t action, int32_t count) const {
    if (action < 0 || action >= ACTION_COUNT) return nullptr;
    if (count == -1) {
        count = static_cast<int32_t>(
            std::count_if(std::begin(defaultKeyTable), std::end(defaultKeyTable),
                          [action](const KeyPair& pair) { return pair.action == action; }));
    }
    if (count <= 0) return nullptr;
    DintArrayPtr codes = dnew<DintArray>(count);
    // No code in the default table is -1, so the padding cannot be mistaken for a key, though -2,
    // -3 and -4 are real codes.
    std::fill_n(codes->data(), count, -1);
    int32_t filled = 0;
    for (const KeyPair& pair : defaultKeyTable) {
        if (filled == count) break;
        if (pair.action == action) codes->at(filled++) = pair.keyCode;
    }
    return codes;
}

void DCanvas::setKeyMap(int32_t id, DintArray2dPtr map) {
    if (customKeyMaps_.isNull())
        customKeyMaps_ = dnew<DHashtable>(kTableCapacity, kTableLoadPercent);
    if (map.isNull()) {
        customKeyMaps_->remove(dnew<DInteger>(id));
    } else {
        customKeyMaps_->put(dnew<DInteger>(id), map);
    }
    // This covers removal too: dropping the map in force brings the default pairs back.
    if (id == keyMapId_) buildKeyMaps(id);
}

void DCanvas::buildKeyMaps(int32_t id) {
    // Starting from an empty table keeps codes of the previous map from surviving the switch.
    keyTable_ = dnew<DHashtable>(kTableCapacity, kTableLoadPercent);
    DintArray2dPtr custom;
    if (!customKeyMaps_.isNull()) custom = dynamic_cast<DintArray2d*>(customKeyMaps_->getInt(id));
    auto put = [this](int32_t keyCode, int32_t action) {
        keyTable_->put(dnew<DInteger>(keyCode), dnew<DInteger>(action));
    };
    for (const KeyPair& pair : defaultKeyTable) {
        // The length test comes first because a map may have fewer rows than there are actions;
        // those past its end keep their defaults. An empty row that is not null still overrides,
        // leaving its action with no keys.
        bool overridden = !custom.isNull() && pair.action < custom->length() &&
                          !custom->get(pair.action).isNull();
        if (!overridden) put(pair.keyCode, pair.action);
    }
    if (!custom.isNull()) {
        // Custom codes go in after the defaults so that they win a shared code: if only the FIRE
        // row exists and lists '2', that key is first put as UP and then replaced by FIRE.
        for (int32_t action = 0; action < custom->length(); ++action) {
            DintArrayPtr row = custom->get(action);
            if (row.isNull()) continue;
            for (int32_t i = 0; i < row->length(); ++i) put(row->at(i), action);
        }
    }
    // Recorded even when id has no custom map, so one registered for it later triggers the rebuild
    // in setKeyMap.
    keyMapId_ = id;
}

}  // namespace kvt::microedition::lcdui
