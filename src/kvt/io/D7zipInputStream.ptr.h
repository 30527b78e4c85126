/*
 * Lets headers name a D7zipInputStream pointer without the class definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::io {
class D7zipInputStream;
using D7zipInputStreamPtr = kvt::lang::DPtr<D7zipInputStream>;
}  // namespace kvt::io
