// What the interpreter's tests share: a program written as text stored and run by name, the
// variables and screen rows it leaves, and runs under a headless host with scripted keys.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "apps/program/prog_disp.h"
#include "apps/program/prog_run.h"
#include "base/headless_host.h"
#include "base/key_queue.h"
#include "eval/value_text.h"
#include "number/calc_value.h"
#include "number/number_dispatch.h"
#include "storage/alpha.h"
#include "sysui/key_names.h"
#include "sysui/messages.h"
#include "testsupport/app_profiles.h"
#include "testsupport/calc_state.h"
#include "testsupport/program_text.h"
#include "value/alpha_read.h"
#include "value/value.h"
#include "value/value_convert.h"

struct ProgRunResult {
    int ok = 0;
    uint8_t error = 0;
    CalcValue value{};
    ProgTextScreen screen{};
};

// Runs the stored program "MAIN" by name. Unless asked to keep them, the run leaves the result
// screens out (the answer viewers of lists and matrices, the statistics result page, the graph
// screen; a result then counts as seen), so that a run without scripted keys does not wait in
// them.
inline ProgRunResult run_program_stored(bool result_screens = false) {
    ProgRunResult r;
    const std::string call = program_tokens("Prog \"MAIN\"");
    const uint8_t* cursor = reinterpret_cast<const uint8_t*>(call.data());
    prog_textscreen_reset(r.screen, 0);
    r.screen.output_row = 1;
    const int mode = PROG_RUN_BY_NAME | (result_screens ? 0 : PROG_RUN_NO_RESULT_SCREENS);
    r.ok = prog_run(&cursor, r.value, mode, r.screen, test_running_app_profile());
    r.error = value_error_code(r.value);
    return r;
}

// Stores text as program "MAIN" and runs it by name.
inline ProgRunResult run_program(std::string_view text, bool result_screens = false) {
    EXPECT_TRUE(store_program("MAIN", text));
    return run_program_stored(result_screens);
}

// Keys by name for the key wait, handed over one at a time by a headless host.
inline std::vector<ScriptedKey> keys_named(std::initializer_list<const char*> names) {
    std::vector<ScriptedKey> keys;
    for (const char* name : names) {
        const auto position = key_position_by_name(name);
        EXPECT_TRUE(position.has_value()) << name;
        if (position) keys.push_back({position->column, position->row, 0});
    }
    return keys;
}

// The run under a headless host on this thread, its key waits served from keys.
inline ProgRunResult run_program_with_keys(std::string_view text, std::vector<ScriptedKey> keys,
                                           HeadlessHost& host) {
    host.set_key_sink(key_queue_host_put);
    host.script_keys(keys);
    host.attach();
    ProgRunResult r = run_program(text);
    host.detach();
    return r;
}

// A program and the error it stops with (0: it runs to its end).
struct ErrorCase {
    const char* program;
    uint8_t error;
};

// Runs each program from a fresh calculator and checks the error and the result.
inline void expect_errors(const std::vector<ErrorCase>& cases) {
    for (const ErrorCase& c : cases) {
        reset_calculator_state();
        const ProgRunResult r = run_program(c.program);
        EXPECT_EQ(r.error, c.error) << c.program;
        EXPECT_EQ(r.ok, c.error == 0 ? 1 : 0) << c.program;
    }
}

// The variable's value equals the number written as text.
inline ::testing::AssertionResult variable_is(uint8_t code, const char* expected) {
    CalcValue v{};
    EXPECT_EQ(item_alpha_get(code, v), MCS_OK);
    CalcValue e{};
    value_from_text(expected, e);
    if (number_compare_tri(value_real_part(v), value_real_part(e)) == ORDER_EQUAL) {
        return ::testing::AssertionSuccess();
    }
    char text[VALUE_TEXT_SIZE] = {};
    value_to_text(v, text);
    return ::testing::AssertionFailure()
           << "variable " << static_cast<char>(code) << " is " << text << ", not " << expected;
}

// A program with the error it stops with and the variables it leaves.
struct ProgVariableIs {
    char variable;
    const char* value;
};
struct ProgCase {
    std::string program;
    uint8_t error;  // 0: the run ends normally
    std::vector<ProgVariableIs> variables;
};

// Runs each program from a fresh calculator: its error, its variables, and no program left
// running.
inline void run_prog_cases(const std::vector<ProgCase>& cases) {
    for (const ProgCase& c : cases) {
        reset_calculator_state();
        const ProgRunResult r = run_program(c.program);
        EXPECT_EQ(r.ok, c.error == 0 ? 1 : 0) << c.program;
        EXPECT_EQ(r.error, c.error) << c.program;
        for (const ProgVariableIs& e : c.variables) {
            EXPECT_TRUE(variable_is(static_cast<uint8_t>(e.variable), e.value)) << c.program;
        }
        EXPECT_EQ(prog_depth(), 0) << c.program;
    }
}

// Row r (1..7) of the text screen as text, trailing blanks removed.
inline std::string screen_row(const ProgTextScreen& screen, int row) {
    char text[2 * PROG_SCREEN_COLUMNS + 2] = {};
    prog_textscreen_row_text(screen, row, text);
    std::string s(text);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

class ProgTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        msg_init_default_language();
    }
    void TearDown() override { reset_calculator_state(); }
};
