#pragma once
// The sound players' hooks for the host: the speaker (the mixer's output) is started with
// the application, halted and continued with the window's focus, and closed when the
// engine goes. The sound players implement it; tests record the calls. User-interface
// thread only; none of them throws.

class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    // Starts the sound output (the players' initSound). A speaker that cannot be opened
    // leaves the game silent; that is not an error.
    virtual void initSound() = 0;
    // Whether the speaker exists (it was opened and not yet closed).
    virtual bool hasSpeaker() = 0;
    virtual void pauseSpeaker() = 0;
    virtual void resumeSpeaker() = 0;
    // Releases the players' channel table, then closes and deletes the speaker.
    virtual void closeSound() = 0;
};
