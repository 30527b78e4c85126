/*
 * Declares the image class and its counted pointer without needing the definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::microedition::lcdui {
class DImage;
using DImagePtr = kvt::lang::DPtr<DImage>;
}  // namespace kvt::microedition::lcdui
