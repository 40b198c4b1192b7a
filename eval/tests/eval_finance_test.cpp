// The financial functions through the evaluator: every function token delivers its value, the
// argument forms (optional P/Y and C/Y, the missing closing bracket, list arguments), the
// argument errors, what the Cmpd_ functions write into "fina_mem", and the exact-results switch
// put back. The calculations behind them are checked against oracles in value/tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/system_state.h"
#include "eval/eval_core.h"
#include "eval/tests/token_builder.h"
#include "eval/token_cursor.h"
#include "number/number_utils.h"
#include "storage/fin_mem.h"
#include "storage/graph/graph_numbers.h"
#include "storage/mcs_items.h"
#include "testsupport/calc_state.h"
#include "value/matrix/mat_access.h"
#include "value/value.h"
#include "value/value_apply_binary.h"

namespace {

// Feeds readable expressions of financial functions to the evaluator and compares the outcome with
// closed-form numbers, error codes and the stored finance record. Each expression is turned into
// tokens, evaluated from its first token, and judged by its value or by its error code. Tests
// share the global system settings and the stored record, so the fixture resets the calculator
// before and after each one and then fixes payment timing and date mode. A later step in a test
// may depend on the record that an earlier Cmpd_ call left behind.
long double as_ld(const BcdNumber& n) {
    BcdWorkNumber w{};
    number_to_work_a(n, w);
    char text[NUMBER_DEBUG_TEXT_LENGTH + 1] = {};
    number_debug_text(text, w);
    return std::strtold(text, nullptr);
}

::testing::AssertionResult is_near(const CalcValue& v, long double expected) {
    // The kind is checked first, so an error result fails with its code in the message instead of
    // being read as a number.
    if (value_kind(v) != VALUE_KIND_NUMBER) {
        return ::testing::AssertionFailure()
               << "kind " << value_kind(v) << " error " << int(value_error_code(v));
    }
    const long double actual = as_ld(value_real_part(v));
    // Relative tolerance with an absolute floor: 72683 may be off by about 7e-5, while below 1e-3
    // the fixed 1e-12 takes over, so an expected 0 does not demand equality to the last bit.
    if (std::fabs(actual - expected) > std::max(1e-9L * std::fabs(expected), 1e-12L)) {
        return ::testing::AssertionFailure()
               << static_cast<double>(actual) << " is not " << static_cast<double>(expected);
    }
    return ::testing::AssertionSuccess();
}

class EvalFinance : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        // The annuity figures rest on this: with 1, payments fall at the end of each period, which
        // gives 1168.12 for twelve payments of 100 at 5%. Date mode 0 goes with the 365-day year
        // in the simple-interest rows, 90/365 × 70 = 17.26.
        system_state.payment_timing = 1;
        system_state.date_mode = 0;
    }
    void TearDown() override { reset_calculator_state(); }

    // Success or failure is read from the returned value, not from the evaluator's return code. A
    // list result owns storage that the caller has to free.
    CalcValue eval(const std::string& readable) {
        text_ = tokens(readable);
        const uint8_t* cursor = text_.data();
        uint8_t token[TOKEN_BUFFER_SIZE] = {};
        CalcValue out{};
        eval_at_cursor(token, out, cursor, 1);
        return out;
    }
    uint16_t error_of(const std::string& readable) { return value_error_code(eval(readable)); }

    // EXPECT rather than ASSERT, because ASSERT can only return from a void function; a failed
    // read is reported and the test carries on.
    static FinMem stored() {
        FinMem r{};
        EXPECT_EQ(fin_mem_read(r), 0);
        return r;
    }

    // Holds the tokens the cursor walks through; each eval call replaces them.
    std::vector<uint8_t> text_;
};

}  // namespace

