#pragma once
// The display on a desktop window through SDL2. The back buffer is uploaded to a streaming
// texture and drawn at the largest integer scale that fits the window, centred, with
// nearest-neighbour sampling; presenting does not wait for vertical sync.
//
// A frame that is the same as the one shown last is not uploaded or presented again: a menu
// that stands still costs nothing after its first frame. The window's owner calls repaint
// when the window system lost the picture, which presents the last frame again. The texture
// has the window's own 32-bit pixel format when SDL reports one of the four plain ones
// (0x..RRGGBB or 0x..BBGGRR), which the back buffer is widened to while it is uploaded, so
// that the renderer stretches it without converting every pixel again; RGB565 otherwise.
//
// What it does not do: turn the picture for the orientation, or read events (the window's
// owner pumps them).

#include <cstdint>

#include "platform/FrogDisplay.h"
#include "platform/ShownFrame.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

// One row of width RGB565 pixels widened to opaque 32-bit ones, 0xFFRRGGBB (or 0xFFBBGGRR
// in bgrOrder), each channel's top bits repeated below it so that white stays white.
void widenRgb565Row(const uint16_t* from, uint32_t* to, int32_t width, bool bgrOrder);

class FrogSdlDisplay final : public FrogDisplay {
public:
    // window: the host's window to draw in, or null to open one of our own, sized to the
    // largest integer multiple of the back buffer that fits the desktop's usable area. Null
    // (with one "DISPLAY:" line) when SDL's video, the window, the renderer or the texture
    // cannot be had; params.width and params.height were checked by FrogDisplay::create.
    static FrogSdlDisplay* open(SDL_Window* window, const FrogDisplayParams& params);

    ~FrogSdlDisplay() override;

    // Releases the texture, the renderer, a window of our own and our hold on SDL's video.
    void destroy() override;

    void repaint() override;

    // The window shown in (ours or the host's); null after destroy.
    SDL_Window* getWindow() const { return window_; }
    // Frames handed to the renderer (uploaded or repainted) since the display was made.
    uint64_t presentCount() const { return presentCount_; }
    // The texture's SDL pixel format (SDL_PIXELFORMAT_*).
    uint32_t textureFormat() const { return textureFormat_; }

protected:
    void present(const FrogSurface& frame) override;

private:
    FrogSdlDisplay(FrogSurface* backBuffer, SDL_Window* window, bool ownsWindow,
                   SDL_Renderer* renderer, SDL_Texture* texture, uint32_t textureFormat);

    // The shown frame into the texture, widened to its format.
    void upload();
    // The texture onto the window.
    void show();

    SDL_Window* window_;
    bool ownsWindow_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
    uint32_t textureFormat_;
    ShownFrame shown_;
    uint64_t presentCount_ = 0;
};

}  // namespace platform
