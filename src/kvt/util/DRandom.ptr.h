/*
 * Forward declaration and counted pointer for DRandom, without its full definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::util {
class DRandom;
using DRandomPtr = kvt::lang::DPtr<DRandom>;
}  // namespace kvt::util
