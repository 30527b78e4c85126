#pragma once
// The window without a screen, for tests and CI. What it does not do: open anything, read
// the keyboard or the mouse, or show a message box. Its messages come from a MessageScript,
// one a call; peekMessage never waits, and waitMessage waits on the clock
// (platform::sleepMillis) only while the script holds nothing to hand out yet: for the rest
// of a wait step or the time-out, whichever is shorter, or the time-out once the script has
// run out.

#include "platform/Window.h"
#include "platform/headless/MessageScript.h"

namespace platform {

class HeadlessWindow final : public Window {
public:
    // script: not owned, may be null (an empty script, which ends in WM_CLOSE).
    explicit HeadlessWindow(MessageScript* script);

    bool peekMessage(WindowMessage* message) override;
    bool waitMessage(WindowMessage* message, uint32_t timeoutMillis) override;
    void show() override {}
    // Only counted: there is nothing to bring to the front.
    void raise() override { ++raiseCount_; }
    int raiseCount() const { return raiseCount_; }
    bool isForeground() const override { return foreground_; }
    void* nativeHandle() override { return nullptr; }
    void destroy() override { destroyed_ = true; }

private:
    // The next message due, if any; moves past wait steps whose time has come.
    bool next(WindowMessage* message);

    MessageScript ownScript_;
    MessageScript* script_;
    bool foreground_ = true;
    bool destroyed_ = false;
    int raiseCount_ = 0;
};

}  // namespace platform
