#pragma once
// Private parts of GUIText shared by its source files: the few calls it makes on the GUI
// engine and on animations, kept in one place, and the clamping of layout sums.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "gamelib/StringManager.ptr.h"
#include "guilib/GUIFont.ptr.h"
#include "guilib/GUIText.h"
#include "guilib/GUITextChunk.h"
#include "kvt/lang/DObject.ptr.h"
#include "kvt/lang/DString.ptr.h"
#include "kvt/lcdui/DGraphics.ptr.h"

namespace gamelib {

// How deep the parse is and how many tokens it expanded, over one whole parse.
struct GUIText::ParseState {
    int32_t depth = 0;
    int32_t expansions = 0;
};

}  // namespace gamelib

namespace gamelib::textlocal {

// The units with every "&lt;" and "&LT;" as "<".
std::u16string unescapeUnits(std::u16string_view word);

// The engine's language index, text table, default font (each may be null) and token.
int32_t engineLanguageIndex();
StringManagerPtr engineStringManager();
GUIFontPtr engineDefaultFont();
kvt::lang::DObjectPtr engineToken(kvt::lang::DStringPtr name);

// True when value is a GUIAnimation (null is not).
bool isAnimation(kvt::lang::DObject* value);
// The size over all frames of an animation (isAnimation true).
void animationMaxSize(kvt::lang::DObject* animation, int32_t& w, int32_t& h);
// Draws the animation once at (x, y) and steps it.
void paintAnimation(kvt::lang::DObject* animation, const kvt::microedition::lcdui::DGraphicsPtr& g,
                    int32_t x, int32_t y);

inline bool isAnimationKind(int32_t kind) {
    return kind == GUI_CHUNK_ANIM || kind == GUI_CHUNK_FLOAT_ANIM;
}
inline bool isImageKind(int32_t kind) {
    return kind == GUI_CHUNK_IMAGE || kind == GUI_CHUNK_FLOAT_IMAGE;
}
inline bool isFloatKind(int32_t kind) {
    return kind == GUI_CHUNK_FLOAT_ANIM || kind == GUI_CHUNK_FLOAT_IMAGE;
}
// The kinds that stand in a line: words, inline pictures and animations.
inline bool isInlineKind(int32_t kind) {
    return kind == GUI_CHUNK_TEXT || kind == GUI_CHUNK_ANIM || kind == GUI_CHUNK_IMAGE;
}

// Layout works in 64 bits; what it stores is cut back to 32.
inline int32_t clampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace gamelib::textlocal
