/*
 * Gives headers the counted DintArray reference without the array's definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::lang {
class DintArray;
using DintArrayPtr = DPtr<DintArray>;
}  // namespace kvt::lang
