// The distribution commands end to end through the evaluator: argument forms, list arguments,
// the errors of mismatched arguments, and the values the commands deliver. The numeric cores
// behind them are tested against an independent oracle in statlib/tests; here the stated
// results and the parsing rules are the point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/busy.h"
#include "base/heap.h"
#include "base/system_state.h"
#include "eval/calculus/solve.h"
#include "eval/eval_core.h"
#include "eval/stat_result_vars.h"
#include "eval/tests/token_builder.h"
#include "eval/token_cursor.h"
#include "number/number_utils.h"
#include "statlib/dist_discrete_inv.h"
#include "storage/alpha.h"
#include "storage/block_slots.h"
#include "storage/list_items.h"
#include "storage/mcs_items.h"
#include "storage/stat_results.h"
#include "testsupport/calc_state.h"
#include "testsupport/memory_fill.h"
#include "value/matrix/mat_access.h"
#include "value/value.h"

namespace {

double to_double(const BcdNumber& n) {
    BcdWorkNumber w;
    number_to_work_a(n, w);
    char text[NUMBER_DEBUG_TEXT_LENGTH + 1];
    number_debug_text(text, w);
    return std::strtod(text, nullptr);
}

BcdNumber stored(const char* text) {
    BcdWorkNumber w;
    number_from_text(text, w);
    BcdNumber n;
    number_from_work(w, n);
    return n;
}

// The value is the number of the text to all 15 digits.
::testing::AssertionResult is_exactly(const CalcValue& v, const char* text) {
    if (value_kind(v) != VALUE_KIND_NUMBER) {
        return ::testing::AssertionFailure()
               << "kind " << value_kind(v) << " error " << int(value_error_code(v));
    }
    if (number_compare_stored(value_real_part(v), stored(text)) != CMP_EQUAL) {
        return ::testing::AssertionFailure() << to_double(value_real_part(v)) << " is not " << text;
    }
    return ::testing::AssertionSuccess();
}

// The value agrees with expected to 12 significant digits.
::testing::AssertionResult is_near(const CalcValue& v, double expected) {
    if (value_kind(v) != VALUE_KIND_NUMBER) {
        return ::testing::AssertionFailure()
               << "kind " << value_kind(v) << " error " << int(value_error_code(v));
    }
    const double actual = to_double(value_real_part(v));
    if (std::fabs(actual - expected) > 1e-12 * std::fabs(expected)) {
        return ::testing::AssertionFailure() << actual << " is not " << expected;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult is_list_near(const CalcValue& v, const std::vector<double>& expected) {
    if (value_kind(v) != VALUE_KIND_LIST) {
        return ::testing::AssertionFailure()
               << "kind " << value_kind(v) << " error " << int(value_error_code(v));
    }
    MatBlock b;
    if (!mat_open(v, b) || b.count != expected.size()) {
        return ::testing::AssertionFailure() << "count " << b.count;
    }
    for (size_t i = 0; i < expected.size(); ++i) {
        const double actual = to_double(*mat_real_slot(b, i));
        if (std::fabs(actual - expected[i]) > 1e-12 * std::fabs(expected[i])) {
            return ::testing::AssertionFailure() << "element " << i << ": " << actual;
        }
    }
    return ::testing::AssertionSuccess();
}

class EvalDistCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        system_state.list_file = 1;
    }
    void TearDown() override { reset_calculator_state(); }

    CalcValue eval(const std::string& readable) {
        text_ = tokens(readable);
        const uint8_t* cursor = text_.data();
        uint8_t token[TOKEN_BUFFER_SIZE] = {};
        CalcValue out{};
        eval_at_cursor(token, out, cursor, 1);
        last_cursor_ = static_cast<size_t>(cursor - text_.data());
        return out;
    }

    uint16_t error_of(const std::string& readable) { return value_error_code(eval(readable)); }

    std::vector<uint8_t> text_;
    size_t last_cursor_ = 0;
};

}  // namespace

