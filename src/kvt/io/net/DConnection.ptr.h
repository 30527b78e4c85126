/*
 * Lets headers pass connections around without the full class definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::microedition::io {
class DConnection;
using DConnectionPtr = kvt::lang::DPtr<DConnection>;
}  // namespace kvt::microedition::io
