/*
 * Declares the connection's handle type without needing the full class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::wireless::messaging {
class DMessageConnection;
using DMessageConnectionPtr = kvt::lang::DPtr<DMessageConnection>;
}  // namespace kvt::wireless::messaging
