/*
 * Lets headers name a DFileOutputStream pointer without the class definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::io {
class DFileOutputStream;
using DFileOutputStreamPtr = kvt::lang::DPtr<DFileOutputStream>;
}  // namespace kvt::io