TEST_F(EvalDistCommands, StatedNormalResults) {
    EXPECT_TRUE(is_exactly(eval("NormPD(0)"), "0.398942280401433"));
    // 0.682689492137086 to 14 digits: the 15-digit √2 of the standardization moves the last one.
    EXPECT_TRUE(is_near(eval("NormCD((-)1,1)"), 0.682689492137086));
    EXPECT_TRUE(is_near(eval("NormPD(2,2,1)"), 0.17603266338214976));
    EXPECT_TRUE(is_near(eval("NormCD(0,3,2,1)"), 0.532807207342556));
    // The central inverse delivers the lower bound; left and the plain form the left tail.
    EXPECT_TRUE(is_exactly(eval("InvNormCD(\"C\",0.95,1,0)"), "-1.95996398454005"));
    EXPECT_TRUE(is_near(eval("InvNormCD(\"L\",0.95,1,0)"), 1.6448536269514722));
    EXPECT_TRUE(is_near(eval("InvNormCD(0.95)"), 1.6448536269514722));
    EXPECT_TRUE(is_near(eval("InvNormCD(\"R\",0.95,1,0)"), -1.6448536269514722));
    EXPECT_TRUE(is_near(eval("InvNormCD(1,0.05,1,0)"), 1.6448536269514722));  // literal right
    EXPECT_TRUE(is_near(eval("InvNormCD(0.95,2,10)"), 10 + 2 * 1.6448536269514722));
    EXPECT_TRUE(is_near(eval("InvNormCD(\"C\",0.95)"), -1.959963984540054));  // σ 1, μ 0
    EXPECT_TRUE(is_exactly(eval("InvNormCD(\"L\",1,1,0)"), "9.99E99"));
}

TEST_F(EvalDistCommands, StatedResultsOfTheOtherFamilies) {
    EXPECT_TRUE(is_exactly(eval("tCD((-)1ᴇ99,1ᴇ99,1)"), "1"));
    EXPECT_TRUE(is_exactly(eval("InvTCD(0.5,7)"), "0"));
    EXPECT_TRUE(is_exactly(eval("InvChiCD(0,4)"), "9.99E99"));
    EXPECT_EQ(error_of("FCD(0,1,2000001,3)"), CALC_ERR_MATH);
    EXPECT_TRUE(is_exactly(eval("GeoPD(400,0.9)"), "0"));
    EXPECT_TRUE(is_exactly(eval("InvBinomialCD(1,12,0.3)"), "12"));
    EXPECT_TRUE(is_list_near(eval("BinomialPD(3,0.5)"), {0.125, 0.375, 0.375, 0.125}));
    EXPECT_TRUE(is_list_near(eval("BinomialCD(3,0.5)"), {0.125, 0.5, 0.875, 1}));
    EXPECT_TRUE(is_near(eval("BinomialCD(2,10,0.5)"), 56.0 / 1024));
    EXPECT_TRUE(is_near(eval("BinomialCD(2,4,10,0.5)"), (45.0 + 120 + 210) / 1024));
    EXPECT_TRUE(is_near(eval("BinomialPD(2,10,0.5)"), 45.0 / 1024));
    EXPECT_TRUE(is_near(eval("PoissonPD(2,3)"), 4.5 * std::exp(-3.0)));
    EXPECT_TRUE(is_near(eval("PoissonCD(1,3)"), 4 * std::exp(-3.0)));
    EXPECT_TRUE(is_near(eval("PoissonCD(1,2,3)"), 7.5 * std::exp(-3.0)));
    EXPECT_TRUE(is_near(eval("GeoCD(2,0.5)"), 0.75));
    EXPECT_TRUE(is_near(eval("GeoCD(2,3,0.5)"), 0.375));
    EXPECT_TRUE(is_exactly(eval("InvGeoCD(0.75,0.5)"), "2"));
    EXPECT_TRUE(is_exactly(eval("InvPoissonCD(0.5,3)"), "3"));
    // HypergeoPD(x, n, M, N): the third argument is M, the fourth N.
    // C(6, 2)·C(14, 3)/C(20, 5) and its neighbours.
    EXPECT_TRUE(is_near(eval("HypergeoPD(2,5,6,20)"), 15.0 * 364 / 15504));
    EXPECT_TRUE(is_near(eval("HypergeoCD(1,2,5,6,20)"), (6.0 * 1001 + 15 * 364) / 15504));
    EXPECT_TRUE(is_near(eval("HypergeoCD(1,5,6,20)"), (2002.0 + 6 * 1001) / 15504));
    EXPECT_TRUE(is_exactly(eval("InvHypergeoCD(1,5,6,20)"), "5"));
    EXPECT_TRUE(is_near(eval("tPD(0,1)"), 1 / M_PI));
    EXPECT_TRUE(is_near(eval("ChiPD(2,2)"), 0.5 * std::exp(-1.0)));
    EXPECT_TRUE(is_near(eval("ChiCD(0,2,2)"), 1 - std::exp(-1.0)));
    EXPECT_TRUE(is_near(eval("FCD(0,1,2,2)"), 0.5));
    EXPECT_TRUE(is_near(eval("FPD(1,2,2)"), 0.25));
}

