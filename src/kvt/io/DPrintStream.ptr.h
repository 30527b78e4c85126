/*
 * Declares the class's name, enough for headers that just pass the pointer.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::io {
class DPrintStream;
using DPrintStreamPtr = kvt::lang::DPtr<DPrintStream>;
}  // namespace kvt::io
