/*
 * Lets headers name the pointer without the whole HTTP client.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::microedition::io {
class DHttpConnection;
using DHttpConnectionPtr = kvt::lang::DPtr<DHttpConnection>;
}  // namespace kvt::microedition::io
