// The single-instance guard of a user folder: while one process holds it, a second start on the
// same folder is refused whatever path reaches the folder (a link, "/./") and whatever runtime
// folder it was given, and it removes nothing of the first one's unfinished copies; once the
// first is gone the next start holds the guard and removes them. A folder that cannot hold the
// lock file is still guarded through the runtime folder.
#include "shell/instance_guard.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/instance_lock.h"
#include "shell/shell_folders.h"

namespace {

namespace fs = std::filesystem;

// What a start in another process made of the guard: 0 refused, 1 held, 2 neither.
int start_elsewhere(const fs::path& user, const fs::path& runtime) {
    const pid_t pid = fork();
    if (pid == 0) {
        const ShellInstance instance = shell_instance_begin(user, runtime);
        _exit(instance.refused ? 0 : instance.held ? 1 : 2);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr int REFUSED = 0;
constexpr int HELD = 1;

class InstanceGuard : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/qel_guard_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        base_ = name;
        user_ = base_ / "home" / ".local" / "share" / "Qel";
        fs::create_directories(user_ / SHELL_FLASH_FOLDER);
        fs::create_directories(base_ / "run1");
        fs::create_directories(base_ / "run2");
        fs::create_directory_symlink(base_ / "home", base_ / "home_link");
    }
    void TearDown() override {
        platform_instance_release_all();
        fs::remove_all(base_);
    }

    fs::path base_;
    fs::path user_;
};

TEST_F(InstanceGuard, ASecondStartOnTheSameFolderIsRefusedWhateverPathReachesIt) {
    const fs::path live = user_ / SHELL_FLASH_FOLDER / ".qel-Live01.tmp";
    std::ofstream(live) << "half written";
    const ShellInstance first = shell_instance_begin(user_, base_ / "run1");
    ASSERT_TRUE(first.held);
    EXPECT_FALSE(first.refused);
    EXPECT_FALSE(fs::exists(live)) << "the first start removes what a killed run left";

    std::ofstream(live) << "the first copy is writing this";
    const struct {
        const char* what;
        fs::path user;
        fs::path runtime;
    } cases[] = {
        {"the same path", user_, base_ / "run1"},
        {"through a link", base_ / "home_link" / ".local" / "share" / "Qel", base_ / "run1"},
        {"through /./", base_ / "home" / "." / ".local" / "share" / "." / "Qel", base_ / "run1"},
        {"with a trailing separator", fs::path(user_.string() + "/"), base_ / "run1"},
        {"with another runtime folder", user_, base_ / "run2"},
        {"through a link with another runtime folder",
         base_ / "home_link" / ".local" / "share" / "Qel", base_ / "run2"},
        {"without a runtime folder", user_, fs::path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(start_elsewhere(c.user, c.runtime), REFUSED);
        EXPECT_TRUE(fs::exists(live)) << "a refused start removed the running copy's file";
    }
    // The same process asking again through another path holds it already.
    EXPECT_TRUE(
        shell_instance_begin(base_ / "home_link" / ".local" / "share" / "Qel", base_ / "run2")
            .held);

    // Once the first copy is gone the next start holds the guard and removes the stale copy.
    platform_instance_release_all();
    EXPECT_EQ(start_elsewhere(base_ / "home_link" / ".local" / "share" / "Qel", base_ / "run2"),
              HELD);
    EXPECT_FALSE(fs::exists(live));
}

TEST_F(InstanceGuard, AFolderThatCannotHoldTheLockIsGuardedThroughTheRuntimeFolder) {
    // A file stands where the user folder should be: no lock file can be made in it.
    const fs::path blocked = base_ / "data" / "Qel";
    fs::create_directories(blocked.parent_path());
    std::ofstream(blocked) << "x";
    fs::create_directory_symlink(base_ / "data", base_ / "data_link");
    ASSERT_TRUE(shell_instance_begin(blocked, base_ / "run1").held);
    EXPECT_EQ(start_elsewhere(blocked, base_ / "run1"), REFUSED);
    EXPECT_EQ(start_elsewhere(base_ / "data_link" / "Qel", base_ / "run1"), REFUSED);
    EXPECT_EQ(shell_instance_socket(base_ / "data_link" / "Qel", base_ / "run1"),
              shell_instance_socket(blocked, base_ / "run1"))
        << "the refused copy knocks where the running one listens";
    // Without a user folder there is nothing to guard.
    const ShellInstance none = shell_instance_begin(fs::path(), base_ / "run1");
    EXPECT_FALSE(none.refused);
    EXPECT_FALSE(none.held);
}

TEST_F(InstanceGuard, ALinkAtTheLockFileIsNotFollowed) {
    std::ofstream(base_ / "victim") << "victim";
    fs::create_symlink(base_ / "victim", user_ / SHELL_INSTANCE_LOCK_FILE);
    // The runtime lock still guards the folder; the link's target is not touched.
    EXPECT_TRUE(shell_instance_begin(user_, base_ / "run1").held);
    EXPECT_EQ(start_elsewhere(user_, base_ / "run1"), REFUSED);
    EXPECT_TRUE(fs::is_symlink(user_ / SHELL_INSTANCE_LOCK_FILE));
    std::ifstream in(base_ / "victim");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "victim");
}

}  // namespace
