// The key log: the key-name file, the key and checkpoint lines, the main-menu rule that writes
// keys one late and an application's line in place of the key that started it, the control
// modes and the refusal of paths outside the user folder.
#include "devtools/keylog/key_log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/key_queue.h"
#include "base/running_app.h"
#include "devtools/tests/devtools_fixture.h"
#include "platform/file_write.h"
#include "storage/storage_hooks.h"
#include "testsupport/file_size_limit.h"

namespace {

bool menu_showing = false;
int in_main_menu() {
    return menu_showing ? 1 : 0;
}

// Keys as the key-name file below names them.
struct Key {
    int32_t column;
    int32_t row;
};
constexpr Key kDown{3, 8};
constexpr Key kRight{2, 8};
constexpr Key kUp{2, 9};
constexpr Key kExe{3, 2};
constexpr Key kOne{7, 3};
constexpr Key kUnnamed{1, 5};

const char kNames[] =
    "38\tDOWN\r\n28\tRIGHT\r\n29\tUP\r\n32\tEXE\r\n73\t1\r\n7a\tF1 trailing words\r\n";

class KeyLogTest : public UserFolderTest {
  protected:
    void SetUp() override {
        UserFolderTest::SetUp();
        saved_wait_ = key_queue_hooks();
        KeyWaitHooks wait = saved_wait_;
        wait.in_main_menu = in_main_menu;
        key_queue_set_hooks(&wait);
        std::strcpy(running_app_folder, "@RUNMAT");
        menu_showing = false;
        names_ = (folder_ / "names.keys").string();
        write_file(names_, kNames);
        ASSERT_EQ(keylog_control(names_.data(), KEYLOG_READ_NAMES), 1);
        log_ = (folder_ / "logs" / "a.log").string();
        std::filesystem::create_directories(folder_ / "logs");
        ASSERT_EQ(keylog_control(log_.data(), KEYLOG_OPEN), 0);
        ASSERT_EQ(keylog_control(nullptr, KEYLOG_IS_WRITING), 1);
    }
    void TearDown() override {
        key_queue_set_hooks(&saved_wait_);
        running_app_folder[0] = 0;
        UserFolderTest::TearDown();
    }
    static void log(Key k) { EXPECT_EQ(keylog_log_key(k.column, k.row), 0); }
    // The lines of the log at path so far: while it is being written they are in its copy beside
    // it (the only one in its folder), which closing the log puts in its place.
    static std::vector<std::string> so_far(const std::string& path) {
        char open_path[KEYLOG_CONTROL_BUFFER];
        (void)keylog_control(open_path, KEYLOG_GET_PATH);
        if (keylog_control(nullptr, KEYLOG_IS_WRITING) == 1 && path == open_path) {
            for (const auto& entry :
                 std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
                if (platform_is_temporary_name(entry.path().filename().string())) {
                    return lines_of(entry.path());
                }
            }
        }
        return lines_of(path);
    }
    std::vector<std::string> written() { return so_far(log_); }

