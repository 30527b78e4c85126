/*
 * Lets headers name a DDataInputStream pointer without the class definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::io {
class DDataInputStream;
using DDataInputStreamPtr = kvt::lang::DPtr<DDataInputStream>;
}  // namespace kvt::io
