// The files of the shell's key-log commands: the key-name file and the INI file that names its
// folder, dropped key logs, recordings' names, the use-count files, the application-name log
// conversion; the command-line options and the Developer submenu.
#include "shell/keylog_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "appmgr/keylog_names.h"
#include "shell/command_line.h"
#include "shell/view_commands.h"
#include "shell/view_menu.h"
#include "testsupport/text_files.h"

namespace {

class KeyLogFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        static std::atomic<int> serial{0};
        user = std::filesystem::temp_directory_path() /
               ("qel_shell_keylog_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
        std::filesystem::create_directories(user);
    }
    void TearDown() override {
        std::error_code error;
        std::filesystem::remove_all(user, error);
    }
    std::filesystem::path user;
};

TEST_F(KeyLogFiles, TheKeyNameFileAndItsFolder) {
    // No INI file: the calculator's own file beside the recorded logs, written when missing,
    // and nothing left loose in the user folder's root.
    std::string refusal;
    EXPECT_EQ(shell_keylog_key_file(user, &refusal), user / "KeyLogs" / "Rw816.keys");
    EXPECT_EQ(read_file(user / "KeyLogs" / "Rw816.keys"), app_key_name_file_text());
    EXPECT_FALSE(std::filesystem::exists(user / "Rw816.keys"));
    // A folder inside the user folder, with or without its trailing separator.
    for (const std::string& folder : {(user / "tools").string(), (user / "tools").string() + "/"}) {
        write_file(user / SHELL_KEYLOG_INI, "[folder]\nfolder=" + folder + "\n");
        EXPECT_EQ(shell_keylog_key_file(user, &refusal), user / "tools" / "Rw816.keys");
    }
    // A folder elsewhere is refused, with the reason in the window's language.
    write_file(user / SHELL_KEYLOG_INI, "[folder]\nfolder=/etc\n");
    EXPECT_EQ(shell_keylog_key_file(user, &refusal), std::filesystem::path());
    EXPECT_NE(refusal.find("/etc"), std::string::npos);
    EXPECT_NE(refusal.find("outside the user folder"), std::string::npos) << refusal;
    EXPECT_EQ(shell_keylog_key_file(user, &refusal, 1), std::filesystem::path());
    EXPECT_NE(refusal.find("hors du dossier de l'utilisateur"), std::string::npos) << refusal;
}

// --key-log-play=FILE: a relative FILE is the user folder's, as --help says; the window's texts
// about playing come in its two languages, none of them in a third.
TEST_F(KeyLogFiles, ThePlayedLogAndTheWindowTexts) {
    EXPECT_EQ(shell_keylog_play_path("KeyLogs/a.log", user), user / "KeyLogs" / "a.log");
    EXPECT_EQ(shell_keylog_play_path(user / "b.lst", user), user / "b.lst");
    EXPECT_EQ(shell_keylog_play_path("/x/c.log", user), std::filesystem::path("/x/c.log"));
    struct Case {
        std::string english;
        std::string french;
        const char* english_word;
        const char* french_word;
    };
    const Case cases[] = {
        {shell_keylog_outside_text("a.log", "/u", 0), shell_keylog_outside_text("a.log", "/u", 1),
         "outside the user folder", "hors du dossier"},
        {shell_keylog_record_failed_text("r.log", 0), shell_keylog_record_failed_text("r.log", 1),
         "cannot be made", "ne peut pas"},
        {shell_keylog_playing_title("a.log", 0), shell_keylog_playing_title("a.log", 1),
         "closes when it ends", "se ferme"},
        {shell_keylog_playback_title(0), shell_keylog_playback_title(1), "drop a .log or .lst",
         "d\u00E9poser"},
    };
    for (const Case& c : cases) {
        EXPECT_NE(c.english.find(c.english_word), std::string::npos) << c.english;
        EXPECT_NE(c.french.find(c.french_word), std::string::npos) << c.french;
        for (const std::string* text : {&c.english, &c.french}) {
            // No Japanese (the UTF-8 lead bytes of its kana and ideographs, E3 to E9).
            for (unsigned char b : *text) EXPECT_FALSE(b >= 0xE3 && b <= 0xE9) << *text;
        }
    }
}

