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
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr) {
        return std::string();
    }
    return std::string(found->pw_dir);
}

// mkdir -p with mode 0700 for every folder it makes.
bool makeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string prefix = path.substr(0, slash);
        if (!prefix.empty() && prefix.back() != '/') {
            if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
                logLine("DATAFOLDER", "[%s] cannot create folder: %s", prefix.c_str(),
                        std::strerror(errno));
                return false;
            }
        }
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        logLine("DATAFOLDER", "[%s] is not a folder", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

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
    if (!makeFolders(folder)) return false;
    *path = folder;
    return true;
}

}  // namespace platform
