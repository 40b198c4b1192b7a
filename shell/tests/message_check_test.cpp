// The message check's table: the folders of the two modes, the parsing of "Table.txt", the
// lookup by number and occurrence, the refusal of names that leave the log folder, and the
// "work.lst" play list; the dialog's number text and its presses of "Check!".
#include "shell/message_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/text_files.h"

namespace {

class MessageCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        static std::atomic<int> serial{0};
        base = std::filesystem::temp_directory_path() /
               ("qel_msgcheck_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
        std::filesystem::create_directories(base);
        logs = base / "CheckLog" / "MessageCheckLog";
    }
    void TearDown() override {
        std::error_code error;
        std::filesystem::remove_all(base, error);
    }
    std::filesystem::path base;
    std::filesystem::path logs;
};

TEST_F(MessageCheck, FoldersOfTheTwoModes) {
    const MessageCheckTable message(MSGCHECK_MODE_MESSAGE, base);
    EXPECT_EQ(message.log_folder, base / "CheckLog" / "MessageCheckLog");
    EXPECT_EQ(message.key_table, base / "CheckLog" / "KeyTable.keys");
    const MessageCheckTable function(MSGCHECK_MODE_FUNCTION, base);
    EXPECT_EQ(function.log_folder, base / "CheckLog" / "FunctionCheckLog");
    EXPECT_TRUE(function.numbers.empty());  // no "Table.txt": an empty table
}

TEST_F(MessageCheck, LinesOfTheTable) {
    MessageCheckTable table(MSGCHECK_MODE_MESSAGE, base);
    struct Case {
        const char* line;
        const char* number;
        const char* file;
    };
    const Case cases[] = {
        {"12  abc.log", "12", "abc.log"},        // the first blank separates
        {"12\tmy log.log", "12", "my log.log"},  // a tab first: the blank stays in the name
        {" 7 \t x.log \r", "7", "x.log "},  // the blank before the CR is not outermost at its turn
        {"\t 7\t", "", "7"},                // a tab at the start: no number text
        {"alone.log", "", "alone.log"},     // neither: all file name
        {"Reset\treset.log\r", "Reset", "reset.log"},
        {"5\t\t name.log", "5", " name.log"},  // each kind only where outermost at its turn
    };
    for (const Case& c : cases) {
        table.numbers.clear();
        table.files.clear();
        table.ParseLine(c.line);
        ASSERT_EQ(table.numbers.size(), 1u);
        EXPECT_EQ(table.numbers[0], c.number) << c.line;
        EXPECT_EQ(table.files[0], c.file) << c.line;
    }
    // Lines split at line feeds; a last line without one still counts; an empty rest does not.
    EXPECT_EQ(table.ParseText("1\ta.log\r\n2\tb.log\n1\tc.log"), 3);
    EXPECT_EQ(table.files[2], "c.log");
    EXPECT_EQ(table.ParseText("1\ta.log\n"), 1);
    EXPECT_EQ(table.ParseText(""), 0);
}

TEST_F(MessageCheck, EntriesByNumberAndOccurrence) {
    write_file(logs / "Table.txt",
               "Reset\treset.log\r\n12\tfirst.log\r\n012\tzero.log\r\n+12\tsign.log\r\n"
               "12\tsecond.log\r\n12\tmissing.log\r\n-3\tmenu.log\r\n12\t../outside.log\r\n"
               "12\t/etc/hostname");
    write_file(logs / "reset.log", "R");
    write_file(logs / "first.log", "one");
    write_file(logs / "second.log", "two");
    write_file(base / "CheckLog" / "outside.log", "out");
    const MessageCheckTable table(MSGCHECK_MODE_MESSAGE, base);
    EXPECT_EQ(table.Count(12), 5);  // leading zeros and signs never match
    EXPECT_EQ(table.Count(-1), 1);
    EXPECT_EQ(table.Count(-3), 1);
    EXPECT_EQ(table.Count(99), 0);
    struct Case {
        int number;
        int occurrence;
        const char* content;  // nullptr: not found
    };
    const Case cases[] = {
        {12, 1, "one"},   {12, 2, "two"}, {12, 3, nullptr},  // its file is missing
        {12, 4, nullptr},                                    // climbs out of the log folder
        {12, 5, nullptr},                                    // an absolute path
        {12, 6, nullptr}, {-1, 1, "R"},   {99, 1, nullptr},
    };
    for (const Case& c : cases) {
        std::filesystem::path path;
        std::string content;
        const int found = table.FindEntryFile(c.number, &path, &content, c.occurrence);
        SCOPED_TRACE(::testing::Message() << c.number << " #" << c.occurrence);
        if (c.content == nullptr) {
            EXPECT_EQ(found, 0);
        } else {
            ASSERT_EQ(found, 1);
            EXPECT_EQ(content, c.content);
            EXPECT_EQ(path.parent_path(), logs);
        }
    }
}

