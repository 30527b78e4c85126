/*
 * Declares the listener's handle type without needing the full class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::wireless::messaging {
class DMessageListener;
using DMessageListenerPtr = kvt::lang::DPtr<DMessageListener>;
}  // namespace kvt::wireless::messaging
