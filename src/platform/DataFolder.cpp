/*
 * Works out the data folder from environment variables, with the password database as the last
 * resort for the home folder, and creates it on request. userDataFolderPath only computes a path;
 * ensureUserDataFolder hands that path to makePrivateFolders. An empty string means "not found" at
 * each stage, and the caller's path is written only on success.
 */
#include "platform/DataFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Log.h"

namespace platform {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::string homeFolder() {
    std::string home = environment("HOME");
    if (!home.empty()) return home;
    // sysconf answers -1 when the system names no limit; 16384 bytes are used then.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives return value 0 with found null, so both are tested. pw_dir
    // points into buffer and must be copied before returning.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr) {
        return std::string();
    }
    return std::string(found->pw_dir);
}

}  // namespace

bool makePrivateFolders(const std::string& path, std::string* failure) {
    // Starting at index 1 keeps the root from being a prefix: "/a/b" yields "/a", then, with slash
    // at npos, the whole path.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string prefix = path.substr(0, slash);
        // Doubled or trailing slashes give prefixes such as "/a/", already made as "/a".
        if (!prefix.empty() && prefix.back() != '/') {
            if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
                *failure = "[" + prefix + "] cannot create folder: " + std::strerror(errno);
                return false;
            }
        }
        if (slash == std::string::npos) break;
    }
    // EEXIST is also reported for a plain file, so the final path is checked here; stat follows
    // links, so a link to a folder passes.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        *failure = "[" + path + "] is not a folder";
        return false;
    }
    return true;
}

std::string userDataFolderPath() {
    std::string folder = environment("MUNDORO_DATA_DIR");
    if (!folder.empty()) return folder;
    std::string xdg = environment("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.front() == '/') return xdg + "/mundoro";
    std::string home = homeFolder();
    if (home.empty()) return std::string();
    return home + "/.local/share/mundoro";
}

bool ensureUserDataFolder(std::string* path) {
    std::string folder = userDataFolderPath();
    if (folder.empty()) {
        logLine("DATAFOLDER", "no home folder to keep the user's data in");
        return false;
    }
    std::string failure;
    if (!makePrivateFolders(folder, &failure)) {
        logLine("DATAFOLDER", "%s", failure.c_str());
        return false;
    }
    *path = folder;
    return true;
}

}  // namespace platform
