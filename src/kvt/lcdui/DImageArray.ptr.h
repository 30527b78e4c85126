/*
 * Lets headers pass image arrays by counted pointer without the full definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::microedition::lcdui {
class DImageArray;
using DImageArrayPtr = kvt::lang::DPtr<DImageArray>;
}  // namespace kvt::microedition::lcdui