    KeyWaitHooks saved_wait_{};
    std::string names_;
    std::string log_;
};

TEST_F(KeyLogTest, KeyNameFileGivesTheTable) {
    struct Case {
        Key key;
        int found;
        const char* name;
    };
    const Case cases[] = {
        {kDown, 1, "DOWN"}, {kOne, 1, "1"},    {{7, 10}, 1, "F1"},
        {kUnnamed, 0, ""},  {{-1, -1}, 0, ""},
    };
    for (const Case& c : cases) {
        char name[32] = "x";
        EXPECT_EQ(keylog_key_name_entry(c.key.column, c.key.row, name), c.found);
        EXPECT_STREQ(name, c.name);
    }
}

TEST_F(KeyLogTest, LinesThatBreakTheLayoutAreSkipped) {
    const std::string long_name(32, 'N');
    const std::string long_line = "21\tX" + std::string(62, ' ') + "Y";
    write_file(names_, "z1\tBAD\r\n11\t\r\n12 NOTAB\r\n13\t" + long_name + "\r\n" + long_line +
                           "\r\n14\tOK\r\n15\t" + std::string(31, 'M') + "\r\n");
    ASSERT_EQ(keylog_control(names_.data(), KEYLOG_READ_NAMES), 1);
    char name[32];
    EXPECT_EQ(keylog_key_name_entry(1, 4, name), 1);
    EXPECT_STREQ(name, "OK");
    EXPECT_EQ(keylog_key_name_entry(1, 5, name), 1);
    EXPECT_EQ(std::string(name), std::string(31, 'M'));
    for (const int32_t row : {1, 2, 3}) EXPECT_EQ(keylog_key_name_entry(1, row, name), 0) << row;
    EXPECT_EQ(keylog_key_name_entry(2, 1, name), 0);
    // At most 119 names: the 120th line is not read.
    std::string many;
    for (int i = 0; i < 120; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "%X%X\tK%d\r\n", i / 16, i % 16, i);
        many += line;
    }
    write_file(names_, many);
    ASSERT_EQ(keylog_control(names_.data(), KEYLOG_READ_NAMES), 1);
    EXPECT_EQ(keylog_key_name_entry(118 / 16, 118 % 16, name), 1);
    EXPECT_EQ(keylog_key_name_entry(119 / 16, 119 % 16, name), 0);
}

TEST_F(KeyLogTest, KeysOutsideTheMainMenuAreWrittenAtOnce) {
    log(kOne);
    log(Key{-1, -1});  // a character code
    log(Key{-2, -2});  // a control code
    log(kUnnamed);     // no name: nothing, and later keys still come
    log(kExe);
    EXPECT_EQ(written(), (std::vector<std::string>{"1", "EXE"}));
    // Closing puts the log in place, its lines ending in CR LF.
    ASSERT_EQ(keylog_control(nullptr, KEYLOG_CLOSE), 0);
    EXPECT_EQ(read_file(log_), "1\r\nEXE\r\n");
}

// Three cursor keys in the main menu, a fourth that starts the calculation application, then
// one key in it: the first three one late, the application line, the key.
TEST_F(KeyLogTest, MenuKeysOneLateAndTheApplicationLineForTheStartingKey) {
    menu_showing = true;
    log(kDown);
    log(kRight);
    log(kUp);
    log(kExe);
    EXPECT_EQ(written(), (std::vector<std::string>{"DOWN", "RIGHT", "UP"}));
    menu_showing = false;
    log(kOne);
    EXPECT_EQ(written(), (std::vector<std::string>{"DOWN", "RIGHT", "UP", "[@RUNMAT]", "1"}));
}

TEST_F(KeyLogTest, CheckpointsNumberEachKindFromOne) {
    keylog_write_checkpoint(1);
    keylog_write_checkpoint(1);
    keylog_write_checkpoint(3);
    keylog_write_checkpoint(2);
    keylog_write_checkpoint(7);  // no such kind
    keylog_write_checkpoint(0);  // back to 1, nothing written
    keylog_write_checkpoint(1);
    EXPECT_EQ(written(),
              (std::vector<std::string>{"[Cap.Ans.0001]", "[Cap.Ans.0002]", "[Cap.Screen.0001]",
                                        "[Cap.Other.0001]", "[Cap.Ans.0001]"}));
}

TEST_F(KeyLogTest, TheTenThousandthCheckpointHasFiveDigits) {
    for (int i = 0; i < 10000; ++i) keylog_write_checkpoint(1);
    const std::vector<std::string> lines = written();
    ASSERT_EQ(lines.size(), 10000u);
    EXPECT_EQ(lines[9998], "[Cap.Ans.9999]");
    EXPECT_EQ(lines[9999], "[Cap.Ans.10000]");
}

