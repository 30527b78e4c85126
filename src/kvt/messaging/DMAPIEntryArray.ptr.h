/*
 * Declares the entry array's handle type without needing the full class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::wireless::messaging {
class DMAPIEntryArray;
using DMAPIEntryArrayPtr = kvt::lang::DPtr<DMAPIEntryArray>;
}  // namespace kvt::wireless::messaging
