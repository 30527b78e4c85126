/*
 * Forward declaration and counted pointer for DVector, without its full definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::util {
class DVector;
using DVectorPtr = kvt::lang::DPtr<DVector>;
}  // namespace kvt::util