TEST_F(EvalDistCommands, ListArguments) {
    EXPECT_TRUE(
        is_list_near(eval("NormCD({(-)1,0},{1,2})"), {0.6826894921370859, 0.4772498680518208}));
    EXPECT_TRUE(is_list_near(eval("NormPD({0,1})"), {0.3989422804014327, 0.24197072451914337}));
    EXPECT_TRUE(is_list_near(eval("InvNormCD(\"C\",{0.95},1,0)"), {-1.959963984540054}));
    EXPECT_TRUE(is_list_near(eval("PoissonCD({0,1},3)"), {std::exp(-3.0), 4 * std::exp(-3.0)}));
    EXPECT_TRUE(is_list_near(eval("GeoCD({1,2},{1,3},0.5)"), {0.5, 0.375}));
    EXPECT_TRUE(is_list_near(eval("tCD({0},{1ᴇ99},3)"), {0.5}));
}

TEST_F(EvalDistCommands, ArgumentErrors) {
    struct Case {
        const char* text;
        uint16_t error;
    };
    const Case cases[] = {
        {"NormCD({1,2},3)", CALC_ERR_INVALID_TYPE},
        {"NormCD({1,2},{1,2,3})", CALC_ERR_DIMENSION},
        {"NormPD(0,{1,2})", CALC_ERR_INVALID_TYPE},
        {"InvNormCD(0.95,1,0,2)", CALC_ERR_SYNTAX},
        {"InvNormCD(0.95,{1,2})", CALC_ERR_INVALID_TYPE},
        {"tPD(1)", CALC_ERR_SYNTAX},
        {"NormPD(0,1,0,5)", CALC_ERR_SYNTAX},
        {"BinomialPD(0,0.5)", CALC_ERR_DOMAIN},
        {"BinomialPD(999,0.5)", CALC_ERR_DOMAIN},
        {"BinomialPD(2.5,0.5)", CALC_ERR_NOT_INTEGER},
        {"BinomialPD({1,2},0.5)", CALC_ERR_INVALID_TYPE},
        {"BinomialCD(5,2,10,0.5)", CALC_ERR_WRONG_ARGUMENT_SIZE},
        {"BinomialCD(1,2,3,10,0.5)", CALC_ERR_SYNTAX},
        {"PoissonCD({1,2},3,4)", CALC_ERR_INVALID_TYPE},
        {"PoissonCD({1,2},{3},4)", CALC_ERR_DIMENSION},
        {"PoissonCD(3,1,4)", CALC_ERR_WRONG_ARGUMENT_SIZE},
        {"PoissonCD(1,2,3,4)", CALC_ERR_SYNTAX},
        {"HypergeoPD(2.5,5,6,20)", CALC_ERR_NOT_INTEGER},
        {"HypergeoPD(2,21,6,20)", CALC_ERR_WRONG_ARGUMENT_SIZE},
        {"NormPD(i)", CALC_ERR_NOT_REAL_NUMBER},
        {"NormCD({i},{1})", CALC_ERR_COMPLEX_IN_LIST},
        {"NormPD([[1]])", CALC_ERR_INVALID_TYPE},
        {"NormPD(0,0)", CALC_ERR_DOMAIN},
        {"InvNormCD(1.2)", CALC_ERR_DOMAIN},
        {"NormCD(2,1)", CALC_ERR_WRONG_ARGUMENT_SIZE},
        {"ChiCD(0,1,2.5)", CALC_ERR_NOT_INTEGER},
        {"NormPD(1/0)", CALC_ERR_MATH},
    };
    for (const Case& c : cases) {
        mcs_block_free_all();  // what the calculation screen does after each line
        EXPECT_EQ(error_of(c.text), c.error) << c.text;
    }
}

