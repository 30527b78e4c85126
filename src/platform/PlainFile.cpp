/*
 * Wraps one POSIX descriptor, which open() hands out only after checking that it belongs to a
 * regular file. read() and write() loop over partial transfers at the descriptor's own offset, the
 * same one that seek() moves and position() reports. replace() builds on these: it fills and
 * flushes a sibling file, closes it, then renames it.
 */
#include "platform/PlainFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {

namespace {

// A call interrupted by a signal is retried, a bounded number of times.
constexpr int kMaxInterruptedCalls = 100;

}  // namespace

std::unique_ptr<PlainFile> PlainFile::open(const std::string& path, Access access) {
    // O_NONBLOCK: opening a pipe must not wait for its other end; it is refused below.
    int flags = O_CLOEXEC | O_NONBLOCK;
    // O_TRUNC empties an existing file right here, before any new byte is written; replace()
    // therefore opens a temporary name.
    flags |= access == Access::Read ? O_RDONLY : (O_WRONLY | O_CREAT | O_TRUNC);
    int fd = -1;
    for (int attempt = 0; attempt < kMaxInterruptedCalls && fd < 0; ++attempt) {
        fd = ::open(path.c_str(), flags, 0666);
        if (fd < 0 && errno != EINTR) return nullptr;
    }
    if (fd < 0) return nullptr;
    struct stat status {};
    int opened = ::fcntl(fd, F_GETFL);
    // Checking the open descriptor, not the path, leaves no gap in which another file could take
    // the name.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || opened < 0 ||
        ::fcntl(fd, F_SETFL, opened & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<PlainFile>(new PlainFile(fd));
}

PlainFile::~PlainFile() { ::close(fd_); }

int64_t PlainFile::read(void* buffer, size_t length) {
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    int interrupted = 0;
    // Every round reads at least one byte or ends the loop.
    while (done < length) {
        ssize_t count = ::read(fd_, bytes + done, length - done);
        if (count < 0) {
            // The count spans the whole call: the 100th interruption fails it, even if earlier
            // rounds moved the offset.
            if (errno == EINTR && ++interrupted < kMaxInterruptedCalls) continue;
            return -1;
        }
        if (count == 0) break;
        done += static_cast<size_t>(count);
    }
    return static_cast<int64_t>(done);
}

bool PlainFile::write(const void* data, size_t length) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    size_t done = 0;
    int interrupted = 0;
    while (done < length) {
        // After a short write of 4 bytes out of 10, the next round passes bytes + 4 and length 6.
        ssize_t count = ::write(fd_, bytes + done, length - done);
        if (count < 0) {
            if (errno == EINTR && ++interrupted < kMaxInterruptedCalls) continue;
            return false;
        }
        // A regular file takes at least one byte or reports an error.
        if (count == 0) return false;
        done += static_cast<size_t>(count);
    }
    return true;
}

int64_t PlainFile::position() const { return ::lseek(fd_, 0, SEEK_CUR); }

int64_t PlainFile::size() const {
    struct stat status {};
    if (::fstat(fd_, &status) != 0) return -1;
    return status.st_size;
}

bool PlainFile::seek(int64_t position) {
    if (position < 0) return false;
    return ::lseek(fd_, static_cast<off_t>(position), SEEK_SET) == position;
}

bool PlainFile::flush() {
    for (int attempt = 0; attempt < kMaxInterruptedCalls; ++attempt) {
        if (::fsync(fd_) == 0) return true;
        if (errno != EINTR) return false;
    }
    return false;
}

bool PlainFile::replace(const std::string& path, const void* data, size_t length) {
    const std::string temporary = path + ".tmp";
    {
        std::unique_ptr<PlainFile> file = open(temporary, Access::Write);
        if (!file) return false;
        // The content must reach the device before the rename, or a power cut could leave the new
        // name on incomplete data.
        if (!file->write(data, length) || !file->flush()) {
            file.reset();
            ::unlink(temporary.c_str());
            return false;
        }
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the device with the folder.
    const size_t slash = path.rfind('/');
    // The slash is kept so that "/a" gives "/" and not an empty path; "saves/a" gives "saves/", a
    // bare "a" gives ".".
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    // The new content already stands under path, so the folder's sync does not affect the result.
    return true;
}

}  // namespace platform
