#pragma once
// The input of a headless session: window messages to hand out one at a time, with pauses
// on the clock between them, so that a test (or a recorded session) drives the program as a
// person would.
//
// Text form, one step a line; "#" starts a comment, blank lines are skipped:
//   WM_KEYDOWN 0x25 0x00000001     a message: its name (WM_...) or number, then wParam and
//   WM_LBUTTONDOWN 1 0x00630131    lParam, decimal or 0x-hex, each 0 when left out
//   wait 500                       hold back what follows until 500 ms have passed on the
//                                  clock (platform/Clock.h) since this line was reached
// When the steps run out the window reports WM_CLOSE once, as a person closing it would,
// unless closeWhenDone is false; after that it has nothing more.
//
// The headless window consumes the script and counts its calls here, so that a test can
// see how the host asked for messages. One window at a time reads a script.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Window.h"

namespace platform {

class MessageScript {
public:
    // The largest script file read, in bytes.
    static constexpr size_t kMaxFileBytes = 1u << 20;

    struct Step {
        bool isWait = false;
        uint32_t waitMillis = 0;
        WindowMessage message;
    };

    MessageScript() = default;

    // Reads the text form into script; false with a reason ("line 3: ...") otherwise.
    static bool parse(std::string_view text, MessageScript* script, std::string* error);
    // The same from a file; the reason then names the file.
    static bool load(const std::string& path, MessageScript* script, std::string* error);

    void add(const WindowMessage& message);
    void add(uint32_t id, uint32_t wParam = 0, uint32_t lParam = 0);
    void addWait(uint32_t millis);

    const std::vector<Step>& steps() const { return steps_; }

    bool closeWhenDone = true;

    // Kept by the headless window: the next step, the start of a wait in progress, and
    // how often it was asked for a message without and with waiting.
    size_t position = 0;
    bool waiting = false;
    uint64_t waitStartMillis = 0;
    bool closeSent = false;
    uint64_t peekCalls = 0;
    uint64_t waitCalls = 0;

private:
    std::vector<Step> steps_;
};

}  // namespace platform
