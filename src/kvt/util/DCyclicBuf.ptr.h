/*
 * Forward declaration and counted pointer for DCyclicBuf, without its full definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::util {
class DCyclicBuf;
using DCyclicBufPtr = kvt::lang::DPtr<DCyclicBuf>;
}  // namespace kvt::util
