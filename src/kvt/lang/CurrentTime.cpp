#include "kvt/lang/CurrentTime.h"

#include "platform/Clock.h"

namespace kvt::lang {

uint64_t currentTimeMillis() { return platform::clockMillis(); }

}  // namespace kvt::lang
