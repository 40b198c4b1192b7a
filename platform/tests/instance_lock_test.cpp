// The single-instance lock: held by the first process, refused to a second, released with
// the process; the knock of a refused copy reaches the listener.
#include "platform/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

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

namespace {

TEST(InstanceKnock, ARefusedCopyIsHeardByTheListener) {
    const std::filesystem::path folder = platform_runtime_folder("qel_test");
    ASSERT_FALSE(folder.empty());
    const std::filesystem::path socket = folder / ("knock_" + std::to_string(getpid()) + ".sock");

    EXPECT_FALSE(platform_instance_knock(socket));  // nobody listens yet

    std::mutex mutex;
    std::condition_variable heard_changed;
    int heard = 0;
    ASSERT_TRUE(platform_instance_listen(socket, [&] {
        std::lock_guard<std::mutex> lock(mutex);
        ++heard;
        heard_changed.notify_all();
    }));
    // A second listener in the same process is refused.
    EXPECT_FALSE(platform_instance_listen(socket, [] {}));

    // The knock of another process of the same user.
    const pid_t pid = fork();
    if (pid == 0) _exit(platform_instance_knock(socket) ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    {
        std::unique_lock<std::mutex> lock(mutex);
        EXPECT_TRUE(
            heard_changed.wait_for(lock, std::chrono::seconds(10), [&] { return heard == 1; }));
    }

    platform_instance_stop_listening();
    EXPECT_FALSE(std::filesystem::exists(socket));
    EXPECT_FALSE(platform_instance_knock(socket));
    EXPECT_EQ(heard, 1);
    platform_instance_stop_listening();  // a second stop does nothing
}

TEST(InstanceKnock, RuntimeFolderIsPrivate) {
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string keep = saved != nullptr ? saved : "";
    // A folder anyone may write into is not taken: the private fallback under /tmp is.
    setenv("XDG_RUNTIME_DIR", "/tmp", 1);
    const std::filesystem::path folder = platform_runtime_folder("qel_test");
    EXPECT_NE(folder, std::filesystem::path("/tmp"));
    ASSERT_FALSE(folder.empty());
    const auto perms = std::filesystem::status(folder).permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    if (saved != nullptr) {
        setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
    } else {
        unsetenv("XDG_RUNTIME_DIR");
    }
}

}  // namespace
