/*
 * Forward declaration and counted pointer for DVectorArray, without its full definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::util {
class DVectorArray;
using DVectorArrayPtr = kvt::lang::DPtr<DVectorArray>;
}  // namespace kvt::util