TEST_F(KeyLogFiles, DroppedKeyLogsAndWhatCanBePlayed) {
    struct Case {
        const char* name;
        bool drop;
        bool startable;
    };
    const Case cases[] = {
        {"a.log", true, true},
        {"a.lst", true, true},
        {"Test.LOG", true, false},
        // A name without a full stop is its own extension: "log" may be played, though no
        // drop takes it.
        {"b.LsT", true, false},
        {"notes.txt", false, false},
        {"log", false, true},
    };
    write_file(user / "keys", "32\tEXE\r\n");
    for (const Case& c : cases) {
        write_file(user / c.name, "EXE\r\n");
        EXPECT_EQ(shell_is_keylog_drop(user / c.name), c.drop) << c.name;
        EXPECT_EQ(shell_keylog_startable(user / c.name, user / "keys"), c.startable) << c.name;
    }
    EXPECT_FALSE(shell_keylog_startable(user / "a.log", user / "missing.keys"));
    EXPECT_FALSE(shell_keylog_startable(user / "missing.log", user / "keys"));
}

TEST_F(KeyLogFiles, RecordingsGetNewNames) {
    const int64_t t = 1700000000;
    const std::filesystem::path first = shell_record_log_path(user, t);
    EXPECT_EQ(first.parent_path(), user / "KeyLogs");
    EXPECT_EQ(first.extension(), ".log");
    write_file(first, "");
    const std::filesystem::path second = shell_record_log_path(user, t);
    EXPECT_NE(second, first);
    EXPECT_EQ(second.stem().string(), first.stem().string() + "_2");
}

// With all counts 0 the file of used numbers is empty and the other holds 0 to the last.
TEST_F(KeyLogFiles, UseCountFiles) {
    static int32_t counts[5];
    counts[0] = counts[1] = counts[2] = counts[3] = counts[4] = 0;
    const auto counter = [](int mode, int32_t n) -> int32_t {
        if (n < 0 || n >= 5) return -1;
        (void)mode;
        return counts[n];
    };
    auto files = shell_write_use_counts(user, "Message", counter);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], user / "Message使用番号.txt");
    EXPECT_EQ(read_file(files[0]), "");
    EXPECT_EQ(read_file(files[1]), "0\r\n1\r\n2\r\n3\r\n4\r\n");
    counts[1] = 7;
    counts[4] = 2;
    files = shell_write_use_counts(user, "Function", counter);
    EXPECT_EQ(read_file(files[0]), "1:7\r\n4:2\r\n");
    EXPECT_EQ(read_file(files[1]), "0\r\n2\r\n3\r\n");
}

TEST_F(KeyLogFiles, ApplicationNameLogConversion) {
    struct Case {
        std::string recorded;  // empty: no recording
        int result;
        bool replaced;
        const char* report;
    };
    const Case cases[] = {
        {"1\r\n2\r\n", 0, false, ""},
        {"1\r\n3\r\n", 1, true, ""},
        {"1\r\n2\r\n3\r\n", -1, true, ":変換後のログファイルの行数が異なりました\n"},
        {"1\r\n", -1, true, ":変換後のログファイルの行数が異なりました\n"},
        {"", 0, false,
         ":ログファイル変換後の結果ファイル比較でエラー発生（logファイルopenが出来ない）\n"},
    };
    const std::filesystem::path log = user / "a.log";
    std::filesystem::path recording = log;
    recording += "APP";
    std::filesystem::path backup = log;
    backup += ".bak";
    for (const Case& c : cases) {
        std::filesystem::remove(backup);
        (void)shell_append_conversion_result(user, user, {}, false, 0);
        write_file(log, "1\r\n2\r\n");
        std::filesystem::remove(recording);
        if (!c.recorded.empty()) write_file(recording, c.recorded);
        EXPECT_EQ(shell_convert_app_name_log(recording, user, user), c.result) << c.recorded;
        EXPECT_EQ(read_file(log), c.replaced ? c.recorded : "1\r\n2\r\n");
        EXPECT_EQ(std::filesystem::exists(backup), c.replaced);
        const std::string report = read_file(user / SHELL_CONVERSION_RESULT);
        EXPECT_EQ(report, c.report[0] == 0 ? std::string() : log.string() + c.report);
    }
}

TEST(KeyLogOptions, DeveloperRecordAndPlay) {
    CCommandLineInfoEx line;
    line.Parse({"--developer", "--key-log-record", "--key-log-play=/x/a.log"});
    EXPECT_TRUE(line.options().error.empty());
    EXPECT_TRUE(line.options().developer);
    EXPECT_TRUE(line.options().key_log_record);
    EXPECT_EQ(line.options().key_log_play, "/x/a.log");
    EXPECT_TRUE(line.switches().empty());
    for (const char* bad : {"--key-log-play", "--key-log-play=", "--developer=1"}) {
        CCommandLineInfoEx refused;
        refused.Parse({bad});
        EXPECT_FALSE(refused.options().error.empty()) << bad;
    }
}

