// Answer and other-data checkpoints: the lines of the replay files, the verdicts against the
// recorded files (equal, different, not found), the search that wraps round, the link on the
// errors page, and the replay file cut back when a log starts in the middle of its numbering.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/evaltool/eval_util.h"
#include "devtools/tests/eval_fixture.h"

namespace {

using EvalCompare = EvalToolTest;

TEST_F(EvalCompare, AnswerVerdicts) {
    struct Case {
        std::string recorded;  // the recorded file
        std::string first;     // the new answer's texts
        std::string second;
        char letter;
        const char* verdict;
    };
    const Case cases[] = {
        {"Ans0003\tR\t12.5\r\n", "12.5", "", 'R', "Ans0003\tOK"},
        {"Ans0003\tR\t12.5\r\n", "12.50", "", 'R', "Ans0003\tERROR"},
        {"Ans0003\tC\t1E+10\t0.0E0\r\n", "1e+10", "0.0e0", 'C', "Ans0003\tOK"},
        {"Ans0003\tC\t1\t2\r\n", "1", "3", 'C', "Ans0003\tERROR"},
        {"Ans0004\tR\t12.5\r\n", "12.5", "", 'R', "Ans0003\tNot Found(ERROR)"},
        {"", "12.5", "", 'R', "Ans0003\tNot Found(ERROR)"},
    };
    for (const Case& c : cases) {
        owner = FakeOwner{};
        owner.folder = folder_;
        write_file(logs / "a.log", "[Cap.Ans.0003]\r\n");
        if (c.recorded.empty()) {
            std::filesystem::remove(logs / "a.ans");
        } else {
            write_file(logs / "a.ans", c.recorded);
        }
        answers = {answer_packet(c.first, c.second, c.letter)};
        ASSERT_EQ(start(logs / "a.log"), 1);
        const int end = drive();
        EXPECT_EQ(verdicts(logs / "a.txt"), std::vector<std::string>{c.verdict}) << c.first;
        EXPECT_EQ(end, std::string(c.verdict).find("OK") != std::string::npos
                           ? EVALTOOL_RUN_PASSED
                           : EVALTOOL_RUN_FAILED);
        std::string line = "Ans0003\t" + std::string(1, c.letter) + "\t" + c.first;
        if (c.letter == 'C') line += "\t" + c.second;
        EXPECT_EQ(lines_of(logs / "a_replay.ans"), std::vector<std::string>{line});
        evaltool_destroy(*tool);
    }
}

// A different answer fails the log: its link goes onto the errors page when the log ends, and
// the page is opened.
TEST_F(EvalCompare, ADifferentAnswerLinksTheLogOnTheErrorsPage) {
    write_file(logs / "a.log", "[Cap.Ans.0003]\r\n");
    write_file(logs / "a.ans", "Ans0003\tR\t12.5\r\n");
    answers = {answer_packet("12.50", "", 'R')};
    ASSERT_EQ(start(logs / "a.log"), 1);
    EXPECT_EQ(drive(), EVALTOOL_RUN_FAILED);
    EXPECT_EQ(read_file(tool->errors_page), "<a href ='file://" + logs.string() +
                                                "/' target='_blank'> " + (logs / "a.log").string() +
                                                "</a><br>\r\n");
    EXPECT_EQ(owner.reports, std::vector<std::filesystem::path>{tool->errors_page});
}

// Two recorded lines of the same number: the one reached first from the read position decides;
// the search wraps round to the start once.
TEST_F(EvalCompare, TheLineReachedFirstDecides) {
    write_file(logs / "a.log", "[Cap.Ans.0003]\r\n[Cap.Ans.0003]\r\n[Cap.Ans.0001]\r\n");
    write_file(logs / "a.ans", "Ans0001\tR\tone\r\nAns0003\tR\tfirst\r\nAns0003\tR\tsecond\r\n");
    answers = {answer_packet("first", "", 'R'), answer_packet("second", "", 'R'),
               answer_packet("one", "", 'R')};
    ASSERT_EQ(start(logs / "a.log"), 1);
    EXPECT_EQ(drive(), EVALTOOL_RUN_PASSED);
    EXPECT_EQ(verdicts(logs / "a.txt"),
              (std::vector<std::string>{"Ans0003\tOK", "Ans0003\tOK", "Ans0001\tOK"}));
}

// Other data of 3 bytes 41 42 43: the line shows the length digits and the bytes in hex.
TEST_F(EvalCompare, OtherDataLinesAndVerdicts) {
    const std::vector<uint8_t> data = {0x41, 0x42, 0x43};
    const std::vector<uint8_t> p = other_packet(data);
    EXPECT_EQ(evaltool_other_line(1, p.data(), p.size()), "Other0001\t30 30 30 33 41 42 43");
    write_file(logs / "a.log", "[Cap.Other.0001]\r\n[Cap.Other.0002]\r\n");
    write_file(logs / "a.other",
               "other0001\t30 30 30 33 41 42 43\r\nOther0002\t30 30 30 31 00\r\n");
    others = {p, other_packet({0x01})};
    ASSERT_EQ(start(logs / "a.log"), 1);
    EXPECT_EQ(drive(), EVALTOOL_RUN_FAILED);
    EXPECT_EQ(verdicts(logs / "a.txt"),
              (std::vector<std::string>{"Other0001\tOK", "Other0002\tERROR"}));
    EXPECT_EQ(
        lines_of(logs / "a_replay.other"),
        (std::vector<std::string>{"Other0001\t30 30 30 33 41 42 43", "Other0002\t30 30 30 31 01"}));
}

// A log that starts in the middle of its numbering cuts its replay file back to the lines
// before its first number: earlier replays leave nothing behind.
TEST_F(EvalCompare, TheReplayFileIsCutBackBeforeTheFirstNumber) {
    const std::unique_ptr<EvaluationTool> owned = evaltool_create(&owner);
    EvaluationTool& t = *owned;
    t.log_path = logs / "a.log";
    const std::filesystem::path replay = logs / "a_replay.ans";
    write_file(replay, "Ans0001\tR\t1\r\nAns0002\tR\t2\r\nAns0003\tR\t3\r\nAns0004\tR\t4\r\n");
    ASSERT_TRUE(eval_open_write(folder_, replay, true, &t.replay_answers));
    evaltool_append_replay_line(t, &t.replay_answers, &t.last_answer_written, 3, 3,
                                "Ans0003\tR\tnew");
    EXPECT_EQ(t.last_answer_written, 3);
    ASSERT_TRUE(eval_close(&t.replay_answers));
    EXPECT_EQ(lines_of(replay),
              (std::vector<std::string>{"Ans0001\tR\t1", "Ans0002\tR\t2", "Ans0003\tR\tnew"}));
    // Later lines of the same log are appended as they come.
    ASSERT_TRUE(eval_open_write(folder_, replay, true, &t.replay_answers));
    evaltool_append_replay_line(t, &t.replay_answers, &t.last_answer_written, 2, 3,
                                "Ans0002\tR\tagain");
    ASSERT_TRUE(eval_close(&t.replay_answers));
    EXPECT_EQ(lines_of(replay).back(), "Ans0002\tR\tagain");
    // No temporary file is left behind.
    for (const auto& e : std::filesystem::directory_iterator(logs)) {
        EXPECT_FALSE(platform_is_temporary_name(e.path().filename().string()));
    }
}

// A log without recorded files still plays: every checkpoint is not found, and its replay
// files hold what this replay produced.
TEST_F(EvalCompare, ALogWithoutRecordedFilesStillPlays) {
    write_file(logs / "t1.log", "1\r\n[Cap.Ans.0001]\r\n[Cap.Other.0001]\r\n");
    answers = {answer_packet("1", "0")};
    others = {other_packet({9})};
    ASSERT_EQ(start(logs / "t1.log"), 1);
    EXPECT_EQ(drive(), EVALTOOL_RUN_FAILED);
    EXPECT_EQ(verdicts(logs / "t1.txt"), (std::vector<std::string>{"Ans0001\tNot Found(ERROR)",
                                                                   "Other0001\tNot Found(ERROR)"}));
    EXPECT_EQ(lines_of(logs / "t1_replay.ans"), std::vector<std::string>{"Ans0001\tC\t1\t0"});
    EXPECT_TRUE(std::filesystem::exists(logs / "t1_replay.other"));
    // The replay capture file stayed empty and is gone.
    EXPECT_FALSE(std::filesystem::exists(logs / "t1_replay.zri"));
}

TEST(EvalCompanions, NamesFromTheLogPath) {
    struct Case {
        const char* log;
        const char* suffix;
        const char* path;
    };
    for (const Case& c : {Case{"/d/k/t1.log", ".ans", "/d/k/t1.ans"},
                          Case{"/d/k/t1.log", "_replay.ans", "/d/k/t1_replay.ans"},
                          Case{"/d/k/t1.log", ".txt", "/d/k/t1.txt"},
                          Case{"/d/k.old/t1", ".ans", "/d/k.old/t1.ans"},
                          Case{"/d/k/t1.a.log", ".zri", "/d/k/t1.a.zri"}}) {
        EXPECT_EQ(evaltool_companion(c.log, c.suffix), std::filesystem::path(c.path)) << c.log;
    }
}

}  // namespace
