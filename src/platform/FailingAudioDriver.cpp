/*
 * Stores each request before refusing it; the source is never kept or called.
 */
#include "platform/FailingAudioDriver.h"

namespace platform {

bool FailingAudioDriver::open(const AudioRequest& request, AudioSource* source) {
    (void)source;
    requests_.push_back(request);
    reportFailureOnce("no sound device");
    return false;
}

}  // namespace platform
