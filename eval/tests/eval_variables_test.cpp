// Variable operands and stored-expression calls, evaluated from token text.
#include "eval/eval_variables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "base/busy.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "eval/eval_core.h"
#include "eval/tests/token_builder.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/alpha.h"
#include "storage/fmem.h"
#include "storage/graph_items.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "testsupport/graph_items.h"
#include "testsupport/numbers.h"
#include "value/value.h"

namespace {

using testnum::stored;

// The number takes the first 12 bytes and the rest stays zero, so this can build real values only.
CalcValue value_of(std::string_view text) {
    CalcValue v{};
    const BcdNumber n = stored(text);
    std::memcpy(v.bytes, n.bytes, 12);
    return v;
}

// Most tests store variables, function memories or graph functions, then pass readable text to
// eval(), which turns it into tokens and evaluates it into result_; is() and error() read that.
// Others call one eval_op function directly and look at slot[0] of their own operand.
class Variables : public ::testing::Test {
  protected:
    // The break flags and the key queue are globals, so a break or key left by an earlier test
    // could stop or change an evaluation here.
    void SetUp() override {
        mcs_reset();
        system_state_reset();
        key_queue_reset();
        break_check_enabled = 0;
        break_requested = 0;
    }
    void TearDown() override {
        system_state_reset();
        key_queue_reset();
        break_check_enabled = 0;
        break_requested = 0;
    }

    // Evaluates readable text; the value or error value lands in result_.
    int eval(std::string_view readable) {
        text_ = tokens(readable);
        const uint8_t* cursor = text_.data();
        uint8_t token[3] = {1, 0, 0};
        // Tests call eval() several times; clearing keeps the previous value or error from being
        // read as the new one.
        result_ = CalcValue{};
        return eval_at_cursor(token, result_, cursor, 1);
    }
    uint8_t error() const { return value_error_code(result_); }
    // Looks at the real part only. A complex result with the right real part would pass, so
    // complex values need a check of their own.
    bool is(std::string_view expected) const {
        return number_compare_stored(value_real_part(result_), stored(expected)) == CMP_EQUAL;
    }

    // ASSERT macros need a void function and leave only this helper, so a test carries on after a
    // failed store.
    static void set_var(uint8_t letter, std::string_view text) {
        ASSERT_EQ(item_alpha_set(value_of(text), letter), 0);
    }
    // Takes raw token bytes, and the caller must add the closing 0. set_fmem takes readable text
    // instead.
    static void set_graph(int n, uint16_t type, std::vector<uint8_t> text) {
        ASSERT_EQ(store_graph_function(text.data(), type, n), 0);
    }
    static void set_fmem(int n, std::string_view readable) {
        const auto text = tokens(readable);
        ASSERT_EQ(item_fmem_write(text.data(), n), 0);
    }

