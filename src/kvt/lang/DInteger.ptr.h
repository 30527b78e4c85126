/*
 * Names the counted reference to DInteger without needing its definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::lang {
class DInteger;
using DIntegerPtr = DPtr<DInteger>;
}  // namespace kvt::lang
