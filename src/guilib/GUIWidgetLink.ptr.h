/*
 * Lets headers hold counted link pointers without the full class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace gamelib {
class GUIWidgetLink;
using GUIWidgetLinkPtr = kvt::lang::DPtr<GUIWidgetLink>;
}  // namespace gamelib
