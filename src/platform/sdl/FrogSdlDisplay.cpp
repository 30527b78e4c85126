/*
 * Shows the game's RGB565 frames in an SDL window through one streaming texture. open builds
 * window, renderer, texture and back buffer in that order, or undoes what it has made and returns
 * null. present first takes the frame into shown_ and stops if the picture is unchanged; otherwise
 * upload fills the texture from shown_ and show draws it. repaint runs the last two steps again
 * from the kept picture. destroy gives everything back, after which present and repaint do
 * nothing.
 */
#include "platform/sdl/FrogSdlDisplay.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>

#include "platform/Log.h"

namespace platform {

namespace {

// The largest whole multiple of the screen that fits the desktop's usable area, at least 1.
int windowScale(int32_t width, int32_t height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        return 1;
    }
    // A 640x480 screen in a usable area of 1920x1040 gives min(3, 2) = 2. A screen larger than the
    // area gives 0, which is raised to 1. Width and height must not be zero.
    return std::max(1, std::min(usable.w / width, usable.h / height));
}

// The texture's format: the window's own when it is a plain 32-bit one that the back buffer
// can be widened to, so that the renderer copies without a conversion of its own.
uint32_t textureFormatFor(SDL_Window* window) {
    uint32_t format = SDL_GetWindowPixelFormat(window);
    switch (format) {
        case SDL_PIXELFORMAT_RGB888:
        case SDL_PIXELFORMAT_ARGB8888:
        case SDL_PIXELFORMAT_BGR888:
        case SDL_PIXELFORMAT_ABGR8888:
            return format;
        default:
            return SDL_PIXELFORMAT_RGB565;
    }
}

// True for the formats with red in the lowest byte of the 32-bit value; the other two widened
// formats have blue there.
bool bgrOrder(uint32_t format) {
    return format == SDL_PIXELFORMAT_BGR888 || format == SDL_PIXELFORMAT_ABGR8888;
}

// The channel order is a template parameter, so it is settled at compile time and the loop need
// not test it for each pixel.
template <bool kBgr>
void widenRow(const uint16_t* from, uint32_t* to, int32_t width) {
    for (int32_t x = 0; x < width; ++x) {
        uint32_t p = from[x];
        uint32_t r = p >> 11;
        uint32_t g = (p >> 5) & 0x3Fu;
        uint32_t b = p & 0x1Fu;
        r = (r << 3) | (r >> 2);
        g = (g << 2) | (g >> 4);
        b = (b << 3) | (b >> 2);
        // Pure red, 0xF800, gives r = 31 and then 255: 0xFFFF0000 in RGB order, 0xFF0000FF in BGR
        // order. The top byte is set to opaque alpha, or is unused in formats without alpha.
        to[x] = 0xFF000000u | (kBgr ? (b << 16) | (g << 8) | r : (r << 16) | (g << 8) | b);
    }
}

// format is read and written: if the wanted format is refused, RGB565 is tried and stored there.
// The caller must keep the stored value, because upload chooses by it how to fill the texture.
SDL_Texture* createTexture(SDL_Renderer* renderer, uint32_t* format, int32_t width,
                           int32_t height) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, *format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture == nullptr && *format != SDL_PIXELFORMAT_RGB565) {
        *format = SDL_PIXELFORMAT_RGB565;
        texture = SDL_CreateTexture(renderer, *format, SDL_TEXTUREACCESS_STREAMING, width, height);
    }
    if (texture != nullptr) {
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        // NOTE: a format with alpha would blend by default, which the software renderer
        // does pixel by pixel; the pixels are opaque anyway.
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    }
    return texture;
}

}  // namespace

// Chooses the loop once per row; to must have room for width 32-bit values.
void widenRgb565Row(const uint16_t* from, uint32_t* to, int32_t width, bool bgrOrder) {
    if (bgrOrder) {
        widenRow<true>(from, to, width);
    } else {
        widenRow<false>(from, to, width);
    }
}