TEST_F(MessageCheck, WorkListNamesTheResetLogThenTheChosenOne) {
    write_file(logs / "Table.txt", "12\tfirst.log\nReset\treset.log\nReset\tother.log\n");
    write_file(logs / "work.lst", "an old list that is longer than the new one\n\n\n");
    const MessageCheckTable table(MSGCHECK_MODE_MESSAGE, base);
    std::filesystem::path list;
    ASSERT_EQ(table.WriteWorkList(logs / "first.log", &list), 1);
    EXPECT_EQ(list, logs / "work.lst");
    EXPECT_EQ(read_file(list),
              (logs / "reset.log").string() + "\n" + (logs / "first.log").string());

    // Without a reset line the first line is empty.
    write_file(logs / "Table.txt", "12\tfirst.log\n");
    const MessageCheckTable without(MSGCHECK_MODE_MESSAGE, base);
    ASSERT_EQ(without.WriteWorkList(logs / "first.log", &list), 1);
    EXPECT_EQ(read_file(list), "\n" + (logs / "first.log").string());

    // A log folder that does not exist: nothing is written.
    const MessageCheckTable function(MSGCHECK_MODE_FUNCTION, base);
    EXPECT_EQ(function.WriteWorkList(logs / "first.log", &list), 0);
}

// The dialog's two steps: counting the entries of a number in its mode, then preparing the run
// of one occurrence; function-key menus are asked for by the negated number.
TEST_F(MessageCheck, CountingAndPreparingARun) {
    const std::filesystem::path menus = base / "CheckLog" / "FunctionCheckLog";
    write_file(logs / "Table.txt", "Reset\treset.log\n40\ta.log\n40\tb.log\n");
    write_file(logs / "a.log", "a");
    write_file(logs / "b.log", "b");
    write_file(menus / "Table.txt", "40\tmenu.log\n");
    write_file(menus / "menu.log", "m");
    EXPECT_EQ(shell_message_check_mode(40), MSGCHECK_MODE_MESSAGE);
    EXPECT_EQ(shell_message_check_mode(-40), MSGCHECK_MODE_FUNCTION);
    EXPECT_EQ(shell_message_check_number(-40), 40);
    EXPECT_EQ(shell_message_check_count(40, base), 2);
    EXPECT_EQ(shell_message_check_count(-40, base), 1);
    EXPECT_EQ(shell_message_check_count(41, base), 0);

    MessageCheckPlay play;
    EXPECT_EQ(shell_message_check_prepare(40, 2, base, &play), 2);
    EXPECT_EQ(play.log, logs / "b.log");
    EXPECT_EQ(play.key_table, base / "CheckLog" / "KeyTable.keys");
    EXPECT_EQ(read_file(play.work_list),
              (logs / "reset.log").string() + "\n" + (logs / "b.log").string());
    // A negative occurrence only says the log is not to be opened.
    EXPECT_EQ(shell_message_check_prepare(40, -1, base, &play), 2);
    EXPECT_EQ(play.log, logs / "a.log");
    EXPECT_EQ(shell_message_check_prepare(-40, 1, base, &play), 1);
    EXPECT_EQ(play.work_list, menus / "work.lst");
    EXPECT_EQ(read_file(play.work_list), "\n" + (menus / "menu.log").string());
    EXPECT_EQ(shell_message_check_prepare(40, 3, base, &play), 0);
    EXPECT_TRUE(play.work_list.empty());
    EXPECT_TRUE(play.log.empty());  // "No Log File"
    // A named log that is missing is "No Log File" too; a play list that cannot be written is
    // told apart by the log being known.
    std::filesystem::remove(logs / "b.log");
    EXPECT_EQ(shell_message_check_prepare(40, 2, base, &play), 0);
    EXPECT_TRUE(play.log.empty());
    std::filesystem::remove(logs / "work.lst");
    std::filesystem::create_directories(logs / "work.lst" / "blocked");
    EXPECT_EQ(shell_message_check_prepare(40, 1, base, &play), 0);
    EXPECT_EQ(play.log, logs / "a.log");
    EXPECT_TRUE(play.work_list.empty());
}

