// The financial calculations: the stated cases of simple and compound interest, cash flows,
// amortization, conversion, cost/sell/margin, the calendar, bonds and depreciation as tables,
// and the closed forms of the time value of money, NPV and IRR checked against a computation in
// long double for random inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "base/busy.h"
#include "base/system_state.h"
#include "storage/fin_mem.h"
#include "storage/list_items.h"
#include "storage/mcs_items.h"
#include "testsupport/calc_state.h"
#include "testsupport/values.h"
#include "value/finance/fin_bond.h"
#include "value/finance/fin_calendar.h"
#include "value/finance/fin_cashflow.h"
#include "value/finance/fin_conv.h"
#include "value/finance/fin_depr.h"
#include "value/finance/fin_num.h"
#include "value/finance/fin_tvm.h"
#include "value/value_apply_binary.h"

namespace {

// Lets the tables hold operands as decimal text, so the calculator gets exactly the written digits
// and not a rounded binary value.
BcdNumber n_(const std::string& text) {
    return value_real_part(valuetest::num(text));
}

// Goes through the decimal debug text and strtold, not through double, so that digits beyond
// double precision remain available to the comparisons. The buffer has one extra byte for the
// terminator and starts zeroed.
long double as_ld(const BcdNumber& n) {
    BcdWorkNumber w{};
    number_to_work_a(n, w);
    char text[NUMBER_DEBUG_TEXT_LENGTH + 1] = {};
    number_debug_text(text, w);
    return std::strtold(text, nullptr);
}

::testing::AssertionResult near(const BcdNumber& actual, long double expected, long double rel,
                                long double floor = 1e-12L) {
    // An error is itself a number value with its code in byte 1, so it must be sorted out before
    // the digits are read as a quantity.
    if (number_is_error(actual)) {
        return ::testing::AssertionFailure() << "error " << int(actual.bytes[1]);
    }
    const long double a = as_ld(actual);
    // The larger of the two bounds applies: expected 1000 with rel 1e-13 allows 1e-10, while an
    // expected 0 would allow nothing without the floor. Passing 0 for both asks for exact
    // equality.
    const long double tolerance = std::max(std::fabs(expected) * rel, floor);
    if (std::fabs(a - expected) <= tolerance) return ::testing::AssertionSuccess();
    char buf[96];
    std::snprintf(buf, sizeof buf, "got %.15Lg expected %.15Lg", a, expected);
    return ::testing::AssertionFailure() << buf;
}

::testing::AssertionResult is_error(const BcdNumber& n, int code) {
    // There are three outcomes: the wanted code, another error, which is reported by its code, and
    // an ordinary number, which is reported by its value.
    if (number_is_error(n) && n.bytes[1] == code) return ::testing::AssertionSuccess();
    if (number_is_error(n)) return ::testing::AssertionFailure() << "error " << int(n.bytes[1]);
    return ::testing::AssertionFailure() << "a number: " << static_cast<double>(as_ld(n));
}

// A decimal text of a long double with the given digits after the point.
std::string text_of(long double x, int decimals) {
    // snprintf rounds to the given decimals and bounds the write, so 7.5 with two decimals becomes
    // "7.50", and a text longer than the buffer would be cut.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*Lf", decimals, x);
    return buf;
}

// The calculator state is global, so it is reset on both sides of each test, and the record starts
// from the defaults each time. Payment timing and date mode live in system_state and not in the
// record, so a test must set them apart from the record's fields.
class FinCalc : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        record = fin_mem_defaults();
    }
    void TearDown() override { reset_calculator_state(); }
    static void end_payments() { system_state.payment_timing = 1; }
    static void begin_payments() { system_state.payment_timing = 0; }
    FinMem record{};
};

// ---- Simple and compound interest -----------------------------------------------------------

TEST_F(FinCalc, SimpleInterestInBothDateModes) {
    struct Case {
        uint8_t date_mode;
        long double si, sfv;
    };
    // Mode 0 divides the days by 365 and mode 1 by 360: 1000 · 0.07 · 90/365 = 17.26 against 1000
    // · 0.07 · 90/360 = 17.5. Both results carry the sign opposite to PV, and SFV is −(1000 +
    // interest).
    const Case cases[] = {{0, -17.2602739726027397L, -1017.2602739726027397L},
                          {1, -17.5L, -1017.5L}};
    record.n = n_("90");
    record.rate = n_("7");
    record.pv = n_("1000");
    for (const Case& c : cases) {
        system_state.date_mode = c.date_mode;
        BcdNumber si{}, sfv{};
        EXPECT_EQ(fin_simple_si(record, si), 0);
        EXPECT_EQ(fin_simple_sfv(record, sfv), 0);
        EXPECT_TRUE(near(si, c.si, 1e-13L)) << int(c.date_mode);
        EXPECT_TRUE(near(sfv, c.sfv, 1e-13L)) << int(c.date_mode);
    }
}

TEST_F(FinCalc, CompoundInterestStatedCases) {
    struct Case {
        const char* what;
        int32_t code;
        bool begin;
        const char *n, *rate, *pv, *pmt, *fv, *py, *cy;
        long double expected;  // NAN: the error below
        int error;
    };
    // Most rows can be checked by hand. At zero rate PV = −(10 · −100 − 500) = 1500 and n =
    // 1000/100 = 10. In "I% zero" the flows −1000 + 10 · 50 + 500 already balance. In the last row
    // 5 % of 1000 is 50 a period, which a payment of 10 does not cover, so no number of periods
    // clears the debt.
    const Case cases[] = {
        {"PMT End", FIN_CODE_PMT, false, "360", "4", "200000", "0", "0", "12", "12",
         -954.830590930919L, 0},
        {"PMT Begin", FIN_CODE_PMT, true, "360", "4", "200000", "0", "0", "12", "12",
         -951.658396276663L, 0},
        {"I% one period", FIN_CODE_RATE, false, "1", "0", "-1000", "0", "1100", "1", "1", 10, 0},
        {"I% zero without iterating", FIN_CODE_RATE, false, "10", "0", "-1000", "50", "500", "12",
         "12", 0, 0},
        {"I% without a sign change", FIN_CODE_RATE, false, "10", "0", "1000", "100", "0", "12",
         "12", NAN, 69},
        {"I% of a negative n", FIN_CODE_RATE, false, "-1", "0", "-1000", "0", "1100", "1", "1", NAN,
         16},
        {"I% with n = 0", FIN_CODE_RATE, false, "0", "0", "-1000", "0", "1100", "1", "1", NAN, 16},
        {"PV at zero rate", FIN_CODE_PV, false, "10", "0", "0", "-100", "-500", "12", "12", 1500,
         0},
        {"n at zero rate", FIN_CODE_N, false, "0", "0", "1000", "-100", "0", "12", "12", 10, 0},
        {"PV with I% = -100", FIN_CODE_PV, false, "10", "-100", "0", "-100", "0", "12", "12", NAN,
         69},
        {"n that no rate reaches", FIN_CODE_N, false, "0", "5", "1000", "-10", "0", "1", "1", NAN,
         69},
    };
    for (const Case& c : cases) {
        // The flag is inverted: payment_timing 0 means payments at the beginning of a period, 1 at
        // the end.
        system_state.payment_timing = c.begin ? 0 : 1;
        FinMem r = fin_mem_defaults();
        r.n = n_(c.n);
        r.rate = n_(c.rate);
        r.pv = n_(c.pv);
        r.pmt = n_(c.pmt);
        r.fv = n_(c.fv);
        r.py = n_(c.py);
        r.cy = n_(c.cy);
        BcdNumber out{};
        // A failure is reported twice, as the return code and as an error number in out, and the
        // two must agree.
        const uint16_t code = fin_cmpd_calc(r, c.code, out);
        if (c.error != 0) {
            EXPECT_EQ(code, c.error) << c.what;
            EXPECT_TRUE(is_error(out, c.error)) << c.what;
        } else {
            EXPECT_EQ(code, 0) << c.what;
            EXPECT_TRUE(near(out, c.expected, 1e-11L, 1e-12L)) << c.what;
        }
    }
}

