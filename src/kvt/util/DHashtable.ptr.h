/*
 * Forward declaration and counted pointer for DHashtable, without its full definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::util {
class DHashtable;
using DHashtablePtr = kvt::lang::DPtr<DHashtable>;
}  // namespace kvt::util
