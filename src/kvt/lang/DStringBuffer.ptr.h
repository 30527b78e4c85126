/*
 * Declares the counted reference to DStringBuffer ahead of the class itself.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::lang {
class DStringBuffer;
using DStringBufferPtr = DPtr<DStringBuffer>;
}  // namespace kvt::lang
