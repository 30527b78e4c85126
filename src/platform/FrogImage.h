#pragma once
// PNG and JPEG decoding into new RGB565 surfaces.
//
// Colours are reduced to RGB565 by truncation (red >> 3, green >> 2, blue >> 3), so 0xFF00FF
// becomes exactly the game's key 0xF81F. PNG pixels with alpha below 128 become 0xF81F;
// alpha is otherwise dropped. Palette, grey, grey+alpha, RGB and RGBA PNGs of any bit depth,
// interlaced or not, and baseline or progressive JPEGs in grey or colour are read. The
// returned surface has colour key -1: the caller sets the key it wants.
//
// Every failure (unreadable file, data that is neither format, corrupt or truncated data, a
// side above kFrogMaxSurfaceSide) returns null after one "IMAGE:" line on stderr; the
// decoders never end the process. The caller owns the surface: destroy, then delete.
// User-interface thread only (the decoders keep no shared state, but the kit is used there).

#include <cstdint>

#include "platform/FrogSurface.h"

namespace platform {

// The file at path (UTF-8, as the host's file system spells it), read whole and decoded as
// below. Files above 64 MiB are refused.
FrogSurface* frogLoadImageFile(const char* path);

// The bytes first..end-1, recognised as PNG or JPEG by their signature.
FrogSurface* frogLoadImageMemory(const uint8_t* first, const uint8_t* end);

}  // namespace platform
