// Key logs on the headless calculator: a recording played back with every checkpoint equal, a
// changed recording found, the main-menu rule of a real recording, bad logs (unknown names, a
// recorded capture file cut short, paths outside the user folder), and three of the end-to-end
// scenarios written as key logs with their expected checkpoints.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "appmgr/app_entries.h"
#include "appmgr/app_table.h"
#include "appmgr/keylog_names.h"
#include "appmgr/launcher.h"
#include "base/running_app.h"
#include "devtools/evaltool/eval_tool.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/headless_calc.h"
#include "testsupport/stand_in_app.h"
#include "testsupport/test_output.h"
#include "testsupport/text_files.h"

namespace {

std::vector<std::string> verdicts(const std::filesystem::path& result) {
    return result_verdicts(result);
}

class KeyLogReplay : public ::testing::Test {
  protected:
    void SetUp() override {
        static std::atomic<int> serial{0};
        folder = std::filesystem::temp_directory_path() /
                 ("qel_keylog_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
        std::filesystem::create_directories(folder);
        // A fresh calculator (no main-memory image) in the general model, as the end-to-end
        // scenarios run.
        calc = std::make_unique<HeadlessCalculator>(folder);
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        logs = folder / "logs";
        std::filesystem::create_directories(logs);
    }
    void TearDown() override {
        calc.reset();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    // A calculator started afresh on the same user folder, without the image the first one left.
    void restart_fresh() {
        calc.reset();
        std::error_code error;
        std::filesystem::remove_all(folder / "BackupUserData", error);
        calc = std::make_unique<HeadlessCalculator>(folder);
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
    }
    void keep(const std::filesystem::path& file, const std::string& name) {
        std::error_code error;
        std::filesystem::copy_file(file, test_output_path(name),
                                   std::filesystem::copy_options::overwrite_existing, error);
    }

    std::filesystem::path folder;
    std::filesystem::path logs;
    std::unique_ptr<HeadlessCalculator> calc;
};

// Recorded in the main menu and the calculation application, with captures, then played back on
// a fresh calculator: every checkpoint is equal.
TEST_F(KeyLogReplay, ARecordingPlaysBackWithEveryCheckpointEqual) {
    const std::filesystem::path log = logs / "sum.log";
    ASSERT_TRUE(calc->record_key_log(log));
    ASSERT_TRUE(calc->type("DOWN RIGHT"));
    ASSERT_TRUE(calc->capture());
    ASSERT_TRUE(calc->type("LEFT UP EXE"));
    ASSERT_TRUE(calc->type("1 + 2 EXE"));
    ASSERT_TRUE(calc->capture());
    ASSERT_TRUE(calc->type("1 + EXE"));  // the error box stays open for the capture
    ASSERT_TRUE(calc->capture());
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_TRUE(calc->stop_recording());
    // The main menu's keys one late, the application line for the key that started it.
    EXPECT_EQ(lines_of(log), (std::vector<std::string>{"DOWN",
                                                       "RIGHT",
                                                       "[Cap.Ans.0001]",
                                                       "[Cap.Other.0001]",
                                                       "[Cap.Screen.0001]",
                                                       "LEFT",
                                                       "UP",
                                                       "[@RUNMAT]",
                                                       "1",
                                                       "+",
                                                       "2",
                                                       "EXE",
                                                       "[Cap.Ans.0002]",
                                                       "[Cap.Other.0002]",
                                                       "[Cap.Screen.0002]",
                                                       "1",
                                                       "+",
                                                       "EXE",
                                                       "[Cap.Ans.0003]",
                                                       "[Cap.Other.0003]",
                                                       "[Cap.Screen.0003]",
                                                       "EXIT"}));
    const std::vector<std::string> answers = lines_of(logs / "sum.ans");
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[1], "Ans0002\tC\t+3.00000000000000E+000\t+0.00000000000000E+000");
    // The other data of the error box names the error as its last result: "SyntaxERROR".
    const std::vector<std::string> others = lines_of(logs / "sum.other");
    ASSERT_EQ(others.size(), 3u);
    EXPECT_NE(others[2].find("53 79 6E 74 61 78 45 52 52 4F 52 00"), std::string::npos);

    restart_fresh();
    EXPECT_EQ(calc->play_key_log(log), EVALTOOL_RUN_PASSED);
    keep(logs / "sum.other", "keylog_sum.other");
    keep(logs / "sum_replay.other", "keylog_sum_replay.other");
    EXPECT_EQ(verdicts(logs / "sum.txt"),
              (std::vector<std::string>{"Ans0001\tOK", "Other0001\tOK", "Capture0001\tOK",
                                        "Ans0002\tOK", "Other0002\tOK", "Capture0002\tOK",
                                        "Ans0003\tOK", "Other0003\tOK", "Capture0003\tOK"}));
    // The replay's captures became one image, three screens high.
    keep(logs / "sum_replay.zri", "keylog_sum_replay.png");
    const std::string image = read_file(logs / "sum_replay.zri");
    ASSERT_GE(image.size(), 8u);
    EXPECT_EQ(image.substr(1, 3), "PNG");
    // The calculator is where the log left it: the application's history after EXIT.
    EXPECT_STREQ(running_app_folder, "@RUNMAT");
}

// A recording played where the calculator answers otherwise: the checkpoint fails, and the
// errors page links the log.
TEST_F(KeyLogReplay, AChangedAnswerFailsItsCheckpoint) {
    const std::filesystem::path log = logs / "one.log";
    ASSERT_TRUE(calc->record_key_log(log));
    ASSERT_TRUE(calc->type("EXE 1 + 2 EXE"));
    ASSERT_TRUE(calc->capture());
    EXPECT_TRUE(calc->stop_recording());
    std::string ans = read_file(logs / "one.ans");
    ans.replace(ans.find("+3.0"), 4, "+4.0");
    write_file(logs / "one.ans", ans);
    restart_fresh();
    EXPECT_EQ(calc->play_key_log(log), EVALTOOL_RUN_FAILED);
    EXPECT_EQ(verdicts(logs / "one.txt"),
              (std::vector<std::string>{"Ans0001\tERROR", "Other0001\tOK", "Capture0001\tOK"}));
    bool linked = false;
    for (const auto& e : std::filesystem::directory_iterator(folder / "評価ツールErrors")) {
        if (read_file(e.path()).find(log.string() + "</a><br>") != std::string::npos) linked = true;
    }
    EXPECT_TRUE(linked);
}

// A recording on a full disk: its end says so, and the files of an earlier recording of the
// same name stay as they were (nothing was written over them while it recorded).
TEST_F(KeyLogReplay, ARecordingOnAFullDiskSaysSoAndKeepsTheOldFiles) {
    const std::filesystem::path log = logs / "full.log";
    const std::string suffixes[] = {".log", ".ans", ".other", ".zri"};
    for (const std::string& suffix : suffixes) {
        write_file(logs / ("full" + suffix), "earlier " + suffix);
    }
    ASSERT_TRUE(calc->record_key_log(log));
    bool written = true;
    {
        const FileSizeLimit full(8);  // less than a line of any of them
        ASSERT_TRUE(full.ok());
        ASSERT_TRUE(calc->type("EXE 1 + 2 EXE"));
        ASSERT_TRUE(calc->capture());
        written = calc->stop_recording();
    }
    EXPECT_FALSE(written);
    for (const std::string& suffix : suffixes) {
        EXPECT_EQ(read_file(logs / ("full" + suffix)), "earlier " + suffix) << suffix;
    }
    // With room again the same recording is written whole.
    ASSERT_TRUE(calc->record_key_log(log));
    ASSERT_TRUE(calc->type("1 EXE"));
    ASSERT_TRUE(calc->capture());
    EXPECT_TRUE(calc->stop_recording());
    EXPECT_EQ(lines_of(log).front(), "1");
    EXPECT_EQ(lines_of(logs / "full.ans").size(), 1u);
}

// A log dropped right after the user pressed MENU, the calculator's report of that key served
// while the tool pauses before its first key: the log's application switch is still played, so
// its keys reach the calculation application, as when the same log plays on a waiting calculator.
TEST_F(KeyLogReplay, ALogDroppedWhileATypedKeyIsOnItsWayPlaysItsSwitch) {
    const std::filesystem::path log = logs / "mul.log";
    write_file(log, "[@RUNMAT]\r\nAC\r\n6\r\n*\r\n7\r\nEXE\r\n");
    ASSERT_EQ(calc->drop_key_log_after_key("MENU", log), EVALTOOL_RUN_PASSED);
    ASSERT_TRUE(calc->save_png(test_output_path("keylog_dropped_after_key.png")));
    EXPECT_STREQ(running_app_folder, "@RUNMAT");
    const LcdBuffer& lcd = calc->display();
    const std::vector<uint8_t> dropped(lcd.pixels, lcd.pixels + sizeof lcd.pixels);

    restart_fresh();
    ASSERT_TRUE(calc->type("MENU"));
    ASSERT_EQ(calc->play_key_log(log), EVALTOOL_RUN_PASSED);
    ASSERT_TRUE(calc->save_png(test_output_path("keylog_played_after_key.png")));
    const LcdBuffer& oracle = calc->display();
    EXPECT_TRUE(std::vector<uint8_t>(oracle.pixels, oracle.pixels + sizeof oracle.pixels) ==
                dropped);
}

// A log with a name the key-name file does not hold: a clear message in its result log, the
// name passed over and the rest of the log played.
TEST_F(KeyLogReplay, AnUnknownKeyNameIsPassedOver) {
    write_file(logs / "bad.log", "[@RUNMAT]\r\n1\r\nBOGUS\r\n+\r\n2\r\nEXE\r\n");
    EXPECT_EQ(calc->play_key_log(logs / "bad.log"), EVALTOOL_RUN_FAILED);
    EXPECT_EQ(verdicts(logs / "bad.txt"),
              std::vector<std::string>{"ERROR: unknown key name \"BOGUS\" (line 3)"});
    // The calculation ran with every key but the unknown one: 1 + 2.
    write_file(logs / "check.log", "[Cap.Ans.0001]\r\n");
    write_file(logs / "check.ans",
               "Ans0001\tC\t+3.00000000000000E+000\t+0.00000000000000E+000\r\n");
    EXPECT_EQ(calc->play_key_log(logs / "check.log"), EVALTOOL_RUN_PASSED);
}

// A recorded capture file cut short: the screen checkpoint is not found; the answers still
// compare.
TEST_F(KeyLogReplay, ATruncatedCaptureFileIsNotFound) {
    const std::filesystem::path log = logs / "cut.log";
    ASSERT_TRUE(calc->record_key_log(log));
    ASSERT_TRUE(calc->type("EXE 7 EXE"));
    ASSERT_TRUE(calc->capture());
    calc->stop_recording();
    std::filesystem::resize_file(logs / "cut.zri",
                                 std::filesystem::file_size(logs / "cut.zri") - 1000);
    restart_fresh();
    EXPECT_EQ(calc->play_key_log(log), EVALTOOL_RUN_FAILED);
    EXPECT_EQ(verdicts(logs / "cut.txt"),
              (std::vector<std::string>{"Ans0001\tOK", "Other0001\tOK",
                                        "Capture0001\tNot Found(ERROR)"}));
}

// Paths outside the user folder: a log there is not played (a path-error log says why); a list
// naming one plays the others; a call to one stops the calling log.
TEST_F(KeyLogReplay, PathsOutsideTheUserFolderAreRefused) {
    const std::filesystem::path outside = std::filesystem::temp_directory_path() /
                                          ("qel_outside_" + std::to_string(getpid()) + ".log");
    write_file(outside, "EXE\r\n");
    EXPECT_EQ(calc->play_key_log(outside), 0);
    std::string path_errors;
    for (const auto& e : std::filesystem::directory_iterator(folder / "評価ツールErrors")) {
        path_errors += read_file(e.path());
    }
    EXPECT_NE(path_errors.find(outside.string() + "\toutside the user folder"), std::string::npos);

    write_file(logs / "ok.log", "[@RUNMAT]\r\n#call " + outside.string() + "\r\n1\r\n");
    write_file(logs / "run.lst", outside.string() + "\r\nok.log\r\n");
    EXPECT_EQ(calc->play_key_log(logs / "run.lst"), EVALTOOL_RUN_FAILED);
    EXPECT_EQ(verdicts(logs / "ok.txt"),
              std::vector<std::string>{"ERROR: #call " + outside.string() +
                                       ": outside the user folder; the rest of the log is not "
                                       "played (line 2)"});
    std::filesystem::remove(outside);
}

// ---- The end-to-end scenarios as key logs ----------------------------------------------------

// Copies a scenario's log and its expected checkpoints into the user folder and plays it.
class Scenario : public KeyLogReplay {
  protected:
    int play(const std::string& name) {
        const std::filesystem::path source = std::filesystem::path(QEL_KEYLOG_SCENARIOS);
        for (const char* suffix : {".log", ".ans", ".other", ".zri"}) {
            const std::filesystem::path from = source / (name + suffix);
            if (std::filesystem::exists(from)) {
                std::filesystem::copy_file(from, logs / (name + suffix),
                                           std::filesystem::copy_options::overwrite_existing);
            }
        }
        const int answer = calc->play_key_log(logs / (name + ".log"));
        keep(logs / (name + "_replay.zri"), "keylog_" + name + "_replay.png");
        keep(logs / (name + ".txt"), "keylog_" + name + ".txt");
        for (const char* suffix : {"_replay.ans", "_replay.other"}) {
            keep(logs / (name + suffix), "keylog_" + name + suffix);
        }
        return answer;
    }
    // Rows of capture k (from 1) of the recorded image as decoded by the tool.
    std::vector<uint8_t> capture_rows(const std::string& name, int k) {
        EvaluationTool t;
        if (evaltool_read_png(t, std::filesystem::path(QEL_KEYLOG_SCENARIOS) / (name + ".zri")) !=
            1) {
            return {};
        }
        const size_t row = static_cast<size_t>(t.image_width) * 3;
        const size_t first = static_cast<size_t>(k - 1) * CAPTURE_HEIGHT * row;
        if (first + CAPTURE_HEIGHT * row > t.image_pixels.size()) return {};
        return std::vector<uint8_t>(
            t.image_pixels.begin() + static_cast<long>(first),
            t.image_pixels.begin() + static_cast<long>(first + CAPTURE_HEIGHT * row));
    }
};

// The menu over an application and back: the cursor moved, the application opened, the menu
// over it, the same application resumed screen and all, and the menu again after EXIT.
TEST_F(Scenario, MenuOverAnApplicationAndBack) {
    // The second application as one that returns on EXIT (the stand-in screen of the captures).
    struct StandIn {
        StandIn() { app_entry_override("@STAT", stand_in_app_entry); }
        ~StandIn() { app_entry_override("@STAT", nullptr); }
    } stand_in;
    restart_fresh();  // the table takes the stand-in when the calculator starts
    EXPECT_EQ(play("menu_over_application"), EVALTOOL_RUN_PASSED);
    EXPECT_EQ(verdicts(logs / "menu_over_application.txt"),
              (std::vector<std::string>{"Capture0001\tOK", "Capture0002\tOK", "Capture0003\tOK",
                                        "Capture0004\tOK", "Capture0005\tOK"}));
    // What the scenario asserts of its screens holds in the expected captures too.
    const std::vector<uint8_t> menu = capture_rows("menu_over_application", 1);
    ASSERT_FALSE(menu.empty());
    EXPECT_NE(capture_rows("menu_over_application", 2), menu);
    EXPECT_EQ(capture_rows("menu_over_application", 3), menu);
    EXPECT_EQ(capture_rows("menu_over_application", 4), capture_rows("menu_over_application", 2));
    EXPECT_EQ(capture_rows("menu_over_application", 5), menu);
    EXPECT_EQ(launcher_state.in_menu, 1);
    EXPECT_EQ(launcher_state.selection.index, 1);
}

// Launching another application from the menu over one, then twenty round trips through the
// menu (a #loop): the second application stays current.
TEST_F(Scenario, LaunchingAnotherApplicationFromTheMenuOverOne) {
    EXPECT_EQ(play("launch_another"), EVALTOOL_RUN_PASSED);
    EXPECT_EQ(verdicts(logs / "launch_another.txt"),
              (std::vector<std::string>{"Capture0001\tOK", "Capture0002\tOK"}));
    EXPECT_EQ(launcher_state.current.index, 2);
    EXPECT_EQ(launcher_state.in_menu, 0);
    EXPECT_EQ(capture_rows("launch_another", 1), capture_rows("launch_another", 2));
}

// The calculation application from the main menu by its application key: 1+2 gives 3 (the
// answer and the last result "3"), and 1+ with EXE the Syntax error box ("SyntaxERROR").
TEST_F(Scenario, SumAndSyntaxError) {
    EXPECT_EQ(play("sum_and_error"), EVALTOOL_RUN_PASSED);
    EXPECT_EQ(verdicts(logs / "sum_and_error.txt"),
              (std::vector<std::string>{"Ans0001\tOK", "Other0001\tOK", "Capture0001\tOK",
                                        "Other0002\tOK", "Capture0002\tOK", "Ans0002\tOK"}));
    // The expected other data carry the last results: "3" (a block 22 FF 00 06), then the
    // error's name while its box is open.
    const std::vector<std::string> other =
        lines_of(std::filesystem::path(QEL_KEYLOG_SCENARIOS) / "sum_and_error.other");
    ASSERT_EQ(other.size(), 2u);
    EXPECT_NE(other[0].find(" 22 FF 00 06 33 00"), std::string::npos);
    EXPECT_NE(other[1].find(" 22 FF 00 10 53 79 6E 74 61 78 45 52 52 4F 52 00"), std::string::npos);
}

// The calculator's own key-name file names the 50 keys, the capture keys and the applications.
TEST(KeyNameFile, KeysCapturesAndApplications) {
    const std::string text = app_key_name_file_text();
    for (const char* line :
         {"32\tEXE\r\n", "11\tAC\r\n", "7A\tF1\r\n", "7C\t[Cap.Ans]\r\n", "6C\t[Cap.Screen]\r\n",
          "5C\t[Cap.Other]\r\n", "1F\t[@RUNMAT]\r\n", "2E\t[@SYSTEM]\r\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    // Second names for typing are not in it: one name a key.
    EXPECT_EQ(text.find("\tPLUS\r\n"), std::string::npos);
}

}  // namespace
