#include "platform/ModulePath.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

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
            std::fprintf(stderr, "MODULEPATH: cannot read /proc/self/exe: %s\n",
                         std::strerror(errno));
            return {};
        }
        // A result that fills the buffer may have been cut.
        if (static_cast<size_t>(length) < buffer.size()) {
            return std::string(buffer.data(), static_cast<size_t>(length));
        }
    }
    std::fprintf(stderr, "MODULEPATH: executable path longer than %zu bytes\n", kMaxCapacity);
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