TEST_F(EvalFinance, EveryFunctionDeliversItsValue) {
    struct Case {
        const char* text;
        long double expected;
    };
    // Money paid out is negative. Some rows can be followed by hand: at rate 0, Cmpd_FV is 1000 +
    // 10 × 100 = 2000; Cash_PBP has 300 left after two years and 500 coming in, so 2.6; 12% a year
    // over 12 periods is 1% a period, so the first payment of 100 on 1000 splits into 10 interest
    // and 90 principal, leaving 910. The second splits into 9.1 and 90.9, which the rows spanning
    // payments 1 to 2 add up.
    const Case cases[] = {
        {"Smpl_SI(90,7,1000)", -17.260273972602739726L},
        {"Smpl_SFV(90,7,1000)", -1017.260273972602739726L},
        {"Cmpd_n(4,200000,(-)954.830590930919,0)", 360},
        {"Cmpd_I%(1,(-)1000,0,1100,1,1)", 10},
        {"Cmpd_PV(12,5,(-)100,0)", 1168.122200429817L},
        {"Cmpd_PMT(360,4,200000,0)", -954.8305909309189847L},
        {"Cmpd_FV(10,0,(-)1000,(-)100)", 2000},
        {"Cash_NPV(0,{(-)1000,300,400,500})", 200},
        {"Cash_IRR({(-)1000,300,400,500})", 8.8963394693L},
        {"Cash_PBP(0,{(-)1000,300,400,500})", 2.6L},
        {"Cash_NFV(10,{(-)100,0,121})", -100 * 1.21L + 121},
        {"Amt_BAL(1,1,12,1000,(-)100)", 910},
        {"Amt_INT(1,1,12,1000,(-)100)", -10},
        {"Amt_PRN(1,1,12,1000,(-)100)", -90},
        {"\\xF9\\xAE1,2,12,1000,(-)100)", -10 - 9.1L},
        {"\\xF9\\xAF1,2,12,1000,(-)100)", -90 - 90.9L},
        {"Cnvt_EFF(12,12)", 12.682503013196978L},
        {"Cnvt_APR(12,12.682503013196978)", 12},
        {"Cost(100,40)", 60},
        {"Sell(60,40)", 100},
        {"Margin(60,100)", 40},
        {"Bond_YLD(3,15,2002,1,1,2003,100,5,(-)100.744186046512)", 4},
        {"Days_Prd(1,1,1901,12,31,2099)", 72683},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(is_near(eval(c.text), c.expected)) << c.text;
    }
}

TEST_F(EvalFinance, BondPriceIsAListOfPriceInterestAndCost) {
    CalcValue v = eval("Bond_PRC(3,15,2000,1,1,2003,100,5,4)");
    ASSERT_EQ(value_kind(v), VALUE_KIND_LIST) << int(value_error_code(v));
    MatBlock block{};
    ASSERT_TRUE(mat_open(v, block));
    ASSERT_EQ(block.count, 3u);
    // The cost is the sum of the other two. The interest is 74 of 366 days of the 5 coupon,
    // 1.0109, so coupons are yearly before Periods/YR is changed below.
    const long double expected[3] = {-102.5823952L, -1.010928962L, -103.5933242L};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(static_cast<double>(as_ld(*mat_real_slot(block, k))),
                    static_cast<double>(expected[k]), 1e-7)
            << k;
    }
    // Freed before v is assigned again, since the next list would overwrite the only reference to
    // this one.
    value_free(v);
    system_state.periods = 1;
    v = eval("Bond_PRC(3,15,2000,1,1,2003,100,5,4)");
    ASSERT_TRUE(mat_open(v, block));
    EXPECT_NEAR(static_cast<double>(as_ld(*mat_real_slot(block, 0))), -102.6152852, 1e-7)
        << "the Periods/YR setting decides the coupons";
    value_free(v);
}

