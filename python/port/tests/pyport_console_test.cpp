// The console writer's control characters, the 200-line history, and shell lines run through the
// interpreter with their result codes (SystemExit) and their output in the history.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/heap.h"
#include "python/core/engine/pyvm_nlr.h"
#include "python/core/objects/pyvm_types.h"
#include "python/port/pyport_console.h"
#include "python/port/pyport_exec.h"
#include "python/port/pyport_shell.h"

namespace {

class Console : public ::testing::Test {
  protected:
    void SetUp() override {
        heap_reset();
        pyport_shell_reset();
        // The stack's top as the interpreter core's own tests take it: a local of the set-up,
        // whose frame lies at the depth of the test body's.
        int top = 0;
        ASSERT_TRUE(pyport_interp_init(&top));
    }
    void TearDown() override { pyport_interp_stop(); }

    static std::vector<std::string> lines() {
        std::vector<std::string> out;
        for (int32_t i = 0; i < pyport_history.count; ++i) {
            out.push_back(pyport_history.lines[i].text);
        }
        return out;
    }
};

TEST_F(Console, ControlCharactersShapeTheCommittedLine) {
    struct Case {
        std::string written;
        std::string line;
    };
    const Case cases[] = {
        {"a\tb\n", "a b"},     // a tab from an odd column: one space
        {"ab\tc\n", "ab  c"},  // from an even column: two
        {"abc\rX\n", "Xbc"},   // carriage return writes over the start, the tail stays
        {"ab\bX\n", "aX"},     // backspace steps back without erasing
        {"a\x07"
         "b\x0B\x0C"
         "c\n",
         "abc"},  // bell and form feeds are dropped
        {"a\x01"
         "b\xff"
         "c\n",
         "a b c"},  // other controls and non-ASCII: spaces
    };
    for (const Case& c : cases) {
        pyport_shell_reset();
        const PyVmObj raised = pyvm_nlr_run([&] {
            pyport_stdout_write(PYPORT_OUT_NORMAL, c.written.data(),
                                static_cast<uint32_t>(c.written.size()));
        });
        EXPECT_EQ(raised, PYVM_NULL);
        EXPECT_EQ(lines(), std::vector<std::string>{c.line}) << c.line;
        EXPECT_EQ(pyport_output_line(), "");
    }
}

TEST_F(Console, ErrorKindMarksOnlyTheFirstCompletedLine) {
    (void)pyvm_nlr_run([&] {
        pyport_stdout_write(PYPORT_OUT_ERROR, "e1\ne2\n", 6);
        pyport_stdout_write(PYPORT_OUT_NORMAL, "x", 1);
        pyport_stdout_write(PYPORT_OUT_NORMAL, "", 1);  // a zero byte commits the line
    });
    ASSERT_EQ(lines(), (std::vector<std::string>{"e1", "e2", "x"}));
    EXPECT_EQ(pyport_history.lines[0].error, 1);
    EXPECT_EQ(pyport_history.lines[1].error, 0);
    EXPECT_EQ(pyport_history.lines[2].error, 0);
}

TEST_F(Console, TheTwoHundredAndFirstLineDropsTheOldest) {
    for (int i = 1; i <= 201; ++i) pyport_history_append(std::to_string(i), 0, 0);
    EXPECT_EQ(pyport_history.count, PYPORT_HISTORY_MAX);
    EXPECT_EQ(pyport_history.lines[0].text, "2");
    EXPECT_EQ(pyport_history.lines[199].text, "201");
}

TEST_F(Console, ShellLinesAndTheirResults) {
    struct Case {
        std::string line;
        int result;
        std::string last;  // the last history line afterwards ("" none)
    };
    const Case cases[] = {
        {"", PYPORT_RUN_OK, ""},
        {"1+2", PYPORT_RUN_OK, "3"},
        {"print('hi')", PYPORT_RUN_OK, "hi"},
        {"raise SystemExit", 0x100, ""},
        {"raise SystemExit(None)", 0x100, ""},
        {"raise SystemExit(3)", 0x103, ""},
        {"raise SystemExit(-1)", 0x1FF, ""},
        {"raise SystemExit('bye')", 0x101, ""},
        {"raise SystemExit(True)", 0x101, ""},
        {"raise SystemExit(False)", 0x100, ""},
        {"raise SystemExit(0x105)", 0x105, ""},
        {"raise SystemExit(2**40 + 7)", 0x107, ""},  // the low byte, not another raise
        {"raise SystemExit(-2**40 - 1)", 0x1FF, ""},
        {"1/0", PYPORT_RUN_EXCEPTION, "ZeroDivisionError: division by zero"},
        {"print(open('a.py'), open('b.py', 'w', buffering=0))", PYPORT_RUN_OK, "None None"},
        {"if 1:", PYPORT_RUN_EXCEPTION, "SyntaxError: invalid syntax"},  // a block alone
    };
    for (const Case& c : cases) {
        pyport_shell_reset();
        EXPECT_EQ(pyport_exec_line(c.line), c.result) << c.line;
        const std::vector<std::string> got = lines();
        EXPECT_EQ(got.empty() ? std::string() : got.back(), c.last) << c.line;
    }
}

TEST_F(Console, AnExceptionIsRedAndAnOverlongLineIsAMemoryError) {
    EXPECT_EQ(pyport_exec_line("x = undefined_name"), PYPORT_RUN_EXCEPTION);
    ASSERT_GT(pyport_history.count, 0);
    const ShellHistoryLine& last = pyport_history.lines[pyport_history.count - 1];
    EXPECT_EQ(last.text, "NameError: name 'undefined_name' is not defined");
    EXPECT_EQ(pyport_history.lines[0].error, 1);

    pyport_shell_reset();
    EXPECT_EQ(pyport_exec_line("print('a' * 600)"), PYPORT_RUN_EXCEPTION);
    EXPECT_EQ(lines().back(), "MemoryError: ");
    EXPECT_EQ(pyport_output_line(), "");
    EXPECT_EQ(pyport_exec_line("print('b' * 510)"), PYPORT_RUN_EXCEPTION);
    pyport_shell_reset();
    EXPECT_EQ(pyport_exec_line("print('c' * 509)"), PYPORT_RUN_OK);
    EXPECT_EQ(lines().back(), std::string(509, 'c'));
}

// A break drops the unfinished output line; other exceptions keep it before their report.
TEST_F(Console, ABreakDropsTheUnfinishedLine) {
    const struct {
        std::string line;
        bool kept;
    } cases[] = {
        {"print('abc', end=''); raise KeyboardInterrupt", false},
        {"print('abc', end=''); raise ValueError", true},
    };
    for (const auto& c : cases) {
        pyport_shell_reset();
        EXPECT_EQ(pyport_exec_line(c.line), PYPORT_RUN_EXCEPTION) << c.line;
        bool seen = false;
        for (const std::string& l : lines()) seen = seen || l.find("abc") != std::string::npos;
        EXPECT_EQ(seen, c.kept) << c.line;
        EXPECT_NE(lines().back().find(c.kept ? "ValueError" : "KeyboardInterrupt"),
                  std::string::npos);
    }
}

// A raise that no frame catches goes to the fatal-error exit; without the application around
// it there is nothing to end, and the process stops.
TEST_F(Console, ARaiseWithNoFrameIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(pyvm_nlr_jump(pyvm_none), "Python fatal error outside the application");
}

TEST(ScriptLine, TheModuleNameWithoutItsExtension) {
    EXPECT_EQ(pyport_script_line("a.py"), "from a import *");
    const std::string long_name(260, 'n');
    const std::string line = pyport_script_line(long_name + ".py");
    EXPECT_EQ(line, "from " + std::string(241, 'n') + " import *");
}

TEST(KeyText, CharactersAndFunctionKeys) {
    struct Case {
        int32_t code;
        bool known;
        std::string before;
        std::string after;
    };
    const Case cases[] = {{'a', true, "a", ""},       {0x81, true, "sin(", ")"},
                          {0x86, true, "sqrt(", ")"}, {0xD0, true, "pi", ""},
                          {0x7F50, true, "1j", ""},   {0x8B, true, "**2", ""},
                          {31, false, "", ""},        {0x84, false, "", ""}};
    for (const Case& c : cases) {
        std::string before;
        std::string after;
        EXPECT_EQ(pyapp_key_to_text(c.code, &before, &after), c.known) << c.code;
        EXPECT_EQ(before, c.before);
        EXPECT_EQ(after, c.after);
    }
}

}  // namespace
