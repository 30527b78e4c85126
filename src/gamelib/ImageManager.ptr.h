/*
 * Lets headers hold an ImageManager pointer without pulling in its definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace gamelib {
class ImageManager;
using ImageManagerPtr = kvt::lang::DPtr<ImageManager>;
}  // namespace gamelib
