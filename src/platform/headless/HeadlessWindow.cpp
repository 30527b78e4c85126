/*
 * Plays a MessageScript as if it were a window's message queue. peekMessage and waitMessage both
 * go through next, which advances the script's position, so the progress is kept in the script and
 * not in the window. waitMessage sleeps at most once, then tries next a second time and may still
 * return false.
 */
#include "platform/headless/HeadlessWindow.h"

#include <algorithm>

#include "platform/Clock.h"

namespace platform {

HeadlessWindow::HeadlessWindow(MessageScript* script)
    : script_(script != nullptr ? script : &ownScript_) {}

bool HeadlessWindow::peekMessage(WindowMessage* message) {
    ++script_->peekCalls;
    return next(message);
}

bool HeadlessWindow::waitMessage(WindowMessage* message, uint32_t timeoutMillis) {
    ++script_->waitCalls;
    if (next(message)) return true;
    // A destroyed window returns at once, without sleeping out the time-out.
    if (destroyed_) return false;
    uint32_t pause = timeoutMillis;
    if (script_->waiting) {
        // next has just stopped at this wait step and left waiting set, so position is a valid
        // index here.
        const MessageScript::Step& step = script_->steps()[script_->position];
        uint64_t waited = clockMillis() - script_->waitStartMillis;
        uint64_t rest = waited < step.waitMillis ? step.waitMillis - waited : 0;
        // With a 500 ms step of which 120 ms have passed and a time-out of 1000, the pause is 380
        // ms; with a time-out of 100 it is 100.
        pause = static_cast<uint32_t>(std::min<uint64_t>(pause, rest));
    }
    sleepMillis(pause);
    return next(message);
}

bool HeadlessWindow::next(WindowMessage* message) {
    if (destroyed_) return false;
    MessageScript& script = *script_;
    // Each round hands out a message, moves one step on or stops.
    while (script.position < script.steps().size()) {
        const MessageScript::Step& step = script.steps()[script.position];
        if (step.isWait) {
            uint64_t now = clockMillis();
            if (!script.waiting) {
                script.waiting = true;
                script.waitStartMillis = now;
            }
            // Position and start time stay as they are, so the next call measures the same wait
            // from its beginning.
            if (now - script.waitStartMillis < step.waitMillis) return false;
            script.waiting = false;
            ++script.position;
            continue;
        }
        ++script.position;
        *message = step.message;
        // The low word of wParam holds the activation state; the high word tells whether the
        // window is minimized and must not count here.
        if (message->id == WM_ACTIVATE) foreground_ = (message->wParam & 0xFFFFu) != WA_INACTIVE;
        return true;
    }
    if (script.closeWhenDone && !script.closeSent) {
        script.closeSent = true;
        *message = WindowMessage{WM_CLOSE, 0, 0};
        return true;
    }
    return false;
}

}  // namespace platform
