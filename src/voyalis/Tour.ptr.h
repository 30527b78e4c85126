/*
 * Lets headers hold a TourPtr while Tour itself stays incomplete.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace voyalis {
class Tour;
using TourPtr = kvt::lang::DPtr<Tour>;
}  // namespace voyalis
