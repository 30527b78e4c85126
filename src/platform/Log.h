#pragma once
// The program's one log: a line "SUBSYSTEM: message" on stderr, for a failure that the
// caller answers with null, false or a fallback. Every layer writes through here (the
// layers above the platform through kvt::lang::logLine), so that silencing or redirecting
// the log is a change to this one function. Safe from any thread; a message is cut at
// 511 bytes.

namespace platform {

__attribute__((format(printf, 2, 3))) void logLine(const char* subsystem, const char* format, ...);

}  // namespace platform