// The time-value equation in long double, solved in closed form for each unknown.
struct Tvm {
    // The solve methods below are rearrangements of one equation, pv + pmt · annuity + fv · (1 +
    // i)^−n = 0. Money received is positive and money paid is negative, which is why each solution
    // has a leading minus.
    long double n, rate, pv, pmt, fv, py, cy;
    bool begin;
    long double i() const {
        if (py == 1 && cy == 1) return rate / 100;
        // Turns the yearly percentage, compounded cy times, into a rate per payment. With rate 12,
        // cy 4 and py 12 this is 1.03^(1/3) − 1 = 0.0099016, while cy = py = 12 gives 0.01.
        return std::pow(1 + rate / (100 * cy), cy / py) - 1;
    }
    long double annuity() const {  // payments' present-value factor with their timing
        const long double r = i();
        // Divides by r, so the rate must not be 0. For r = 0.01 and n = 1 the factor is 1/1.01 =
        // 0.990099 with payments at the end, and exactly 1 at the beginning, since that payment is
        // not discounted.
        return (1 + r * (begin ? 1 : 0)) * (1 - std::pow(1 + r, -n)) / r;
    }
    long double solve_pv() const { return -(pmt * annuity() + fv * std::pow(1 + i(), -n)); }
    long double solve_fv() const { return -(pv + pmt * annuity()) * std::pow(1 + i(), n); }
    long double solve_pmt() const { return -(pv + fv * std::pow(1 + i(), -n)) / annuity(); }
    long double solve_n() const {
        const long double r = i();
        const long double p = pmt * (1 + r * (begin ? 1 : 0));
        // With q = (1 + r)^−n the equation gives q = (p + pv · r)/(p − fv · r), and n is −ln q /
        // ln(1 + r). For pv 1000, pmt −100, fv 0 and r = 0.01 that is ln(100/90)/ln 1.01 =
        // 10.5886. A negative quotient has no logarithm and so no solution.
        return std::log((p - fv * r) / (p + pv * r)) / std::log1p(r);
    }
    long double residual(long double rate_percent) const {
        // Works on a copy so that the loan keeps the rate it was made from, which the caller still
        // compares with the rate found.
        Tvm t = *this;
        t.rate = rate_percent;
        return t.pv + t.pmt * t.annuity() + t.fv * std::pow(1 + t.i(), -t.n);
    }
};

// The texts must come in the order n, I%, PV, PMT, FV, P/Y, C/Y. Both tests that call this build
// their lists that way.
FinMem record_of(const Tvm& t, const std::vector<std::string>& texts) {
    FinMem r = fin_mem_defaults();
    r.n = n_(texts[0]);
    r.rate = n_(texts[1]);
    r.pv = n_(texts[2]);
    r.pmt = n_(texts[3]);
    r.fv = n_(texts[4]);
    r.py = n_(texts[5]);
    r.cy = n_(texts[6]);
    (void)t;
    return r;
}

TEST_F(FinCalc, TimeValueClosedFormsAgainstLongDouble) {
    // The seed is fixed, so a failing trial comes back on the next run and can be studied.
    std::mt19937 rng(58);
    std::uniform_int_distribution<int> periods(1, 480);
    std::uniform_int_distribution<int> rate_cents(-500, 2500);
    std::uniform_int_distribution<int> money(100, 900000);
    std::uniform_int_distribution<int> per_year_pick(0, 4);
    const int per_year[] = {1, 2, 4, 12, 52};
    for (int trial = 0; trial < 60; ++trial) {
        Tvm t{};
        t.begin = trial % 2 == 0;
        int cents = rate_cents(rng);
        // A rate of zero would make the closed forms divide by zero, so such a draw becomes 0.01
        // %. Negative rates down to −5 % stay in.
        if (cents == 0) cents = 1;
        // A braced list is evaluated from left to right, so the random draws happen in a fixed
        // order. PMT is drawn as money/100 in whole units, from 1 to 9000, and so is not zero.
        const std::vector<std::string> texts = {
            std::to_string(periods(rng)),
            text_of(cents / 100.0L, 2),
            std::to_string(money(rng)),
            "-" + std::to_string(money(rng) / 100),
            "-" + std::to_string(money(rng)),
            std::to_string(per_year[per_year_pick(rng)]),
            std::to_string(per_year[per_year_pick(rng)]),
        };
        // The oracle reads back the same texts that the calculator gets, so both sides start from
        // the same decimal inputs.
        t.n = std::strtold(texts[0].c_str(), nullptr);
        t.rate = std::strtold(texts[1].c_str(), nullptr);
        t.pv = std::strtold(texts[2].c_str(), nullptr);
        t.pmt = std::strtold(texts[3].c_str(), nullptr);
        t.fv = std::strtold(texts[4].c_str(), nullptr);
        t.py = std::strtold(texts[5].c_str(), nullptr);
        t.cy = std::strtold(texts[6].c_str(), nullptr);
        system_state.payment_timing = t.begin ? 0 : 1;
        const std::string what = "n=" + texts[0] + " I%=" + texts[1] + " PV=" + texts[2] +
                                 " PMT=" + texts[3] + " FV=" + texts[4] + " P/Y=" + texts[5] +
                                 " C/Y=" + texts[6] + (t.begin ? " Begin" : " End");
        FinMem r = record_of(t, texts);
        BcdNumber out{};
        // PV from PMT and FV of one sign; FV and PMT the other way round.
        Tvm for_pv = t;
        for_pv.pv = 0;
        // The record still holds the drawn PV here, so this also shows that the solve does not
        // depend on the old content of the field it solves for.
        EXPECT_EQ(fin_cmpd_calc(r, FIN_CODE_PV, out), 0) << what;
        EXPECT_TRUE(near(out, for_pv.solve_pv(), 1e-10L, 1e-6L)) << "PV " << what;
        // Each unknown starts from a fresh record, so neither the previous solve nor a changed
        // field carries over into the next check.
        r = record_of(t, texts);
        r.fv = n_("0");
        Tvm for_fv = t;
        for_fv.fv = 0;
        EXPECT_EQ(fin_cmpd_calc(r, FIN_CODE_FV, out), 0) << what;
        EXPECT_TRUE(near(out, for_fv.solve_fv(), 1e-9L, 1e-6L)) << "FV " << what;
        r = record_of(t, texts);
        r.fv = n_("0");
        Tvm for_pmt = t;
        for_pmt.fv = 0;
        EXPECT_EQ(fin_cmpd_calc(r, FIN_CODE_PMT, out), 0) << what;
        EXPECT_TRUE(near(out, for_pmt.solve_pmt(), 1e-10L, 1e-9L)) << "PMT " << what;
        // n of a loan paid off: PV received, PMT paid, FV 0, when the payment covers the rate.
        r = record_of(t, texts);
        r.fv = n_("0");
        Tvm for_n = t;
        for_n.fv = 0;
        // This is the argument of the logarithm in solve_n for FV = 0. A payment of −100 against
        // 10 of interest gives −100/−90 and is tested. A payment of −5 gives −5/5 = −1, a loan
        // that does not get paid off, and is skipped. The isfinite check covers a payment equal to
        // the interest, where the divisor is 0.
        const long double ratio =
            (for_n.pmt * (1 + for_n.i() * (t.begin ? 1 : 0))) /
            (for_n.pmt * (1 + for_n.i() * (t.begin ? 1 : 0)) + for_n.pv * for_n.i());
        if (ratio > 0 && std::isfinite(ratio)) {
            EXPECT_EQ(fin_cmpd_calc(r, FIN_CODE_N, out), 0) << what;
            EXPECT_TRUE(near(out, for_n.solve_n(), 1e-9L, 1e-9L)) << "n " << what;
        }
    }
}

