// The set-up of a run: single logs and lists, relative and absolute list lines, refused paths
// (too long, outside the user folder), the path-error log, the errors page and the entry
// record, and the tool's reading of the key-name file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/tests/eval_fixture.h"

namespace {

std::vector<std::filesystem::path> files_in(const std::filesystem::path& folder,
                                            const std::string& part) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (const auto& e : std::filesystem::directory_iterator(folder, error)) {
        if (e.path().filename().string().find(part) != std::string::npos) found.push_back(e.path());
    }
    return found;
}

using EvalSetup = EvalToolTest;

TEST_F(EvalSetup, ASingleLogPlaysAndPassesWithoutAnErrorsPage) {
    write_file(logs / "a.log", "1\r\n+\r\n2\r\nEXE\r\n");
    ASSERT_EQ(start(logs / "a.log"), 1);
    EXPECT_EQ(owner.sleeps.front(), 1000u);
    EXPECT_EQ(drive(), EVALTOOL_RUN_PASSED);
    EXPECT_EQ(owner.keys, (std::vector<std::string>{"73", "43", "63", "32"}));
    EXPECT_EQ(owner.next_logs, std::vector<std::filesystem::path>{logs / "a.log"});
    // A run without failures leaves no errors page; the entry record names the log.
    EXPECT_TRUE(files_in(folder_ / "評価ツールErrors", "_errors_").empty());
    EXPECT_EQ(lines_of(folder_ / ".efl"), std::vector<std::string>{(logs / "a.log").string()});
    EXPECT_TRUE(owner.reports.empty());
}

// Relative lines are taken from the list's folder, absolute ones as they stand; empty lines
// are skipped; an upper-case extension is a list too.
TEST_F(EvalSetup, ListLinesRelativeAndAbsolute) {
    write_file(logs / "sub" / "a.log", "1\r\n");
    write_file(logs / "b.log", "2\r\n");
    write_file(logs / "run.LST", "sub/a.log\r\n\r\n" + (logs / "b.log").string() + "\r\n");
    ASSERT_EQ(start(logs / "run.LST"), 1);
    EXPECT_EQ(drive(), EVALTOOL_RUN_PASSED);
    EXPECT_EQ(owner.keys, (std::vector<std::string>{"73", "63"}));
    EXPECT_EQ(owner.next_logs,
              (std::vector<std::filesystem::path>{logs / "sub" / "a.log", logs / "b.log"}));
    EXPECT_EQ(lines_of(folder_ / ".efl"), std::vector<std::string>{(logs / "run.LST").string()});
    // Backslashes count as separators.
    EXPECT_EQ(evaltool_resolve_path("sub\\a.log", logs), logs / "sub" / "a.log");
}

// A list whose lines are all empty, too long or outside the user folder: the path-error log
// names them with their reasons, an empty errors page is made, and nothing plays.
TEST_F(EvalSetup, AListOfRefusedLinesPlaysNothing) {
    const std::string long_line(300, 'x');
    write_file(logs / "run.lst",
               "\r\n" + long_line + "\r\n/etc/passwd\r\n../../../outside.log\r\n");
    EXPECT_EQ(start(logs / "run.lst"), 0);
    EXPECT_TRUE(owner.keys.empty());
    const auto path_errors = files_in(folder_ / "評価ツールErrors", "_PathErrors_");
    ASSERT_EQ(path_errors.size(), 1u);
    const std::vector<std::string> lines = lines_of(path_errors[0]);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("\tpath too long"), std::string::npos);
    EXPECT_EQ(lines[1], "/etc/passwd\toutside the user folder");
    EXPECT_NE(lines[2].find("\toutside the user folder"), std::string::npos);
    const auto pages = files_in(folder_ / "評価ツールErrors", "_errors_");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(read_file(pages[0]), "");
}

// A listed log that does not exist abandons the run at once: nothing plays, no page.
TEST_F(EvalSetup, AMissingListedLogAbandonsTheRun) {
    write_file(logs / "a.log", "1\r\n");
    write_file(logs / "run.lst", "a.log\r\nmissing.log\r\n");
    EXPECT_EQ(start(logs / "run.lst"), 0);
    EXPECT_TRUE(owner.keys.empty());
    EXPECT_TRUE(files_in(folder_ / "評価ツールErrors", "_errors_").empty());
}

// 247 characters and the longest suffix make the 260 of a path: accepted; 248 refused.
TEST_F(EvalSetup, EntryPathOf247IsAcceptedAnd248Refused) {
    for (const size_t length : {247u, 248u}) {
        const std::string prefix = (logs / "").string();
        const std::filesystem::path entry =
            prefix + std::string(length - prefix.size() - 4, 'p') + ".log";
        ASSERT_EQ(evaltool_path_length(entry), length);
        write_file(entry, "1\r\n");
        owner = FakeOwner{};
        owner.folder = folder_;
        EXPECT_EQ(start(entry), length == 247 ? 1 : 0) << length;
        EXPECT_EQ(owner.keys.size(), length == 247 ? 1u : 0u);
        evaltool_destroy(*tool);
    }
    const auto path_errors = files_in(folder_ / "評価ツールErrors", "_PathErrors_");
    ASSERT_EQ(path_errors.size(), 1u);
    EXPECT_NE(read_file(path_errors[0]).find("\tpath too long"), std::string::npos);
}

