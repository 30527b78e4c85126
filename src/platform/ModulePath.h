#pragma once
// Where the running program lies: the game finds its archive and plain files
// in the executable's own folder.

#include <string>

namespace platform {

// The folder of the running executable (from /proc/self/exe), without a '/'
// at its end: "" for a program in the root folder. Also "" when the path
// cannot be read (a line tagged MODULEPATH goes to stderr then).
std::string moduleDirectory();

}  // namespace platform
