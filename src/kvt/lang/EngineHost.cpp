/*
 * Keeps one process-wide host pointer, null at start, which install swaps without taking
 * ownership.
 */
#include "kvt/lang/EngineHost.h"

#include <utility>

namespace kvt::lang {

namespace {
EngineHost* installedHost = nullptr;
}

EngineHost* EngineHost::current() { return installedHost; }

EngineHost* EngineHost::install(EngineHost* host) { return std::exchange(installedHost, host); }

}  // namespace kvt::lang
