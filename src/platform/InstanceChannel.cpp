/*
 * Passes one fixed message between processes of the same user through a datagram socket in the
 * file system. The listening side replaces a leftover socket, binds its own and remembers the
 * file's device and inode, by which the destructor later decides whether the name is still its to
 * remove. The sending side checks the file's type and owner, then sends a single datagram. Polling
 * empties the queue up to a limit and judges each datagram by its exact bytes and by the
 * credentials the kernel attached.
 */
#include "platform/InstanceChannel.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/Log.h"

namespace platform {

namespace {

constexpr char kRaiseRequest[] = "raise";
// Without the terminating zero, which is not sent: 5 bytes.
constexpr size_t kRaiseLength = sizeof kRaiseRequest - 1;

// The socket's address; false when the path does not fit in one.
bool addressOf(const std::string& path, sockaddr_un* address) {
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    // A path exactly as long as sun_path is refused too, because the terminating zero must fit.
    if (path.empty() || path.size() >= sizeof address->sun_path) return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Whether the path itself (not what a link there points to) is a socket of this user.
bool isOwnSocket(const struct stat& info) {
    return S_ISSOCK(info.st_mode) && info.st_uid == geteuid();
}

// An error of 0 means that there is no system reason to add.
void logFailure(const std::string& path, const char* what, int error) {
    logLine("CHANNEL", "[%s] %s%s%s; a later start cannot bring this window up", path.c_str(), what,
            error != 0 ? ": " : "", error != 0 ? std::strerror(error) : "");
}

}  // namespace

std::unique_ptr<InstanceChannel> InstanceChannel::listen(const std::string& path) {
    sockaddr_un address;
    if (!addressOf(path, &address)) {
        logFailure(path, "the path is too long for a socket", 0);
        return nullptr;
    }
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0) {
        // This check must precede the unlink, which would remove a file or link just as readily. A
        // socket that vanishes in between (ENOENT) is no failure.
        if (!isOwnSocket(info)) {
            logFailure(path, "something other than a socket of this user is there", 0);
            return nullptr;
        }
        // The lock is ours, so nobody listens there any more.
        if (unlink(path.c_str()) != 0 && errno != ENOENT) {
            logFailure(path, "the old socket cannot be removed", errno);
            return nullptr;
        }
    } else if (errno != ENOENT) {
        logFailure(path, "cannot be looked at", errno);
        return nullptr;
    }

    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        logFailure(path, "no socket", errno);
        return nullptr;
    }
    int on = 1;
    // Linux gives the new file the socket's own mode (less the umask): private from the
    // start, not only after the chmod below.
    (void)fchmod(fd, 0600);
    // Asked for before bind gives the socket its name, so that even the first datagram to arrive
    // carries credentials.
    bool ok = setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) == 0;
    if (!ok) {
        logFailure(path, "cannot ask for the sender's credentials", errno);
    } else if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        logFailure(path, "cannot be bound", errno);
        ok = false;
    } else if (chmod(path.c_str(), 0600) != 0 || lstat(path.c_str(), &info) != 0 ||
               !isOwnSocket(info)) {
        logFailure(path, "cannot be made private", errno);
        (void)unlink(path.c_str());
        ok = false;
    }
    if (!ok) {
        close(fd);
        return nullptr;
    }
    // The lstat after bind has refilled info, so these numbers belong to the new file and not to
    // the removed one.
    return std::unique_ptr<InstanceChannel>(new InstanceChannel(
        fd, path, static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)));
}

bool InstanceChannel::sendRaise(const std::string& path) {
    sockaddr_un address;
    struct stat info {};
    if (!addressOf(path, &address) || lstat(path.c_str(), &info) != 0 || !isOwnSocket(info)) {
        return false;
    }
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // A full queue fails at once instead of waiting, and a socket file left by a dead process
    // refuses the datagram. Success means that the request was queued, not that it has been read.
    ssize_t sent = sendto(fd, kRaiseRequest, kRaiseLength, MSG_DONTWAIT | MSG_NOSIGNAL,
                          reinterpret_cast<const sockaddr*>(&address), sizeof address);
    close(fd);
    return sent == static_cast<ssize_t>(kRaiseLength);
}

InstanceChannel::InstanceChannel(int fd, std::string path, uint64_t device, uint64_t inode)
    : fd_(fd), path_(std::move(path)), device_(device), inode_(inode) {}

InstanceChannel::~InstanceChannel() {
    close(fd_);
    struct stat info {};
    // Both numbers must match, since an inode number is unique only within its device.
    if (lstat(path_.c_str(), &info) == 0 && static_cast<uint64_t>(info.st_dev) == device_ &&
        static_cast<uint64_t>(info.st_ino) == inode_) {
        (void)unlink(path_.c_str());
    }
}

bool InstanceChannel::pollRaise() {
    bool raise = false;
    // With 20 datagrams waiting, 16 are taken now and 4 by the next poll. An interrupted call uses
    // up a turn as well.
    for (int i = 0; i < kMaxRequestsPerPoll; ++i) {
        // Larger than a request, so that longer datagrams show by their length or, beyond 16
        // bytes, by MSG_TRUNC, and are not mistaken for one.
        char bytes[16];
        iovec part{bytes, sizeof bytes};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
        // Built anew each turn, because recvmsg overwrites the control length and the flags.
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        ssize_t length = recvmsg(fd_, &message, MSG_DONTWAIT);
        if (length < 0) {
            if (errno == EINTR) continue;
            break;  // nothing more waits (EAGAIN), or the socket failed
        }
        // Stays false for a datagram that comes without credentials, which is then dropped.
        bool fromThisUser = false;
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
             header = CMSG_NXTHDR(&message, header)) {
            if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_CREDENTIALS &&
                header->cmsg_len == CMSG_LEN(sizeof(ucred))) {
                ucred sender;
                std::memcpy(&sender, CMSG_DATA(header), sizeof sender);
                fromThisUser = sender.uid == getuid();
            }
        }
        if (fromThisUser && (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) == 0 &&
            static_cast<size_t>(length) == kRaiseLength &&
            std::memcmp(bytes, kRaiseRequest, kRaiseLength) == 0) {
            // The loop goes on, so that several waiting requests merge into one answer instead of
            // raising the window again at later polls.
            raise = true;
        }
    }
    return raise;
}

}  // namespace platform
