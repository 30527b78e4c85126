/*
 * Lets headers name a DFileInputStream pointer without the class definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::io {
class DFileInputStream;
using DFileInputStreamPtr = kvt::lang::DPtr<DFileInputStream>;
}  // namespace kvt::io
