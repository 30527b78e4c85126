/*
 * Checks that a lock file admits one holder and that doubtful paths are refused. acquire returns a
 * result and, on success, hands the lock over through its second argument; the lock is held for as
 * long as that object lives. Each test works in a folder of its own, removed afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "platform/InstanceLock.h"

namespace {

using platform::InstanceLock;

class InstanceLockTest : public testing::Test {
protected:
    InstanceLockTest()
        : folder_(std::filesystem::temp_directory_path() /
                  ("instance_lock_test_" + std::to_string(std::random_device{}()))) {
        std::filesystem::create_directories(folder_);
    }
    ~InstanceLockTest() override { std::filesystem::remove_all(folder_); }

    std::string path(const char* name) const { return (folder_ / name).string(); }

private:
    std::filesystem::path folder_;
};

TEST_F(InstanceLockTest, OneHolderAtATime) {
    std::unique_ptr<InstanceLock> first;
    ASSERT_EQ(InstanceLock::acquire(path("mundoro.lock"), &first), InstanceLock::Result::acquired);
    ASSERT_NE(first, nullptr);
    std::unique_ptr<InstanceLock> second;
    // POSIX record locks belong to the process and would let this call succeed, so the lock must
    // conflict between two opens in one process.
    EXPECT_EQ(InstanceLock::acquire(path("mundoro.lock"), &second), InstanceLock::Result::held)
        << "a second lock fails while the first is held, even in one process";
    EXPECT_EQ(second, nullptr);
    first.reset();
    EXPECT_EQ(InstanceLock::acquire(path("mundoro.lock"), &second), InstanceLock::Result::acquired)
        << "free again once the first goes";
}

TEST_F(InstanceLockTest, TheFileIsTheUsersAlone) {
    std::unique_ptr<InstanceLock> lock;
    ASSERT_EQ(InstanceLock::acquire(path("mundoro.lock"), &lock), InstanceLock::Result::acquired);
    std::filesystem::perms perms = std::filesystem::status(path("mundoro.lock")).permissions();
    // The mask leaves the nine permission bits, which must be exactly 0600.
    EXPECT_EQ(perms & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(InstanceLockTest, ASymbolicLinkIsNotFollowed) {
    // The target exists and could be opened, so only the refusal to follow the link makes acquire
    // fail.
    std::ofstream(path("target")) << "keep";
    std::filesystem::create_symlink(path("target"), path("mundoro.lock"));
    std::unique_ptr<InstanceLock> lock;
    testing::internal::CaptureStderr();
    EXPECT_EQ(InstanceLock::acquire(path("mundoro.lock"), &lock), InstanceLock::Result::failed);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("LOCK:"), std::string::npos);
    EXPECT_EQ(lock, nullptr);
}

TEST_F(InstanceLockTest, AFolderThatDoesNotExistFails) {
    std::unique_ptr<InstanceLock> lock;
    testing::internal::CaptureStderr();
    EXPECT_EQ(InstanceLock::acquire(path("missing/mundoro.lock"), &lock),
              InstanceLock::Result::failed);
    // The text is not examined, but the capture has to end, as googletest allows one at a time.
    testing::internal::GetCapturedStderr();
}

}  // namespace
