/*
 * Takes an exclusive flock on a file without waiting, and tells a lock held elsewhere apart from a
 * real failure. The object owns the descriptor, whose closing gives up the lock; the file itself
 * stays.
 */
#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Log.h"

namespace platform {

InstanceLock::Result InstanceLock::acquire(const std::string& path,
                                           std::unique_ptr<InstanceLock>* lock) {
    // O_CLOEXEC matters here: a started child that inherited the descriptor would keep the lock
    // alive.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        logLine("LOCK", "[%s] cannot be opened: %s", path.c_str(), std::strerror(errno));
        return Result::failed;
    }
    // A signal may interrupt the call; a few tries are plenty.
    int status = -1;
    for (int attempt = 0; attempt < 8; ++attempt) {
        status = flock(fd, LOCK_EX | LOCK_NB);
        if (status == 0 || errno != EINTR) break;
    }
    if (status != 0) {
        // Saved because close may change errno.
        int error = errno;
        close(fd);
        if (error == EWOULDBLOCK) return Result::held;
        logLine("LOCK", "[%s] cannot be locked: %s", path.c_str(), std::strerror(error));
        return Result::failed;
    }
    lock->reset(new InstanceLock(fd));
    return Result::acquired;
}

InstanceLock::~InstanceLock() { close(fd_); }

}  // namespace platform
