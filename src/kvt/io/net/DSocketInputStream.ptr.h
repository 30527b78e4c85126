/*
 * Lets other headers hold a DSocketInputStreamPtr without the full class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::microedition::io {
class DSocketInputStream;
using DSocketInputStreamPtr = kvt::lang::DPtr<DSocketInputStream>;
}  // namespace kvt::microedition::io
