#pragma once
// The device screen: a back buffer of the screen's size that the game draws on (the display
// is a rasterizer on it) and update, which shows it.
//
// Two back ends, chosen when the display is made: SDL (a desktop window showing the back
// buffer at an integer scale) and headless (no window: the last frame and a frame counter
// are kept for tests, see headless/FrogHeadlessDisplay.h). The desktop screen is never
// turned: the orientation and swap effect are accepted for the host's sake and change
// nothing. User-interface thread only.

#include <cstdint>

#include "platform/FrogRasterizer.h"
#include "platform/FrogSurface.h"

namespace platform {

// The size the game's data is authored for (portrait).
inline constexpr int32_t kFrogDefaultScreenWidth = 240;
inline constexpr int32_t kFrogDefaultScreenHeight = 320;

enum class FrogDisplayBackend { sdl, headless };

struct FrogDisplayParams {
    int32_t width = kFrogDefaultScreenWidth;  // back buffer size in pixels, 1..4096
    int32_t height = kFrogDefaultScreenHeight;
    int32_t orientation = 0;  // 0..3, quarter turns of the device's screen
    int32_t swapEffect = 1;
    FrogDisplayBackend backend = FrogDisplayBackend::sdl;
    const char* title = "Mundoro";  // title of a window the SDL back end opens itself
};

class FrogDisplay : public FrogRasterizer {
public:
    // A new display, or null (with one "DISPLAY:" line on stderr) when the screen cannot be
    // opened or the size is out of range. window is the host's window: for the SDL back end
    // an SDL_Window* to draw in, or null to open a window of its own sized to an integer
    // multiple of the back buffer; the headless back end ignores it. The caller owns the
    // display: destroy, then delete.
    static FrogDisplay* create(void* window, const FrogDisplayParams& params);

    ~FrogDisplay() override;

    // The surface drawn on; it belongs to the display and has its size.
    FrogSurface* getBackBuffer() const { return backBuffer_; }

    // Shows the back buffer. flags are accepted for the host's sake and change nothing.
    // Does nothing after destroy.
    void update(uint32_t flags = 0);

    // Shows frame in place of the back buffer, which keeps its pixels; saves the copy into
    // the back buffer when another surface of the same size holds the picture. A frame of
    // another size shows nothing. Does nothing after destroy.
    void updateFrom(const FrogSurface& frame);

    // Releases the screen (window, renderer) and the back buffer's pixels. Repeating it is
    // harmless; the destructor calls it too.
    virtual void destroy();

protected:
    // Takes ownership of the back buffer.
    explicit FrogDisplay(FrogSurface* backBuffer);
    // Shows pixels (width x height, pitch bytes a row) on the back end's screen.
    virtual void present(const FrogSurface& frame) = 0;
    bool destroyed() const { return destroyed_; }

private:
    FrogSurface* backBuffer_;
    bool destroyed_ = false;
};

}  // namespace platform
