/*
 * Lets headers name HiscoreExchangePtr without including the full class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace voyalis {
class HiscoreExchange;
using HiscoreExchangePtr = kvt::lang::DPtr<HiscoreExchange>;
}  // namespace voyalis
