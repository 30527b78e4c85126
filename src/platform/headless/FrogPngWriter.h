#pragma once
// RGB565 pixels to an 8-bit RGB PNG file. Each channel is widened by repeating its top bits
// (5-bit red r becomes r << 3 | r >> 2), so truncating it again gives the same 565 value.

#include <cstdint>

namespace platform {

// pixels: width x height values row by row. False (with one "DISPLAY:" line) when the file
// cannot be written; a partial file is removed.
bool frogWritePng565(const char* path, const uint16_t* pixels, int32_t width, int32_t height);

}  // namespace platform
