/*
 * Gives headers the counted DshortArray reference without the array's definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::lang {
class DshortArray;
using DshortArrayPtr = DPtr<DshortArray>;
}  // namespace kvt::lang