    std::vector<uint8_t> text_;
    CalcValue result_{};
};

// Both x and X read the same variable. 2A multiplies without a sign, 2 * 5 = 10, and A+X is 5 + 7
// = 12.
TEST_F(Variables, AlphaVariablesAnsRAndTheta) {
    set_var('A', "5");
    set_var('X', "7");
    set_var(ALPHA_CODE_ANS, "11");
    set_var(ALPHA_CODE_R, "2");
    set_var(ALPHA_CODE_THETA, "3");
    const struct {
        const char* text;
        const char* value;
    } cases[] = {{"A", "5"},     {"x", "7"}, {"X", "7"},   {"Ans", "11"},
                 {"\\xCD", "2"}, {"θ", "3"}, {"2A", "10"}, {"A+X", "12"}};
    for (const auto& c : cases) {
        ASSERT_EQ(eval(c.text), 1) << c.text;
        EXPECT_TRUE(is(c.value)) << c.text;
    }
}

TEST_F(Variables, BaseNWrapsVariablesAndRefusesComplexOnes) {
    set_var('A', "5.75");
    // Switched on after 5.75 is stored, so it is the read that drops the fraction.
    system_state.base_n_mode = 9;
    ASSERT_EQ(eval("A"), 1);
    EXPECT_TRUE(is("5"));
    CalcValue z{};
    // set_var can store only real values, so 1 + 2i is joined and stored by hand.
    value_join_complex(stored("1"), stored("2"), z);
    ASSERT_EQ(item_alpha_set(z, 'B'), 0);
    EXPECT_EQ(eval("B"), 0);
    EXPECT_EQ(error(), CALC_ERR_NOT_REAL_NUMBER);
}

TEST_F(Variables, PiFollowsTheExactResultsSetting) {
    system_state.exact_results = 0;
    ASSERT_EQ(eval("π"), 1);
    // Compares bytes and not values, so the stored form of the decimal must match exactly.
    EXPECT_EQ(std::memcmp(result_.bytes, stored("3.14159265358980").bytes, 12), 0);
    system_state.exact_results = 1;
    system_state.linear_input = 0;
    ASSERT_EQ(eval("π"), 1);
    // With exact results on, pi comes back in another encoding, recognised here by its first two
    // bytes and not compared as a decimal.
    EXPECT_EQ(result_.bytes[0], 0x1C);
    EXPECT_EQ(result_.bytes[1], 0x01);
}

// is() would see only the real part, 0, so both parts are split off and checked, along with the
// top bit of the first byte.
TEST_F(Variables, ImaginaryUnit) {
    ASSERT_EQ(eval("i"), 1);
    CplxPair pair{};
    value_split_complex(result_, pair);
    EXPECT_EQ(number_compare_stored(pair.re, stored("0")), CMP_EQUAL);
    EXPECT_EQ(number_compare_stored(pair.im, stored("1")), CMP_EQUAL);
    EXPECT_EQ(result_.bytes[0] & 0x80, 0x80);
}

// An empty queue gives 0. After (2, 5) and (3, 4) the code 33 belongs to the later key, and the
// count of 0 shows that the earlier one was dropped too.
TEST_F(Variables, GetkeyCodesTheLastKeyAndEmptiesTheQueue) {
    EvalOperand op{};
    ASSERT_EQ(eval_op_getkey(op), 1);
    EXPECT_EQ(number_compare_stored(op.slot[0], stored("0")), CMP_EQUAL);

    int32_t column = 2;
    int32_t row = 5;
    EXPECT_EQ(key_queue_put(&column, &row, 0, 0), 1);
    column = 3;
    row = 4;
    EXPECT_EQ(key_queue_put(&column, &row, 0, 0), 1);
    ASSERT_EQ(eval_op_getkey(op), 1);
    EXPECT_EQ(number_compare_stored(op.slot[0], stored("33")), CMP_EQUAL);
    EXPECT_EQ(key_queue_count(), 0);

    // This key does not yield a code: Getkey fails with the break error.
    column = 1;
    row = 1;
    EXPECT_EQ(key_queue_put(&column, &row, 0, 0), 1);
    EXPECT_EQ(eval_op_getkey(op), 0);
    EXPECT_EQ(op.slot[0].bytes[1], CALC_ERR_BREAK);
}

// A two-byte token is passed as lead * 256 + trail, so F9 FE is 0xF9FE. A token that is no
// statistic result maps to 0.
TEST_F(Variables, StatisticResultsWithoutACalculationHaveNoData) {
    EXPECT_EQ(eval_stat_result_number(0xC2), 2);
    EXPECT_EQ(eval_stat_result_number(0xF9FE), 79);
    EXPECT_EQ(eval_stat_result_number(0x7FBE), 67);
    EXPECT_EQ(eval_stat_result_number(0x41), 0);
    uint8_t token[3] = {0xC2, 0, 0};
    EvalOperand op{};
    EXPECT_EQ(eval_op_stat_result(op, token), 0);
    EXPECT_EQ(op.slot[0].bytes[1], 77);
}

TEST_F(Variables, VWindowValuesCreateTheInitialWindow) {
    // Set before the first read, because that read creates the window and the unit decides its T
    // range: 0 to 360 here.
    system_state.angle_unit = 0;
    const struct {
        uint8_t lead;
        uint8_t trail;
        const char* value;
    } cases[] = {
        {0x7F, 0x00, "-6.3"}, {0x7F, 0x01, "6.3"},
        {0x7F, 0x02, "1"},    {0x7F, 0x04, "-3.1"},
        {0x7F, 0x05, "3.1"},  {0x7F, 0x06, "1"},
        {0x7F, 0x08, "0"},    {0x7F, 0x09, "360"},
        {0x7F, 0x0A, "3.6"},  {0xF9, 0x21, "0.0333333333333333"},
        {0x7F, 0x11, "6.3"},  {0xF9, 0x22, "0.0677419354838710"},
    };
    for (const auto& c : cases) {
        uint8_t token[3] = {c.lead, c.trail, 0};
        EvalOperand op{};
        // Trails from 0x10 after 0x7F, and F9 22, belong to the right window and have a reader of
        // their own.
        const bool right =
            (c.lead == 0x7F && c.trail >= 0x10) || (c.lead == 0xF9 && c.trail == 0x22);
        ASSERT_EQ(right ? eval_op_vwin_right(op, token) : eval_op_vwin(op, token), 1);
        BcdNumber got = op.slot[0];
        BcdNumber want = stored(c.value);
        // The two F9 values are repeating decimals, so the tail is cleaned before comparing with
        // constants of 15 significant digits.
        number_unop(got, NUMOP_CLEAN_TAIL, got);
        EXPECT_EQ(number_compare_stored(got, want), CMP_EQUAL)
            << std::hex << int(c.lead) << " " << int(c.trail);
    }
}

// The unit must be set before Xmin is evaluated. With unit 1 the maximum is two pi, where the test
// above gets 360.
TEST_F(Variables, VWindowTRangeFollowsTheAngleUnit) {
    system_state.angle_unit = 1;
    ASSERT_EQ(eval("Xmin"), 1);          // creates VWIN with the radian T range
    uint8_t token[3] = {0x7F, 0x09, 0};  // TθMax
    EvalOperand op{};
    ASSERT_EQ(eval_op_vwin(op, token), 1);
    EXPECT_EQ(number_compare_stored(op.slot[0], stored("6.28318530717960")), CMP_EQUAL);
}

TEST_F(Variables, ZoomFactorsDefaultToTwo) {
    for (uint8_t trail : {0x0B, 0x0C}) {
        uint8_t token[3] = {0x7F, trail, 0};
        EvalOperand op{};
        ASSERT_EQ(eval_op_zoom_factor(op, token), 1);
        EXPECT_EQ(number_compare_stored(op.slot[0], stored("2")), CMP_EQUAL);
    }
}

TEST_F(Variables, FinancialValuesReadFinaMem) {
    uint8_t token[3] = {0x7F, 0x66, 0};  // PV
    EvalOperand op{};
    EXPECT_EQ(eval_op_fin_value(op, token), 0);
    EXPECT_EQ(op.slot[0].bytes[1], 77);

    // The seven numbers lie back to back from the start of the record, 12 bytes each: token 0x66
    // reads index 2 at offset 24, and 0xCD reads index 6 at offset 72.
    uint8_t record[252] = {};
    const char* values[7] = {"12", "3.5", "-1000", "0", "1500", "12", "4"};
    for (int i = 0; i < 7; ++i) {
        std::memcpy(record + 12 * i, stored(values[i]).bytes, 12);
    }
    ASSERT_EQ(mcs_folder_find("@FINANCE", nullptr, nullptr), 0);  // made by the reset
    ASSERT_EQ(mcs_create_in_folder("@FINANCE", "fina_mem", sizeof record, record), MCS_OK);
    const struct {
        uint8_t trail;
        const char* value;
    } cases[] = {{0x64, "12"},   {0x65, "3.5"}, {0x66, "-1000"},
                 {0x68, "1500"}, {0xCC, "12"},  {0xCD, "4"}};
    for (const auto& c : cases) {
        token[1] = c.trail;
        ASSERT_EQ(eval_op_fin_value(op, token), 1);
        EXPECT_EQ(number_compare_stored(op.slot[0], stored(c.value)), CMP_EQUAL);
    }
}

// The argument replaces X only during the call: GraphY1(3) gives 9 and X is 5 again afterwards. In
// 2GraphY1(3)+1 the outer text resumes after the bracket, 2 * 9 + 1 = 19.
TEST_F(Variables, GraphFunctionCallWithArgument) {
    set_var('X', "5");
    set_graph(1, GFUNC_TYPE_Y, {'X', 0xA8, '2', 0});
    ASSERT_EQ(eval("GraphY1(3)"), 1);
    EXPECT_TRUE(is("9"));
    ASSERT_EQ(eval("X"), 1);
    EXPECT_TRUE(is("5"));
    ASSERT_EQ(eval("GraphY1"), 1);  // no argument: the current X
    EXPECT_TRUE(is("25"));
    ASSERT_EQ(eval("2GraphY1(3)+1"), 1);
    EXPECT_TRUE(is("19"));
    EXPECT_EQ(system_state.expression_flags & EVAL_STATE_CALL_ACTIVE, 0);
}

// The name before the equals sign chooses the variable to replace. X stays 1 and T becomes 3,
// giving 4 where the stored T would give 11. A number in place of the name is a syntax error.
TEST_F(Variables, CallNamingItsVariable) {
    set_var('X', "1");
    set_var('T', "10");
    set_graph(2, GFUNC_TYPE_Y, {'X', 0x89, 'T', 0});
    ASSERT_EQ(eval("GraphY2(T=3)"), 1);
    EXPECT_TRUE(is("4"));
    ASSERT_EQ(eval("T"), 1);
    EXPECT_TRUE(is("10"));
    EXPECT_EQ(eval("GraphY2(1=3)"), 0);
    EXPECT_EQ(error(), CALC_ERR_SYNTAX);
}

// Separates the ways a call can fail: a number out of range, no number, nothing stored, and a
// stored type that does not fit the call. Graphr1 finds a Y function and GraphY3 an r function;
// item 4 has a type that is neither.
TEST_F(Variables, CallNumbersAndTypes) {
    set_graph(1, GFUNC_TYPE_Y, {'X', 0});
    set_graph(3, GFUNC_TYPE_R, {0xCE, 0});
    set_graph(4, 0x1234, {'X', 0});
    const struct {
        const char* text;
        uint8_t error;
    } cases[] = {
        {"GraphY21", CALC_ERR_DOMAIN},
        {"GraphY0", CALC_ERR_INVALID_TYPE},
        {"GraphY", CALC_ERR_SYNTAX},
        {"GraphY31", CALC_ERR_DOMAIN},
        {"GraphY5", 77},
        {"Graphr1", CALC_ERR_SYNTAX},
        {"GraphY3", CALC_ERR_SYNTAX},
        {"GraphY4", 23},
        {"GraphY1.", CALC_ERR_INVALID_TYPE},
        {"GraphY1(3", CALC_ERR_SYNTAX},
        {"f6", 77},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(eval(c.text), 0) << c.text;
        EXPECT_EQ(error(), c.error) << c.text;
    }
    // For an r function the argument goes to the variable 0xCE, not to X.
    ASSERT_EQ(eval("Graphr3(2)"), 1);
    EXPECT_TRUE(is("2"));
}

TEST_F(Variables, CallOfAnOversizedStoredTextIsADataError) {
    // An item made elsewhere (a memory file) whose text is longer than any writer allows: the
    // call fails with Data ERROR rather than evaluating an empty or cut text.
    std::vector<uint8_t> item(4 + GFUNC_TEXT_MAX + 40, 'X');
    // The type is stored low byte first in the first two bytes of the item.
    item[0] = GFUNC_TYPE_Y & 0xFF;
    item[1] = GFUNC_TYPE_Y >> 8;
    // The text does end with a terminator, so its length is the only thing wrong with it.
    item.back() = 0;
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_GRAPH_FUNC, "7", static_cast<uint32_t>(item.size()),
                                 item.data()),
              MCS_OK);
    EXPECT_EQ(eval("GraphY7(2)"), 0);
    EXPECT_EQ(error(), CALC_ERR_DATA);
}