TEST_F(FinCalc, RateSolveSatisfiesTheEquationForRandomLoans) {
    std::mt19937 rng(1958);
    std::uniform_int_distribution<int> periods(2, 360);
    std::uniform_int_distribution<int> rate_cents(10, 3000);
    std::uniform_int_distribution<int> money(1000, 500000);
    for (int trial = 0; trial < 40; ++trial) {
        Tvm t{};
        t.begin = trial % 2 == 1;
        t.n = periods(rng);
        t.rate = rate_cents(rng) / 100.0L;
        t.py = trial % 3 == 0 ? 12 : 1;
        // The two moduli mix the settings: trial 0 pays monthly and compounds quarterly, trial 3
        // does both monthly, and trial 4 pays yearly and compounds quarterly.
        t.cy = trial % 4 == 0 ? 4 : t.py;
        t.pv = money(rng);
        t.fv = 0;
        // The payment of that rate, rounded to cents: the solve must find a rate that balances
        // the equation with it, close to the one it was made from.
        const long double payment = std::round(t.solve_pmt() * 100) / 100;
        // From here on the oracle uses the rounded payment too. With the unrounded one the
        // residual would measure the cent rounding as well as the solve.
        t.pmt = payment;
        const std::vector<std::string> texts = {
            text_of(t.n, 0),  text_of(t.rate, 2), text_of(t.pv, 0), text_of(payment, 2), "0",
            text_of(t.py, 0), text_of(t.cy, 0),
        };
        system_state.payment_timing = t.begin ? 0 : 1;
        FinMem r = record_of(t, texts);
        BcdNumber out{};
        ASSERT_EQ(fin_cmpd_calc(r, FIN_CODE_RATE, out), 0) << texts[0] << " " << texts[1];
        const long double found = as_ld(out);
        // The main check is the balance of the equation, within a millionth of the loan: 0.1 for a
        // loan of 100000.
        EXPECT_LT(std::fabs(t.residual(found)), 1e-6L * t.pv)
            << texts[1] << " found " << static_cast<double>(found);
        // The rounded payment belongs to a slightly different rate, so the original one can only
        // be expected back roughly, here within 0.05 percentage points.
        EXPECT_NEAR(static_cast<double>(found), static_cast<double>(t.rate), 0.05);
    }
}

// ---- Cash flows and amortization ------------------------------------------------------------

CalcValue list_value(const std::vector<std::string>& flows) {
    // Builds a list value of one flow per row from decimal texts. The tests that call this release
    // the result with value_free.
    std::vector<CalcValue> elements;
    for (const std::string& f : flows) elements.push_back(valuetest::num(f));
    return valuetest::make_block(VALUE_MARK_LIST, static_cast<uint16_t>(flows.size()), 1, elements);
}

uint16_t cash(FinMem& r, int32_t code, const CalcValue* flows, BcdNumber& out) {
    // Passing flows hands the list over directly; a null pointer makes the calculation read the
    // stored list named by r.list_number instead.
    TvmContext ctx{};
    ctx.mode = FIN_MODE_CASH;
    ctx.code = code;
    ctx.flows = flows;
    return fin_cashflow_calc(r, ctx, out);
}

TEST_F(FinCalc, CashFlowStatedCases) {
    const CalcValue flows = list_value({"-1000", "300", "400", "500"});
    record.rate = n_("0");
    struct Case {
        int32_t code;
        long double expected;
    };
    // At a rate of 0 nothing is discounted, so NPV and NFV are both the plain sum 200. For the
    // payback, 300 is still open after two flows and the third brings 500, hence 2 + 300/500 =
    // 2.6.
    for (const Case& c : {Case{FIN_CODE_NPV, 200}, Case{FIN_CODE_NFV, 200},
                          Case{FIN_CODE_PBP, 2.6L}, Case{FIN_CODE_IRR, 8.8963394693L}}) {
        BcdNumber out{};
        EXPECT_EQ(cash(record, c.code, &flows, out), 0) << c.code;
        EXPECT_TRUE(near(out, c.expected, 1e-10L)) << c.code;
    }
    // Without a sign change there is no internal rate to find, so IRR gives 69, whereas the
    // payback period is still defined and is 0.
    const CalcValue one_sign = list_value({"100", "300", "400"});
    BcdNumber out{};
    EXPECT_EQ(cash(record, FIN_CODE_IRR, &one_sign, out), 69);
    EXPECT_EQ(cash(record, FIN_CODE_PBP, &one_sign, out), 0);
    EXPECT_TRUE(near(out, 0, 0)) << "a first flow that is not negative pays back at once";
    // At −100 % the discount factor 1 + i is 0 and later flows would be divided by it; the refusal
    // is 16.
    record.rate = n_("-100");
    EXPECT_EQ(cash(record, FIN_CODE_NPV, &flows, out), 16);
    record.rate = n_("0");
    // The running sum ends at −700, so the outlay is not recovered within the list and there is no
    // payback period.
    const CalcValue never = list_value({"-1000", "300"});
    EXPECT_EQ(cash(record, FIN_CODE_PBP, &never, out), 69);
    const CalcValue complex = valuetest::make_block(
        VALUE_MARK_LIST, 2, 1, {valuetest::num("-100"), valuetest::cplx("50", "1")});
    EXPECT_EQ(cash(record, FIN_CODE_NPV, &complex, out), 25);
    // The checks in this test are all EXPECT, which do not return early, so the release is reached
    // even after a failed check.
    for (const CalcValue& v : {flows, one_sign, never, complex})
        value_free(const_cast<CalcValue&>(v));
}

TEST_F(FinCalc, CashFlowFromAStoredList) {
    record.list_number = 3;
    record.rate = n_("10");
    BcdNumber out{};
    // The calculation runs before list 3 is created, to fix the error given when the record names
    // a list with nothing in it.
    EXPECT_EQ(cash(record, FIN_CODE_NPV, nullptr, out), 77) << "an empty list";
    ASSERT_EQ(item_list_create(ITEM_LIST_CODE_CURRENT_FILE, 3, 0), 0);
    for (const char* f : {"-100", "60", "60"}) {
        // Index 0 is passed in each write, and the values must end up in the order written: the
        // expected NPV discounts the first flow not at all, the second by 1.1 and the third by
        // 1.21, which gives about 4.13.
        ASSERT_EQ(item_list_write_element(ITEM_LIST_CODE_CURRENT_FILE, 3, 0, valuetest::num(f)), 0);
    }
    EXPECT_EQ(cash(record, FIN_CODE_NPV, nullptr, out), 0);
    EXPECT_TRUE(near(out, -100 + 60 / 1.1L + 60 / 1.21L, 1e-12L));
}

