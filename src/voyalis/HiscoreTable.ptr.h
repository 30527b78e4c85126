/*
 * Forward-declares HiscoreTable and names its DPtr handle for use without the class definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace voyalis {
class HiscoreTable;
using HiscoreTablePtr = kvt::lang::DPtr<HiscoreTable>;
}  // namespace voyalis