// 0xF6 divides the two parts. With T = 5, Xt evaluates the first, 5 + 1 = 6, and Yt the second, 5
// + 2 = 7. An empty second part fails with error 77 and gives no value.
TEST_F(Variables, ParametricParts) {
    set_graph(5, GFUNC_TYPE_PARAM, {'T', 0x89, '1', 0xF6, 'T', 0x89, '2', 0});
    ASSERT_EQ(eval("GraphXt5(5)"), 1);
    EXPECT_TRUE(is("6"));
    ASSERT_EQ(eval("GraphYt5(5)"), 1);
    EXPECT_TRUE(is("7"));
    set_graph(6, GFUNC_TYPE_PARAM, {'T', 0xF6, 0});
    EXPECT_EQ(eval("GraphYt6"), 0);
    EXPECT_EQ(error(), 77);
}

TEST_F(Variables, FunctionMemories) {
    set_var('X', "4");
    set_fmem(1, "X+1");
    ASSERT_EQ(eval("f1"), 1);
    EXPECT_TRUE(is("5"));
    ASSERT_EQ(eval("f1(10)"), 1);
    EXPECT_TRUE(is("11"));
    ASSERT_EQ(eval("fn1(2)"), 1);
    EXPECT_TRUE(is("3"));
    // A memory may call another. With no argument f1 uses the current X, so f2 is (4 + 1) * 2 =
    // 10.
    set_fmem(2, "f1*2");
    ASSERT_EQ(eval("f2"), 1);
    EXPECT_TRUE(is("10"));
}