const PlatformMenuItem* find_item(const std::vector<PlatformMenuItem>& items, int32_t id) {
    for (const PlatformMenuItem& item : items) {
        if (item.id == id && item.submenu.empty()) return &item;
        if (const PlatformMenuItem* found = find_item(item.submenu, id)) return found;
    }
    return nullptr;
}

TEST(KeyLogMenu, TheDeveloperSubmenuOnlyWhenAskedFor) {
    ViewMenuState state{};
    EXPECT_EQ(find_item(shell_view_menu(state), CMD_EVALTOOL_RECORD), nullptr);
    state.developer = true;
    state.keylog_state = 2;
    state.app_name_recording = true;
    const auto menu = shell_view_menu(state);
    ASSERT_NE(find_item(menu, CMD_EVALTOOL_RECORD), nullptr);
    EXPECT_FALSE(find_item(menu, CMD_EVALTOOL_RECORD)->checked);
    EXPECT_TRUE(find_item(menu, CMD_EVALTOOL_RECORD_APP_NAMES)->checked);
    EXPECT_FALSE(find_item(menu, CMD_EVALTOOL_PLAY)->checked);
    EXPECT_TRUE(find_item(menu, CMD_START_KEY_SCRIPT)->enabled);
    for (const int32_t id : {CMD_KEYLOG_WINDOW, CMD_MESSAGE_COUNT_RESET, CMD_MESSAGE_COUNT_OUTPUT,
                             CMD_FMENU_COUNT_OUTPUT, CMD_SHOW_MAKER_LOGO, CMD_APP_NAME_LOG_CONVERT,
                             CMD_EXPORT_PYTHON_ITEMS, CMD_MESSAGE_CHECK_DIALOG}) {
        EXPECT_NE(find_item(menu, id), nullptr) << id;
    }
    // The message check is ticked while its dialog is open.
    EXPECT_FALSE(find_item(menu, CMD_MESSAGE_CHECK_DIALOG)->checked);
    state.message_check_open = true;
    EXPECT_TRUE(find_item(shell_view_menu(state), CMD_MESSAGE_CHECK_DIALOG)->checked);
}

}  // namespace

namespace {

// The mode commands: 32802 while in playback enters record and leaves the playback switch set;
// 32853 twice from off records with application names, then turns off; playback toggles.
TEST(KeyLogModeCommands, StatesAndFlags) {
    struct Case {
        KeyLogFlags before;
        int32_t command;
        KeyLogFlags after;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, CMD_EVALTOOL_PLAY, {1, 1, 1, 0}},
        {{1, 1, 1, 0}, CMD_EVALTOOL_PLAY, {0, 0, 0, 0}},
        {{2, 1, 0, 1}, CMD_EVALTOOL_PLAY, {1, 1, 1, 0}},
        {{1, 1, 1, 0}, CMD_EVALTOOL_RECORD, {2, 1, 1, 0}},
        {{2, 1, 1, 0}, CMD_EVALTOOL_RECORD, {0, 0, 1, 0}},
        {{0, 1, 0, 0}, CMD_EVALTOOL_RECORD_APP_NAMES, {2, 1, 0, 1}},
        {{2, 1, 0, 1}, CMD_EVALTOOL_RECORD_APP_NAMES, {0, 0, 0, 0}},
        {{2, 1, 0, 0}, CMD_EVALTOOL_RECORD_APP_NAMES, {0, 0, 0, 0}},
        {{1, 0, 1, 0}, CMD_EVALTOOL_RECORD_APP_NAMES, {2, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        KeyLogFlags f = c.before;
        EXPECT_TRUE(shell_keylog_mode_command(c.command, f));
        EXPECT_EQ(f.state, c.after.state) << c.command << " from " << c.before.state;
        EXPECT_EQ(f.ready, c.after.ready) << c.command << " from " << c.before.state;
        EXPECT_EQ(f.playback_switch, c.after.playback_switch) << c.command;
        EXPECT_EQ(f.app_name_recording, c.after.app_name_recording) << c.command;
    }
    KeyLogFlags f{0, 0, 0, 0};
    EXPECT_FALSE(shell_keylog_mode_command(CMD_EXIT, f));
}

}  // namespace
