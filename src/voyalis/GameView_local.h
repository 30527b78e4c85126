#pragma once
// Helpers that the painters of GameView share.

#include <cstdint>

#include "gamelib/ScreenCanvas.h"

namespace voyalis::view {

// Makes a font of ScreenCanvas current and puts the previous one back when it goes.
class FontScope {
public:
    explicit FontScope(int32_t font) : saved_(gamelib::ScreenCanvas::currentFont) {
        gamelib::ScreenCanvas::setFont(font);
    }
    ~FontScope() { gamelib::ScreenCanvas::setFont(saved_); }
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

private:
    int32_t saved_;
};

inline int32_t screenW() { return gamelib::ScreenCanvas::screenWidth; }
inline int32_t screenH() { return gamelib::ScreenCanvas::screenHeight; }

}  // namespace voyalis::view
