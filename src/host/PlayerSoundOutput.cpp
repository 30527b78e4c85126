/*
 * Passes the host's speaker calls to DPlayer's static hooks and remembers in started_ whether the
 * output was started.
 */
#include "host/PlayerSoundOutput.h"

#include "kvt/lang/DString.h"
#include "kvt/media/DPlayer.h"

using kvt::microedition::media::DPlayer;

void PlayerSoundOutput::initSound() {
    DPlayer::initSound();
    // Set without asking whether a speaker really opened.
    started_ = true;
}

void PlayerSoundOutput::pauseSpeaker() { DPlayer::pauseSpeaker(); }

void PlayerSoundOutput::resumeSpeaker() { DPlayer::resumeSpeaker(); }

void PlayerSoundOutput::closeSound() {
    DPlayer::closeSpeaker();
    started_ = false;
}
