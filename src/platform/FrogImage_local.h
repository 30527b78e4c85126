#pragma once
// The decoders behind FrogImage.h, called once the signature has been recognised; each
// returns null (after one "IMAGE:" line) on any failure.

#include <cstddef>
#include <cstdint>

#include "platform/FrogSurface.h"

namespace platform {

FrogSurface* frogDecodePng(const uint8_t* data, size_t size);
FrogSurface* frogDecodeJpeg(const uint8_t* data, size_t size);

}  // namespace platform