// The nesting has to end in an error value, not in a crash, and the call flag must be clear again
// once all levels have returned.
TEST_F(Variables, SelfCallingMemoryStopsWithStackError) {
    set_fmem(3, "f3+1");
    EXPECT_EQ(eval("f3"), 0);
    EXPECT_EQ(error(), 7);
    EXPECT_EQ(system_state.expression_flags & EVAL_STATE_CALL_ACTIVE, 0);
}

// Evaluation of the stored text stops at the comma. A call must use up its whole text, so the
// result is an error and not 1.
TEST_F(Variables, StoredTextThatDoesNotEndIsSyntaxError) {
    set_fmem(4, "1,2");
    EXPECT_EQ(eval("f4"), 0);
    EXPECT_EQ(error(), CALC_ERR_SYNTAX);
}

// The length leaves out the terminator: 12+3 is 4 bytes. An absent memory has no text, and number
// 21 has length 0.
TEST_F(Variables, FunctionMemoryTextIsBoundedByItsItem) {
    set_fmem(5, "12+3");
    EXPECT_EQ(item_fmem_length(5), 4u);
    EXPECT_EQ(item_fmem_text(7), nullptr);
    EXPECT_EQ(item_fmem_length(21), 0u);
}

// The trigonometric hint of SolveN( looks through the texts of called function memories and
// graph functions as well; a call that cannot run and a text that calls itself add nothing.
TEST_F(Variables, TrigSearchFollowsStoredExpressions) {
    set_fmem(1, "sin X");
    set_fmem(2, "f1+1");
    set_fmem(3, "f3+1");  // calls itself
    set_fmem(4, "X^2");
    set_fmem(5, "fn4*2");                        // fn 4 is function memory 4
    set_graph(1, GFUNC_TYPE_Y, {0x82, 'X', 0});  // cos X
    set_graph(2, GFUNC_TYPE_Y, {'X', 0x89, '1', 0});
    // The search only reads texts and evaluates nothing, so X needs no value. f2 is true because
    // it calls f1, which contains sin; f4+f5 follows both memories and finds none.
    const struct {
        const char* text;
        bool trig;
    } cases[] = {
        {"X^2-2", false},  {"sin X", true},       {"2tan X-1", true},  {"f1", true},
        {"f2*3", true},    {"f3", false},         {"f4+f5", false},    {"f6", false},
        {"GraphY1", true}, {"GraphY2(3)", false}, {"GraphY21", false}, {"1+GraphY", false},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> text = tokens(c.text);
        EXPECT_EQ(eval_expr_has_trig(text.data(), 0), c.trig) << c.text;
    }
}

// A chain of memories deeper than the search reaches is cut at the limit: f1 calls f2, f2 calls
// f1; only the level counter ends the search.
TEST_F(Variables, TrigSearchStopsAtItsDepth) {
    set_fmem(1, "f2");
    set_fmem(2, "f1");
    const std::vector<uint8_t> text = tokens("f1");
    EXPECT_FALSE(eval_expr_has_trig(text.data(), 0));
    set_fmem(6, "cos X");
    const std::vector<uint8_t> deep = tokens("f6");
    // The second argument is the level to start from. From two below the limit the text of f6 can
    // still be opened and cos is found; one level higher the call is not followed.
    EXPECT_TRUE(eval_expr_has_trig(deep.data(), EVAL_TRIG_SEARCH_DEPTH - 2));
    EXPECT_FALSE(eval_expr_has_trig(deep.data(), EVAL_TRIG_SEARCH_DEPTH - 1));
    // Texts that call two others each would need 2^25 looks: the search gives up after a
    // bounded number of stored texts and answers what it has found by then.
    set_fmem(3, "f3+f3");
    const std::vector<uint8_t> wide = tokens("f3");
    EXPECT_FALSE(eval_expr_has_trig(wide.data(), 0));
}

}  // namespace
