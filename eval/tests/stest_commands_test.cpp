// The test commands of programs run on token text through the evaluator: the stated program
// lines, the argument forms and their errors, the result list, the side results and the answer
// matrix of the analyses of variance.
#include "eval/stest_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "base/busy.h"
#include "base/system_state.h"
#include "eval/stat_result_vars.h"
#include "statlib/tests/statlib_test_support.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "storage/stat_results.h"
#include "testsupport/memory_fill.h"

namespace {

using stattest::near12;
using stattest::same;

// Token text: "L1" stands for the List token and "M" for the Mat token, "-" for the minus
// sign, "N" for ≠; everything else is itself.
std::string text(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == 'L' && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9') {
            out += "\x7F\x51";
        } else if (s[i] == 'M') {
            out += "\x7F\x40";
        } else if (s[i] == '-') {
            out += '\x99';
        } else if (s[i] == 'N') {
            out += '\x11';
        } else if (s[i] != ' ') {
            out += s[i];
        }
    }
    return out;
}

// Runs the command of second byte `command` with the arguments; the error code, 0 on success.
uint16_t run(uint8_t command, const std::string& arguments) {
    const std::string t = text(arguments);
    std::vector<uint8_t> bytes(t.begin(), t.end());
    bytes.push_back(0);
    const uint8_t* cursor = bytes.data();
    uint8_t token[3] = {0xF9, command, 0};
    CalcValue slot{};
    const int ok = stest_eval_command(cursor, token, slot);
    if (ok == 1) return 0;
    EXPECT_NE(value_error_code(slot), 0);
    return value_error_code(slot);
}

std::vector<BcdNumber> list0() {
    std::vector<BcdNumber> out;
    const uint16_t n = item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 0);
    for (uint32_t i = 1; i <= n; ++i) {
        CalcValue v{};
        EXPECT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_CURRENT_FILE, 0, i), 0);
        out.push_back(value_real_part(v));
    }
    return out;
}

void put(int n, const std::vector<std::string>& texts) {
    ASSERT_EQ(item_list_from_block(stattest::list(texts), ITEM_LIST_CODE_CURRENT_FILE, n), 0);
}

BcdNumber matrix_element(int code, uint32_t i, uint32_t j) {
    CalcValue v{};
    EXPECT_EQ(item_matrix_read_element(code, v, i, j, ITEM_MATRIX), 0);
    return value_real_part(v);
}

constexpr uint8_t Z1 = 0xE0, Z2 = 0xE1, ZP1 = 0xE2, ZP2 = 0xE3, T1 = 0xE8, T2 = 0xE9, TREG = 0xEA,
                  GOF = 0xEB, CHI = 0xEC, F2 = 0xED, ANOVA1 = 0xEE, ANOVA2 = 0xEF;

class StestCommands : public stattest::StatTest {};

// The kind of the results kept in the statistics result variables (STATV0's header), -2 for
// none.
int32_t kept_kind() {
    int32_t kind = 0;
    uint8_t first = 0, second = 0;
    (void)item_stat_results_kind(kind, first, second);
    return kind;
}

// Each command keeps its named results as the result variables of its kind; a store that fails
// (main memory full) fails the command with its code.
TEST_F(StestCommands, ResultsGoThroughTheStatStore) {
    ASSERT_EQ(run(ZP1, "0, 0.5, 3, 10"), 0);
    EXPECT_EQ(kept_kind(), STAT_SCREEN_ZP1);
    ASSERT_EQ(run(T2, "0, 1, 1, 10, 2, 1, 10"), 0);
    EXPECT_EQ(kept_kind(), STAT_SCREEN_T2);
    item_stat_temp_delete();
    fill_main_memory();
    EXPECT_EQ(run(ZP1, "0, 0.5, 3, 10"), CALC_ERR_MEMORY);
    EXPECT_EQ(kept_kind(), ITEM_STAT_RESULT_NONE);
}

// The frames the busy indicator draws while a command runs.
std::vector<int>* drawn_frames = nullptr;

int record_frame(int frame) {
    if (drawn_frames != nullptr) drawn_frames->push_back(frame);
    return 0;
}

// A test command shows the busy indicator's first picture as it starts.
TEST_F(StestCommands, StartTheBusyIndicator) {
    std::vector<int> frames;
    drawn_frames = &frames;
    busy_set_draw_hook(record_frame);
    const uint16_t code = run(ZP1, "0, 0.5, 3, 10");
    busy_set_draw_hook(nullptr);  // the reset after the test puts the indicator's own back
    drawn_frames = nullptr;
    EXPECT_EQ(code, 0);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front(), 1);
}

