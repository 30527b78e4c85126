/*
 * Names the canvas and its counted pointer for headers that need no definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::microedition::lcdui::game {
class DGameCanvas;
using DGameCanvasPtr = kvt::lang::DPtr<DGameCanvas>;
}  // namespace kvt::microedition::lcdui::game
