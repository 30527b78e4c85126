/*
 * Names the counted array reference while DObjectArray is still incomplete.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::lang {
class DObjectArray;
using DObjectArrayPtr = DPtr<DObjectArray>;
}  // namespace kvt::lang
