/*
 * Forward declaration and counted pointer for DEnumeration, without its full definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::util {
class DEnumeration;
using DEnumerationPtr = kvt::lang::DPtr<DEnumeration>;
}  // namespace kvt::util
