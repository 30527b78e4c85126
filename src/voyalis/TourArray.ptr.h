/*
 * Lets headers name a TourArrayPtr without the full array class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace voyalis {
class TourArray;
using TourArrayPtr = kvt::lang::DPtr<TourArray>;
}  // namespace voyalis
