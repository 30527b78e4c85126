/*
 * Gives headers the counted DbyteArray reference without the array's definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::lang {
class DbyteArray;
using DbyteArrayPtr = DPtr<DbyteArray>;
}  // namespace kvt::lang
