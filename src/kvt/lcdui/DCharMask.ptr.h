/*
 * Lets headers name DCharMaskPtr without including the full class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::microedition::lcdui {
class DCharMask;
using DCharMaskPtr = kvt::lang::DPtr<DCharMask>;
}  // namespace kvt::microedition::lcdui