TEST_F(KeyLogTest, ACheckpointInTheMenuWritesTheHeldKeyFirst) {
    menu_showing = true;
    log(kDown);
    keylog_write_checkpoint(1);
    log(kRight);
    EXPECT_EQ(written(), (std::vector<std::string>{"DOWN", "[Cap.Ans.0001]"}));
    // Outside the menu the application line stands for the held key.
    menu_showing = false;
    keylog_write_checkpoint(3);
    EXPECT_EQ(written(), (std::vector<std::string>{"DOWN", "[Cap.Ans.0001]", "[@RUNMAT]",
                                                   "[Cap.Screen.0001]"}));
}

TEST_F(KeyLogTest, OpeningAgainClosesTheFirstAndStartsEmpty) {
    log(kOne);
    keylog_write_checkpoint(1);
    std::string second = (folder_ / "logs" / "b.log").string();
    ASSERT_EQ(keylog_control(second.data(), KEYLOG_OPEN), 0);
    EXPECT_EQ(written(), (std::vector<std::string>{"1", "[Cap.Ans.0001]"}));
    keylog_write_checkpoint(1);
    EXPECT_EQ(so_far(second), std::vector<std::string>{"[Cap.Ans.0001]"});
    char path[KEYLOG_CONTROL_BUFFER];
    EXPECT_EQ(keylog_control(path, KEYLOG_GET_PATH), 0);
    EXPECT_EQ(std::string(path), second);
    EXPECT_EQ(keylog_control(nullptr, KEYLOG_CLOSE), 0);
    EXPECT_EQ(keylog_control(nullptr, KEYLOG_IS_WRITING), 0);
    EXPECT_EQ(keylog_control(path, KEYLOG_GET_PATH), 0);
    EXPECT_EQ(std::string(path), "");
    EXPECT_EQ(keylog_control(nullptr, 99), 0);
}

TEST_F(KeyLogTest, AnEmptyKeyNameFileWritesNoKeyLine) {
    write_file(names_, "");
    ASSERT_EQ(keylog_control(names_.data(), KEYLOG_READ_NAMES), 1);
    log(kOne);
    log(kExe);
    keylog_write_checkpoint(2);
    EXPECT_EQ(written(), std::vector<std::string>{"[Cap.Other.0001]"});
}

TEST_F(KeyLogTest, WriteKeyAnswers) {
    struct Case {
        Key key;
        int answer;
    };
    for (const Case c : {Case{{-1, -1}, 0}, Case{{5, -1}, 0}, Case{{-2, 3}, 0}, Case{{3, -2}, 0},
                         Case{kUnnamed, 1}, Case{kOne, 1}}) {
        EXPECT_EQ(keylog_write_key(c.key.column, c.key.row), c.answer) << c.key.column;
    }
    EXPECT_EQ(written(), std::vector<std::string>{"1"});
}

// Paths outside the user folder are refused, and so are paths longer than 1,019 characters.
TEST_F(KeyLogTest, PathsOutsideTheUserFolderAreRefused) {
    const std::filesystem::path outside =
        folder_.parent_path() / ("qel_outside_" + std::to_string(getpid()) + ".log");
    for (std::string path :
         {outside.string(), (folder_ / ".." / "escape.log").string(), std::string("/etc/qel.log"),
          (folder_ / std::string(1020, 'x')).string()}) {
        EXPECT_EQ(keylog_control(path.data(), KEYLOG_OPEN), -1) << path;
        EXPECT_EQ(keylog_control(nullptr, KEYLOG_IS_WRITING), 0);
        EXPECT_EQ(keylog_control(path.data(), KEYLOG_READ_NAMES), 0) << path;
    }
    EXPECT_FALSE(std::filesystem::exists(outside));
    // A key-name file that cannot be opened leaves the table as it was.
    std::string missing = (folder_ / "missing.keys").string();
    EXPECT_EQ(keylog_control(missing.data(), KEYLOG_READ_NAMES), 0);
    char name[32];
    EXPECT_EQ(keylog_key_name_entry(kOne.column, kOne.row, name), 1);
}

