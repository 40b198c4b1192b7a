// User folders: the data folder from the environment, the cache modes, the two subfolders,
// the storage-root switch, the checked storage-path mapping and the work-file removal.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "shell/shell_folders.h"

namespace {

namespace fs = std::filesystem;

class ShellFoldersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/qel_folders_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        base_ = name;
        save("HOME", &home_);
        save("XDG_DATA_HOME", &xdg_);
        setenv("HOME", (base_ / "home").c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        shell_user_folder(0);
        shell_storage_root_switch = 1;
    }
    void TearDown() override {
        restore("HOME", home_);
        restore("XDG_DATA_HOME", xdg_);
        shell_user_folder(0);
        shell_storage_root_switch = 1;
        fs::remove_all(base_);
    }

    static void save(const char* name, std::optional<std::string>* out) {
        const char* value = getenv(name);
        if (value) *out = value;
    }
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    fs::path base_;
    std::optional<std::string> home_;
    std::optional<std::string> xdg_;
};

TEST_F(ShellFoldersTest, UserFolderComesFromTheEnvironment) {
    // No XDG_DATA_HOME: under HOME.
    EXPECT_EQ(shell_user_folder(1), base_ / "home/.local/share/Qel");
    EXPECT_TRUE(fs::is_directory(base_ / "home/.local/share/Qel"));

    // An absolute XDG_DATA_HOME wins, after a rebuild; the cache keeps the old one until then.
    setenv("XDG_DATA_HOME", (base_ / "xdg").c_str(), 1);
    EXPECT_EQ(shell_user_folder(2), base_ / "home/.local/share/Qel");
    EXPECT_EQ(shell_user_folder(1), base_ / "xdg/Qel");

    // A relative XDG_DATA_HOME is ignored, as the XDG rules say.
    setenv("XDG_DATA_HOME", "relative/dir", 1);
    EXPECT_EQ(shell_user_folder(1), base_ / "home/.local/share/Qel");

    // Mode 0 forgets; another mode builds again when there is nothing cached.
    EXPECT_EQ(shell_user_folder(0), fs::path());
    setenv("XDG_DATA_HOME", (base_ / "xdg2").c_str(), 1);
    EXPECT_EQ(shell_user_folder(7), base_ / "xdg2/Qel");

    // No HOME and no XDG_DATA_HOME: no user folder, and nothing built on it.
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    EXPECT_EQ(shell_user_folder(1), fs::path());
    EXPECT_FALSE(shell_make_user_subfolders());
    EXPECT_EQ(shell_storage_root(), fs::path());
    EXPECT_EQ(shell_storage_path("\\\\fls0\\A.jm3"), fs::path());
    shell_delete_folv_worktmp();  // nothing to do, no crash
}

TEST_F(ShellFoldersTest, SubfoldersAndStorageRoot) {
    setenv("XDG_DATA_HOME", (base_ / "xdg").c_str(), 1);
    const fs::path user = shell_user_folder(1);
    ASSERT_TRUE(shell_make_user_subfolders());
    ASSERT_TRUE(shell_make_user_subfolders());  // existing folders are no error
    EXPECT_TRUE(fs::is_directory(user / "FLASH_Folder"));
    EXPECT_TRUE(fs::is_directory(user / "BackupUserData"));
    EXPECT_EQ(shell_flash_folder(), user / "FLASH_Folder");
    EXPECT_EQ(shell_backup_folder(), user / "BackupUserData");

    EXPECT_EQ(shell_storage_root(), user / "FLASH_Folder");
    shell_storage_root_switch = 0;
    EXPECT_EQ(shell_storage_root(), user / "BackupUserData");
    // The main-memory image's calculator path lands in BackupUserData.
    EXPECT_EQ(shell_storage_path("\\\\fls0\\OFF.jm3"), user / "BackupUserData/OFF.jm3");
    shell_storage_root_switch = 1;
    EXPECT_EQ(shell_storage_path("\\\\fls0\\OFF.jm3"), user / "FLASH_Folder/OFF.jm3");
}