// A table that names a folder (".", a subfolder, or a name that a NUL byte would cut back to
// the log folder) is told apart from a missing log and never read as a file; a "Table.txt"
// that is itself a folder is an empty table.
TEST_F(MessageCheck, NamesOfFoldersAreNoLogs) {
    using namespace std::string_literals;
    std::filesystem::create_directories(logs / "sub");
    write_file(logs / "Table.txt", "40\t.\n40\tsub\n40\t\0sub\n40\tsub/\0\n40\ta.log\n"s);
    write_file(logs / "a.log", "a");
    const struct {
        int occurrence;
        int found;  // of FindEntryFile
    } cases[] = {{1, -1}, {2, -1}, {3, 0}, {4, 0}, {5, 1}};
    const MessageCheckTable table(MSGCHECK_MODE_MESSAGE, base);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.occurrence);
        std::filesystem::path path;
        std::string content;
        EXPECT_EQ(table.FindEntryFile(40, &path, &content, c.occurrence), c.found);
        EXPECT_EQ(content, c.found == 1 ? "a" : "");
        MessageCheckPlay play;
        EXPECT_EQ(shell_message_check_prepare(40, c.occurrence, base, &play), c.found == 1 ? 5 : 0);
        EXPECT_EQ(play.not_a_file, c.found < 0);
        EXPECT_EQ(play.log.empty(), c.found == 0);
    }
    std::string text = "left over";
    EXPECT_EQ(shell_read_text_file(logs / "sub", &text), -1);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(shell_read_text_file(logs / "none.log", &text), 0);

    std::filesystem::remove(logs / "Table.txt");
    std::filesystem::create_directories(logs / "Table.txt");
    EXPECT_EQ(shell_message_check_count(40, base), 0);
}

}  // namespace

namespace {

TEST(MessageCheckDialogLogic, NumberTexts) {
    const struct {
        const char* text;
        int number;
    } cases[] = {{"12", 12},
                 {"  12", 12},
                 {"12abc", 12},
                 {"+7", 7},
                 {"-3", -3},
                 {"abc", 0},
                 {"", 0},
                 {"007", 7},
                 {"\t40 ", 40},
                 {"99999999999", 2147483647},
                 {"-99999999999", -2147483647}};
    for (const auto& c : cases) {
        EXPECT_EQ(shell_message_check_read_number(c.text), c.number) << c.text;
    }
}

// The presses of "Check!" and what they send: a count only for a new number or mode (or when
// the occurrence controls are hidden), the spin's occurrence otherwise, negated when the log is
// not to be opened.
TEST(MessageCheckDialogLogic, PressesCountOnceAndThenPlayTheSpinsOccurrence) {
    MessageCheckDialogState state;
    EXPECT_FALSE(state.occurrence_shown);
    EXPECT_EQ(state.occurrence_max, 0);  // the spin's range 1..0 of a dialog just opened
    std::vector<int> counted;
    std::vector<std::pair<int, int>> runs;
    int entries = 3;
    const auto count = [&](int signed_number) {
        counted.push_back(signed_number);
        return entries;
    };
    const auto run = [&](int signed_number, int occurrence) {
        runs.emplace_back(signed_number, occurrence);
        return entries;
    };
    shell_message_check_press(&state, "12", MSGCHECK_MODE_MESSAGE, false, count, run);
    EXPECT_EQ(counted, std::vector<int>{12});
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], std::make_pair(12, -1));
    EXPECT_TRUE(state.occurrence_shown);
    EXPECT_EQ(state.occurrence_max, 3);
    EXPECT_EQ(state.occurrence, 1);

    state.occurrence = 2;  // the spin moved
    shell_message_check_press(&state, "12", MSGCHECK_MODE_MESSAGE, true, count, run);
    EXPECT_EQ(counted.size(), 1u);  // no count again
    EXPECT_EQ(runs.back(), std::make_pair(12, 2));

    // Function mode with the same number counts again, as the negated number.
    entries = 1;
    shell_message_check_press(&state, "12", MSGCHECK_MODE_FUNCTION, true, count, run);
    EXPECT_EQ(counted.back(), -12);
    EXPECT_EQ(runs.back(), std::make_pair(-12, 1));
    EXPECT_FALSE(state.occurrence_shown);
    // One entry: the controls stay hidden, so the same press counts once more.
    shell_message_check_press(&state, "12", MSGCHECK_MODE_FUNCTION, true, count, run);
    EXPECT_EQ(counted.size(), 3u);

    // A count of 0 ("No Log File") plays nothing.
    entries = 0;
    const size_t played = runs.size();
    shell_message_check_press(&state, "13", MSGCHECK_MODE_MESSAGE, true, count, run);
    EXPECT_EQ(counted.back(), 13);
    EXPECT_EQ(runs.size(), played);
    EXPECT_FALSE(state.occurrence_shown);

    // The most negative number typed is negated without overflow in function-key-menu mode.
    shell_message_check_press(&state, "-2147483648", MSGCHECK_MODE_FUNCTION, true, count, run);
    EXPECT_EQ(counted.back(), 2147483647);
}

}  // namespace
