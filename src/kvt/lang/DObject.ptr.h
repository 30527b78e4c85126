/*
 * Names the counted reference to DObject without needing its definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::lang {
class DObject;
using DObjectPtr = DPtr<DObject>;
}  // namespace kvt::lang
