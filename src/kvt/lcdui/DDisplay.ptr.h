/*
 * Lets headers name DDisplayPtr without including the full class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::microedition::lcdui {
class DDisplay;
using DDisplayPtr = kvt::lang::DPtr<DDisplay>;
}  // namespace kvt::microedition::lcdui
