/*
 * Lets headers name a DOutputStream pointer without the class definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::io {
class DOutputStream;
using DOutputStreamPtr = kvt::lang::DPtr<DOutputStream>;
}  // namespace kvt::io
