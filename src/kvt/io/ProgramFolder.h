#pragma once
// Names of files below the program's folder, as the archive and the file
// streams take them: "/" between folders ("\" is taken for "/"); a name that
// begins with a separator is appended to the folder directly, any other with
// a "/" between.

#include <string>

#include "kvt/lang/DString.h"

namespace kvt::io {

// The platform path (UTF-8) of name below the program's folder. Names that
// would lead out of it, with a ".." segment or in an absolute form ("C:...",
// "//server/..."), and names holding a 0 unit throw IOException.
std::string programFilePath(const kvt::lang::DString& name);

}  // namespace kvt::io
