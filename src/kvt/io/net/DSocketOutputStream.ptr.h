/*
 * Lets other headers hold a DSocketOutputStreamPtr without the full class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::microedition::io {
class DSocketOutputStream;
using DSocketOutputStreamPtr = kvt::lang::DPtr<DSocketOutputStream>;
}  // namespace kvt::microedition::io