// A log whose file cannot be created keeps its path with no file: nothing is written.
TEST_F(KeyLogTest, ALogThatCannotBeCreatedWritesNothing) {
    std::string path = (folder_ / "no_such_folder" / "a.log").string();
    EXPECT_EQ(keylog_control(path.data(), KEYLOG_OPEN), 0);
    EXPECT_EQ(keylog_control(nullptr, KEYLOG_IS_WRITING), 0);
    char kept[KEYLOG_CONTROL_BUFFER];
    (void)keylog_control(kept, KEYLOG_GET_PATH);
    EXPECT_EQ(std::string(kept), path);
    log(kOne);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// The log is written beside its name and put in place when it closes: a full disk leaves an old
// log of that name as it was, and the close answers the failure.
TEST_F(KeyLogTest, AFullDiskKeepsTheOldLogAndTheCloseSaysSo) {
    ASSERT_EQ(keylog_control(nullptr, KEYLOG_CLOSE), 0);
    write_file(log_, "old\r\n");
    ASSERT_EQ(keylog_control(log_.data(), KEYLOG_OPEN), 0);
    EXPECT_EQ(lines_of(log_), std::vector<std::string>{"old"}) << "opening cut the old log";
    {
        const FileSizeLimit full(64);  // a few lines of the hundred below
        ASSERT_TRUE(full.ok());
        for (int i = 0; i < 100; ++i) keylog_write_checkpoint(1);
    }
    EXPECT_EQ(keylog_control(nullptr, KEYLOG_CLOSE), -1);
    EXPECT_EQ(lines_of(log_), std::vector<std::string>{"old"});
    // Nothing is left beside it.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder_ / "logs")) {
        names.push_back(e.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"a.log"});
    // With room again a log is written whole and the close says so.
    ASSERT_EQ(keylog_control(log_.data(), KEYLOG_OPEN), 0);
    keylog_write_checkpoint(1);
    EXPECT_EQ(keylog_control(nullptr, KEYLOG_CLOSE), 0);
    EXPECT_EQ(lines_of(log_), std::vector<std::string>{"[Cap.Ans.0001]"});
}

// A link at the log's name (a dangling one too) or on the way to it is not followed: no log is
// written, and what the link leads to stays as it was.
TEST_F(KeyLogTest, ALinkAtTheLogOrOnTheWayIsNotFollowed) {
    const std::filesystem::path outside =
        folder_.parent_path() / ("qel_keylog_outside_" + std::to_string(getpid()));
    std::filesystem::remove_all(outside);
    std::filesystem::create_directories(outside);
    write_file(outside / "victim", "victim");
    std::filesystem::create_symlink(outside / "missing", folder_ / "logs" / "dangling.log");
    std::filesystem::create_symlink(outside / "victim", folder_ / "logs" / "victim.log");
    std::filesystem::create_directory_symlink(outside, folder_ / "out");
    for (const std::filesystem::path& planted :
         {folder_ / "logs" / "dangling.log", folder_ / "logs" / "victim.log",
          folder_ / "out" / "new.log"}) {
        SCOPED_TRACE(planted.string());
        std::string path = planted.string();
        (void)keylog_control(path.data(), KEYLOG_OPEN);
        EXPECT_EQ(keylog_control(nullptr, KEYLOG_IS_WRITING), 0);
        log(kOne);
        (void)keylog_control(nullptr, KEYLOG_CLOSE);
    }
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(outside)) {
        names.push_back(e.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"victim"});
    EXPECT_EQ(read_file(outside / "victim"), "victim");
    std::filesystem::remove_all(outside);
}

// The taken-key hook writes only while a log is being written.
TEST_F(KeyLogTest, TheTakenKeyHookFollowsTheLog) {
    keylog_taken_key(kOne.column, kOne.row);
    ASSERT_EQ(keylog_control(nullptr, KEYLOG_CLOSE), 0);
    keylog_taken_key(kExe.column, kExe.row);
    EXPECT_EQ(written(), std::vector<std::string>{"1"});
}

}  // namespace
