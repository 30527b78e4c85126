/*
 * Names the class and its pointer without pulling in DStreamConnection.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::microedition::io {
class DContentConnection;
using DContentConnectionPtr = kvt::lang::DPtr<DContentConnection>;
}  // namespace kvt::microedition::io