// NPV at i and the IRR by bisection, in long double.
long double npv(const std::vector<long double>& flows, long double i) {
    long double sum = 0;
    // The exponent is the position in the list, so the flow at index 0 counts in full.
    for (size_t k = 0; k < flows.size(); ++k) sum += flows[k] / std::pow(1 + i, k);
    return sum;
}

TEST_F(FinCalc, NetPresentValueAndIrrAgainstLongDouble) {
    std::mt19937 rng(5858);
    std::uniform_int_distribution<int> count(2, 30);
    std::uniform_int_distribution<int> amount(1, 99999);
    std::uniform_int_distribution<int> rate_cents(0, 3000);
    for (int trial = 0; trial < 40; ++trial) {
        const int n = count(rng);
        std::vector<std::string> texts;
        std::vector<long double> flows;
        long double later = 0;
        for (int k = 0; k < n; ++k) {
            const int a = amount(rng);
            texts.push_back(text_of(a / 100.0L, 2));
            flows.push_back(a / 100.0L);
            // The first draw is left out of the sum because the outlay computed below takes its
            // place.
            if (k > 0) later += a / 100.0L;
        }
        // One outlay that the later flows repay with some gain: one sign change, one IRR > 0.
        const long double outlay = std::round(later * 0.8L * 100) / 100;
        // The text for the calculator and the number for the oracle must be replaced together, or
        // the two sides would work on different flows.
        texts[0] = "-" + text_of(outlay, 2);
        flows[0] = -outlay;
        const CalcValue list = list_value(texts);
        record.rate = n_(text_of(rate_cents(rng) / 100.0L, 2));
        const long double i = as_ld(record.rate) / 100;
        BcdNumber out{};
        ASSERT_EQ(cash(record, FIN_CODE_NPV, &list, out), 0);
        EXPECT_TRUE(near(out, npv(flows, i), 1e-11L, 1e-8L)) << trial;
        ASSERT_EQ(cash(record, FIN_CODE_NFV, &list, out), 0);
        // The future value is the present value carried forward to the date of the last flow,
        // which is n − 1 periods after the first.
        EXPECT_TRUE(near(out, npv(flows, i) * std::pow(1 + i, n - 1), 1e-10L, 1e-7L)) << trial;
        // The later flows are positive, so NPV falls as the rate rises: low keeps a positive NPV
        // and high one that is not. They sum to about 1.25 times the outlay and are discounted by
        // at least one period, so the root is near 0.25 at most and 10 is well above it. After 200
        // halvings the interval has shrunk to the precision of long double.
        long double low = 0, high = 10;
        for (int step = 0; step < 200; ++step) {
            const long double mid = (low + high) / 2;
            (npv(flows, mid) > 0 ? low : high) = mid;
        }
        ASSERT_EQ(cash(record, FIN_CODE_IRR, &list, out), 0) << trial;
        EXPECT_TRUE(near(out, 100 * low, 1e-9L, 1e-9L)) << trial;
        value_free(const_cast<CalcValue&>(list));
    }
}

// Builds the context with just the code set and the rest zero; amounts, rate and payment range
// come from the record.
uint16_t amort(FinMem& r, int32_t code, BcdNumber& out) {
    TvmContext ctx{};
    ctx.code = code;
    return fin_amort_calc(nullptr, r, out, ctx);
}

TEST_F(FinCalc, AmortizationStatedCases) {
    BcdNumber out{};
    EXPECT_EQ(amort(record, FIN_CODE_INT, out), 16) << "a fresh record has PM1 = PM2 = 0";
    record.pv = n_("1000");
    record.pmt = n_("-100");
    record.rate = n_("12");
    record.pm1 = n_("1");
    record.pm2 = n_("1");
    struct Case {
        bool begin;
        int32_t code;
        long double expected;
    };
    // One month at 12 % a year is 1 %, so 1000 bears 10 of interest and 90 of the payment goes to
    // principal, leaving 910. With payments at the beginning the first one falls due before
    // interest has built up, so the whole 100 is principal.
    const Case cases[] = {
        {false, FIN_CODE_INT, -10}, {false, FIN_CODE_PRN, -90}, {false, FIN_CODE_BAL, 910},
        {true, FIN_CODE_INT, 0},    {true, FIN_CODE_PRN, -100},
    };
    for (const Case& c : cases) {
        system_state.payment_timing = c.begin ? 0 : 1;
        EXPECT_EQ(amort(record, c.code, out), 0) << c.code;
        EXPECT_TRUE(near(out, c.expected, 1e-13L, 1e-13L)) << c.code << (c.begin ? " Begin" : "");
    }
    end_payments();
    // A sum over a single payment is refused with 76, while the case above reads a single payment
    // with PM1 = PM2 = 1. The fraction 2.5 is refused with 64 for INT but accepted for BAL.
    record.pm1 = n_("3");
    record.pm2 = n_("3");
    EXPECT_EQ(amort(record, FIN_CODE_SUM_INT, out), 76);
    record.pm1 = n_("2.5");
    EXPECT_EQ(amort(record, FIN_CODE_INT, out), 64);
    EXPECT_EQ(amort(record, FIN_CODE_BAL, out), 0) << "BAL checks only the range of PM1";
}

TEST_F(FinCalc, AmortizationSumsAgainstTheBalances) {
    end_payments();
    record.pv = n_("10000");
    record.pmt = n_("-500");
    record.rate = n_("6");
    record.pm1 = n_("4");
    record.pm2 = n_("9");
    // Oracle: the loan followed in long double.
    long double balance = 10000, interest_sum = 0, principal_sum = 0, balance_before = 0;
    const long double i = 0.005L;
    // Follows the loan payment by payment. The first one splits into −50 interest and −450
    // principal and leaves 9550. Payments 4 to 9, both ends included, go into the sums.
    for (int p = 1; p <= 9; ++p) {
        // Taken before payment 4 is applied, since the sum of principal has to lead from this
        // balance to the one after payment 9.
        if (p == 4) balance_before = balance;
        const long double interest = -std::fabs(balance * i);
        const long double principal = -500 + balance * i;
        if (p >= 4) {
            interest_sum += interest;
            principal_sum += principal;
        }
        balance += principal;
    }
    BcdNumber out{};
    ASSERT_EQ(amort(record, FIN_CODE_SUM_INT, out), 0);
    EXPECT_TRUE(near(out, interest_sum, 1e-12L));
    ASSERT_EQ(amort(record, FIN_CODE_SUM_PRN, out), 0);
    EXPECT_TRUE(near(out, principal_sum, 1e-12L));
    ASSERT_EQ(amort(record, FIN_CODE_BAL, out), 0);
    EXPECT_TRUE(near(out, balance, 1e-12L));
    // Ties two results of the calculation together: principal parts are negative, so adding their
    // sum lowers the balance.
    EXPECT_TRUE(near(out, balance_before + principal_sum, 1e-12L)) << "ΣPRN moves the balance";
}

// ---- Conversion, cost, sell and margin --------------------------------------------------------

