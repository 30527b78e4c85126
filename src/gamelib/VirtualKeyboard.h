#pragma once
// The on-screen letter keyboard on which the player types a name: a grid of
// kColumns keys a row over the characters of kCharset, then "OK" and "<-",
// with a selection frame and the entered text under a blinking cursor.
//
// Driven once per update step by the key flags and pointer state of
// ScreenCanvas, which update consumes: every press acts once. Desktop keys
// type too: the letters (virtual keys 0x41-0x5A), the blank (0x20) and the
// hyphen (0xBD, keypad 0x6D); Backspace (8) deletes. The left soft key, Enter
// (13) and line feed (10) finish a text that is not empty and do nothing to an
// empty one, though the default key map makes Enter a FIRE key too. The game
// reads isDone and getText after each update.
//
// The grid's shape and extent follow from the charset and the cell size alone,
// so they hold from init on: keys and taps act before the first paint.
// User-interface thread only.

#include <cstdint>

#include "gamelib/VirtualKeyboard.ptr.h"
#include "kvt/lang/DObject.h"
#include "kvt/lang/DString.ptr.h"
#include "kvt/lcdui/DGraphics.ptr.h"
#include "kvt/lcdui/DImage.ptr.h"

namespace gamelib {

class VirtualKeyboard : public kvt::lang::DObject {
public:
    static constexpr const char16_t* kCharset = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ- ";
    static constexpr int32_t kColumns = 6;
    static constexpr int32_t kMaxLength = 9;
    static constexpr int32_t kDefaultCellWidth = 21;
    static constexpr int32_t kDefaultCellHeight = 19;
    static constexpr int32_t kMaxCellSize = 4096;
    // A tap no more than this after the last accepted one is ignored.
    static constexpr uint64_t kTapIntervalMillis = 200;
    // The cursor changes phase on the first paint more than this after the last change.
    static constexpr uint64_t kBlinkMillis = 500;
    static constexpr int32_t kFrameColour = 0x555555;
    // Index into ScreenCanvas::fonts (FONT_GAME).
    static constexpr int32_t kFontIndex = 1;

    // Empty text, not done, the selection on the first key, default cells.
    VirtualKeyboard();
    ~VirtualKeyboard() override;

    // Starts an entry: the text := initialText when given (null keeps the
    // current one), default cells centred on the screen's width, the box
    // placed by the screen's height, not done; the tap and blink clocks restart.
    void init(kvt::lang::DStringPtr initialText);
    // One step of input: a pending tap, then the first key rule that applies;
    // clears the key flags it reads.
    void update();
    // A tap at the pointer position: selects the key under it and presses it
    // (sets ScreenCanvas::keyFire). Ignored outside the grid and within
    // kTapIntervalMillis of the last accepted tap.
    void handlePointer();
    // Draws the background (null: none) at (0, 0), the keys, the selection and
    // the text; the cursor's blink advances here. Needs ScreenCanvas::fonts.
    void paint(kvt::microedition::lcdui::DGraphicsPtr graphics,
               kvt::microedition::lcdui::DImagePtr background);

    // A new key size; the grid's extent follows at once. Sizes are cut to
    // 1..kMaxCellSize. The game places the grid again with keyboardX and textX.
    void setCellSize(int32_t width, int32_t height);

    // Left edges of the grid and of the text; init centres them, the game may move them.
    int32_t keyboardX = 0;
    int32_t textX = 0;

    kvt::lang::DStringPtr getText() const { return text_; }
    bool isDone() const { return done_; }
    // 0 .. charset length - 1 a character, then "OK", then "<-".
    int32_t getSelectedIndex() const { return selectedIndex_; }
    int32_t getSelectedColumn() const { return selectedColumn_; }
    int32_t getSelectedRow() const { return selectedRow_; }
    int32_t getRows() const { return rows_; }
    // Keys on the last row, the two command keys included.
    int32_t getLastRowCount() const { return lastRowCount_; }
    int32_t getCellWidth() const { return cellWidth_; }
    int32_t getCellHeight() const { return cellHeight_; }
    int32_t getGridWidth() const { return gridWidth_; }
    int32_t getGridHeight() const { return gridHeight_; }
    int32_t getKeyboardY() const { return keyboardY_; }
    int32_t getTextY() const { return textY_; }
    bool isCursorVisible() const { return cursorVisible_; }

    // The character a key code types: letters and the blank as their virtual
    // keys, the hyphen as VK_OEM_MINUS (0xBD) or VK_SUBTRACT (0x6D); 0 for none.
    static char16_t typedCharacter(int32_t keyCode);

private:
    int32_t keyCount() const;
    // Keys on the given row.
    int32_t keysOnRow(int32_t row) const;
    void computeLayout();
    void placeBox();
    // The label of key index: its character, "OK" or "<-".
    kvt::lang::DStringPtr labelOf(int32_t index) const;

    // The first rule that applies to a key press of this code.
    void applyKeyRules(int32_t code);
    void moveLeft();
    void moveRight();
    void moveUp();
    void moveDown();
    void pressSelected();
    void append(char16_t character);
    void deleteLast();

    int32_t keyboardY_ = 0;
    int32_t textY_ = 0;
    int32_t rows_ = 0;
    int32_t lastRowCount_ = 0;
    int32_t cellWidth_ = kDefaultCellWidth;
    int32_t cellHeight_ = kDefaultCellHeight;
    int32_t gridWidth_ = 0;
    int32_t gridHeight_ = 0;
    int32_t selectedIndex_ = 0;
    int32_t selectedColumn_ = 0;
    int32_t selectedRow_ = 0;
    int32_t boxHeight_ = 0;
    int32_t boxY_ = 0;
    bool done_ = false;
    bool cursorVisible_ = false;
    uint64_t lastBlinkTime_ = 0;
    uint64_t lastTapTime_ = 0;
    kvt::lang::DStringPtr charset_;
    kvt::lang::DStringPtr text_;
};

}  // namespace gamelib
