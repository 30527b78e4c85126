/*
 * Names the font array's pointer type from a forward declaration alone.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace gamelib {
class ImageFontArray;
using ImageFontArrayPtr = kvt::lang::DPtr<ImageFontArray>;
}  // namespace gamelib
