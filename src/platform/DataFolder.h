#pragma once
// The user's data folder: $MUNDORO_DATA_DIR, else $XDG_DATA_HOME/mundoro, else
// ~/.local/share/mundoro. Empty variables count as unset, and so does a relative
// XDG_DATA_HOME (the XDG rule). Read afresh on every call, so a test that sets
// MUNDORO_DATA_DIR gets its own folder at once.

#include <string>

namespace platform {

// The folder's path, or empty when no home folder can be found.
std::string userDataFolderPath();

// mkdir -p: creates the folder and any missing parents, each with mode 0700; folders that
// exist are left as they are. False, with *failure naming the folder that cannot be made
// and why (for a log line), when the path cannot end up a folder.
bool makePrivateFolders(const std::string& path, std::string* failure);

// Resolves the folder and creates it (and any missing parents) with mode 0700.
// An existing folder is left as it is. Returns false and logs one line on failure.
bool ensureUserDataFolder(std::string* path);

}  // namespace platform
