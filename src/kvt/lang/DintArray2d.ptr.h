/*
 * Names the counted reference to DintArray2d from a forward declaration only.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::lang {
class DintArray2d;
using DintArray2dPtr = DPtr<DintArray2d>;
}  // namespace kvt::lang
