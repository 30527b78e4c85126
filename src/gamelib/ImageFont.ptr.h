/*
 * Lets other headers name an ImageFont pointer without including the full class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace gamelib {
class ImageFont;
using ImageFontPtr = kvt::lang::DPtr<ImageFont>;
}  // namespace gamelib