// The list forms take their statistics before the end of the statement is checked: a bad
// frequency list is reported as such even when an argument too many follows it.
TEST_F(StestCommands, ListStatisticsComeBeforeTheEndOfTheStatement) {
    put(1, {"1", "2", "3"});
    put(2, {"1", "-1", "1"});
    put(3, {"1", "2"});
    put(4, {"4", "6"});
    put(5, {"1", "-1"});
    EXPECT_EQ(run(Z1, "0, 0, 1, L1, L2, 5"), CALC_ERR_DOMAIN);
    EXPECT_EQ(run(T1, "0, 0, L1, L2, 5"), CALC_ERR_DOMAIN);
    EXPECT_EQ(run(Z2, "0, 1, 2, L1, L1, L2, L2, 5"), CALC_ERR_DOMAIN);
    EXPECT_EQ(run(F2, "0, L3, L4, L5, L5, 5"), CALC_ERR_DOMAIN);
    // Without a fault in the statistics the argument too many is the error.
    EXPECT_EQ(run(Z1, "0, 0, 1, L1, 1, 5"), CALC_ERR_SYNTAX);
    EXPECT_EQ(run(F2, "0, L3, L4, 1, 1, 5"), CALC_ERR_SYNTAX);
}

TEST_F(StestCommands, ZTestsInBothForms) {
    ASSERT_EQ(run(Z1, "0, 0, 1, 0.5, 25"), 0);
    auto r = list0();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_TRUE(same(r[0], "2.5") && near12(r[1], 0.0124193306515523L));
    EXPECT_TRUE(same(r[2], "0.5") && same(r[3], "25"));

    put(1, {"1", "2", "3"});
    ASSERT_EQ(run(Z1, "\"<\", 0, 1, L1"), 0);
    r = list0();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_TRUE(same(r[2], "2") && same(r[3], "1") && same(r[4], "3"));
    EXPECT_TRUE(near12(r[0], 2 * std::sqrt(3.0L)));

    // "≠" and 0 are the same; 2 is no alternative.
    ASSERT_EQ(run(Z1, "\"N\", 0, 1, 0.5, 25"), 0);
    EXPECT_TRUE(near12(list0()[1], 0.0124193306515523L));
    EXPECT_EQ(run(Z1, "2, 0, 1, 0.5, 25"), CALC_ERR_SYNTAX);
    EXPECT_EQ(run(Z1, "0, 0, 1, 0.5 25"), CALC_ERR_SYNTAX);
    EXPECT_EQ(run(Z1, "0, 0, 1, 0.5, 25, 3"), CALC_ERR_SYNTAX);
    EXPECT_EQ(run(Z1, "0, 0, 1, L1, 2"), CALC_ERR_DOMAIN);
    EXPECT_EQ(run(Z1, "0, 0, 1, L1, 0.5"), CALC_ERR_NOT_INTEGER);
    ASSERT_EQ(run(Z1, "-1, 0, 1, L1, 1"), 0);

    put(2, {"4", "6"});
    ASSERT_EQ(run(Z2, "1, 1, 2, L1, L2"), 0);
    EXPECT_EQ(list0().size(), 8u);
    ASSERT_EQ(run(Z2, "0, 1, 2, 2, 3, 5, 2"), 0);
    EXPECT_EQ(list0().size(), 6u);
    ASSERT_EQ(run(ZP1, "0, 0.5, 3, 10"), 0);
    EXPECT_EQ(list0().size(), 4u);
    EXPECT_TRUE(same(list0()[2], "0.3"));
    ASSERT_EQ(run(ZP2, "0, 3, 10, 5, 10"), 0);
    r = list0();
    ASSERT_EQ(r.size(), 7u);
    EXPECT_TRUE(same(r[4], "0.4") && same(r[6], "10"));
}

TEST_F(StestCommands, TTestsAndTheFTest) {
    ASSERT_EQ(run(T2, "0, 1, 1, 10, 2, 1, 10, 1"), 0);
    auto r = list0();
    ASSERT_EQ(r.size(), 10u);
    EXPECT_TRUE(same(r[2], "18") && same(r[7], "1"));  // df, then sp in the eighth place
    ASSERT_EQ(run(T2, "0, 1, 1, 10, 2, 1, 10"), 0);
    EXPECT_EQ(list0().size(), 9u);
    EXPECT_EQ(run(T2, "0, 1, 1, 10, 2, 1, 10, 2"), CALC_ERR_SYNTAX);

    put(1, {"1", "2", "3", "4"});
    put(2, {"2", "4", "4", "7", "9"});
    ASSERT_EQ(run(T1, "1, 2, L1"), 0);
    r = list0();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_TRUE(same(r[2], "2.5") && same(r[4], "4"));
    ASSERT_EQ(run(T2, "0, L1, L2, 1, 1, 1"), 0);
    EXPECT_EQ(list0().size(), 10u);
    EXPECT_EQ(run(T1, "0, 0, 1, 0, 5"), CALC_ERR_DOMAIN);

    ASSERT_EQ(run(F2, "0, L1, L2"), 0);
    r = list0();
    ASSERT_EQ(r.size(), 8u);
    EXPECT_TRUE(same(r[2], "2.5"));
    EXPECT_TRUE(same(r[3], "5.2"));
    ASSERT_EQ(run(F2, "0, 2, 5, 2, 5"), 0);
    r = list0();
    ASSERT_EQ(r.size(), 6u);
    EXPECT_TRUE(same(r[0], "1") && same(r[1], "1"));
}