TEST_F(EvalDistCommands, CommandsInsideExpressions) {
    EXPECT_TRUE(is_near(eval("2NormPD(0)+1"), 2 * 0.3989422804014327 + 1));
    const double phi0 = 0.3989422804014327;
    EXPECT_TRUE(is_near(eval("NormPD(NormPD(0)"), phi0 * std::exp(-phi0 * phi0 / 2)));  // no ")"
    EXPECT_TRUE(is_near(eval("NormCD((-)1,1)+BinomialCD(1,2,0.5)"), 0.6826894921370859 + 0.75));
}

TEST_F(EvalDistCommands, FractionArgumentsBecomeDecimals) {
    EXPECT_TRUE(is_exactly(eval("InvNormCD(1⌟2)"), "0"));
    EXPECT_TRUE(is_near(eval("GeoCD(2,1⌟4)"), 1 - 0.5625));
}

TEST_F(EvalDistCommands, SecondResultOfTheDiscreteInverse) {
    // n 3, p 0.5: P(X <= 0) = 0.125, P(X <= 1) = 0.5. The area 0.5 gives 1, and so does the
    // lowered area 0.4: no second result. The area 0.2 gives 1, the lowered 0.1 gives 0.
    dist_inv_second_reset();
    EXPECT_TRUE(is_exactly(eval("InvBinomialCD(0.5,3,0.5)"), "1"));
    EXPECT_EQ(dist_inv_second_result.valid, 0);
    EXPECT_TRUE(is_exactly(eval("InvBinomialCD(0.2,3,0.5)"), "1"));
    EXPECT_EQ(dist_inv_second_result.valid, 1);
    EXPECT_EQ(number_compare_stored(dist_inv_second_result.first, stored("1")), CMP_EQUAL);
    EXPECT_EQ(number_compare_stored(dist_inv_second_result.second, stored("0")), CMP_EQUAL);
    EXPECT_EQ(number_compare_stored(dist_inv_second_result.area, stored("0.2")), CMP_EQUAL);
}

TEST_F(EvalDistCommands, SolveKeepsTheSecondResultOfTheDiscreteInverse) {
    // Inside the search InvBinomialCD(0.5,3,0.5) would clear the record and
    // InvBinomialCD(0.2,3,0.5) would store 0.2 / 1 / 0; after Solve( and SolveN( the record is
    // the one stored before them.
    struct Case {
        const char* before;  // sets the record first
        const char* solve;   // X - 4 + InvBinomialCD(...) - 1 has its root at 4
        int valid;
    };
    const Case cases[] = {
        {"InvBinomialCD(0.2,3,0.5)", "Solve(X-5+InvBinomialCD(0.5,3,0.5),1)", 1},
        {"InvBinomialCD(0.5,3,0.5)", "Solve(X-5+InvBinomialCD(0.2,3,0.5),1)", 0},
        {"InvBinomialCD(0.2,3,0.5)", "SolveN(X-5+InvBinomialCD(0.5,3,0.5))", 1},
        {"InvBinomialCD(0.5,3,0.5)", "SolveN(X-5+InvBinomialCD(0.2,3,0.5))", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.solve);
        dist_inv_second_reset();
        EXPECT_TRUE(is_exactly(eval(c.before), "1"));
        const DistInvSecondResult before = dist_inv_second_result;
        const CalcValue root = eval(c.solve);
        EXPECT_EQ(value_error_code(root), 0);
        EXPECT_EQ(dist_inv_second_result.valid, c.valid);
        EXPECT_EQ(std::memcmp(&before, &dist_inv_second_result, sizeof before), 0);
    }
    // The Equation Solver's search keeps it too.
    struct SolverCase {
        const char* before;
        const char* equation;  // its root at 4
    };
    for (const SolverCase& c :
         {SolverCase{"InvBinomialCD(0.2,3,0.5)", "X-5+InvBinomialCD(0.5,3,0.5)"},
          SolverCase{"InvBinomialCD(0.5,3,0.5)", "X-5+InvBinomialCD(0.2,3,0.5)"}}) {
        SCOPED_TRACE(c.equation);
        dist_inv_second_reset();
        EXPECT_TRUE(is_exactly(eval(c.before), "1"));
        const DistInvSecondResult before = dist_inv_second_result;
        const std::vector<uint8_t> equation = tokens(c.equation);
        CalcValue start{};
        std::memcpy(start.bytes, stored("1").bytes, 12);
        ASSERT_EQ(item_alpha_set(start, 'X'), 0);
        CalcValue left{}, right{};
        EXPECT_EQ(
            calc_solver_entry(right, equation.data(), stored("1E10"), stored("-1E10"), 'X', left),
            0);
        EXPECT_EQ(std::memcmp(&before, &dist_inv_second_result, sizeof before), 0);
    }
}

