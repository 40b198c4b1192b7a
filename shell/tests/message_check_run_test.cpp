// A message check run on the headless calculator: the table names a reset log and two logs of
// one number; the play list that the run writes, played on a calculator started afresh, brings
// the chosen log's screen, the same screen as the reset log and the chosen log played one
// after the other.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "appmgr/app_table.h"
#include "appmgr/keylog_names.h"
#include "devtools/evaltool/eval_tool.h"
#include "shell/message_check.h"
#include "testsupport/headless_calc.h"
#include "testsupport/test_output.h"
#include "testsupport/text_files.h"

namespace fs = std::filesystem;

namespace {

class MessageCheckRun : public ::testing::Test {
  protected:
    void SetUp() override {
        user = fs::temp_directory_path() / ("qel_msgrun_" + std::to_string(::getpid()));
        fs::remove_all(user);
        logs = user / "CheckLog" / "MessageCheckLog";
        write_file(user / "CheckLog" / "KeyTable.keys", app_key_name_file_text());
        // The reset log brings the main menu; the two logs of number 40 divide by zero and
        // multiply.
        write_file(logs / "reset.log", "MENU\r\n");
        write_file(logs / "div.log", "[@RUNMAT]\r\nAC\r\n1\r\n/\r\n0\r\nEXE\r\n");
        write_file(logs / "mul.log", "[@RUNMAT]\r\nAC\r\n6\r\n*\r\n7\r\nEXE\r\n");
        write_file(logs / "Table.txt", "Reset\treset.log\r\n40\tdiv.log\r\n40  mul.log");
        start();
    }
    void TearDown() override {
        calc.reset();
        fs::remove_all(user);
    }
    void start() {
        calc = std::make_unique<HeadlessCalculator>(user);
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
    }
    // The calculator as the run finds it, started again; here without the main-memory image of
    // the run before, so that every run starts from the same memory.
    void restart() {
        calc->stop();
        fs::remove_all(user / "BackupUserData");
        ASSERT_TRUE(calc->start());
    }
    std::vector<uint8_t> screen() const {
        const LcdBuffer& lcd = calc->display();
        return std::vector<uint8_t>(lcd.pixels, lcd.pixels + sizeof lcd.pixels);
    }

    fs::path user;
    fs::path logs;
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(MessageCheckRun, ThePlayListBringsTheChosenLogsScreen) {
    ASSERT_EQ(shell_message_check_count(40, user), 2);
    MessageCheckPlay play;
    ASSERT_EQ(shell_message_check_prepare(40, -2, user, &play), 2);
    EXPECT_EQ(play.log, logs / "mul.log");
    EXPECT_EQ(read_file(play.work_list),
              (logs / "reset.log").string() + "\n" + (logs / "mul.log").string());

    restart();
    ASSERT_EQ(calc->play_key_log(play.work_list, play.key_table), EVALTOOL_RUN_PASSED);
    ASSERT_TRUE(calc->save_png(test_output_path("message_check_run_mul.png")));
    const std::vector<uint8_t> run = screen();

    // The oracle: the two logs played one after the other, on a calculator started afresh.
    restart();
    ASSERT_EQ(calc->play_key_log(logs / "reset.log", play.key_table), EVALTOOL_RUN_PASSED);
    const std::vector<uint8_t> menu = screen();
    ASSERT_EQ(calc->play_key_log(logs / "mul.log", play.key_table), EVALTOOL_RUN_PASSED);
    EXPECT_EQ(run, screen());
    EXPECT_NE(run, menu);

    // The first occurrence is the other log, and its screen is another.
    ASSERT_EQ(shell_message_check_prepare(40, 1, user, &play), 2);
    restart();
    ASSERT_EQ(calc->play_key_log(play.work_list, play.key_table), EVALTOOL_RUN_PASSED);
    ASSERT_TRUE(calc->save_png(test_output_path("message_check_run_div.png")));
    EXPECT_NE(screen(), run);
}

TEST_F(MessageCheckRun, WithoutAResetLogTheChosenLogAlonePlays) {
    write_file(logs / "Table.txt", "40\tmul.log\n");
    MessageCheckPlay play;
    ASSERT_EQ(shell_message_check_prepare(40, 1, user, &play), 1);
    EXPECT_EQ(read_file(play.work_list), "\n" + (logs / "mul.log").string());
    restart();
    ASSERT_EQ(calc->play_key_log(play.work_list, play.key_table), EVALTOOL_RUN_PASSED);
    const std::vector<uint8_t> run = screen();
    restart();
    ASSERT_EQ(calc->play_key_log(logs / "mul.log", play.key_table), EVALTOOL_RUN_PASSED);
    EXPECT_EQ(run, screen());
}

}  // namespace
