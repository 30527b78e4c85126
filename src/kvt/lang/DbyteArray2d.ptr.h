/*
 * Names the counted reference to DbyteArray2d from a forward declaration only.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::lang {
class DbyteArray2d;
using DbyteArray2dPtr = DPtr<DbyteArray2d>;
}  // namespace kvt::lang
