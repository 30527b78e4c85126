/*
 * Lets headers name DDisplayablePtr without including the full class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::microedition::lcdui {
class DDisplayable;
using DDisplayablePtr = kvt::lang::DPtr<DDisplayable>;
}  // namespace kvt::microedition::lcdui
