/*
 * Declares the application's handle type without needing the full class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::microedition::midlet {
class DMIDlet;
using DMIDletPtr = kvt::lang::DPtr<DMIDlet>;
}  // namespace kvt::microedition::midlet
