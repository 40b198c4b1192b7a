// The temporaries a killed run leaves in the user folder are removed at start, and nothing
// else is: names of other programs and of the person, folders and links stay.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shell/settings_files.h"
#include "shell/shell_folders.h"
#include "shell/stale_files.h"

namespace {

namespace fs = std::filesystem;

class StaleFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/qel_stale_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        base_ = name;
        user_ = base_ / "Qel";
        fs::create_directories(user_ / SHELL_FLASH_FOLDER / "PROGRAM" / "deep");
        fs::create_directories(user_ / SHELL_BACKUP_FOLDER);
    }
    void TearDown() override { fs::remove_all(base_); }
    void put(const fs::path& file) const { std::ofstream(user_ / file) << "x"; }
    bool has(const fs::path& file) const {
        return fs::symlink_status(user_ / file).type() != fs::file_type::not_found;
    }

    fs::path base_;
    fs::path user_;
};

TEST_F(StaleFiles, OnlyThisProgramsTemporariesGo) {
    const fs::path flash(SHELL_FLASH_FOLDER);
    const fs::path backup(SHELL_BACKUP_FOLDER);
    const std::string sysram(SHELL_SYSRAM_FILE);
    const std::string appdata(SHELL_APPDATA_FILE);
    const fs::path stale[] = {
        flash / ".qel-Ab12Cd.tmp",
        flash / "PROGRAM" / ".qel-zzzzzz.tmp",
        flash / "PROGRAM" / "deep" / ".qel-000000.tmp",
        backup / ".qel-a1B2c3.tmp",
        backup / ("." + sysram + ".Q7x9Lk"),
        backup / ("." + appdata + ".aaaaaa"),
    };
    const fs::path kept[] = {
        flash / ".qel-notes.txt",    // not our suffix
        flash / ".qel-Ab12C.tmp",    // five characters
        flash / ".qel-Ab12Cde.tmp",  // seven
        flash / ".qel-Ab-2Cd.tmp",   // not letters and digits
        flash / "qel-Ab12Cd.tmp",    // no point in front
        flash / "FOLVWORK.tmp",
        flash / ("." + appdata + ".aaaaaa"),  // settings copies live beside the settings only
        backup / sysram,
        backup / appdata,
        backup / ("." + sysram + ".bak"),
        backup / ("." + sysram + ".Q7x9Lk1"),
        backup / ".Other.ini.abcdef",
        backup / "OFF.jm3",
    };
    for (const fs::path& f : stale) put(f);
    for (const fs::path& f : kept) put(f);
    // A folder of such a name and a link of such a name to a file outside stay, and so does
    // that file.
    fs::create_directories(user_ / flash / ".qel-folder.tmp");
    fs::create_directories(user_ / flash / ".qel-FOLDER.tmp");
    std::ofstream(base_ / "outside.tmp") << "x";
    fs::create_symlink(base_ / "outside.tmp", user_ / flash / ".qel-Linked.tmp");

    EXPECT_EQ(shell_remove_stale_temporaries(user_), static_cast<int>(std::size(stale)));
    for (const fs::path& f : stale) EXPECT_FALSE(has(f)) << f;
    for (const fs::path& f : kept) EXPECT_TRUE(has(f)) << f;
    EXPECT_TRUE(has(flash / ".qel-FOLDER.tmp"));
    EXPECT_TRUE(has(flash / ".qel-Linked.tmp"));
    EXPECT_TRUE(fs::exists(base_ / "outside.tmp"));
    // Nothing left to do the second time; no user folder, nothing at all.
    EXPECT_EQ(shell_remove_stale_temporaries(user_), 0);
    EXPECT_EQ(shell_remove_stale_temporaries({}), 0);
}

}  // namespace
