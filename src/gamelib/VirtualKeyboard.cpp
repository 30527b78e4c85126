/*
 * Runs a grid keyboard for typing a short name, from input to drawing. In update a tap is first
 * turned into a selection plus a FIRE press, then one key rule is applied, and at last the
 * selected index is brought into line with the selected column and row. Those three fields
 * describe one key and must agree, since presses use the index while moves and the frame use
 * column and row. Layout values are derived from the charset and cell size, so a change of either
 * needs computeLayout. Call init before the first update, because it places the grid and starts
 * the clocks.
 */
#include "gamelib/VirtualKeyboard.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "gamelib/ImageFont.h"
#include "gamelib/ImageFontArray.h"
#include "gamelib/ScreenCanvas.h"
#include "kvt/lang/CurrentTime.h"
#include "kvt/lang/DMath.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/DImage.h"

namespace gamelib {

using kvt::lang::dnew;
using kvt::lang::DString;
using kvt::lang::DStringPtr;
using kvt::microedition::lcdui::DGraphicsPtr;
using kvt::microedition::lcdui::DImagePtr;

using kvt::lang::clampToInt32;
using kvt::lang::halfDown;

namespace {

constexpr int32_t kBackspace = 8;
constexpr int32_t kLineFeed = 10;
constexpr int32_t kReturn = 13;
constexpr int32_t kVkSpace = 0x20;
constexpr int32_t kVkSubtract = 0x6D;
constexpr int32_t kVkOemMinus = 0xBD;

DStringPtr stringOf(char16_t unit) { return dnew<DString>(std::u16string_view(&unit, 1)); }

}  // namespace

// The layout is computed from charset_, which the initialiser list has already set. The grid's
// size is therefore known at once, but its position stays 0 until init.
VirtualKeyboard::VirtualKeyboard() : charset_(dnew<DString>(kCharset)), text_(dnew<DString>(u"")) {
    computeLayout();
}

VirtualKeyboard::~VirtualKeyboard() = default;

void VirtualKeyboard::init(DStringPtr initialText) {
    if (!initialText.isNull()) text_ = std::move(initialText);
    cellWidth_ = kDefaultCellWidth;
    cellHeight_ = kDefaultCellHeight;
    // On a screen 240 wide the grid takes 21 * 6 = 126, which leaves 114, so keyboardX is 57 and
    // textX 62.
    keyboardX = clampToInt32(
        halfDown(static_cast<int64_t>(ScreenCanvas::screenWidth) - kDefaultCellWidth * kColumns));
    textX = clampToInt32(static_cast<int64_t>(keyboardX) + 5);
    placeBox();
    computeLayout();
    // The selection and the cursor's phase are not touched and carry over from the entry before.
    done_ = false;
    const uint64_t now = kvt::lang::currentTimeMillis();
    lastBlinkTime_ = now;
    lastTapTime_ = now;
}

void VirtualKeyboard::setCellSize(int32_t width, int32_t height) {
    // The lower bound of 1 keeps handlePointer from dividing by zero; the upper bound keeps the
    // grid products far inside 32 bits.
    cellWidth_ = std::clamp(width, 1, kMaxCellSize);
    cellHeight_ = std::clamp(height, 1, kMaxCellSize);
    computeLayout();
}

void VirtualKeyboard::placeBox() {
    const int32_t height = std::max(ScreenCanvas::screenHeight, 0);
    // Three sixteenths of the height, each part rounded down: for 320 that is 40 + 20 = 60, and
    // the box starts at (320 - 60) / 2 = 130.
    boxHeight_ = (height >> 3) + (height >> 4);
    boxY_ = (height - boxHeight_) >> 1;
    keyboardY_ = boxY_;
    // The text sits above the box by the font's height, known at the first paint.
    textY_ = 0;
}

// The two extra keys are "OK" and "<-", which follow the characters.
int32_t VirtualKeyboard::keyCount() const { return charset_->length() + 2; }

int32_t VirtualKeyboard::keysOnRow(int32_t row) const {
    return row == rows_ - 1 ? lastRowCount_ : kColumns;
}

// The row count is rounded up. The 28 characters and 2 commands make 30 keys: (30 + 5) / 6 = 5
// rows, with 30 - 24 = 6 keys on the last. Default cells give a grid of 126 by 95.
void VirtualKeyboard::computeLayout() {
    rows_ = (keyCount() + kColumns - 1) / kColumns;
    lastRowCount_ = keyCount() - (rows_ - 1) * kColumns;
    gridWidth_ = cellWidth_ * kColumns;
    gridHeight_ = cellHeight_ * rows_;
}

DStringPtr VirtualKeyboard::labelOf(int32_t index) const {
    const int32_t characters = charset_->length();
    if (index < characters) return stringOf(charset_->charAt(index));
    return dnew<DString>(index == characters ? u"OK" : u"<-");
}

char16_t VirtualKeyboard::typedCharacter(int32_t keyCode) {
    if (keyCode >= 'A' && keyCode <= 'Z') return static_cast<char16_t>(keyCode);
    if (keyCode == kVkSpace) return u' ';
    if (keyCode == kVkOemMinus || keyCode == kVkSubtract) return u'-';
    return 0;
}

void VirtualKeyboard::handlePointer() {
    const uint64_t now = kvt::lang::currentTimeMillis();
    // The difference is unsigned, so a clock set back wraps to a huge value and the tap is
    // accepted instead of being blocked.
    if (now - lastTapTime_ <= kTapIntervalMillis) return;
    // In 64 bits: the game may place the grid anywhere.
    const int64_t x = static_cast<int64_t>(ScreenCanvas::pointerX) - keyboardX;
    const int64_t y = static_cast<int64_t>(ScreenCanvas::pointerY) - keyboardY_;
    if (x < 0 || x >= gridWidth_ || y < 0 || y >= gridHeight_) return;
    // With default cells a tap at (50, 40) inside the grid falls in column 2, row 2, which is
    // index 2 + 6 * 2 = 14, the letter O.
    const int32_t column = static_cast<int32_t>(x / cellWidth_);
    const int32_t row = static_cast<int32_t>(y / cellHeight_);
    // On a last row that is not full, the cells after its last key take no tap.
    if (column >= keysOnRow(row)) return;
    const int32_t index = column + kColumns * row;
    if (index >= keyCount()) return;
    selectedColumn_ = column;
    selectedRow_ = row;
    selectedIndex_ = index;
    // The tap poses as a FIRE press, so update handles it in the same step through the ordinary
    // rules. The key code is cleared so that an old one neither types a character nor counts as
    // Enter.
    ScreenCanvas::keyFire = true;
    ScreenCanvas::anyKeyPressed = true;
    ScreenCanvas::lastKeyCode = 0;
    lastTapTime_ = now;
}

void VirtualKeyboard::update() {
    if (ScreenCanvas::pointerDown) {
        handlePointer();
        // Cleared even when the tap was ignored, so it is not tried again on the next update.
        ScreenCanvas::pointerDown = false;
    }
    if (!ScreenCanvas::anyKeyPressed) return;
    applyKeyRules(ScreenCanvas::lastKeyCode);

    // Moves change column and row alone, so the index has to follow here, after the rules.
    const int32_t index = selectedColumn_ + selectedRow_ * kColumns;
    if (index < keyCount()) selectedIndex_ = index;

    // Without this one press would act again on each later update.
    ScreenCanvas::anyKeyPressed = false;
    ScreenCanvas::keyFire = false;
    ScreenCanvas::keyUp = false;
    ScreenCanvas::keyDown = false;
    ScreenCanvas::keyLeft = false;
    ScreenCanvas::keyRight = false;
    ScreenCanvas::keySoftLeft = false;
    ScreenCanvas::keySoftRight = false;
}

void VirtualKeyboard::applyKeyRules(int32_t code) {
    const char16_t typed = typedCharacter(code);
    // Typing goes before the flags, so a key that also counts as a direction or FIRE just types. A
    // character that cannot be added, because the text is full or the charset lacks it, falls
    // through to the rules below.
    if (typed != 0 && text_->length() < kMaxLength && charset_->indexOf(typed) >= 0) {
        append(typed);
        return;
    }
    if (ScreenCanvas::keyLeft) return moveLeft();
    if (ScreenCanvas::keyRight) return moveRight();
    if (ScreenCanvas::keyUp) return moveUp();
    if (ScreenCanvas::keyDown) return moveDown();
    const bool enter = code == kReturn || code == kLineFeed;
    if ((ScreenCanvas::keySoftLeft || enter) && text_->length() > 0) {
        done_ = true;
        return;
    }
    // The default key map makes Enter a FIRE key too: with nothing typed it
    // must not press the selected key.
    if (enter) return;
    if (ScreenCanvas::keyFire) return pressSelected();
    if (ScreenCanvas::keySoftRight || code == kBackspace) deleteLast();
}

void VirtualKeyboard::moveLeft() {
    // Wraps within the row: left of column 0 is the row's last key.
    if (--selectedColumn_ < 0) selectedColumn_ = keysOnRow(selectedRow_) - 1;
}

void VirtualKeyboard::moveRight() {
    if (++selectedColumn_ >= keysOnRow(selectedRow_)) selectedColumn_ = 0;
}

void VirtualKeyboard::moveUp() {
    if (--selectedRow_ < 0) selectedRow_ = rows_ - 1;
    // The new row may be shorter, so the column is pulled back to its last key. If the last row
    // held 4 keys, column 5 would become 3.
    selectedColumn_ = std::min(selectedColumn_, keysOnRow(selectedRow_) - 1);
}

void VirtualKeyboard::moveDown() {
    if (++selectedRow_ >= rows_) selectedRow_ = 0;
    selectedColumn_ = std::min(selectedColumn_, keysOnRow(selectedRow_) - 1);
}

void VirtualKeyboard::pressSelected() {
    const int32_t characters = charset_->length();
    // With the 28 characters, 0 to 27 type, 28 is "OK" and 29 is "<-". "OK" on an empty text does
    // nothing, the same rule as for Enter.
    if (selectedIndex_ < characters) {
        if (text_->length() < kMaxLength) append(charset_->charAt(selectedIndex_));
    } else if (selectedIndex_ == characters) {
        if (text_->length() > 0) done_ = true;
    } else {
        deleteLast();
    }
}

// Does not check the length; both callers test kMaxLength first.
void VirtualKeyboard::append(char16_t character) {
    text_ = DString::concat(text_, stringOf(character));
}

void VirtualKeyboard::deleteLast() {
    if (text_->length() > 0) text_ = text_->substring(0, text_->length() - 1);
}

void VirtualKeyboard::paint(DGraphicsPtr graphics, DImagePtr background) {
    ImageFontPtr font = ScreenCanvas::fonts->get(kFontIndex);
    const int32_t fontHeight = font->getHeight();
    if (!background.isNull()) graphics->drawImage(background, 0, 0, 0, 0);
    // Placed once per init, when the font's height is at hand: with the box at 130 and a font 10
    // high the text goes to 117.
    if (textY_ == 0) textY_ = clampToInt32(static_cast<int64_t>(boxY_) - fontHeight - 3);

    // Each label centred in its cell; the selection draws its label again.
    auto drawLabel = [&](int32_t index) {
        DStringPtr label = labelOf(index);
        // Index 14 sits in column 2, row 2, so its default cell starts 42 right of and 38 below
        // the grid's corner. The added 2 and 4 match the shift of the selection frame.
        const int64_t x = static_cast<int64_t>(keyboardX) + cellWidth_ * (index % kColumns);
        const int64_t y = static_cast<int64_t>(keyboardY_) + cellHeight_ * (index / kColumns);
        const int64_t width = font->stringWidth(label);
        font->drawString(graphics, label, clampToInt32(x + halfDown(cellWidth_ - width) + 2),
                         clampToInt32(y + halfDown(cellHeight_ - fontHeight) + 4), 0, 255);
    };
    for (int32_t index = 0; index < keyCount(); ++index) drawLabel(index);
    // The frame and cursor need the whole screen as clip, whatever the label drawing left set.
    graphics->setClip(0, 0, ScreenCanvas::screenWidth, ScreenCanvas::screenHeight);

    graphics->setColor(kFrameColour);
    graphics->drawRect(
        clampToInt32(static_cast<int64_t>(keyboardX) + cellWidth_ * selectedColumn_ + 2),
        clampToInt32(static_cast<int64_t>(keyboardY_) + cellHeight_ * selectedRow_ + 4), cellWidth_,
        cellHeight_);
    drawLabel(selectedIndex_);

    const uint64_t now = kvt::lang::currentTimeMillis();
    // At most one change per paint: after a gap of 1200 ms the cursor flips once, not twice, and
    // the next phase is timed from this paint.
    if (now - lastBlinkTime_ > kBlinkMillis) {
        cursorVisible_ = !cursorVisible_;
        lastBlinkTime_ = now;
    }
    if (cursorVisible_) {
        // The cursor is a line one pixel past the end of the text and as wide as a "W".
        const int64_t left = static_cast<int64_t>(textX) + font->stringWidth(text_) + 1;
        const int64_t right = left + font->stringWidth(dnew<DString>(u"W"));
        const int32_t y = clampToInt32(static_cast<int64_t>(textY_) + fontHeight - 4);
        graphics->setColor(kFrameColour);
        graphics->drawLine(clampToInt32(left), y, clampToInt32(right), y);
    }
    font->drawString(graphics, text_, textX, clampToInt32(static_cast<int64_t>(textY_) - 4), 0,
                     255);
}

}  // namespace gamelib
