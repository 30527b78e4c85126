/*
 * Lets headers name a DInputStream pointer without the class definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::io {
class DInputStream;
using DInputStreamPtr = kvt::lang::DPtr<DInputStream>;
}  // namespace kvt::io
