/*
 * Lets headers name DFontPtr without including the full class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::microedition::lcdui {
class DFont;
using DFontPtr = kvt::lang::DPtr<DFont>;
}  // namespace kvt::microedition::lcdui
