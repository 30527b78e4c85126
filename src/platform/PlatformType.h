#pragma once
// The kind of handheld the game believes it runs on. The desktop answers
// "PocketPC": the mouse acts as the pen (a touch screen) and there are no soft
// keys. The other kind the game knows is "SmartPhone".

#include <string>

namespace platform {

std::string platformType();

}  // namespace platform
