#pragma once
// The display on a desktop window through SDL2. The back buffer is uploaded to an RGB565
// streaming texture and drawn at the largest integer scale that fits the window, centred,
// with nearest-neighbour sampling; presenting does not wait for vertical sync. What it does
// not do: turn the picture for the orientation, or read events (the window's owner pumps
// them).

#include "platform/FrogDisplay.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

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

    // The window shown in (ours or the host's); null after destroy.
    SDL_Window* getWindow() const { return window_; }

protected:
    void present(const FrogSurface& frame) override;

private:
    FrogSdlDisplay(FrogSurface* backBuffer, SDL_Window* window, bool ownsWindow,
                   SDL_Renderer* renderer, SDL_Texture* texture);

    SDL_Window* window_;
    bool ownsWindow_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
};

}  // namespace platform
