// What the tests of the statistics result variables share: expressions and test statements run
// from program-text names, the variables read back by name through the evaluator, STATV0's
// header as main memory holds it, lists from texts, and a fixture that starts from a clean
// calculator state with list file 1. Test-only.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/system_state.h"
#include "eval/eval_core.h"
#include "eval/stest_commands.h"
#include "eval/token_cursor.h"
#include "number/number_utils.h"
#include "storage/list_items.h"
#include "storage/stat_results.h"
#include "testsupport/calc_state.h"
#include "testsupport/program_text.h"
#include "testsupport/values.h"

namespace statvars {

inline constexpr uint16_t NO_DATA = 77;
inline constexpr int STATV0 = 0;
inline constexpr int STATV1 = 1;

inline double to_double(const BcdNumber& n) {
    BcdWorkNumber w;
    number_to_work_a(n, w);
    char text[NUMBER_DEBUG_TEXT_LENGTH + 1];
    number_debug_text(text, w);
    return std::strtod(text, nullptr);
}

inline BcdNumber stored(const std::string& text) {
    return value_real_part(valuetest::num(text));
}

// Evaluates a readable expression (program-text names, as a program would hold it).
inline CalcValue eval(const std::string& readable) {
    const std::string text = program_tokens(readable);
    const uint8_t* cursor = reinterpret_cast<const uint8_t*>(text.data());
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    CalcValue out{};
    eval_at_cursor(token, out, cursor, 1);
    return out;
}

// Runs a test statement ("OnePropZTest 0,0.5,3,10"); 0 or its error code.
inline uint16_t run_test(const std::string& readable) {
    const std::string text = program_tokens(readable);
    const uint8_t* cursor = reinterpret_cast<const uint8_t*>(text.data()) + 2;
    uint8_t token[TOKEN_BUFFER_SIZE] = {static_cast<uint8_t>(text[0]),
                                        static_cast<uint8_t>(text[1]), 0};
    CalcValue slot{};
    if (stest_eval_command(cursor, token, slot) == 1) return 0;
    return value_error_code(slot);
}

// The value agrees with expected to 11 significant digits (an absolute 1e-12 near zero).
inline ::testing::AssertionResult near(const CalcValue& v, double expected) {
    if (value_kind(v) != VALUE_KIND_NUMBER || value_error_code(v) != 0) {
        return ::testing::AssertionFailure() << "error " << int(value_error_code(v));
    }
    const double actual = to_double(value_real_part(v));
    const double room = std::max(1e-11 * std::fabs(expected), 1e-12);
    if (std::fabs(actual - expected) > room) {
        return ::testing::AssertionFailure() << actual << " is not " << expected;
    }
    return ::testing::AssertionSuccess();
}

// The variable read by name through the evaluator agrees with expected.
inline ::testing::AssertionResult variable_is(const std::string& name, double expected) {
    const ::testing::AssertionResult r = near(eval(name), expected);
    if (r) return r;
    return ::testing::AssertionFailure() << name << ": " << r.message();
}

// STATV0's header bytes 0..3 and its element count, as main memory holds them.
struct Header {
    uint8_t bytes[4];
    uint16_t count;
};

inline Header statv0_header() {
    uint8_t head[ITEM_LIST_SUBNAME_BYTES] = {};
    Header h{};
    h.count = item_list_subname_get(head, ITEM_LIST_CODE_STATV, STATV0);
    std::memcpy(h.bytes, head, sizeof h.bytes);
    return h;
}

inline ::testing::AssertionResult header_is(uint8_t kind, uint8_t p1, uint8_t p2, uint16_t count) {
    const Header h = statv0_header();
    if (h.bytes[0] == kind && h.bytes[1] == 0 && h.bytes[2] == p1 && h.bytes[3] == p2 &&
        h.count == count) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "header {" << int(h.bytes[0]) << ", " << int(h.bytes[1]) << ", " << int(h.bytes[2])
           << ", " << int(h.bytes[3]) << "} with " << h.count << " elements, not {" << int(kind)
           << ", 0, " << int(p1) << ", " << int(p2) << "} with " << count;
}

inline void put_list(int number, const std::vector<std::string>& texts) {
    std::vector<CalcValue> values;
    for (const std::string& t : texts) values.push_back(valuetest::val(t));
    const CalcValue list =
        valuetest::make_block(VALUE_MARK_LIST, static_cast<uint16_t>(values.size()), 0, values);
    ASSERT_EQ(item_list_from_block(list, ITEM_LIST_CODE_CURRENT_FILE, number), 0);
}

// The smallest count from `first` whose cumulative probability reaches area.
inline double smallest_reaching(double area, int first, const std::function<double(int)>& cdf) {
    int k = first;
    while (cdf(k) < area) ++k;
    return k;
}

using Vars = std::vector<std::pair<std::string, double>>;

struct Row {
    std::string text;  // a command or a test statement
    uint8_t kind, p1, p2;
    uint16_t count;
    Vars vars;
    std::string absent;  // a variable the row does not keep
};

class StatResultVars : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        system_state.list_file = 1;
    }
    void TearDown() override { reset_calculator_state(); }

    void check(const Row& row) {
        SCOPED_TRACE(row.text);
        EXPECT_TRUE(header_is(row.kind, row.p1, row.p2, row.count));
        for (const auto& [name, expected] : row.vars) EXPECT_TRUE(variable_is(name, expected));
        if (!row.absent.empty()) {
            EXPECT_EQ(value_error_code(eval(row.absent)), NO_DATA) << row.absent;
        }
    }
};

}  // namespace statvars
