/*
 * Lets headers name counted references to DStringArray without including its definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::lang {
class DStringArray;
using DStringArrayPtr = DPtr<DStringArray>;
}  // namespace kvt::lang
