/*
 * Lets headers name DCanvasPtr without including the full class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::microedition::lcdui {
class DCanvas;
using DCanvasPtr = kvt::lang::DPtr<DCanvas>;
}  // namespace kvt::microedition::lcdui
