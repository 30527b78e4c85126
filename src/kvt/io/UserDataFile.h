#pragma once
// Small files of the player's own in the user's data folder (platform/DataFolder.h), beside
// the record stores. A name is one plain file name, with or without one leading "/"
// ("/langid"); anything with a further separator, "..", or a 0 unit throws IOException.

#include "kvt/io/DFileInputStream.ptr.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DbyteArray.ptr.h"

namespace kvt::io {

// A stream over the file; IOException when it does not exist or cannot be opened.
DFileInputStreamPtr openUserDataFile(kvt::lang::DStringPtr name);
// The file holds exactly the bytes afterwards, or, on failure (IOException), what it held
// before: it is never left short, whenever the program stops. Creates the folder when
// missing.
void replaceUserDataFile(kvt::lang::DStringPtr name, kvt::lang::DbyteArrayPtr bytes);

}  // namespace kvt::io
