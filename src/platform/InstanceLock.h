#pragma once
// One running program per user: an exclusive lock (flock) on a file in the user's data
// folder, held for as long as the lock object lives and given up by the system when the
// process ends, however it ends. The file is made with mode 0600 and is never followed
// through a symbolic link.

#include <memory>
#include <string>

namespace platform {

class InstanceLock {
public:
    enum class Result {
        acquired,  // the lock is ours
        held,      // another holder has it: another instance runs
        failed,    // the file cannot be opened or locked (one "LOCK:" line on stderr)
    };

    // Tries once, without waiting, to take the lock on the file at path. *lock receives the
    // lock when the result is acquired.
    static Result acquire(const std::string& path, std::unique_ptr<InstanceLock>* lock);

    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

private:
    explicit InstanceLock(int fd) : fd_(fd) {}

    int fd_;
};

}  // namespace platform
