/*
 * Declares the store entry's handle type without needing the full class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::wireless::messaging {
class DMAPIEntry;
using DMAPIEntryPtr = kvt::lang::DPtr<DMAPIEntry>;
}  // namespace kvt::wireless::messaging
