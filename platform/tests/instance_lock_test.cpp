// The single-instance lock: held by the first process, refused to a second, released with
// the process.
#include "platform/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace {

// Runs the lock in a child process and answers its result as an exit status.
int lock_in_child(const std::filesystem::path& file) {
    const pid_t pid = fork();
    if (pid == 0) _exit(static_cast<int>(platform_instance_lock(file)));
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InstanceLock, SecondProcessIsRefusedUntilTheFirstEnds) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qel_lock_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "instance.lock";

    // A child that ends releases its lock: the next child gets it again.
    EXPECT_EQ(lock_in_child(file), static_cast<int>(InstanceLockResult::ACQUIRED));
    EXPECT_EQ(lock_in_child(file), static_cast<int>(InstanceLockResult::ACQUIRED));

    ASSERT_EQ(platform_instance_lock(file), InstanceLockResult::ACQUIRED);
    EXPECT_EQ(platform_instance_lock(file), InstanceLockResult::ACQUIRED);
    EXPECT_EQ(lock_in_child(file), static_cast<int>(InstanceLockResult::HELD_ELSEWHERE));

    EXPECT_EQ(platform_instance_lock(dir / "missing" / "instance.lock"),
              InstanceLockResult::UNAVAILABLE);
    std::filesystem::remove_all(dir);
}

}  // namespace
