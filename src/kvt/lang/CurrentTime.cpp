/*
 * Forwards both clock calls to the platform layer, keeping no state.
 */
#include "kvt/lang/CurrentTime.h"

#include "platform/Clock.h"

namespace kvt::lang {

uint64_t currentTimeMillis() { return platform::tickCountMillis(); }

void sleepMillis(uint32_t millis) { platform::sleepMillis(millis); }

}  // namespace kvt::lang