namespace {

// A list of one element 1 (its header kind 0) as list n of the code.
void store_one_element(int code, int n) {
    std::vector<uint8_t> bytes(16 + 12, 0);
    bytes[8] = 1;  // one element
    const BcdNumber one = stored("1");
    std::memcpy(bytes.data() + 16, one.bytes, 12);
    char name[ITEM_NAME_ROOM] = {};
    item_list_name(code, n, name);
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_LIST, name, bytes.size(), bytes.data()), MCS_OK);
}

// Old results in STATV0 and a result list of the statistics graphs (APST0).
void store_old_results() {
    item_stat_temp_delete();
    store_one_element(ITEM_LIST_CODE_STATV, 0);
    store_one_element(ITEM_LIST_CODE_APST, 0);
}

// The kind of the results kept in the result variables (STATV0's header), -2 for none.
int32_t kept_kind() {
    int32_t kind = 0;
    uint8_t first = 0, second = 0;
    (void)item_stat_results_kind(kind, first, second);
    return kind;
}

}  // namespace

// Outside graphs and solvers a command deletes the statistics temporaries and the graphs' result
// lists first and keeps its results in the result variables, a failed store becoming the
// command's error; while a graph evaluates, neither happens.
TEST_F(EvalDistCommands, StatisticsTemporariesAndResultsOutsideGraphsOnly) {
    store_old_results();
    EXPECT_TRUE(is_near(eval("NormCD((-)1,1)"), 0.682689492137086));
    EXPECT_EQ(kept_kind(), STAT_SCREEN_NORMAL_CD);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_STATV, 0), 3) << "p, zLow and zUp";
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_APST, 0), 0);

    store_old_results();
    {
        const SetupOverride graphing(&SystemState::graph_eval_mode, 1);
        EXPECT_TRUE(is_exactly(eval("NormPD(0)"), "0.398942280401433"));
    }
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_STATV, 0), 1) << "the old results stay";
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_APST, 0), 1);

    item_stat_temp_delete();
    fill_main_memory();
    EXPECT_EQ(error_of("NormCD((-)1,1)"), CALC_ERR_MEMORY);
    EXPECT_EQ(kept_kind(), ITEM_STAT_RESULT_NONE);
}

// The frames the busy indicator draws while a command runs.
std::vector<int>* drawn_frames = nullptr;

int record_frame(int frame) {
    if (drawn_frames != nullptr) drawn_frames->push_back(frame);
    return 0;
}

// Every distribution command shows the busy indicator's first picture as it starts, before any
// second of work has passed.
TEST_F(EvalDistCommands, StartsTheBusyIndicator) {
    for (const char* command : {"NormPD(0)", "InvTCD(0.5,7)", "BinomialCD(2,10,0.5)"}) {
        std::vector<int> frames;
        drawn_frames = &frames;
        busy_set_draw_hook(record_frame);
        eval(command);
        busy_set_draw_hook(nullptr);  // the reset after the test puts the indicator's own back
        drawn_frames = nullptr;
        ASSERT_FALSE(frames.empty()) << command;
        EXPECT_EQ(frames.front(), 1) << command;
    }
}

// AC/ON during the elements of a list argument: Break, and no list is delivered.
TEST_F(EvalDistCommands, BreakDuringAListArgument) {
    busy_arm_break();
    break_requested = 1;
    EXPECT_EQ(error_of("NormPD({0,1,2})"), CALC_ERR_BREAK);
    break_requested = 0;
    break_check_enabled = 0;
}
