#pragma once
// The host's sound output over the sound players' speaker hooks (kvt/media/DPlayer.h). The
// hooks themselves do nothing while no speaker is open, so "has a speaker" here means the
// output was started and not yet closed. User-interface thread only.

#include "host/SoundOutput.h"

class PlayerSoundOutput final : public SoundOutput {
public:
    void initSound() override;
    bool hasSpeaker() override { return started_; }
    void pauseSpeaker() override;
    void resumeSpeaker() override;
    void closeSound() override;

private:
    bool started_ = false;
};
