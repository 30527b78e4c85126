/*
 * Sends datagrams to a Unix socket and checks which of them a listening channel takes as a raise
 * request. listen binds a path and gives a channel or null, sendRaise posts to that path, and
 * pollRaise empties the queue and tells whether a request was in it. Datagrams wait in the socket,
 * so a test can send and then poll in one thread. The fixture gives each test a folder of its own,
 * so sockets left by one do not reach another.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "platform/InstanceChannel.h"

namespace {

using platform::InstanceChannel;

class InstanceChannelTest : public testing::Test {
protected:
    // The folder has to exist before listen can bind in it. The destructor removes it with all its
    // content, after the test's own channels are gone.
    InstanceChannelTest()
        : folder_(std::filesystem::temp_directory_path() /
                  ("channel_" + std::to_string(std::random_device{}()))) {
        std::filesystem::create_directories(folder_);
    }
    ~InstanceChannelTest() override { std::filesystem::remove_all(folder_); }

    std::string path(const char* name = "mundoro.sock") const { return (folder_ / name).string(); }

    // A datagram of the bytes to the socket at path, as any program could send it.
    static bool sendBytes(const std::string& path, const std::string& bytes) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // At most one byte less than the array is copied into zeroed memory, so the path stays
        // terminated; a longer one is cut.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
        if (fd < 0) return false;
        // MSG_DONTWAIT makes a full queue an error instead of blocking the test, which is also the
        // only reader.
        ssize_t sent = sendto(fd, bytes.data(), bytes.size(), MSG_DONTWAIT,
                              reinterpret_cast<const sockaddr*>(&address), sizeof address);
        close(fd);
        // An empty datagram sends 0 bytes and so counts as sent.
        return sent == static_cast<ssize_t>(bytes.size());
    }

    // A socket file at path that nobody reads, as a killed program leaves it.
    static void leaveStaleSocket(const std::string& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        // Closing a bound Unix socket does not remove its file; later sends to it are refused.
        close(fd);
    }

    std::filesystem::path folder_;
};

TEST_F(InstanceChannelTest, ARaiseRequestIsSeenOnceByTheNextPoll) {
    std::unique_ptr<InstanceChannel> channel = InstanceChannel::listen(path());
    ASSERT_NE(channel, nullptr);
    EXPECT_FALSE(channel->pollRaise()) << "nothing was sent yet";
    EXPECT_TRUE(InstanceChannel::sendRaise(path()));
    // Both requests are queued before the poll, so a poll that took just one would leave the other
    // for the last check.
    EXPECT_TRUE(InstanceChannel::sendRaise(path()));
    EXPECT_TRUE(channel->pollRaise()) << "two requests make one raise";
    EXPECT_FALSE(channel->pollRaise()) << "a request is taken once";
}

TEST_F(InstanceChannelTest, TheSocketIsTheUsersAloneAndGoesWithTheChannel) {
    std::unique_ptr<InstanceChannel> channel = InstanceChannel::listen(path());
    ASSERT_NE(channel, nullptr);
    struct stat info {};
    // lstat looks at the path itself, so a link to a socket would not pass.
    ASSERT_EQ(lstat(path().c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // The mask drops the file type and keeps the set-id and sticky bits, which must be clear too.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    channel.reset();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path())))
        << "the socket is removed at the end";
    EXPECT_FALSE(InstanceChannel::sendRaise(path())) << "nobody listens any more";
}

TEST_F(InstanceChannelTest, AStaleSocketIsReplaced) {
    leaveStaleSocket(path());
    EXPECT_FALSE(InstanceChannel::sendRaise(path())) << "nobody reads the stale one";
    // bind fails on a path that exists, so listen must first get the stale file out of the way.
    std::unique_ptr<InstanceChannel> channel = InstanceChannel::listen(path());
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(InstanceChannel::sendRaise(path()));
    EXPECT_TRUE(channel->pollRaise());
}

TEST_F(InstanceChannelTest, WhatIsNotASocketIsLeftAloneAndNotFollowed) {
    struct Case {
        const char* why;
        void (*make)(const std::string& path, const std::string& target);
    };
    const Case cases[] = {
        {"a plain file", [](const std::string& p, const std::string&) { std::ofstream(p) << "x"; }},
        {"a folder",
         [](const std::string& p, const std::string&) { std::filesystem::create_directory(p); }},
        {"a link to a live socket",
         [](const std::string& p, const std::string& target) {
             std::filesystem::create_symlink(target, p);
         }},
    };
    // This channel is the link's target: a request that went through the link would show in its
    // poll.
    std::unique_ptr<InstanceChannel> live = InstanceChannel::listen(path("live.sock"));
    ASSERT_NE(live, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Clears what the previous case made. A link is removed itself and not followed, so the
        // live socket stays.
        std::filesystem::remove_all(path());
        c.make(path(), path("live.sock"));
        testing::internal::CaptureStderr();
        EXPECT_EQ(InstanceChannel::listen(path()), nullptr);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("CHANNEL: [" + path() + "]"),
                  std::string::npos);
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path())))
            << "it is not removed";
        EXPECT_FALSE(InstanceChannel::sendRaise(path())) << "no request goes through it";
        EXPECT_FALSE(live->pollRaise());
    }
}

TEST_F(InstanceChannelTest, OtherDatagramsAreDropped) {
    std::unique_ptr<InstanceChannel> channel = InstanceChannel::listen(path());
    ASSERT_NE(channel, nullptr);
    // Near misses of the accepted word: longer, shorter, in capitals, with a newline, and empty.
    // Both length and bytes must match exactly.
    for (const char* bytes : {"raise!", "rais", "RAISE", "raise\n", ""}) {
        ASSERT_TRUE(sendBytes(path(), bytes)) << bytes;
    }
    EXPECT_FALSE(channel->pollRaise());
    ASSERT_TRUE(sendBytes(path(), "noise"));
    ASSERT_TRUE(InstanceChannel::sendRaise(path()));
    // A poll that gave up at the first foreign datagram would miss this request.
    EXPECT_TRUE(channel->pollRaise()) << "a request behind other datagrams";
}

TEST_F(InstanceChannelTest, ARequestFromAnotherUserIsDropped) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to send as another user";
    std::unique_ptr<InstanceChannel> channel = InstanceChannel::listen(path());
    ASSERT_NE(channel, nullptr);
    // Let the other user reach the socket, as a careless folder or umask would.
    std::filesystem::permissions(folder_, std::filesystem::perms::all);
    ASSERT_EQ(chmod(path().c_str(), 0666), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group must change first, since a process that has given up root may no longer change
        // it. The bytes are a valid request, so only the sender's identity can get it dropped.
        bool sent = setgid(65534) == 0 && setuid(65534) == 0 && sendBytes(path(), "raise");
        // _exit skips the destructors; otherwise the child could delete the folder the parent
        // still uses.
        _exit(sent ? 0 : 1);
    }
    int status = 0;
    // Once the child has ended its datagram is queued, so a false poll means dropped and not late.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user could not send";
    EXPECT_FALSE(channel->pollRaise());
}

TEST_F(InstanceChannelTest, APathTooLongForASocketFailsWithALine) {
    // A socket address on Linux holds 108 bytes of path, so 120 extra ones exceed it whatever the
    // temporary folder is.
    std::string longPath = path() + std::string(120, 'x');
    testing::internal::CaptureStderr();
    EXPECT_EQ(InstanceChannel::listen(longPath), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("CHANNEL:"), std::string::npos);
    EXPECT_FALSE(InstanceChannel::sendRaise(longPath));
}

}  // namespace
