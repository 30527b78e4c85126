#pragma once
// How a later start of the program reaches the one that runs: a Unix-domain datagram socket
// in the user's data folder, beside the instance lock (InstanceLock.h). The holder of the
// lock listens on it; a start that finds the lock held sends it one "raise" request and
// quits, and the running program brings its window to the front.
//
// The socket has mode 0600 and is never reached through a symbolic link or anything but a
// socket; requests count only when the kernel vouches that they come from this user.
// Listening and polling never wait. User-interface thread only.

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class InstanceChannel {
public:
    // Requests taken by one poll at most, so that a flood cannot hold up the caller.
    static constexpr int kMaxRequestsPerPoll = 16;

    // Binds the socket at path; only the lock's holder may, since a socket already there is
    // taken as left by a program that was killed and is replaced. Anything else at the path
    // (a link, a file, a folder) is left alone. Null, with one "CHANNEL:" line on stderr,
    // when the socket cannot be had: the program then runs without it.
    static std::unique_ptr<InstanceChannel> listen(const std::string& path);

    // Sends one raise request to the socket at path without waiting; false when there is no
    // socket of this user there or nobody reads it.
    static bool sendRaise(const std::string& path);

    // Closes the socket and removes it from the folder, unless something else has taken
    // its place there.
    ~InstanceChannel();
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;

    // True when at least one raise request came since the last poll. Never waits; other
    // datagrams, and those of other users, are dropped.
    bool pollRaise();

private:
    InstanceChannel(int fd, std::string path, uint64_t device, uint64_t inode);

    int fd_;
    std::string path_;
    // The socket's file in the folder, to tell it from a later one of the same name.
    uint64_t device_;
    uint64_t inode_;
};

}  // namespace platform