TEST_F(FinCalc, ConversionStatedCases) {
    struct Case {
        const char *n, *rate;
        bool eff;
        long double expected;  // NAN: error 69
    };
    // The first two rows are inverses: 100 · (1.01^12 − 1) = 12.6825 and back to 12. The last row
    // makes 1 + rate/(100 · n) = 1 − 400/400 = 0, and n = 0 has no compounding period at all, so
    // these give 69.
    const Case cases[] = {
        {"12", "12", true, 12.682503013196978L},
        {"12", "12.6825030131970", false, 12},
        {"365", "0", true, 0},
        {"0", "5", true, NAN},
        {"0", "5", false, NAN},
        {"4", "-400", true, NAN},
    };
    for (const Case& c : cases) {
        record.n = n_(c.n);
        record.rate = n_(c.rate);
        BcdNumber out{};
        const uint16_t code = c.eff ? fin_conv_eff(record, out) : fin_conv_apr(record, out);
        if (std::isnan(static_cast<double>(c.expected))) {
            EXPECT_EQ(code, 69) << c.n << " " << c.rate;
        } else {
            EXPECT_EQ(code, 0);
            EXPECT_TRUE(near(out, c.expected, 1e-11L, 1e-12L)) << c.n << " " << c.rate;
        }
    }
    // Against the closed form for small rates, where 10^x - 1 keeps the digits.
    record.n = n_("365");
    record.rate = n_("0.0001");
    BcdNumber out{};
    ASSERT_EQ(fin_conv_eff(record, out), 0);
    // The oracle uses log1p and expm1 because 1 + a tiny rate, raised to a power and reduced by 1
    // again, would cancel most of the significant digits.
    EXPECT_TRUE(near(out, 100 * std::expm1(365 * std::log1p(0.0001L / 36500)), 1e-12L));
}

TEST_F(FinCalc, CostSellMargin) {
    struct Case {
        const char *cst, *sel, *mrg;
        int which;  // 0 cost, 1 sell, 2 margin
        long double expected;
        int error;
    };
    // Margin is a share of the selling price and not of the cost: cost 100 · (1 − 0.4) = 60, sell
    // 60/(1 − 0.4) = 100, margin 1 − 60/100 = 40 %. A margin of −25 gives 60/1.25 = 48, and a
    // selling price of 0 cannot be divided by.
    const Case cases[] =
        {
            {"0", "100", "40", 0, 60, 0}, {"60", "0", "40", 1, 100, 0},
            {"60", "100", "0", 2, 40, 0}, {"60", "0", "0", 2, 0, 69},
            {"60", "0", "-25", 1, 48, 0},  // a negative margin sells below the cost
        };
    for (const Case& c : cases) {
        FinMem r = fin_mem_defaults();
        r.cst = n_(c.cst);
        r.sel = n_(c.sel);
        r.mrg = n_(c.mrg);
        BcdNumber out{};
        const uint16_t code = c.which == 0   ? fin_cost_from_sell(r, out)
                              : c.which == 1 ? fin_sell_from_cost(r, out)
                                             : fin_margin_from_cost_sell(r, out);
        EXPECT_EQ(code, c.error);
        if (c.error == 0) {
            EXPECT_TRUE(near(out, c.expected, 1e-13L, 1e-13L));
            // Each of the three calculations also writes its answer back into the record, so both
            // out and the matching field are checked.
            const BcdNumber& slot = c.which == 0 ? r.cst : c.which == 1 ? r.sel : r.mrg;
            EXPECT_TRUE(near(slot, c.expected, 1e-13L, 1e-13L)) << "written into its slot";
        }
    }
    FinMem r = fin_mem_defaults();
    r.cst = n_("60");
    r.mrg = n_("100");
    BcdNumber out{};
    EXPECT_NE(fin_sell_from_cost(r, out), 0) << "Mrg = 100 divides by zero";
    // The default record has a selling price of zero, so a zero here means that the failed
    // division did not overwrite the field.
    EXPECT_TRUE(gnum_is_zero(r.sel)) << "nothing stored";
}

// ---- Calendar ----------------------------------------------------------------------------------

TEST_F(FinCalc, DayCountsInBothModes) {
    struct Case {
        uint8_t mode;
        FinDate d1, d2;
        int32_t days;
    };
    // Mode 1 counts months of 30 days. A start on the 31st or on the last day of February becomes
    // day 30, and an end on the 31st becomes 30 only if the start day is then 30: January 30 to
    // March 31 is 60 days, January 15 to March 31 is 60 + 16 = 76. Dates in reverse order count
    // negative.
    const Case cases[] = {
        {0, {1901, 1, 1}, {2099, 12, 31}, 72683}, {0, {2000, 3, 1}, {2000, 3, 1}, 0},
        {0, {2000, 3, 2}, {2000, 3, 1}, -1},      {1, {2001, 1, 31}, {2001, 3, 1}, 31},
        {1, {2001, 2, 28}, {2001, 3, 31}, 30},    {1, {2001, 1, 30}, {2001, 3, 31}, 60},
        {1, {2001, 1, 15}, {2001, 3, 31}, 76},    {1, {2000, 2, 29}, {2004, 2, 29}, 1440},
    };
    for (const Case& c : cases) {
        system_state.date_mode = c.mode;
        EXPECT_TRUE(near(fin_days_between(c.d1, c.d2), c.days, 0, 0))
            << c.d1.year << "-" << c.d1.month << "-" << c.d1.day << " mode " << int(c.mode);
    }
}

TEST_F(FinCalc, SerialDayNumbersMatchTheCivilCalendar) {
    // Oracle: days since 1 January 1901 by the proleptic Gregorian rules, computed here.
    const auto civil = [](int y, int m, int d) {
        // Counts the year from March, so that the leap day falls at its end: January and February
        // become months 10 and 11 of the year before. The result is the Julian day number.
        const int a = (14 - m) / 12, yy = y + 4800 - a, mm = m + 12 * a - 3;
        return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
    };
    // One less than the number of the first day, so that 1 January 1901 becomes day 1 and not day
    // 0.
    const int base = civil(1901, 1, 1) - 1;
    for (int y = 1901; y <= 2099; y += 7) {
        for (int m = 1; m <= 12; ++m) {
            // The first and last day of each month are where an error in month lengths or leap
            // years would show, in the conversion to a day number as well as in the one back.
            for (int d : {1, 15, fin_days_in_month(y, m)}) {
                const int32_t n = fin_day_number_actual(y, m, d);
                ASSERT_EQ(n, civil(y, m, d) - base) << y << "-" << m << "-" << d;
                const FinDate back = fin_date_from_day_number(n);
                ASSERT_EQ(back.year, y);
                ASSERT_EQ(back.month, m);
                ASSERT_EQ(back.day, d);
                EXPECT_EQ(fin_weekday_index(n), (civil(y, m, d) + 1) % 7) << "0 is Sunday";
            }
        }
    }
    EXPECT_EQ(fin_day_number_actual(2099, 12, 31), FIN_LAST_DAY_NUMBER);
    // The two message numbers are in step with the weekday index: Tuesday is 2 and gives 1221,
    // Saturday is 6 and gives 1225.
    EXPECT_EQ(fin_weekday_msg(2000, 1, 1), 1225) << "(SAT)";
    EXPECT_EQ(fin_weekday_msg(1901, 1, 1), 1221) << "(TUE)";
}

