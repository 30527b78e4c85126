#pragma once
// The one full-screen canvas of the game. It turns the host's canvas events into the input
// state that the game and the GUI library read directly: a queue of key events that the
// frame tick applies one per update step, one flag per game action, the last key code and
// the pointer's position, press position and flags. It also keeps the screen's size and
// drawing context, and the six bitmap fonts with a current-font text interface.
//
// All state is static. Key flags change only through the queue, so a key pressed and
// released between two steps shows its press for one step and its release on the next.
//
// The application shell's side is read from GameLib's statics at the moment of use: the
// hidden level-jump table (GameLib::hiddenKeySequence; null: no hidden sequence), the
// canvas whose key map gives actions (GameLib::canvas; null: applying a key event is a
// NullPointerException), the frame timer and the resolution check (which asks the open
// archive). User-interface thread only.

#include <cstdint>

#include "gamelib/ImageFontArray.ptr.h"
#include "gamelib/ScreenCanvas.ptr.h"
#include "kvt/lang/DString.ptr.h"
#include "kvt/lang/DintArray.ptr.h"
#include "kvt/lcdui/DGraphics.ptr.h"
#include "kvt/lcdui/game/DGameCanvas.h"

namespace gamelib {

class ScreenCanvas : public kvt::microedition::lcdui::game::DGameCanvas {
public:
    // Indices of the six fonts; FONT_NAMES[i] is the name font i is loaded from.
    static constexpr int32_t FONT_MENU = 0;
    static constexpr int32_t FONT_GAME = 1;
    static constexpr int32_t FONT_GAME_WHITE = 2;
    static constexpr int32_t FONT_SCORE = 3;
    static constexpr int32_t FONT_MENU_RED = 4;
    static constexpr int32_t FONT_MENU_WHITE = 5;
    static constexpr int32_t FONT_COUNT = 6;
    static const char16_t* const FONT_NAMES[FONT_COUNT];

    static constexpr int32_t KEY_QUEUE_SIZE = 1024;
    // The hidden level-jump table: HIDDEN_KEY_COUNT key codes, then two digit slots.
    static constexpr int32_t HIDDEN_KEY_COUNT = 4;
    static constexpr int32_t HIDDEN_SEQUENCE_LENGTH = 6;

    struct KeyEvent {
        int32_t keyCode;
        int32_t pressed;  // 1 press, 0 release
    };

    // A canvas of the display's size: the screen size and graphics are taken from it and
    // the key queue is emptied.
    ScreenCanvas();
    ~ScreenCanvas() override;

    // A new size: the screen graphics, size and resolution check follow the canvas's own
    // size, the key states are cleared and the queue emptied. Nothing when the size is the
    // one kept.
    void sizeChanged(int32_t width, int32_t height) override;
    // The canvas is shown (at start and on resume): the frame timing restarts.
    void showNotify() override;
    // Ignored while the pointer is down or dragging; else position and press position,
    // key states cleared, pointer down, press time.
    void pointerPressed(int32_t x, int32_t y) override;
    // Only while down or dragging: position, both flags cleared, key states cleared; the
    // press position stays.
    void pointerReleased(int32_t x, int32_t y) override;
    // anyKeyPressed at once, then the press is queued.
    void keyPressed(int32_t keyCode) override;
    void keyReleased(int32_t keyCode) override;
    // Only while down and 0 <= x <= screenWidth (y is not tested): the press position
    // becomes the previous position, the position (x, y), key states cleared, then dragging
    // and down.
    void pointerDragged(int32_t x, int32_t y) override;

    // Applies the oldest queued event, if any; called once per update step.
    static void pollKeyQueue();
    // Applies one key event: lastKeyCode, the hidden sequence (presses only), the action's
    // flag, anyKeyPressed for a press.
    static void processKeyEvent(int32_t keyCode, bool pressed);
    // Clears every key flag, anyKeyPressed and both pointer flags; positions, lastKeyCode,
    // the queue and the hidden sequence stay.
    static void clearKeyStates();
    // Empties the key queue.
    static void clearKeyQueue();
    // canvas's DGameCanvas::flushGraphics; null: NullPointerException.
    using DGameCanvas::flushGraphics;
    static void flushGraphics(ScreenCanvasPtr canvas);

    // fonts := six fonts loaded from prefix + FONT_NAMES[i]; the current font is 0.
    static void loadFonts(kvt::lang::DStringPtr prefix);
    // No range test here: a bad index fails on the next text operation
    // (ArrayIndexOutOfBoundsException).
    static void setFont(int32_t index) { currentFont = index; }
    // The current font's operations (ImageFont).
    static int32_t getFontHeight();
    static int32_t stringWidth(kvt::lang::DStringPtr text);
    static void drawString(kvt::microedition::lcdui::DGraphicsPtr graphics,
                           kvt::lang::DStringPtr text, int32_t x, int32_t y, int32_t anchor,
                           int32_t alpha);
    // The text in the current font, centred horizontally on the rectangle. Text that fits
    // its width is drawn once, centred vertically in it (anchor plus VCENTER). Longer text
    // is broken at blanks into lines that fit, one font height apart from the rectangle's
    // top, the last line holding the rest; the height is then not used. A word wider than
    // the rectangle takes a line of its own, cut to the rectangle's columns.
    static void drawStringWrapped(kvt::microedition::lcdui::DGraphicsPtr graphics,
                                  kvt::lang::DStringPtr text, int32_t x, int32_t y, int32_t width,
                                  int32_t height, int32_t anchor, int32_t alpha);

    // The screen.
    static int32_t screenWidth;
    static int32_t screenHeight;
    static kvt::microedition::lcdui::DGraphicsPtr screenGraphics;
    static ImageFontArrayPtr fonts;
    static int32_t currentFont;

    // The key queue: a linear buffer written at rising positions until it is read empty;
    // both indices -1 when it is empty. A full queue overwrites its last entry.
    static KeyEvent keyQueue[KEY_QUEUE_SIZE];
    static int32_t keyQueueRead;
    static int32_t keyQueueWrite;

    // True while the key of the game action is held (UP_EXTRA and DOWN_EXTRA also set UP
    // and DOWN).
    static bool keyUp;
    static bool keyDown;
    static bool keyLeft;
    static bool keyRight;
    static bool keyFire;
    static bool keyGameA;
    static bool keyGameB;
    static bool keyGameC;
    static bool keyGameD;
    static bool keySoftLeft;
    static bool keySoftRight;
    static bool keyOther;
    static bool keyUpExtra;
    static bool keyDownExtra;

    // Set by every key press, when queued and when applied; cleared by clearKeyStates and
    // by the code that consumes it.
    static bool anyKeyPressed;
    // The code of the last key event applied, press or release.
    static int32_t lastKeyCode;

    static bool pointerDown;
    static bool pointerDragging;
    static int32_t pointerX;
    static int32_t pointerY;
    // Where the pointer went down; during a drag, the previous position.
    static int32_t pointerPressX;
    static int32_t pointerPressY;
    // Clock milliseconds of the last press.
    static int64_t pointerPressTime;

    // The hidden level jump: the position reached in the table, the two-digit number
    // entered after the keys, and the request the game reads and clears.
    static int32_t hiddenSequencePos;
    static int32_t hiddenLevelNumber;
    static bool hiddenLevelRequested;

private:
    static void queueKey(int32_t keyCode, int32_t pressed);
    // True when the event was taken as a digit of the hidden sequence.
    static bool followHiddenSequence(int32_t keyCode);
};

}  // namespace gamelib