TEST_F(StestCommands, LinRegTTestWithResiduals) {
    put(1, {"1", "2", "3", "4"});
    put(2, {"2", "4", "5", "9"});
    system_state.resid_list = 3;  // residuals into List 3
    ASSERT_EQ(run(TREG, "0, L1, L2"), 0);
    const auto r = list0();
    ASSERT_EQ(r.size(), 8u);
    EXPECT_TRUE(same(r[2], "2"));
    // b and a through Sxx = sx²·(n - 1), which holds 14 of the digits.
    EXPECT_TRUE(near12(r[4], 2.2L) && near12(r[3], -0.5L));
    ASSERT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 3), 4);
    CalcValue v{};
    ASSERT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_CURRENT_FILE, 3, 4), 0);
    EXPECT_TRUE(near12(value_real_part(v), 0.7L));  // 9 - (-0.5 + 2.2·4)

    system_state.resid_list = 1;
    EXPECT_EQ(run(TREG, "0, L1, L2"), STEST_ERR_DATA_IN_USE);
    system_state.resid_list = 0;
    put(2, {"2", "4", "5"});
    EXPECT_EQ(run(TREG, "0, L1, L2"), CALC_ERR_DIMENSION);
}

TEST_F(StestCommands, ChiSquareCommandsAndTheirSideResults) {
    ASSERT_EQ(item_matrix_recreate(1, 2, 2, ITEM_MATRIX), 0);
    const char* o[4] = {"10", "20", "30", "40"};
    for (uint32_t k = 0; k < 4; ++k) {
        ASSERT_EQ(
            item_matrix_write_element(1, k / 2 + 1, k % 2 + 1, valuetest::num(o[k]), ITEM_MATRIX),
            0);
    }
    ASSERT_EQ(run(CHI, "MA, MB"), 0);
    const auto r = list0();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_TRUE(near12(r[0], 50.0L / 63) && same(r[2], "1"));
    EXPECT_TRUE(same(matrix_element(2, 2, 2), "42"));
    EXPECT_EQ(run(CHI, "MA, MA"), STEST_ERR_DATA_IN_USE);
    EXPECT_EQ(run(CHI, "MA, 3"), CALC_ERR_SYNTAX);

    put(1, {"1", "2"});
    put(2, {"1.5", "1.5"});
    ASSERT_EQ(run(GOF, "L1, L2, 1, L3"), 0);
    EXPECT_EQ(list0().size(), 3u);
    EXPECT_TRUE(near12(list0()[0], 1.0L / 3));
    ASSERT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 3), 2);
    EXPECT_EQ(run(GOF, "L1, L2, 1, L2"), STEST_ERR_DATA_IN_USE);
}

TEST_F(StestCommands, AnalysesOfVarianceLeaveTheirTable) {
    put(1, {"1", "1", "2", "2"});
    put(2, {"1", "3", "5", "7"});
    ASSERT_EQ(run(ANOVA1, "L1, L2"), 0);
    uint16_t rows = 0, columns = 0;
    ASSERT_EQ(item_matrix_dims(ITEM_MATRIX_ANS, rows, columns, ITEM_MATRIX), 0);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 5);
    EXPECT_TRUE(same(matrix_element(ITEM_MATRIX_ANS, 1, 4), "8"));
    EXPECT_TRUE(same(matrix_element(ITEM_MATRIX_ANS, 2, 2), "4"));
    EXPECT_TRUE(same(matrix_element(ITEM_MATRIX_ANS, 2, 4), "0") &&
                same(matrix_element(ITEM_MATRIX_ANS, 2, 5), "0"));

    put(1, {"1", "1", "2", "2", "1", "1", "2", "2"});
    put(2, {"1", "2", "1", "2", "1", "2", "1", "2"});
    put(3, {"3", "5", "4", "9", "4", "6", "2", "8"});
    ASSERT_EQ(run(ANOVA2, "L1, L2, L3"), 0);
    ASSERT_EQ(item_matrix_dims(ITEM_MATRIX_ANS, rows, columns, ITEM_MATRIX), 0);
    EXPECT_EQ(rows, 4);
    // Cell means 3.5, 5.5, 3 and 8.5, grand mean 5.125: SS_B = 4·(1.875² + 1.875²).
    EXPECT_TRUE(near12(matrix_element(ITEM_MATRIX_ANS, 2, 2), 28.125L));
    put(3, {"3", "5", "4", "9", "4", "6", "2"});
    EXPECT_EQ(run(ANOVA2, "L1, L2, L3"), CALC_ERR_DIMENSION);
}

}  // namespace
