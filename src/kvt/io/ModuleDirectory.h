#pragma once
// The folder of the running program, where the archive and the game's plain
// files lie.

#include "kvt/lang/DString.ptr.h"

namespace kvt::io {

// A new string: the full path of the program's folder, without the separator
// at its end and of any length; the empty text when it cannot be found.
kvt::lang::DStringPtr getModuleDirectory();

}  // namespace kvt::io