TEST_F(EvalFinance, CompoundFunctionsWriteTheWorkingValues) {
    ASSERT_TRUE(is_near(eval("Cmpd_PV(12,5,(-)100,0)"), 1168.122200429817L));
    FinMem r = stored();
    // Both the four arguments and the solved value must be in the record, and the omitted P/Y and
    // C/Y must arrive as 12.
    EXPECT_TRUE(gnum_eq(r.n, gnum_int(12)));
    EXPECT_TRUE(gnum_eq(r.rate, gnum_int(5)));
    EXPECT_TRUE(gnum_eq(r.pmt, gnum_int(-100)));
    EXPECT_TRUE(gnum_is_zero(r.fv));
    EXPECT_TRUE(gnum_eq(r.py, gnum_int(12)));
    EXPECT_TRUE(gnum_eq(r.cy, gnum_int(12)));
    EXPECT_NEAR(static_cast<double>(as_ld(r.pv)), 1168.122200429817, 1e-9);
    // P/Y given, C/Y left at 12 (not copied from P/Y).
    const long double i = std::pow(1 + 0.05L / 12, 12.0L) - 1;
    // With one payment a year and monthly compounding, i is the effective yearly rate, about
    // 5.116%. The 1000 grows to about 1819.8, the payments to about 1602.5, so the result is near
    // -217.4.
    const long double fv = -(1000 * std::pow(1 + i, 12) - 100 * (std::pow(1 + i, 12) - 1) / i);
    EXPECT_TRUE(is_near(eval("Cmpd_FV(12,5,1000,(-)100,1)"), fv));
    r = stored();
    EXPECT_TRUE(gnum_eq(r.py, gnum_int(1)));
    EXPECT_TRUE(gnum_eq(r.cy, gnum_int(12)));
    // The closing bracket may be left out; no comma is needed after the fourth argument.
    const CalcValue without = eval("Cmpd_FV(12,5,1000,(-)100");
    EXPECT_TRUE(is_near(without, as_ld(value_real_part(eval("Cmpd_FV(12,5,1000,(-)100)")))));
    // While a graph evaluates, the record stays as it was.
    const FinMem before = stored();
    // The value must still be delivered in this mode. Its arguments differ from the stored ones (n
    // is 360, not 12), so a write would show in the byte comparison.
    system_state.graph_eval_mode = 0x01;
    EXPECT_TRUE(is_near(eval("Cmpd_PMT(360,4,200000,0)"), -954.8305909309189847L));
    system_state.graph_eval_mode = 0;
    const FinMem after = stored();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

TEST_F(EvalFinance, OtherFunctionsLeaveTheWorkingValuesAlone) {
    // Gives the record a known content, so the comparison below does not depend on an earlier
    // Cmpd_ call.
    ASSERT_EQ(fin_mem_init(), 0);
    const FinMem before = stored();
    EXPECT_TRUE(is_near(eval("Cash_IRR({(-)100,60,60})"), 13.0662386291808L));
    EXPECT_TRUE(is_near(eval("Amt_BAL(1,2,12,1000,(-)100)"), 910 - 90.9L));
    // A rate of -99.9 is just inside the limit; -100 is refused in ArgumentErrors.
    EXPECT_TRUE(is_near(eval("Smpl_SI(30,(-)99.9,1000)"), -(30.0L / 365) * -0.999L * 1000));
    const FinMem after = stored();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

TEST_F(EvalFinance, ArgumentErrors) {
    struct Case {
        const char* text;
        uint16_t error;
    };
    // Many rows sit just past a limit: the year 1900 where 1901 is accepted, February 29 in a
    // common year, a rate of -100. A fraction is reported as not an integer rather than as out of
    // range. Cmpd_I% and Cash_IRR fail here because all amounts have the same sign, so no rate
    // balances them. Equal bond dates have an error of their own, distinct from dates in the wrong
    // order.
    const Case cases[] = {
        {"Smpl_SI(30,(-)100,1000)", CALC_ERR_DOMAIN},
        {"Cnvt_EFF(12,(-)150)", CALC_ERR_DOMAIN},
        {"Days_Prd(2,30,2001,3,1,2001)", CALC_ERR_DOMAIN},
        {"Days_Prd(2,29,2001,3,1,2001)", CALC_ERR_DOMAIN},
        {"Days_Prd(4,31,2001,3,1,2001)", CALC_ERR_DOMAIN},
        {"Days_Prd(13,1,2001,3,1,2001)", CALC_ERR_DOMAIN},
        {"Days_Prd(1,1,1900,3,1,2001)", CALC_ERR_DOMAIN},
        {"Days_Prd(1.5,1,2001,3,1,2001)", CALC_ERR_NOT_INTEGER},
        {"Days_Prd(1,1)", CALC_ERR_SYNTAX},
        {"Amt_INT(0,1,5,1000,(-)100)", CALC_ERR_DOMAIN},
        {"Amt_INT(1.5,2,5,1000,(-)100)", CALC_ERR_NOT_INTEGER},
        {"Amt_INT(1,10000,5,1000,(-)100)", CALC_ERR_DOMAIN},
        {"Cmpd_FV(12,5,1000,(-)100,2.5)", CALC_ERR_NOT_INTEGER},
        {"Cmpd_FV(12,5,1000,(-)100,12,0)", CALC_ERR_DOMAIN},
        {"Cmpd_I%(10,1000,100,0)", CALC_ERR_INVALID_SETTING},
        {"Cash_IRR({100,60,60})", CALC_ERR_INVALID_SETTING},
        {"Margin(60,0)", CALC_ERR_INVALID_SETTING},
        {"Bond_PRC(1,1,1990,1,1,1902,100,5,4)", CALC_ERR_DOMAIN},
        {"Bond_PRC(12,31,2097,1,1,2003,100,5,4)", CALC_ERR_DOMAIN},
        {"Bond_PRC(1,1,2003,1,1,2003,100,5,4)", CALC_ERR_WRONG_ARGUMENT_SIZE},
        {"Bond_YLD(3,15,2000,1,1,2003,100,5,100)", CALC_ERR_DOMAIN},
        {"Smpl_SI(1,2 3)", CALC_ERR_SYNTAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(error_of(c.text), c.error) << c.text;
    }
    // The leap-year counterpart of the refused 2001 row; code 0 means no error.
    EXPECT_EQ(error_of("Days_Prd(2,29,2000,3,1,2000)"), 0);
    EXPECT_TRUE(is_near(eval("Days_Prd(2,29,2000,3,1,2000)"), 1));
}

TEST_F(EvalFinance, ExactResultsSwitchIsPutBack) {
    // Both starting states are tried, since a function that simply cleared or set the switch would
    // pass with one of them.
    for (uint8_t exact : {uint8_t{0}, uint8_t{1}}) {
        for (const char* text : {"Cnvt_EFF(12,12)", "Cnvt_EFF(0,12)", "Smpl_SI(1,(-)200,3)"}) {
            // Set again for each text, so a switch left wrong by one expression cannot affect the
            // next. The last text has a rate beyond the -100 limit, so the error path is covered
            // too.
            system_state.exact_results = exact;
            (void)eval(text);
            EXPECT_EQ(system_state.exact_results, exact) << text;
        }
    }
    // Results are plain decimals also while exact results are on.
    system_state.exact_results = 1;
    const CalcValue v = eval("Cost(3,50)");
    // 3 × (1 - 50/100) is 3/2, a value that has a simple fraction form, yet the result must carry
    // no exact-form information.
    EXPECT_EQ(value_exact_form_info(v), 0);
    EXPECT_TRUE(is_near(v, 1.5L));
}

TEST_F(EvalFinance, FunctionsInsideLargerExpressions) {
    // The call must end at its own bracket so that the surrounding operators still apply: 2 × 60 +
    // 1. In the nested case below, the inner 60 becomes the outer first argument, and 60 / (1 -
    // 0.4) is 100.
    EXPECT_TRUE(is_near(eval("2*Cost(100,40)+1"), 121));
    EXPECT_TRUE(is_near(eval("Sell(Cost(100,40),40)"), 100));
    EXPECT_EQ(error_of("d/dx(Cost(x,40),1)"), CALC_ERR_SYNTAX)
        << "no derivative form of a financial function";
}
