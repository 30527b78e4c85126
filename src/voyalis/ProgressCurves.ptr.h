/*
 * Forward-declares ProgressCurves and names its DPtr handle for use without the class definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace voyalis {
class ProgressCurves;
using ProgressCurvesPtr = kvt::lang::DPtr<ProgressCurves>;
}  // namespace voyalis
