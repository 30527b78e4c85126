#include "kvt/lang/SystemLog.h"

#include "platform/Log.h"

namespace kvt::lang {

void logLine(const char* subsystem, std::string_view message) {
    // The length is passed on, so the view needs no terminator; it is cut at the log's limit.
    const int length = message.size() > 511 ? 511 : static_cast<int>(message.size());
    platform::logLine(subsystem, "%.*s", length, message.data());
}

}  // namespace kvt::lang
