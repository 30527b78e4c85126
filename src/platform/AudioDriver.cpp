/*
 * Looks up the driver anew on each call, so the SDL one is built only when first needed, and a
 * program that installs its own beforehand never constructs it.
 */
#include "platform/AudioDriver.h"

#include <atomic>

#include "platform/Log.h"
#include "platform/sdl/SdlAudioDriver.h"

namespace platform {

namespace {
std::atomic<AudioDriver*> installedDriver{nullptr};
}  // namespace

void AudioDriver::reportFailureOnce(const std::string& reason) {
    // Never reset, so a later failure with a different reason goes unlogged.
    if (failureReported_) return;
    failureReported_ = true;
    logLine("SOUND", "%s; the game runs silent", reason.c_str());
}

AudioDriver& audioDriver() {
    AudioDriver* driver = installedDriver.load(std::memory_order_acquire);
    if (driver != nullptr) return *driver;
    static SdlAudioDriver sdlDriver;
    return sdlDriver;
}

AudioDriver* installAudioDriver(AudioDriver* driver) {
    // Release here pairs with the acquire load in audioDriver: a thread that sees the pointer also
    // sees the driver fully constructed.
    return installedDriver.exchange(driver, std::memory_order_acq_rel);
}

}  // namespace platform