TEST_F(FinCalc, DateShift) {
    struct Case {
        uint8_t mode;
        FinDate d1;
        const char* days;
        int direction;
        FinDate expected;  // year 0: the error below
        int error;
    };
    // Direction 0 goes forward and 1 goes back. Results outside 1901 to 2099 give 69, and so does
    // any shift in the 360-day mode. In the last row half a day past the final date gives 64 and
    // not 69, so a fraction is refused before the range matters.
    const Case cases[] = {
        {0, {2000, 2, 28}, "1", 0, {2000, 2, 29}, 0}, {0, {2000, 2, 28}, "2", 0, {2000, 3, 1}, 0},
        {0, {2099, 12, 31}, "1", 0, {0, 0, 0}, 69},   {0, {1901, 1, 1}, "1", 1, {0, 0, 0}, 69},
        {1, {2000, 2, 28}, "1", 0, {0, 0, 0}, 69},    {0, {2000, 2, 28}, "2.5", 0, {0, 0, 0}, 64},
        {0, {2099, 12, 31}, "0.5", 0, {0, 0, 0}, 64},
    };
    for (const Case& c : cases) {
        system_state.date_mode = c.mode;
        FinMem r = fin_mem_defaults();
        r.d1_year = static_cast<int16_t>(c.d1.year);
        r.d1_month = static_cast<int16_t>(c.d1.month);
        r.d1_day = static_cast<int16_t>(c.d1.day);
        r.days = n_(c.days);
        // The result is a day number, or an error number in its place, so the error has to be
        // looked at before a date is made from it.
        const BcdNumber n = fin_date_shift(r, c.direction);
        if (c.error != 0) {
            EXPECT_TRUE(is_error(n, c.error)) << c.d1.year << " " << c.days;
            continue;
        }
        const FinDate d = fin_date_from_day_number(fin_value_to_int(n));
        EXPECT_EQ(d.year, c.expected.year);
        EXPECT_EQ(d.month, c.expected.month);
        EXPECT_EQ(d.day, c.expected.day);
    }
    EXPECT_EQ(fin_weekday_msg(2000, 2, 29), 1221) << "02M29D2000Y(TUE)";
}

// ---- Bonds -------------------------------------------------------------------------------------

FinMem bond(FinDate d1, FinDate d2, const char* rdv, const char* cpn, int16_t periods) {
    FinMem r = fin_mem_defaults();
    r.d1_year = static_cast<int16_t>(d1.year);
    r.d1_month = static_cast<int16_t>(d1.month);
    r.d1_day = static_cast<int16_t>(d1.day);
    r.d2_year = static_cast<int16_t>(d2.year);
    r.d2_month = static_cast<int16_t>(d2.month);
    r.d2_day = static_cast<int16_t>(d2.day);
    r.rdv = n_(rdv);
    r.cpn = n_(cpn);
    r.periods = periods;
    return r;
}

