/*
 * Takes key and pointer callbacks from the host and turns them into static flags and positions
 * that other code can read. Key events wait in keyQueue until pollKeyQueue takes one and passes it
 * to processKeyEvent, which offers a press to the hidden sequence before it sets a flag. Pointer
 * events skip the queue, act at once and clear the key flags. Text goes through the font that
 * currentFont selects, so loadFonts has to run before anything is measured or drawn. The
 * constructor and sizeChanged are the two places that refresh the cached screen size and graphics.
 */
#include "gamelib/ScreenCanvas.h"

#include <algorithm>
#include <utility>

#include "gamelib/GameLib.h"
#include "gamelib/ImageFont.h"
#include "gamelib/ImageFontArray.h"
#include "kvt/lang/CurrentTime.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DMath.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DintArray.h"
#include "kvt/lcdui/DGraphics.h"

namespace gamelib {

using kvt::lang::dnew;
using kvt::lang::DString;
using kvt::lang::DStringPtr;
using kvt::microedition::lcdui::DCanvas;
using kvt::microedition::lcdui::DGraphics;
using kvt::microedition::lcdui::DGraphicsPtr;

// The order must match the FONT_ constants, because loadFonts stores entry i as font i. Each name
// brings its own slash, so the prefix is joined to it without a separator.
const char16_t* const ScreenCanvas::FONT_NAMES[FONT_COUNT] = {
    u"/menu", u"/game", u"/game_white", u"/score", u"/menu_red", u"/menu_white",
};

int32_t ScreenCanvas::screenWidth = 0;
int32_t ScreenCanvas::screenHeight = 0;
DGraphicsPtr ScreenCanvas::screenGraphics;
ImageFontArrayPtr ScreenCanvas::fonts;
int32_t ScreenCanvas::currentFont = 0;

ScreenCanvas::KeyEvent ScreenCanvas::keyQueue[KEY_QUEUE_SIZE] = {};
int32_t ScreenCanvas::keyQueueRead = -1;
int32_t ScreenCanvas::keyQueueWrite = -1;

bool ScreenCanvas::keyUp = false;
bool ScreenCanvas::keyDown = false;
bool ScreenCanvas::keyLeft = false;
bool ScreenCanvas::keyRight = false;
bool ScreenCanvas::keyFire = false;
bool ScreenCanvas::keyGameA = false;
bool ScreenCanvas::keyGameB = false;
bool ScreenCanvas::keyGameC = false;
bool ScreenCanvas::keyGameD = false;
bool ScreenCanvas::keySoftLeft = false;
bool ScreenCanvas::keySoftRight = false;
bool ScreenCanvas::keyOther = false;
bool ScreenCanvas::keyUpExtra = false;
bool ScreenCanvas::keyDownExtra = false;

bool ScreenCanvas::anyKeyPressed = false;
int32_t ScreenCanvas::lastKeyCode = 0;

bool ScreenCanvas::pointerDown = false;
bool ScreenCanvas::pointerDragging = false;
int32_t ScreenCanvas::pointerX = 0;
int32_t ScreenCanvas::pointerY = 0;
int32_t ScreenCanvas::pointerPressX = 0;
int32_t ScreenCanvas::pointerPressY = 0;
int64_t ScreenCanvas::pointerPressTime = 0;

int32_t ScreenCanvas::hiddenSequencePos = 0;
int32_t ScreenCanvas::hiddenLevelNumber = 0;
bool ScreenCanvas::hiddenLevelRequested = false;

using kvt::lang::clampToInt32;
using kvt::lang::halfDown;

namespace {

// The character a digit key stands for, taken as its number ('0' is 0); any key counts.
int32_t digitOf(int32_t keyCode) {
    // The subtraction is unsigned so that a key code near the lowest int32_t wraps instead of
    // overflowing. Key '7' (55) gives 7, and a key code of -5 gives -53.
    return static_cast<int32_t>(static_cast<uint32_t>(keyCode) - uint32_t{'0'});
}

// ArrayIndexOutOfBoundsException for a bad index; a missing table is a NullPointerException,
// and so is the use of a missing font.
// The current font without taking a count: it is measured and drawn with several times a
// frame.
ImageFont& currentImageFont() { return ScreenCanvas::fonts->element(ScreenCanvas::currentFont); }

}  // namespace

ScreenCanvas::ScreenCanvas() {
    screenWidth = getWidth();
    screenHeight = getHeight();
    screenGraphics = getGraphics();
    clearKeyQueue();
}

ScreenCanvas::~ScreenCanvas() = default;

void ScreenCanvas::sizeChanged(int32_t width, int32_t height) {
    // The arguments serve only for this comparison. The values kept below are read back from the
    // canvas itself.
    if (width == screenWidth && height == screenHeight) return;
    screenGraphics = getGraphics();
    screenWidth = getWidth();
    screenHeight = getHeight();
    GameLib::resolutionSupported = GameLib::isResolutionSupported(screenWidth, screenHeight);
    // Flags and queue are both dropped: with the flags alone cleared, a press still waiting in the
    // queue would set its flag again on a later step.
    clearKeyStates();
    clearKeyQueue();
}

void ScreenCanvas::showNotify() { GameLib::resetFrameTimer(); }

void ScreenCanvas::pointerPressed(int32_t x, int32_t y) {
    // A second press during a touch is ignored, so the first touch keeps its press position and
    // time.
    if (pointerDown || pointerDragging) return;
    pointerX = x;
    pointerY = y;
    pointerPressX = x;
    pointerPressY = y;
    // This also clears both pointer flags, so pointerDown may be set only after it. In the other
    // order the press would be lost at once.
    clearKeyStates();
    pointerDown = true;
    pointerPressTime = static_cast<int64_t>(kvt::lang::currentTimeMillis());
}

void ScreenCanvas::pointerReleased(int32_t x, int32_t y) {
    if (!pointerDown && !pointerDragging) return;
    pointerX = x;
    pointerY = y;
    pointerDown = false;
    pointerDragging = false;
    clearKeyStates();
}

void ScreenCanvas::pointerDragged(int32_t x, int32_t y) {
    // Testing pointerDown alone is enough for a running drag, because each accepted drag sets both
    // flags again. An x equal to screenWidth still passes.
    if (!pointerDown || x < 0 || x > screenWidth) return;
    // The old position is saved before it is overwritten, so pointer minus press position is the
    // latest movement. Press at x 10, then drag to 14 and to 20: pointerPressX is 14, pointerX is
    // 20, and the movement is 6, not 10.
    pointerPressX = pointerX;
    pointerPressY = pointerY;
    pointerX = x;
    pointerY = y;
    clearKeyStates();
    pointerDragging = true;
    pointerDown = true;
}

void ScreenCanvas::keyPressed(int32_t keyCode) {
    // Set here so that a reader sees the press before its queue entry is applied. processKeyEvent
    // sets it again, which matters when clearKeyStates ran in between.
    anyKeyPressed = true;
    queueKey(keyCode, 1);
}

void ScreenCanvas::keyReleased(int32_t keyCode) { queueKey(keyCode, 0); }

void ScreenCanvas::queueKey(int32_t keyCode, int32_t pressed) {
    // On an empty queue both indices are -1, so the first event sets the read index to 0 and lands
    // in entry 0. Space is not reused as events are read: positions start over only when the queue
    // has been emptied.
    if (keyQueueWrite < 0) keyQueueRead = 0;
    // The write index stops at 1023, so with a full queue the newest event replaces the one before
    // it and the older entries survive.
    keyQueueWrite = std::min(keyQueueWrite + 1, KEY_QUEUE_SIZE - 1);
    keyQueue[keyQueueWrite] = KeyEvent{keyCode, pressed};
}

void ScreenCanvas::clearKeyQueue() {
    keyQueueRead = -1;
    keyQueueWrite = -1;
}

void ScreenCanvas::pollKeyQueue() {
    if (keyQueueRead < 0) return;
    // Indices that other code set out of step empty the queue rather than read outside it.
    if (keyQueueRead > keyQueueWrite || keyQueueWrite >= KEY_QUEUE_SIZE) {
        clearKeyQueue();
        return;
    }
    // Copied out before the index moves. With three events queued, the indices are 0 and 2; the
    // third poll raises the read index to 3, past the write index, and both return to -1.
    KeyEvent event = keyQueue[keyQueueRead];
    // The queue moves on first, so that an event that cannot be applied is not met again on
    // every later step.
    if (++keyQueueRead > keyQueueWrite) clearKeyQueue();
    processKeyEvent(event.keyCode, event.pressed != 0);
}

// Follows presses through the table's four key codes and then takes the next two presses as
// digits. The four keys return false and so keep their normal action, while the digits return true
// and set no flag. Without a table the position stays where it is.
bool ScreenCanvas::followHiddenSequence(int32_t keyCode) {
    if (GameLib::hiddenKeySequence.isNull()) return false;
    kvt::lang::DintArray& table = *GameLib::hiddenKeySequence;
    if (hiddenSequencePos >= HIDDEN_KEY_COUNT) {
        // Digits are written into the table's own slots 4 and 5, behind the key codes, so the
        // shared table changes while a number is entered.
        table.at(hiddenSequencePos) = digitOf(keyCode);
        ++hiddenSequencePos;
        if (hiddenSequencePos >= HIDDEN_SEQUENCE_LENGTH) {
            uint32_t tens = static_cast<uint32_t>(table.at(HIDDEN_KEY_COUNT));
            uint32_t ones = static_cast<uint32_t>(table.at(HIDDEN_KEY_COUNT + 1));
            // Keys '1' and '2' give 10 * 1 + 2 = 12. The arithmetic is unsigned because a key that
            // is not a digit can leave a large or negative value in a slot.
            hiddenLevelNumber = static_cast<int32_t>(10u * tens + ones);
            hiddenLevelRequested = true;
            hiddenSequencePos = 0;
        }
        return true;
    }
    // A wrong key starts the sequence over, even the sequence's own first key.
    hiddenSequencePos = keyCode == table.at(hiddenSequencePos) ? hiddenSequencePos + 1 : 0;
    return false;
}

void ScreenCanvas::processKeyEvent(int32_t keyCode, bool pressed) {
    lastKeyCode = keyCode;
    // Only presses advance the sequence, as a release between two of its keys would otherwise
    // count as a wrong key. The release of a digit key goes on to the switch and merely clears a
    // flag.
    if (pressed && followHiddenSequence(keyCode)) return;
    switch (GameLib::canvas->getGameAction(keyCode)) {
        case DCanvas::UP:
            keyUp = pressed;
            break;
        case DCanvas::DOWN:
            keyDown = pressed;
            break;
        case DCanvas::LEFT:
            keyLeft = pressed;
            break;
        case DCanvas::RIGHT:
            keyRight = pressed;
            break;
        case DCanvas::FIRE:
            keyFire = pressed;
            break;
        case DCanvas::GAME_A:
            keyGameA = pressed;
            break;
        case DCanvas::GAME_B:
            keyGameB = pressed;
            break;
        case DCanvas::GAME_C:
            keyGameC = pressed;
            break;
        case DCanvas::GAME_D:
            keyGameD = pressed;
            break;
        case DCanvas::SOFT_LEFT:
            keySoftLeft = pressed;
            break;
        case DCanvas::SOFT_RIGHT:
            keySoftRight = pressed;
            break;
        case DCanvas::OTHER:
            keyOther = pressed;
            break;
        case DCanvas::UP_EXTRA:
            // Two actions share keyUp, so it follows whichever of them changed last: releasing one
            // clears it even while the other is held. keyDown works the same way below.
            keyUpExtra = pressed;
            keyUp = pressed;
            break;
        case DCanvas::DOWN_EXTRA:
            keyDownExtra = pressed;
            keyDown = pressed;
            break;
        default:  // STAR, POUND and unmapped keys have no flag
            break;
    }
    if (pressed) anyKeyPressed = true;
}

// A key that is physically held reads as up after this, until another press event for it is
// applied.
void ScreenCanvas::clearKeyStates() {
    keyUp = false;
    keyDown = false;
    keyLeft = false;
    keyRight = false;
    keyFire = false;
    keyGameA = false;
    keyGameB = false;
    keyGameC = false;
    keyGameD = false;
    keySoftLeft = false;
    keySoftRight = false;
    keyOther = false;
    keyUpExtra = false;
    keyDownExtra = false;
    anyKeyPressed = false;
    pointerDown = false;
    pointerDragging = false;
}

void ScreenCanvas::flushGraphics(ScreenCanvasPtr canvas) { canvas->flushGraphics(); }

void ScreenCanvas::loadFonts(DStringPtr prefix) {
    // The new table is filled in a local and published only when complete, so an exception during
    // loading leaves the earlier fonts and the current font in place.
    ImageFontArrayPtr loaded = dnew<ImageFontArray>(FONT_COUNT);
    for (int32_t i = 0; i < FONT_COUNT; ++i) {
        ImageFontPtr font = dnew<ImageFont>();
        font->load(DString::concat(prefix, DStringPtr(FONT_NAMES[i])));
        loaded->set(i, font);
    }
    fonts = loaded;
    currentFont = 0;
}

int32_t ScreenCanvas::getFontHeight() { return currentImageFont().getHeight(); }

int32_t ScreenCanvas::stringWidth(DStringPtr text) {
    return currentImageFont().stringWidth(std::move(text));
}

void ScreenCanvas::drawString(DGraphicsPtr graphics, DStringPtr text, int32_t x, int32_t y,
                              int32_t anchor, int32_t alpha) {
    currentImageFont().drawString(std::move(graphics), std::move(text), x, y, anchor, alpha);
}

void ScreenCanvas::drawStringWrapped(DGraphicsPtr graphics, DStringPtr text, int32_t x, int32_t y,
                                     int32_t width, int32_t height, int32_t anchor, int32_t alpha) {
    const int64_t lineHeight = getFontHeight();
    // The sum is made in 64 bits and clamped, so extreme coordinates cannot overflow. With x 10
    // and width 100 the centre is 60.
    const int32_t cx = clampToInt32(int64_t{x} + halfDown(width));
    if (stringWidth(text) <= width) {
        int64_t top = int64_t{y} + halfDown(height) - halfDown(lineHeight);
        drawString(graphics, text, cx, clampToInt32(top), anchor | DGraphics::VCENTER, alpha);
        return;
    }
    DStringPtr rest = text;
    int64_t lineY = y;
    // Every line takes at least one character off the rest, so the text's length bounds
    // the lines.
    for (int32_t lines = 0;
         lines <= text->length() && rest->length() > 0 && stringWidth(rest) > width; ++lines) {
        // Cut at the last blank, again and again, until the part before the cut fits; when
        // no blank is left the part is the first word, which fits on no line.
        DStringPtr line = rest;
        // Stays true when cutting at blanks produced a part that fits. It turns false only for a
        // single word wider than the rectangle, which needs the clipped drawing below.
        bool fits = true;
        while (stringWidth(line) > width) {
            int32_t blank = line->lastIndexOf(u' ');
            if (blank < 0) {
                fits = false;
                break;
            }
            line = line->substring(0, blank);
        }
        // The line ends at a blank of the rest (or at its end); the rest goes on after it.
        int32_t end = line->length();
        // Cuts are made only at blanks, so a line shorter than the rest is followed by one, and
        // end + 1 skips exactly that blank. If "new high score" is cut to "new high", end is 8 and
        // the rest starts at 9 with "score". A further blank in a row stays at the front of the
        // rest.
        rest = end < rest->length() ? rest->substringFrom(end + 1) : DStringPtr(u"");
        if (fits) {
            drawString(graphics, line, cx, clampToInt32(lineY), anchor, alpha);
        } else {
            // The word alone, cut to the rectangle's columns.
            int32_t clipX = graphics->getClipX();
            int32_t clipY = graphics->getClipY();
            int32_t clipWidth = graphics->getClipWidth();
            int32_t clipHeight = graphics->getClipHeight();
            // clipRect intersects with the clip in force, so passing the current clipY and
            // clipHeight narrows the columns and leaves the rows alone.
            graphics->clipRect(x, clipY, width, clipHeight);
            drawString(graphics, line, cx, clampToInt32(lineY), anchor, alpha);
            // clipRect can only shrink the clip, so the caller's area has to be put back
            // explicitly or the following lines would be cut too.
            graphics->setClip(clipX, clipY, clipWidth, clipHeight);
        }
        lineY += lineHeight;
    }
    // By now the rest fits the width, or is empty when the text ended in an overlong word. It uses
    // the plain anchor, without VCENTER, to line up with the lines above.
    drawString(graphics, rest, cx, clampToInt32(lineY), anchor, alpha);
}

}  // namespace gamelib
