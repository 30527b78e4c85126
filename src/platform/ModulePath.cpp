#include "platform/ModulePath.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/Log.h"

namespace platform {

namespace {

// readlink does not say how long the path is: grow the buffer until the path
// fits, up to a limit far above any real path.
constexpr size_t kFirstCapacity = 512;
constexpr size_t kMaxCapacity = 1u << 16;

std::string executablePath() {
    for (size_t capacity = kFirstCapacity; capacity <= kMaxCapacity; capacity *= 2) {
        std::vector<char> buffer(capacity);
        ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) {
            logLine("MODULEPATH", "cannot read /proc/self/exe: %s", std::strerror(errno));
            return {};
        }
        // A result that fills the buffer may have been cut.
        if (static_cast<size_t>(length) < buffer.size()) {
            return std::string(buffer.data(), static_cast<size_t>(length));
        }
    }
    logLine("MODULEPATH", "executable path longer than %zu bytes", kMaxCapacity);
    return {};
}

}  // namespace

std::string moduleDirectory() {
    std::string path = executablePath();
    size_t slash = path.rfind('/');
    if (slash != std::string::npos) path.erase(slash);
    return path;
}

}  // namespace platform