TEST_F(FinCalc, BondCouponPeriods) {
    struct Case {
        uint8_t mode;
        int16_t periods;
        FinDate d1, d2;
        FinBondPeriods expected;  // prd, n, a, b, d
    };
    // In the first row the yearly coupons fall on January 1. From the last one to March 15, 2000
    // there are 31 + 29 + 14 = 74 days (a), 292 remain to the next (b), and a + b = 366 (d). The
    // whole span is 292 + 365 + 365 = 1022 days with 3 coupons to come. With periods 1 the next
    // coupon is July 1, giving 182 days and 6 coupons.
    const Case cases[] = {
        {0, 0, {2000, 3, 15}, {2003, 1, 1}, {1022, 3, 74, 292, 366}},
        {0, 1, {2000, 3, 15}, {2003, 1, 1}, {1022, 6, 74, 108, 182}},
        {0, 0, {2002, 3, 15}, {2003, 1, 1}, {292, 1, 73, 292, 365}},
        {1, 1, {2000, 3, 15}, {2003, 1, 1}, {1006, 6, 74, 106, 180}},
        {0, 0, {2002, 1, 1}, {2003, 1, 1}, {365, 1, 0, 365, 365}},  // d1 on a coupon date
        {1, 0, {2002, 1, 1}, {2003, 1, 1}, {360, 1, 0, 360, 360}},
        {0, 0, {2003, 1, 1}, {2003, 1, 1}, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        system_state.date_mode = c.mode;
        const FinMem r = bond(c.d1, c.d2, "100", "5", c.periods);
        FinBondPeriods p{};
        ASSERT_EQ(fin_bond_periods(r, p, nullptr), 0);
        const std::string what = std::to_string(c.d1.year) + " mode " + std::to_string(c.mode) +
                                 " periods " + std::to_string(c.periods);
        EXPECT_EQ(p.prd, c.expected.prd) << what;
        EXPECT_EQ(p.n, c.expected.n) << what;
        EXPECT_EQ(p.a, c.expected.a) << what;
        EXPECT_EQ(p.b, c.expected.b) << what;
        EXPECT_EQ(p.d, c.expected.d) << what;
    }
    // The day counts accept dates in 1901, but a bond bought in that year is refused with 16.
    FinMem early = bond({1901, 6, 1}, {2003, 1, 1}, "100", "5", 0);
    FinBondPeriods p{};
    EXPECT_EQ(fin_bond_periods(early, p, nullptr), 16);
}

TEST_F(FinCalc, EndOfFebruaryCouponsAlternateWithAugust) {
    system_state.date_mode = 0;
    FinMem r = bond({2001, 1, 10}, {2004, 2, 29}, "100", "5", 1);
    std::vector<FinDate> shown;
    // The callback gets the vector through the user pointer, so it needs no capture. It returns
    // true for each date, and the whole series arrives.
    FinCouponShow show{[](void* user, const FinDate& d) {
                           static_cast<std::vector<FinDate>*>(user)->push_back(d);
                           return true;
                       },
                       &shown};
    FinBondPeriods p{};
    ASSERT_EQ(fin_bond_periods(r, p, &show), 0);
    // The dates run back from redemption in steps of six months and keep to the end of the month:
    // 29 or 28 in February, 31 in August. The series stops at the first coupon after the purchase
    // date of January 10, 2001.
    const FinDate expected[] = {{2004, 2, 29}, {2003, 8, 31}, {2003, 2, 28}, {2002, 8, 31},
                                {2002, 2, 28}, {2001, 8, 31}, {2001, 2, 28}};
    ASSERT_EQ(shown.size(), std::size(expected));
    for (size_t k = 0; k < shown.size(); ++k) {
        EXPECT_EQ(shown[k].month, expected[k].month) << k;
        EXPECT_EQ(shown[k].day, expected[k].day) << k;
        EXPECT_EQ(shown[k].year, expected[k].year) << k;
    }
}

TEST_F(FinCalc, BondPriceAndYield) {
    system_state.date_mode = 0;
    struct Case {
        FinDate d1;
        int16_t periods;
        long double prc, interest, cst;
    };
    // The last row has a single coupon left and is discounted with simple interest: 105/(1 + 0.04
    // · 292/365) = 101.744186 is the cost. The accrued interest is 5 · 73/365 = 1, which leaves a
    // price of 100.744186. All three are negative because the buyer pays them.
    const Case cases[] = {
        {{2000, 3, 15}, 0, -102.5823952L, -1.010928962L, -103.5933242L},
        {{2000, 3, 15}, 1, -102.6152852L, -1.016483516L, -103.6317687L},
        {{2002, 3, 15}, 0, -100.744186L, -1L, -101.744186L},
    };
    for (const Case& c : cases) {
        FinMem r = bond(c.d1, {2003, 1, 1}, "100", "5", c.periods);
        r.yld = n_("4");
        BcdNumber prc{}, interest{}, cst{};
        ASSERT_EQ(fin_bond_price(cst, r, prc, interest), 0);
        EXPECT_TRUE(near(prc, c.prc, 1e-9L)) << c.d1.year << " " << c.periods;
        EXPECT_TRUE(near(interest, c.interest, 1e-9L));
        EXPECT_TRUE(near(cst, c.cst, 1e-9L));
        // Feeds the computed price back in, so the yield solve must undo the price calculation,
        // with one coupon left as well as with several.
        r.prc = prc;
        BcdNumber yld{};
        ASSERT_EQ(fin_bond_yield(r, yld), 0);
        EXPECT_TRUE(near(yld, 4, 1e-9L)) << "the yield of the price comes back";
    }
    // On a coupon date at par the yield is the coupon rate.
    FinMem par = bond({2002, 1, 1}, {2005, 1, 1}, "100", "5", 0);
    par.prc = n_("-100");
    BcdNumber yld{};
    ASSERT_EQ(fin_bond_yield(par, yld), 0);
    EXPECT_TRUE(near(yld, 5, 1e-12L));
    // A zero coupon converges to its zero-coupon yield.
    FinMem zero = bond({2000, 1, 1}, {2005, 1, 1}, "100", "0", 0);
    zero.prc = n_("-80");
    ASSERT_EQ(fin_bond_yield(zero, yld), 0);
    // Without coupons only the redemption counts: 80 · (1 + y)^5 = 100 gives y = 4.564 %. The
    // tolerance is wider than for the par bond above.
    EXPECT_TRUE(near(yld, 100 * (std::pow(1.25L, 1.0L / 5) - 1), 1e-6L));
    // Refusals.
    FinMem same = bond({2003, 1, 1}, {2003, 1, 1}, "100", "5", 0);
    same.yld = n_("4");
    BcdNumber prc{}, interest{}, cst{};
    // The two calculations report equal dates differently: the price call returns 0 and puts error
    // 76 into prc, while the yield call returns 76 itself.
    ASSERT_EQ(fin_bond_price(cst, same, prc, interest), 0);
    EXPECT_TRUE(is_error(prc, 76)) << "d1 = d2";
    same.prc = n_("-100");
    EXPECT_EQ(fin_bond_yield(same, yld), 76);
    FinMem positive = bond({2000, 3, 15}, {2003, 1, 1}, "100", "5", 0);
    // A price is money paid and has to be negative; a positive one is refused, and so is a
    // negative redemption value below.
    positive.prc = n_("100");
    EXPECT_EQ(fin_bond_yield(positive, yld), 16);
    FinMem negative = bond({2000, 3, 15}, {2003, 1, 1}, "-100", "5", 0);
    EXPECT_EQ(fin_bond_price(cst, negative, prc, interest), 16);
}

// ---- Depreciation ----------------------------------------------------------------------------

std::vector<long double> column(int32_t rows, int32_t c) {
    std::vector<long double> out;
    // Rows of the schedule are numbered from 1. Column 1 holds the year, column 2 its depreciation
    // and column 3 the value still to be written off.
    for (int32_t r = 1; r <= rows; ++r) out.push_back(as_ld(fin_depr_schedule_value(r, c)));
    return out;
}

TEST_F(FinCalc, DepreciationSchedules) {
    struct Case {
        int32_t method;
        const char *n, *rate, *pv, *fv, *yr1;
        std::vector<long double> schedule;
    };
    const long double third = 10000.0L / 3;
    // SYD takes 5/15, 4/15 and so on of the base. FP at 40 % takes 4000, then 40 % of the
    // remaining 6000, and the last year takes whatever is left, 1296. DB with 200 over 5 years is
    // the same 40 %. YR1 = 6 halves the first year and adds a sixth row for the rest. With FV 1000
    // the 9000 of the first year already use up the base, so zeros follow.
    const Case cases[] = {
        {FIN_DEPR_SL, "5", "0", "10000", "0", "12", {2000, 2000, 2000, 2000, 2000}},
        {FIN_DEPR_SYD,
         "5",
         "0",
         "10000",
         "0",
         "12",
         {third, 2666.666666667L, 2000, 1333.333333333L, 666.6666666667L}},
        {FIN_DEPR_SL, "5", "0", "10000", "0", "6", {1000, 2000, 2000, 2000, 2000, 1000}},
        {FIN_DEPR_FP, "5", "40", "10000", "0", "12", {4000, 2400, 1440, 864, 1296}},
        {FIN_DEPR_DB, "5", "200", "10000", "0", "12", {4000, 2400, 1440, 864, 1296}},
        {FIN_DEPR_FP, "3", "90", "10000", "1000", "12", {9000, 0, 0}},
        {FIN_DEPR_FP, "3", "90", "10000", "0", "12", {9000, 900, 100}},
        {FIN_DEPR_SYD,
         "5",
         "0",
         "10000",
         "0",
         "6",
         {1666.666666667L, 3000, 2333.333333333L, 1666.666666667L, 1000, 333.3333333333L}},
        {FIN_DEPR_SL, "4", "0", "5000", "5000", "12", {0, 0, 0, 0}},
        {FIN_DEPR_SYD, "1", "0", "5000", "1000", "12", {4000}},
    };
    for (const Case& c : cases) {
        FinMem r = fin_mem_defaults();
        r.n = n_(c.n);
        r.rate = n_(c.rate);
        r.pv = n_(c.pv);
        r.fv = n_(c.fv);
        r.yr1 = n_(c.yr1);
        int32_t rows = 0;
        BcdNumber result{};
        ASSERT_EQ(fin_depreciation_run(r, c.method, rows, result), 0) << c.method << " n " << c.n;
        // Has to stop the test on a mismatch, because the loop below indexes the expected schedule
        // by the returned row count.
        ASSERT_EQ(rows, static_cast<int32_t>(c.schedule.size()));
        ASSERT_EQ(fin_depr_schedule_rows(), rows);
        const std::vector<long double> deps = column(rows, 2);
        const std::vector<long double> left = column(rows, 3);
        // The third column starts from PV − FV, not from PV, and goes down by each year's amount,
        // reaching 0 at the end.
        long double rdv = as_ld(r.pv) - as_ld(r.fv);
        for (int32_t k = 0; k < rows; ++k) {
            EXPECT_NEAR(static_cast<double>(deps[k]), static_cast<double>(c.schedule[k]), 1e-6)
                << c.method << " year " << k + 1;
            rdv -= c.schedule[k];
            EXPECT_NEAR(static_cast<double>(left[k]), static_cast<double>(rdv), 1e-6);
            EXPECT_EQ(as_ld(fin_depr_schedule_value(k + 1, 1)), k + 1);
        }
        EXPECT_TRUE(near(result, c.schedule[0], 1e-9L, 1e-9L)) << "year j = 1";
    }
}

// SL1 is the first year's depreciation whatever year j asks for; the other methods answer year
// j. n = 5, PV = 10000, FV = 0, YR1 = 6: SL1 = 1000 while year 2 is 2000.
TEST_F(FinCalc, DepreciationResultOfYearJ) {
    struct Case {
        int32_t method;
        const char *rate, *yr1, *year;
        long double result;
    };
    // Year 6 is allowed here because YR1 = 6 stretches a life of 5 years over six rows. In the FP
    // rows, year 2 is 40 % of the remaining 6000 = 2400, and a half first year is 40 % of 10000 ·
    // 6/12 = 2000.
    const Case cases[] = {
        {FIN_DEPR_SL, "0", "6", "2", 1000},
        {FIN_DEPR_SL, "0", "6", "6", 1000},
        {FIN_DEPR_SL, "0", "12", "3", 2000},
        {FIN_DEPR_FP, "40", "12", "2", 2400},
        {FIN_DEPR_FP, "40", "6", "1", 2000},
        {FIN_DEPR_SYD, "0", "6", "2", 3000},
        {FIN_DEPR_SYD, "0", "6", "6", 333.3333333333L},
    };
    for (const Case& c : cases) {
        FinMem r = fin_mem_defaults();
        r.n = n_("5");
        r.rate = n_(c.rate);
        r.pv = n_("10000");
        r.fv = n_("0");
        r.yr1 = n_(c.yr1);
        r.year = n_(c.year);
        int32_t rows = 0;
        BcdNumber result{};
        ASSERT_EQ(fin_depreciation_run(r, c.method, rows, result), 0) << c.method;
        EXPECT_TRUE(near(result, c.result, 1e-9L, 1e-9L))
            << c.method << " YR1 " << c.yr1 << " j " << c.year;
    }
}

TEST_F(FinCalc, DepreciationRefusalsAndTheFixedPercentageRate) {
    struct Case {
        const char *n, *yr1, *pv, *fv, *year;
        int error;
    };
    // A partial first year adds a row, which explains two pairs: n = 255 passes with YR1 = 12 but
    // not with 11, and year 6 of a 5-year life is refused with YR1 = 12 but accepted with 6. FV
    // above PV gives 76 and a fractional n gives 64.
    const Case cases[] = {
        {"255", "12", "100", "0", "1", 0},  {"255", "11", "100", "0", "1", 16},
        {"2.5", "12", "100", "0", "1", 64}, {"5", "13", "100", "0", "1", 16},
        {"5", "12", "100", "200", "1", 76}, {"5", "12", "-100", "0", "1", 16},
        {"5", "12", "100", "0", "6", 16},   {"5", "6", "100", "0", "6", 0},
    };
    for (const Case& c : cases) {
        FinMem r = fin_mem_defaults();
        r.n = n_(c.n);
        r.yr1 = n_(c.yr1);
        r.pv = n_(c.pv);
        r.fv = n_(c.fv);
        r.year = n_(c.year);
        int32_t rows = 0;
        BcdNumber result{};
        EXPECT_EQ(fin_depreciation_run(r, FIN_DEPR_SL, rows, result), c.error)
            << "n " << c.n << " YR1 " << c.yr1 << " j " << c.year;
    }
    // The rate calculation stores its result in the saved record, so that record has to exist
    // before the run.
    ASSERT_EQ(fin_mem_init(), 0);
    FinMem r{};
    ASSERT_EQ(fin_mem_read(r), 0);
    r.n = n_("5");
    r.pv = n_("10000");
    r.fv = n_("1000");
    int32_t rows = 0;
    BcdNumber rate{};
    ASSERT_EQ(fin_depreciation_run(r, FIN_DEPR_FP_RATE, rows, rate), 0);
    // The rate that brings 10000 down to 1000 in five years: 1 − (1000/10000)^(1/5) = 36.904 %.
    EXPECT_TRUE(near(rate, 100 * (1 - std::pow(0.1L, 0.2L)), 1e-12L));
    EXPECT_TRUE(near(rate, 36.90426555L, 1e-9L));
    FinMem stored{};
    // Read afresh from storage and compared exactly, so the check covers the saved item and not
    // just the local copy r.
    ASSERT_EQ(fin_mem_read(stored), 0);
    EXPECT_TRUE(near(stored.rate, as_ld(rate), 0, 0)) << "the rate went into I%";
}

TEST_F(FinCalc, BreakStopsTheLongLoops) {
    record.pv = n_("10000");
    record.pmt = n_("-1");
    record.rate = n_("1");
    record.pm1 = n_("1");
    // The wide range from 1 to 9999 makes the balance a long loop, and the break is already
    // requested when it begins.
    record.pm2 = n_("9999");
    (void)busy_arm_break();
    break_requested = 1;
    BcdNumber out{};
    EXPECT_EQ(amort(record, FIN_CODE_BAL, out), 1);
    EXPECT_TRUE(is_error(out, 1));
    FinMem r = fin_mem_defaults();
    r.n = n_("10");
    r.pv = n_("100");
    int32_t rows = 0;
    // The request is still pending from the first calculation, so even this short schedule of ten
    // years stops with code 1.
    EXPECT_EQ(fin_depreciation_run(r, FIN_DEPR_SL, rows, out), 1);
    // Clears the break state, so that the request made here cannot stop a later calculation.
    busy_state_reset();
}

// ---- The record ------------------------------------------------------------------------------

TEST_F(FinCalc, WorkingValuesAreCreatedAndRepaired) {
    // The state was reset before the test, so this init has to create the record, and the values
    // read next are the stored defaults.
    ASSERT_EQ(fin_mem_init(), 0);
    FinMem r{};
    ASSERT_EQ(fin_mem_read(r), 0);
    EXPECT_TRUE(gnum_eq(r.py, gnum_int(12)));
    EXPECT_TRUE(gnum_eq(r.cy, gnum_int(12)));
    EXPECT_TRUE(gnum_eq(r.days, gnum_int(1)));
    EXPECT_TRUE(gnum_eq(r.year, gnum_int(1)));
    EXPECT_TRUE(gnum_eq(r.yr1, gnum_int(12)));
    EXPECT_TRUE(gnum_is_zero(r.n));
    EXPECT_EQ(r.d1_year, 1997);
    EXPECT_EQ(r.d2_month, 1);
    EXPECT_EQ(r.list_number, 1);
    // Values survive a second init; the periods field follows the setting at every read.
    r.pv = n_("123");
    // The written 7 must not come back: a read takes the field from system_state.periods, which is
    // set to 1 below.
    r.periods = 7;
    ASSERT_TRUE(mcs_write_ok(fin_mem_write(r)));
    system_state.periods = 1;
    ASSERT_EQ(fin_mem_init(), 0);
    ASSERT_EQ(fin_mem_read(r), 0);
    EXPECT_TRUE(gnum_eq(r.pv, gnum_int(123)));
    EXPECT_EQ(r.periods, 1);
    // Another layout mark: every item of the folder goes, the defaults come back.
    r.layout_mark = 2;
    ASSERT_TRUE(mcs_write_ok(fin_mem_write(r)));
    // A second item in the same folder shows that a foreign layout mark clears the folder as a
    // whole and not just the record.
    ASSERT_EQ(mcs_create_in_folder("@FINANCE", "OTHER", 4, nullptr), MCS_OK);
    ASSERT_EQ(fin_mem_init(), 0);
    uint32_t size = 0;
    EXPECT_NE(mcs_find_in_folder("@FINANCE", "OTHER", size), MCS_OK);
    ASSERT_EQ(fin_mem_read(r), 0);
    EXPECT_TRUE(gnum_is_zero(r.pv));
    EXPECT_EQ(r.layout_mark, 1);
}

}  // namespace
