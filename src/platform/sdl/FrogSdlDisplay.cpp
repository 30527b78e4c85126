#include "platform/sdl/FrogSdlDisplay.h"

#include <SDL.h>

#include <algorithm>

#include "platform/Log.h"

namespace platform {

namespace {

// The largest whole multiple of the screen that fits the desktop's usable area, at least 1.
int windowScale(int32_t width, int32_t height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        return 1;
    }
    return std::max(1, std::min(usable.w / width, usable.h / height));
}

}  // namespace

FrogSdlDisplay* FrogSdlDisplay::open(SDL_Window* window, const FrogDisplayParams& params) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logLine("DISPLAY", "SDL video unavailable: %s", SDL_GetError());
        return nullptr;
    }
    bool ownsWindow = window == nullptr;
    if (ownsWindow) {
        int scale = windowScale(params.width, params.height);
        window = SDL_CreateWindow(params.title != nullptr ? params.title : "",
                                  SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  params.width * scale, params.height * scale, 0);
    }
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    FrogSurface* backBuffer = nullptr;
    if (window != nullptr) {
        // Flags 0: an accelerated renderer when there is one, software otherwise; no vsync.
        renderer = SDL_CreateRenderer(window, -1, 0);
    }
    if (renderer != nullptr) {
        SDL_RenderSetLogicalSize(renderer, params.width, params.height);
        SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                    params.width, params.height);
    }
    if (texture != nullptr) {
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        backBuffer = FrogSurface::create(params.width, params.height);
    }
    if (backBuffer == nullptr) {
        logLine("DISPLAY", "cannot open a %dx%d screen: %s", params.width, params.height,
                texture == nullptr ? SDL_GetError() : "no memory for the back buffer");
        if (texture != nullptr) {
            SDL_DestroyTexture(texture);
        }
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
        }
        if (ownsWindow && window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return new FrogSdlDisplay(backBuffer, window, ownsWindow, renderer, texture);
}

FrogSdlDisplay::FrogSdlDisplay(FrogSurface* backBuffer, SDL_Window* window, bool ownsWindow,
                               SDL_Renderer* renderer, SDL_Texture* texture)
    : FrogDisplay(backBuffer),
      window_(window),
      ownsWindow_(ownsWindow),
      renderer_(renderer),
      texture_(texture) {}

FrogSdlDisplay::~FrogSdlDisplay() { FrogSdlDisplay::destroy(); }

void FrogSdlDisplay::destroy() {
    if (renderer_ != nullptr) {
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
        if (ownsWindow_) {
            SDL_DestroyWindow(window_);
        }
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // Once nothing of SDL is in use any more, let it free what it keeps for the process.
        if (SDL_WasInit(0) == 0) {
            SDL_Quit();
        }
    }
    FrogDisplay::destroy();
}

void FrogSdlDisplay::present(const FrogSurface& frame) {
    if (renderer_ == nullptr || frame.getWidth() == 0) {
        return;
    }
    SDL_UpdateTexture(texture_, nullptr, frame.row(0), frame.getPitch());
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

}  // namespace platform