TEST_F(EvalSetup, AnEntryOutsideTheUserFolderIsRefused) {
    EXPECT_EQ(start("/tmp/elsewhere.log"), 0);
    EXPECT_TRUE(owner.keys.empty());
    const auto path_errors = files_in(folder_ / "評価ツールErrors", "_PathErrors_");
    ASSERT_EQ(path_errors.size(), 1u);
    EXPECT_EQ(lines_of(path_errors[0]),
              std::vector<std::string>{"/tmp/elsewhere.log\toutside the user folder"});
}

TEST_F(EvalSetup, ToolKeyNameReader) {
    write_file(names,
               "7c\t[Cap.Ans]\r\n100\tTOO BIG\r\n0x6C\t[cap.screen]\r\n11\t[AC/On]\r\n"
               "32\tEXE\r\n32\tEXE again\r\nzz\tBAD\r\nno tab ends the reading\r\n"
               "5C\t[Cap.Other]\r\n");
    EvaluationTool t;
    t.owner = &owner;
    evaltool_read_key_names(t, names);
    EXPECT_EQ(t.answer_position, 0x7C);
    EXPECT_EQ(t.screen_position, 0x6C);
    EXPECT_EQ(t.ac_position, 0x11);
    EXPECT_EQ(t.other_position, EVALTOOL_NO_POSITION);
    EXPECT_EQ(t.key_names[0x32], "EXE again");
    EXPECT_EQ(t.key_names[0x5C], "");
    // The position reads as "%x" reads it: blanks and a sign before it, any number of digits.
    write_file(names,
               " 7c\tA\r\n+41\tB\r\n000000000000000073\tC\r\n-1\tD\r\n7c \tE\r\n"
               "fffffffffffffffffffff\tF\r\n\tG\r\n");
    evaltool_read_key_names(t, names);
    EXPECT_EQ(t.key_names[0x7C], "A");
    EXPECT_EQ(t.key_names[0x41], "B");
    EXPECT_EQ(t.key_names[0x73], "C");
    for (const std::string& name : t.key_names) {
        EXPECT_TRUE(name.empty() || name == "A" || name == "B" || name == "C") << name;
    }
    // An empty line ends the reading too.
    write_file(names, "32\tEXE\r\n\r\n73\t1\r\n");
    evaltool_read_key_names(t, names);
    EXPECT_EQ(t.key_names[0x32], "EXE");
    EXPECT_EQ(t.key_names[0x73], "");
}

// 20:05 UTC names the single log's errors page with the hour 29.
TEST_F(EvalSetup, SingleLogPageHourIsUtcPlusNine) {
    // 2024-01-02 20:05:06.789 UTC.
    const int64_t ms = 1704225906789;
    EXPECT_EQ(evaltool_single_page_name(ms), "汎用総合評価ツール_errors_20240102_290506789.htm");
    EXPECT_EQ(evaltool_single_page_name(1704153600000),  // 00:00:00.000
              "汎用総合評価ツール_errors_20240102_090000000.htm");
}

}  // namespace

namespace {

// A file of the run that cannot be written (here a folder stands at its name, from the start or
// only when the file is put in place at the log's end) is kept as the run's unwritten file for
// the owner to tell, and the run does not pass; a run whose files were all written has none.
TEST_F(EvalSetup, AFileThatCannotBeWrittenFailsTheRunAndIsNamed) {
    const struct {
        const char* what;
        const char* blocked;  // the companion with a folder at its name; none when empty
        bool from_start;      // the folder is there before the run, else made while it plays
        int answer;
    } cases[] = {
        {"all written", "", true, EVALTOOL_RUN_PASSED},
        {"the result log", "a.txt", true, EVALTOOL_RUN_FAILED},
        {"the replayed answers", "a_replay.ans", true, EVALTOOL_RUN_FAILED},
        {"the result log put in place", "a.txt", false, EVALTOOL_RUN_FAILED},
        {"the replayed answers put in place", "a_replay.ans", false, EVALTOOL_RUN_FAILED},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(logs);
        std::filesystem::create_directories(logs);
        owner = FakeOwner{};
        owner.folder = folder_;
        if (tool) evaltool_destroy(*tool);
        const std::filesystem::path blocked = logs / c.blocked;
        if (c.blocked[0] != 0 && c.from_start) write_file(blocked / "kept", "x");
        write_file(logs / "a.log", "1\r\n+\r\n2\r\nEXE\r\n[Cap.Ans.0001]\r\n");
        write_file(logs / "a.ans", "Ans0001\tR\t3\r\n");
        answers = {answer_packet("3", "", 'R')};
        const int first = start(logs / "a.log");
        if (c.blocked[0] != 0 && !c.from_start) write_file(blocked / "kept", "x");
        const int answer = first == 1 ? drive() : owner.ended;
        EXPECT_EQ(answer, c.answer) << c.what;
        EXPECT_EQ(evaltool_unwritten_file(*tool), c.blocked[0] != 0 ? blocked : "") << c.what;
        EXPECT_TRUE(std::filesystem::is_directory(c.blocked[0] != 0 ? blocked : logs)) << c.what;
    }
}

}  // namespace
