#pragma once
// The desktop's web browser, as the device's "open this address" request reaches it.
//
// A URL goes to the desktop's opener (xdg-open), started with posix_spawnp and the URL as
// its one argument, so no shell ever reads the URL. Only http and https addresses are
// passed on; anything else is refused. The opener is not waited for: a finished one is
// collected on the next request (or by waitForBrowserLaunches).
//
// Headless (no desktop, see chooseWindowBackend), or when recording is switched on, nothing
// is started: the URL is appended to a record that tests read. User-interface thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class BrowserOutcome {
    started,   // the opener runs
    recorded,  // headless: kept in the record, nothing started
    refused,   // not an http or https address, or one with control characters
    failed,    // the opener could not be started (one "BROWSER:" line on stderr)
};

enum class BrowserMode {
    automatic,  // record when chooseWindowBackend() says headless, else start the opener
    record,     // always record
    launch,     // always start the opener
};

// True when url starts with "http://" or "https://" (the scheme in any case), has something
// after the scheme and holds no control character (below 0x20, or 0x7F).
bool isBrowserUrl(const std::string& url);

// Hands url to the browser as described above.
BrowserOutcome openInBrowser(const std::string& url);

// Returns the mode it replaces. automatic at start.
BrowserMode setBrowserMode(BrowserMode mode);
// The program started for a URL (found along PATH when it holds no "/"); "xdg-open" at
// start. Returns the one it replaces.
std::string setBrowserProgram(const std::string& program);

// The URLs recorded so far, oldest first, and a way to forget them.
std::vector<std::string> recordedBrowserUrls();
void clearRecordedBrowserUrls();

// Collects openers that have finished, waiting at most timeoutMillis for the rest; returns
// how many still run.
int32_t waitForBrowserLaunches(uint32_t timeoutMillis);

}  // namespace platform
