// Key logs read as scripts: tokens and comments, the script words (#pass, #loop/#loopend,
// #stop, #call, #break), the end of a log and of a run, and faults written into the result log.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devtools/tests/eval_fixture.h"

namespace {

using EvalScript = EvalToolTest;

// The tokens of lines, as the tool hands them on.
std::vector<std::string> tokens_of(EvaluationTool& t, const std::vector<std::string>& lines) {
    t.lines = lines;
    t.line_index = -1;
    t.line.clear();
    t.scan = 0;
    t.in_comment = false;
    t.loop_start = -1;
    t.log_count = 0;
    t.current_log = 0;
    std::vector<std::string> out;
    std::string token;
    while (out.size() < 100 && evaltool_next_token(t, &token)) {
        out.push_back(token);
        t.scan = t.token_end;
    }
    return out;
}

TEST_F(EvalScript, TokensOfLines) {
    struct Case {
        std::vector<std::string> lines;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {{"[Cap.Screen.0003]*(0,menu) // a note"}, {"[Cap.Screen.0003]*(0,menu)"}},
        {{"[Cap.Ans.0001][Cap.Screen.0001]"}, {"[Cap.Ans.0001]", "[Cap.Screen.0001]"}},
        {{"EXE [Cap.Ans.0001]"}, {"EXE [Cap.Ans.0001]"}},
        {{"  EXE   // pressed"}, {"EXE"}},
        {{"/* a comment", "still in it */ 1", "2 /* inline */"}, {"1", "2"}},
        {{"#PASS", "#Pass anything", "+"}, {"+"}},
        {{"[Cap.Ans.0002]**", "[unclosed"}, {"[Cap.Ans.0002]**", "[unclosed"}},
        {{"[Cap.Screen.0001](0,open", "#break"}, {"[Cap.Screen.0001](0,open", "#break"}},
        {{"\tEXE"}, {"\tEXE"}},
        {{"#loop 3", "1", "#loopend", "2"}, {"1", "1", "1", "2"}},
        {{"#stop", "1"}, {}},
    };
    tool = evaltool_create(&owner);
    for (const Case& c : cases) EXPECT_EQ(tokens_of(*tool, c.lines), c.tokens) << c.lines[0];
}

TEST_F(EvalScript, ALoopOfThreePlaysItsBodyThreeTimes) {
    write_file(logs / "a.log", "1\r\n#loop 3\r\n+\r\n2\r\n#loopend\r\nEXE\r\n");
    ASSERT_EQ(start(logs / "a.log"), 1);
    EXPECT_EQ(drive(), EVALTOOL_RUN_PASSED);
    EXPECT_EQ(owner.keys,
              (std::vector<std::string>{"73", "43", "63", "43", "63", "43", "63", "32"}));
}

// A count of 0 is a fault noted in the result log; the body then plays once.
TEST_F(EvalScript, ALoopCountOfZeroIsAFaultAndPlaysOnce) {
    write_file(logs / "a.log", "#loop 0\r\n1\r\n#loopend\r\n2\r\n");
    ASSERT_EQ(start(logs / "a.log"), 1);
    EXPECT_EQ(drive(), EVALTOOL_RUN_FAILED);
    EXPECT_EQ(owner.keys, (std::vector<std::string>{"73", "63"}));
    EXPECT_EQ(verdicts(logs / "a.txt"),
              std::vector<std::string>{"ERROR: #loop count below 1 (line 1)"});
}

TEST_F(EvalScript, LoopWordFaults) {
    write_file(logs / "a.log",
               "#loopend\r\n#loop 2\r\n#loop 2\r\n#call b.log\r\n1\r\n#loopend\r\n");
    ASSERT_EQ(start(logs / "a.log"), 1);
    EXPECT_EQ(drive(), EVALTOOL_RUN_FAILED);
    EXPECT_EQ(owner.keys, (std::vector<std::string>{"73", "73"}));
    // The body (lines 3 to 5) plays twice, its faults with it.
    const std::string nested = "ERROR: #loop inside a loop (loops do not nest) (line 3)";
    const std::string call = "ERROR: #call inside a loop (line 4)";
    EXPECT_EQ(verdicts(logs / "a.txt"),
              (std::vector<std::string>{"ERROR: #loopend without #loop (line 1)", nested, call,
                                        nested, call}));
}

// A name the key-name table does not hold (a key name indented with a TAB, say) and a
// checkpoint whose number does not read are passed over with a message: the rest of the log
// plays, and the log fails.
TEST_F(EvalScript, AnUnknownNameIsPassedOver) {
    write_file(logs / "a.log", "1\r\n\tEXE\r\n+\r\n[Cap.Ans.00x1]\r\n2\r\n");
    write_file(logs / "b.log", "2\r\n");
    write_file(logs / "run.lst", "a.log\r\nb.log\r\n");
    ASSERT_EQ(start(logs / "run.lst"), 1);
    EXPECT_EQ(drive(), EVALTOOL_RUN_FAILED);
    EXPECT_EQ(owner.keys, (std::vector<std::string>{"73", "43", "63", "63"}));
    EXPECT_EQ(verdicts(logs / "a.txt"),
              (std::vector<std::string>{
                  "ERROR: unknown key name \"\tEXE\" (line 2)",
                  "ERROR: checkpoint number of \"[Cap.Ans.00x1]\" does not read (line 4)"}));
    EXPECT_TRUE(verdicts(logs / "b.txt").empty());
    // The errors page links the log that failed, not the one that passed.
    const std::string page = read_file(tool->errors_page);
    EXPECT_NE(page.find((logs / "a.log").string() + "</a><br>"), std::string::npos);
    EXPECT_EQ(page.find("b.log"), std::string::npos);
    EXPECT_EQ(owner.reports.size(), 1u);
}

TEST_F(EvalScript, AStrayCommentEndStopsTheLog) {
    write_file(logs / "a.log", "1\r\n*/ 2\r\n+\r\n");
    ASSERT_EQ(start(logs / "a.log"), 1);
    EXPECT_EQ(drive(), EVALTOOL_RUN_FAILED);
    EXPECT_EQ(owner.keys, std::vector<std::string>{"73"});
    EXPECT_EQ(verdicts(logs / "a.txt").size(), 1u);
}

TEST_F(EvalScript, StopSkipsTheRestOfTheFirstLogOnly) {
    write_file(logs / "a.log", "1\r\n#stop\r\n+\r\n");
    write_file(logs / "b.log", "2\r\nEXE\r\n");
    write_file(logs / "run.lst", "a.log\r\nb.log\r\n");
    ASSERT_EQ(start(logs / "run.lst"), 1);
    EXPECT_EQ(drive(), EVALTOOL_RUN_PASSED);
    EXPECT_EQ(owner.keys, (std::vector<std::string>{"73", "63", "32"}));
}

// A called log that calls a third returns through both levels to the line after each call.
TEST_F(EvalScript, NestedCallsReturnToTheLineAfterEachCall) {
    write_file(logs / "a.log", "1\r\n#call b.log\r\nEXE\r\n");
    write_file(logs / "b.log", "+\r\n#call sub/c.log // twice removed\r\n2\r\n");
    write_file(logs / "sub" / "c.log", "[AC]\r\n");
    ASSERT_EQ(start(logs / "a.log"), 1);
    EXPECT_EQ(drive(), EVALTOOL_RUN_PASSED);
    EXPECT_EQ(owner.keys, (std::vector<std::string>{"73", "43", "11", "63", "32"}));
    // The called logs have result logs of their own, without the tail lines.
    EXPECT_TRUE(std::filesystem::exists(logs / "b.txt"));
    EXPECT_EQ(read_file(logs / "b.txt").find("再生終了日時"), std::string::npos);
    EXPECT_NE(read_file(logs / "a.txt").find("再生終了日時"), std::string::npos);
    // AC taken: a pause of 20 ms.
    EXPECT_NE(std::find(owner.sleeps.begin(), owner.sleeps.end(), 20u), owner.sleeps.end());
}

// A call outside the user folder, or of a log that is not there, stops the calling log.
TEST_F(EvalScript, ACallThatCannotBeMadeStopsTheLog) {
    write_file(logs / "a.log", "1\r\n#call /etc/passwd\r\n2\r\n");
    write_file(logs / "b.log", "1\r\n#call nothing.log\r\n2\r\n");
    write_file(logs / "run.lst", "a.log\r\nb.log\r\n");
    ASSERT_EQ(start(logs / "run.lst"), 1);
    EXPECT_EQ(drive(), EVALTOOL_RUN_FAILED);
    EXPECT_EQ(owner.keys, (std::vector<std::string>{"73", "73"}));
    EXPECT_EQ(verdicts(logs / "a.txt"),
              std::vector<std::string>{"ERROR: #call /etc/passwd: outside the user folder; the "
                                       "rest of the log is not played (line 2)"});
    EXPECT_EQ(verdicts(logs / "b.txt"),
              std::vector<std::string>{"ERROR: #call nothing.log: no such log; the rest of the "
                                       "log is not played (line 2)"});
}

// A fault inside a called log stops its caller too: nothing is played past it.
TEST_F(EvalScript, AFaultInACalledLogStopsTheCaller) {
    write_file(logs / "a.log", "1\r\n#call b.log\r\nEXE\r\n");
    write_file(logs / "b.log", "+\r\n*/\r\n2\r\n");
    ASSERT_EQ(start(logs / "a.log"), 1);
    EXPECT_EQ(drive(), EVALTOOL_RUN_FAILED);
    EXPECT_EQ(owner.keys, (std::vector<std::string>{"73", "43"}));
}

TEST_F(EvalScript, AnOpenCommentAtTheEndIsAFault) {
    write_file(logs / "a.log", "1\r\n/* never closed\r\n");
    ASSERT_EQ(start(logs / "a.log"), 1);
    EXPECT_EQ(drive(), EVALTOOL_RUN_FAILED);
    EXPECT_EQ(
        verdicts(logs / "a.txt"),
        std::vector<std::string>{"ERROR: a comment is still open at the end of the log (line 3)"});
}

// "#break" waits for the next packet with nothing sent; a packet of another kind takes the
// next step after its pause.
TEST_F(EvalScript, BreakWaitsForTheNextPacket) {
    write_file(logs / "a.log", "1\r\n#break\r\n2\r\n");
    ASSERT_EQ(start(logs / "a.log"), 1);
    EXPECT_EQ(drive(), 0);
    EXPECT_EQ(owner.keys, std::vector<std::string>{"73"});
    const uint8_t other_kind[] = {0};
    EXPECT_EQ(evaltool_on_checkpoint(1, *tool, other_kind), 1);
    EXPECT_EQ(owner.keys, (std::vector<std::string>{"73", "63"}));
    EXPECT_EQ(owner.sleeps.back(), 1000u);
    EXPECT_EQ(drive(), EVALTOOL_RUN_PASSED);
}

// A run of empty logs ends with the first step: the owner hears of it.
TEST_F(EvalScript, ARunOfEmptyLogsEndsAtTheFirstStep) {
    write_file(logs / "a.log", "// nothing to press\r\n");
    ASSERT_EQ(start(logs / "a.log"), 1);
    EXPECT_EQ(owner.ended, EVALTOOL_RUN_PASSED);
    EXPECT_TRUE(owner.keys.empty());
}

}  // namespace

namespace {

// A log that calls itself stops at the depth limit; a loop around nothing but script words
// stops after its line limit: neither runs for ever.
TEST_F(EvalScript, SelfCallsAndEmptyLoopsEnd) {
    write_file(logs / "a.log", "1\r\n#call a.log\r\n");
    ASSERT_EQ(start(logs / "a.log"), 1);
    EXPECT_EQ(drive(), EVALTOOL_RUN_FAILED);
    EXPECT_EQ(owner.keys.size(), 65u);
    evaltool_destroy(*tool);
    owner = FakeOwner{};
    owner.folder = folder_;
    write_file(logs / "b.log", "#loop 1000000000\r\n// nothing\r\n#loopend\r\n2\r\n");
    ASSERT_EQ(start(logs / "b.log"), 1);
    EXPECT_EQ(owner.ended, EVALTOOL_RUN_FAILED);
    EXPECT_TRUE(owner.keys.empty());
    EXPECT_EQ(verdicts(logs / "b.txt").size(), 1u);
}

}  // namespace
