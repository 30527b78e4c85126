/*
 * Names the counted reference to DshortArray2d from a forward declaration only.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::lang {
class DshortArray2d;
using DshortArray2dPtr = DPtr<DshortArray2d>;
}  // namespace kvt::lang