FrogSdlDisplay* FrogSdlDisplay::open(SDL_Window* window, const FrogDisplayParams& params) {
    // SDL counts these calls, so a successful one needs exactly one SDL_QuitSubSystem: in the
    // failure branch below or, once the display exists, in destroy.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logLine("DISPLAY", "SDL video unavailable: %s", SDL_GetError());
        return nullptr;
    }
    // A window passed in stays the caller's: neither a failed open nor destroy closes it.
    bool ownsWindow = window == nullptr;
    if (ownsWindow) {
        int scale = windowScale(params.width, params.height);
        window = SDL_CreateWindow(params.title != nullptr ? params.title : "",
                                  SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  params.width * scale, params.height * scale, 0);
    }
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    uint32_t format = SDL_PIXELFORMAT_RGB565;
    FrogSurface* backBuffer = nullptr;
    if (window != nullptr) {
        // Flags 0: an accelerated renderer when there is one, software otherwise; no vsync.
        renderer = SDL_CreateRenderer(window, -1, 0);
    }
    if (renderer != nullptr) {
        // Drawing is in game pixels from here on; SDL enlarges the picture by whole multiples and
        // centres it in the window.
        SDL_RenderSetLogicalSize(renderer, params.width, params.height);
        SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
        format = textureFormatFor(window);
        texture = createTexture(renderer, &format, params.width, params.height);
    }
    if (texture != nullptr) {
        backBuffer = FrogSurface::create(params.width, params.height);
    }
    // Each step above runs only if the one before it succeeded, so a null back buffer stands for a
    // failure at any of them. The texture tells which message fits: while it is null, the failure
    // was SDL's.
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
    return new FrogSdlDisplay(backBuffer, window, ownsWindow, renderer, texture, format);
}

FrogSdlDisplay::FrogSdlDisplay(FrogSurface* backBuffer, SDL_Window* window, bool ownsWindow,
                               SDL_Renderer* renderer, SDL_Texture* texture, uint32_t textureFormat)
    : FrogDisplay(backBuffer),
      window_(window),
      ownsWindow_(ownsWindow),
      renderer_(renderer),
      texture_(texture),
      textureFormat_(textureFormat) {}

// Named with its class because a virtual call in a destructor does not reach a derived class
// anyway. If destroy has already run, the SDL part is skipped.
FrogSdlDisplay::~FrogSdlDisplay() { FrogSdlDisplay::destroy(); }

void FrogSdlDisplay::destroy() {
    // renderer_ marks whether the SDL side is still open, so a second call goes straight to the
    // base class.
    if (renderer_ != nullptr) {
        // The texture goes first: destroying the renderer frees its textures too, and texture_
        // would then point at nothing valid.
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
        if (ownsWindow_) {
            SDL_DestroyWindow(window_);
        }
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        shown_.clear();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // Once nothing of SDL is in use any more, let it free what it keeps for the process.
        if (SDL_WasInit(0) == 0) {
            SDL_Quit();
        }
    }
    FrogDisplay::destroy();
}

void FrogSdlDisplay::present(const FrogSurface& frame) {
    // Nothing can be drawn after destroy, and a frame of width 0 has no picture.
    if (renderer_ == nullptr || frame.getWidth() == 0) {
        return;
    }
    // The same picture is on the screen already.
    if (!shown_.take(frame)) {
        return;
    }
    // upload reads shown_ and not frame, so it has to come after take.
    upload();
    show();
}

void FrogSdlDisplay::repaint() {
    // Before the first frame there is no picture to show again.
    if (renderer_ == nullptr || shown_.empty()) {
        return;
    }
    // Uploaded again too: a renderer may lose its textures' contents with the window's.
    upload();
    show();
}

void FrogSdlDisplay::upload() {
    const int32_t width = shown_.width();
    const uint16_t* from = shown_.pixels().data();
    if (textureFormat_ == SDL_PIXELFORMAT_RGB565) {
        // The last argument is the length of a row in bytes, two per RGB565 pixel.
        SDL_UpdateTexture(texture_, nullptr, from, width * 2);
        return;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) {
        return;
    }
    const bool bgr = bgrOrder(textureFormat_);
    for (int32_t y = 0; y < shown_.height(); ++y) {
        const uint16_t* row = from + static_cast<size_t>(y) * static_cast<size_t>(width);
        // Rows are placed by the pitch SDL reports, which may be more than width * 4 bytes;
        // stepping by the width would then skew the picture.
        auto* into = reinterpret_cast<uint32_t*>(
            static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * static_cast<size_t>(pitch));
        widenRgb565Row(row, into, width, bgr);
    }
    SDL_UnlockTexture(texture_);
}

void FrogSdlDisplay::show() {
    // The clear paints the border that whole-multiple scaling can leave around the picture black.
    // It is needed every time, as SDL does not promise what the buffer holds after a present.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    ++presentCount_;
}

}  // namespace platform