TEST_F(ShellFoldersTest, StoragePathsCannotLeaveTheFlashFolder) {
    setenv("XDG_DATA_HOME", (base_ / "xdg").c_str(), 1);
    const fs::path flash = shell_user_folder(1) / "FLASH_Folder";
    struct Case {
        std::string calc_path;
        std::string expected;  // relative to the flash folder; "-" for refused
    };
    const Case cases[] = {
        {"\\\\fls0\\", ""},
        {"\\\\fls0", ""},
        {"\\\\fls0\\Pict.jq3", "Pict.jq3"},
        {"\\\\FLS0\\Pict.jq3", "-"},  // the device name is case-sensitive
        {"\\\\fls0\\@MainMem\\x.bin", "@MainMem/x.bin"},
        {"\\\\fls0\\Dir\\", "Dir"},
        {"\\\\fls0\\..\\x", "-"},
        {"\\\\fls0\\a\\..\\..\\x", "-"},
        {"\\\\fls0\\.", "-"},
        {"\\\\fls0\\a\\\\b", "-"},
        {"\\\\fls0\\a/b", "-"},
        {"\\\\fls0\\/etc/passwd", "-"},
        {"\\\\fls0\\c:x", "-"},
        {"\\\\fls0\\a\x01", "-"},
        {"\\\\fls0\\a\x7f", "-"},
        {std::string("\\\\fls0\\a\0b", 10), "-"},
        {"\\\\fls0\\" + std::string(256, 'n'), "-"},
        {"\\\\fls0\\" + std::string(150, 'n'), std::string(150, 'n')},
        {"\\\\fls0\\" + std::string(255, 'n'), "-"},  // with the root past 265 bytes
        {"\\\\fls0x\\a", "-"},
        {"\\\\crd0\\a", "-"},
        {"/etc/passwd", "-"},
        {"", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calc_path);
        const fs::path got = shell_storage_path(c.calc_path);
        if (c.expected == "-") {
            EXPECT_EQ(got, fs::path());
        } else {
            EXPECT_EQ(got, c.expected.empty() ? flash : flash / c.expected);
        }
    }
}

TEST_F(ShellFoldersTest, WorkFileIsDeleted) {
    setenv("XDG_DATA_HOME", (base_ / "xdg").c_str(), 1);
    shell_user_folder(1);
    ASSERT_TRUE(shell_make_user_subfolders());
    const fs::path work = shell_flash_folder() / "FOLVWORK.tmp";
    std::ofstream(work) << "x";
    const fs::path other = shell_flash_folder() / "keep.jm3";
    std::ofstream(other) << "x";
    shell_delete_folv_worktmp();
    EXPECT_FALSE(fs::exists(work));
    EXPECT_TRUE(fs::exists(other));
    shell_delete_folv_worktmp();  // missing: no error
}

TEST_F(ShellFoldersTest, WritableFoldersAndWhereNot) {
    fs::path failed;
    shell_user_folder(1);
    EXPECT_TRUE(shell_user_folders_writable(&failed));
    EXPECT_TRUE(fs::is_directory(base_ / "home/.local/share/Qel/FLASH_Folder"));
    // The probe leaves nothing behind.
    EXPECT_TRUE(fs::is_empty(base_ / "home/.local/share/Qel/BackupUserData"));

    // A file where the user folder should be: nothing can be kept, and the folder is named.
    fs::create_directories(base_ / "blocked");
    std::ofstream(base_ / "blocked/Qel") << "x";
    setenv("XDG_DATA_HOME", (base_ / "blocked").c_str(), 1);
    shell_user_folder(1);
    EXPECT_FALSE(shell_user_folders_writable(&failed));
    EXPECT_EQ(failed, base_ / "blocked/Qel");

    // No data folder at all.
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    shell_user_folder(1);
    EXPECT_FALSE(shell_user_folders_writable(nullptr));
}

TEST(ShellInstanceKey, OnePerUserFolderAndTheSameInEveryBuild) {
    // FNV-1a of the path's bytes: a fixed value, whatever the build.
    EXPECT_EQ(shell_instance_key(""), "qel-cbf29ce484222325");
    EXPECT_EQ(shell_instance_key("a"), "qel-af63dc4c8601ec8c");
    EXPECT_NE(shell_instance_key("/home/a/.local/share/Qel"),
              shell_instance_key("/home/b/.local/share/Qel"));
}

}  // namespace
