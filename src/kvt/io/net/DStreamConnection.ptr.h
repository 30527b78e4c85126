/*
 * Lets other headers hold a DStreamConnectionPtr without the full class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::microedition::io {
class DStreamConnection;
using DStreamConnectionPtr = kvt::lang::DPtr<DStreamConnection>;
}  // namespace kvt::microedition::io
