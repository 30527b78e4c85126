/*
 * Lets headers name a DPtr to DGraphics without including its full definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::microedition::lcdui {
class DGraphics;
using DGraphicsPtr = kvt::lang::DPtr<DGraphics>;
}  // namespace kvt::microedition::lcdui
