/*
 * Lets other headers hold a DSocketConnectionPtr without the full class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::microedition::io {
class DSocketConnection;
using DSocketConnectionPtr = kvt::lang::DPtr<DSocketConnection>;
}  // namespace kvt::microedition::io
