/*
 * Answers with one constant, whatever machine the program runs on.
 */
#include "platform/PlatformType.h"

namespace platform {

std::string platformType() { return "PocketPC"; }

}  // namespace platform
