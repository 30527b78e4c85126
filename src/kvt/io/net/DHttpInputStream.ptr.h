/*
 * Lets other headers hold a DHttpInputStreamPtr without the full class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::microedition::io {
class DHttpInputStream;
using DHttpInputStreamPtr = kvt::lang::DPtr<DHttpInputStream>;
}  // namespace kvt::microedition::io
