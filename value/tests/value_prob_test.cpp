// P(, Q(, R(, t(, the regression estimates and their list form. Reference probabilities were
// computed once with Python's math.erfc (P(t) = erfc(−t/√2)/2, R(t) = erfc(t/√2)/2, Q(t) =
// erf(t/√2)/2) and the regression values with math.log and math.e, and pasted here.
#include "value/value_prob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "base/heap.h"
#include "base/system_state.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/block_slots.h"
#include "storage/mcs_items.h"
#include "storage/stat_results.h"
#include "testsupport/numbers.h"
#include "value/tests/kept_stat_results.h"
#include "value/value_tests.h"

namespace {

using testnum::stored_error;

// A literal that does not parse fails the running test with its text, but the conversion goes on,
// so the caller still gets a number back.
BcdNumber S(const char* text) {
    BcdWorkNumber w;
    EXPECT_EQ(number_from_text(text, w), 0) << text;
    BcdNumber n;
    number_from_work(w, n);
    return n;
}

// The value goes through the number layer's text form and strtod, so comparisons are made in
// double and not with the arithmetic under test.
double to_double(const BcdNumber& n) {
    BcdWorkNumber w;
    number_to_work_a(n, w);
    char text[NUMBER_DEBUG_TEXT_LENGTH + 1];
    EXPECT_EQ(number_debug_text(text, w), 0);
    return std::strtod(text, nullptr);
}

// An error value keeps its code in the second byte. Every other number gives 0, so a single
// comparison checks both that there is an error and which one it is.
uint16_t error_of(const BcdNumber& n) {
    return number_is_error(n) ? n.bytes[1] : 0;
}

// The tolerance is relative: an expected 0.5 allows a difference of 5e-13. For an expected 0 the
// floor of 1e-300 leaves about 1e-312, so in practice the result has to be zero itself.
void expect_near(double actual, double expected, const std::string& what) {
    EXPECT_NEAR(actual, expected, 1e-12 * std::max(std::fabs(expected), 1e-300)) << what;
}

// Writes a real list's elements at offset 0 of the main-memory area and refers to them there.
CalcValue stored_list(std::initializer_list<const char*> texts) {
    // Each call writes from offset 0, so a second stored list overwrites the elements of the
    // first.
    uint8_t* area = mcs_main_area();
    size_t i = 0;
    for (const char* t : texts) std::memcpy(area + 12 * i++, S(t).bytes, 12);
    ValueRef ref{};
    ref.mark = VALUE_MARK_LIST;
    ref.count = static_cast<uint16_t>(texts.size());
    // The reference covers just the bytes written: two elements of 12 bytes give a size of 24.
    ref.handle = mcs_main_ref_make(0, 12 * texts.size());
    CalcValue v{};
    value_set_ref(v, ref);
    return v;
}

// Builds the list in a block of its own, which the returned value refers to. With complex_storage
// the block is twice as large, though the imaginary parts are all zero.
CalcValue temp_list(std::initializer_list<const char*> texts, bool complex_storage = false) {
    const size_t n = texts.size();
    const McsHandle h = mcs_block_alloc(n * 12 * (complex_storage ? 2 : 1));
    size_t i = 0;
    for (const char* t : texts) std::memcpy(mcs_handle_data(h) + 12 * i++, S(t).bytes, 12);
    // Complex storage holds all real parts first and the imaginary parts behind them. For n = 2
    // the real parts lie at bytes 0 and 12, the imaginary parts at 24 and 36.
    if (complex_storage) {
        for (size_t k = 0; k < n; ++k)
            std::memcpy(mcs_handle_data(h) + 12 * (n + k), S("0").bytes, 12);
    }
    ValueRef ref{};
    ref.mark = static_cast<uint8_t>(VALUE_MARK_LIST | (complex_storage ? VALUE_MARK_COMPLEX : 0));
    ref.count = static_cast<uint16_t>(n);
    ref.handle = h;
    CalcValue v{};
    value_set_ref(v, ref);
    return v;
}

// Kind and count are asserted before an element is read, so a wrong result is not read past its
// end. A failed assertion leaves just this helper; the calling test runs on.
void expect_elements(const CalcValue& l, std::initializer_list<double> expected,
                     const std::string& what) {
    ASSERT_EQ(value_kind(l), VALUE_KIND_LIST) << what << " code " << int(value_error_code(l));
    EXPECT_EQ(value_is_complex(l), 0) << what;
    ASSERT_EQ(value_element_count(l), expected.size()) << what;
    const BcdNumber* data = value_elements(l);
    size_t i = 0;
    for (double e : expected) {
        expect_near(to_double(data[i]), e, what + " " + std::to_string(i));
        ++i;
    }
}

class ValueProbTest : public ::testing::Test {
  protected:
    void SetUp() override {
        heap_reset();
        mcs_block_slots_reset();
        system_state_reset();
        // Set after the reset, which would otherwise overwrite it. The expected values in these
        // tests are decimals.
        system_state.exact_results = 0;
    }
};

}  // namespace

// Each function replaces its argument with the result and returns 1. The table uses the symmetry
// of the curve: R(-1) equals P(1), and Q(1) is P(1) − 0.5 = 0.3413. R(8.5) needs the small tail
// computed directly, because 1 − P(8.5) would give 0 once P has rounded to 1.
TEST_F(ValueProbTest, NormalProbabilities) {
    using Fn = int (*)(BcdNumber&);
    struct Case {
        const char* what;
        Fn fn;
        const char* t;
        double expected;
    };
    const Case cases[] = {
        {"P(0)", number_prob_p, "0", 0.5},
        {"R(0)", number_prob_r, "0", 0.5},
        {"Q(0)", number_prob_q, "0", 0.0},
        {"P(1)", number_prob_p, "1", 0.8413447460685429},
        {"P(-3)", number_prob_p, "-3", 0.0013498980316300957},
        {"P(1.96)", number_prob_p, "1.96", 0.9750021048517795},
        {"P(8.5) rounds to 1", number_prob_p, "8.5", 1.0},
        {"P(-1E99)", number_prob_p, "-1E99", 0.0},
        {"P(1E99)", number_prob_p, "1E99", 1.0},
        {"Q(0.3)", number_prob_q, "0.3", 0.11791142218895262},
        {"Q(1)", number_prob_q, "1", 0.3413447460685429},
        {"Q(5)", number_prob_q, "5", 0.49999971334842813},
        {"R(3.5)", number_prob_r, "3.5", 0.00023262907903552504},
        {"R(8.5)", number_prob_r, "8.5", 9.479534822203355e-18},
        {"R(-1)", number_prob_r, "-1", 0.8413447460685429},
    };
    for (const Case& c : cases) {
        BcdNumber x = S(c.t);
        EXPECT_EQ(c.fn(x), 1) << c.what;
        expect_near(to_double(x), c.expected, c.what);
    }

    // An exact fraction is taken at its decimal value: P(1⌟2).
    BcdNumber half;
    number_binop_b(S("1"), S("2"), half, NUMOP_FRACTION);
    EXPECT_EQ(number_prob_p(half), 1);
    expect_near(to_double(half), 0.6914624612740131, "P(1/2)");
}

// Q accepts no negative argument. The value -1E-15 shows that there is no tolerance around zero:
// even a tiny negative t gives error 16.
TEST_F(ValueProbTest, NormalProbabilityErrors) {
    BcdNumber x = S("-1");
    EXPECT_EQ(number_prob_q(x), 0);
    EXPECT_EQ(error_of(x), 16);
    x = S("-1E-15");
    EXPECT_EQ(number_prob_q(x), 0);
    EXPECT_EQ(error_of(x), 16);
    using Fn = int (*)(BcdNumber&);
    for (Fn fn : {static_cast<Fn>(number_prob_p), static_cast<Fn>(number_prob_q),
                  static_cast<Fn>(number_prob_r)}) {
        x = stored_error(17);
        // All 12 bytes are compared with this copy, so an error argument has to come back
        // unchanged and not merely with the same code.
        const BcdNumber before = x;
        EXPECT_EQ(fn(x), 0);
        EXPECT_EQ(std::memcmp(x.bytes, before.bytes, 12), 0);
    }
}

TEST_F(ValueProbTest, EstimatesNeedKeptResults) {
    // Without kept statistics results every call meets the missing results first, even with an
    // error value as its argument.
    mcs_reset();
    using Fn = int (*)(BcdNumber&);
    for (Fn fn : {static_cast<Fn>(number_prob_t), static_cast<Fn>(number_x_hat),
                  static_cast<Fn>(number_y_hat)}) {
        for (BcdNumber x : {S("3"), stored_error(16)}) {
            EXPECT_EQ(fn(x), 0);
            EXPECT_EQ(error_of(x), 77);
        }
    }
}

// The kept results are read through the evaluator's statistics-result variables.
TEST_F(ValueProbTest, EstimatesReadTheKeptResults) {
    using namespace keptresults;
    // SetUp does not call mcs_reset, so the test itself starts from a state without kept results.
    mcs_reset();
    keep(STAT_KIND_ONE_VARIABLE, {{MEAN_X, "10"}, {SIGMA_X, "2"}});
    BcdNumber x = S("14");
    ASSERT_EQ(number_prob_t(x), 1);
    EXPECT_EQ(to_double(x), 2.0) << "(14 - 10) / 2";
    x = S("3");
    EXPECT_EQ(number_y_hat(x), 0) << "one-variable results have no regression";
    EXPECT_EQ(error_of(x), 77);

    // These results take the place of the one-variable ones, which is why the T call further down
    // fails although a mean and a deviation were kept before.
    keep(STAT_KIND_LINEAR_AX_B, {{REG_A, "2"}, {REG_B, "1"}});
    x = S("3");
    ASSERT_EQ(number_y_hat(x), 1);
    EXPECT_EQ(to_double(x), 7.0);
    // x still holds the 7 from the line before, so the inverse computes (7 − 1) ÷ 2 = 3.
    ASSERT_EQ(number_x_hat(x), 1);
    EXPECT_EQ(to_double(x), 3.0);
    x = S("14");
    EXPECT_EQ(number_prob_t(x), 0) << "a regression has no x̄ and σx";
    EXPECT_EQ(error_of(x), 77);

    // The kind is kept but the list holds no σx: still No Data.
    keep(STAT_KIND_ONE_VARIABLE, {{MEAN_X, "10"}});
    x = S("14");
    EXPECT_EQ(number_prob_t(x), 0);
    EXPECT_EQ(error_of(x), 77);
    item_stat_temp_delete();
}

// The kind number selects the model, and a and b change roles between kinds 9 and 25. Worked
// values: 1 + 2·ln 10 = 5.605, 2·e^(0.5·2) = 5.437, 3·4² = 48 and 2·3⁴ = 162.
TEST_F(ValueProbTest, RegressionEstimatesOfEveryModel) {
    struct Case {
        uint8_t kind;
        const char* a;
        const char* b;
        const char* x;
        double y;  // ŷ(x); x̂(y) must give x back
    };
    const Case cases[] = {
        {9, "2", "1", "3", 7},                    // y = a·x + b
        {25, "1", "2", "3", 7},                   // y = a + b·x
        {14, "1", "2", "10", 5.605170185988092},  // y = a + b·ln x
        {15, "2", "0.5", "2", 5.43656365691809},  // y = a·e^(b·x)
        {16, "3", "2", "4", 48},                  // y = a·x^b
        {26, "2", "3", "4", 162},                 // y = a·b^x
    };
    for (const Case& c : cases) {
        const std::string what = "kind " + std::to_string(c.kind);
        BcdNumber v = S(c.x);
        ASSERT_EQ(number_regression_y_hat(c.kind, S(c.a), S(c.b), v), 1) << what;
        expect_near(to_double(v), c.y, what + " y-hat");
        // v now holds the estimate ŷ, so each inverse is fed with the result of the forward model
        // and has to lead back to the starting x.
        ASSERT_EQ(number_regression_x_hat(c.kind, S(c.a), S(c.b), v), 1) << what;
        expect_near(to_double(v), std::strtod(c.x, nullptr), what + " x-hat");
    }
}

// A failed call leaves its error in v, so v is set again before each case; otherwise the old error
// would simply pass through.
TEST_F(ValueProbTest, RegressionEstimateFailures) {
    BcdNumber v = S("1");
    EXPECT_EQ(number_regression_x_hat(20, S("1"), S("1"), v), 0);  // not a regression kind
    EXPECT_EQ(error_of(v), 77);
    v = S("1");
    EXPECT_EQ(number_regression_x_hat(9, S("0"), S("1"), v), 0);  // (y − b) ÷ 0
    EXPECT_EQ(error_of(v), 3);
    v = S("-1");
    EXPECT_EQ(number_regression_y_hat(14, S("1"), S("2"), v), 0);  // ln of a negative x
    EXPECT_NE(error_of(v), 0);
    v = stored_error(25);
    EXPECT_EQ(number_regression_y_hat(9, S("2"), S("1"), v), 0);  // an error passes through
    EXPECT_EQ(error_of(v), 25);
}

// (1 − 0) ÷ 3 could be held as the fraction 1⌟3; the estimate has to be the decimal 0.333…
// instead.
TEST_F(ValueProbTest, RegressionResultsArePlainDecimal) {
    BcdNumber v = S("1");
    ASSERT_EQ(number_regression_x_hat(9, S("3"), S("0"), v), 1);
    EXPECT_EQ(value_is_fraction(v), 0);
    expect_near(to_double(v), 1.0 / 3.0, "1/3");
}

TEST_F(ValueProbTest, ListInPlaceReusesItsBlock) {
    CalcValue l = temp_list({"0", "1", "-3"});
    // Handle and block count are taken before the call, which rewrites l. Both have to be the same
    // afterwards: the results went into the list's own block and no second one was left behind.
    const McsHandle handle = value_ref(l).handle;
    const int blocks = mcs_block_count();
    EXPECT_EQ(value_list_prob(l, VALUE_PROB_P), 1);
    expect_elements(l, {0.5, 0.8413447460685429, 0.0013498980316300957}, "P list");
    EXPECT_EQ(value_ref(l).handle, handle);
    EXPECT_EQ(mcs_block_count(), blocks);
}

TEST_F(ValueProbTest, StoredListIsOnlyRead) {
    CalcValue l = stored_list({"0", "1"});
    uint8_t before[24];
    std::memcpy(before, mcs_main_area(), sizeof before);
    EXPECT_EQ(value_list_prob(l, VALUE_PROB_R), 1);
    expect_elements(l, {0.5, 0.15865525393145707}, "R of a stored list");
    // The result now refers to a block, while the 24 bytes of the two stored elements are compared
    // with the copy taken before the call.
    EXPECT_EQ(mcs_pointer_where(value_ref(l).handle), MCS_WHERE_BLOCK);
    EXPECT_EQ(std::memcmp(before, mcs_main_area(), sizeof before), 0);
}

TEST_F(ValueProbTest, ListFailures) {
    // The first failing element ends the call with its error; the block is released.
    CalcValue l = temp_list({"1", "-1", "2"});
    // Counted after the list took its block, so a count lower by one means that this block was
    // released. The failing element is the second, after one good result.
    int blocks = mcs_block_count();
    EXPECT_EQ(value_list_prob(l, VALUE_PROB_Q), 0);
    EXPECT_EQ(value_error_code(l), 16);
    EXPECT_EQ(mcs_block_count(), blocks - 1);

    // The same from a stored list: the new block goes, the stored data stays.
    l = stored_list({"1", "-1"});
    blocks = mcs_block_count();
    EXPECT_EQ(value_list_prob(l, VALUE_PROB_Q), 0);
    EXPECT_EQ(value_error_code(l), 16);
    EXPECT_EQ(mcs_block_count(), blocks);

    // Complex storage is refused with code 25 even though both imaginary parts are zero.
    l = temp_list({"1", "2"}, true);
    blocks = mcs_block_count();
    EXPECT_EQ(value_list_prob(l, VALUE_PROB_P), 0);
    EXPECT_EQ(value_error_code(l), 25);
    EXPECT_EQ(mcs_block_count(), blocks - 1);

    // 55 selects none of the probability functions, which gives error 3.
    l = temp_list({"1"});
    EXPECT_EQ(value_list_prob(l, 55), 0);
    EXPECT_EQ(value_error_code(l), 3);

    l = temp_list({"1"});
    mcs_block_free(value_ref(l).handle);  // the data is now in no known place
    EXPECT_EQ(value_list_prob(l, VALUE_PROB_P), 0);
    EXPECT_EQ(value_error_code(l), 4);

    // The element arguments are fine, but T also needs kept statistics results, so the list ends
    // with code 77 like a single number.
    l = temp_list({"1", "2"});
    EXPECT_EQ(value_list_prob(l, VALUE_PROB_T), 0);
    EXPECT_EQ(value_error_code(l), 77);
}

TEST_F(ValueProbTest, StoredListWithoutAFreeBlock) {
    CalcValue l = stored_list({"0"});
    // Takes blocks until no more are given. The stored list lives in the main area and needs none,
    // but its result does, so the call ends with error 4.
    while (mcs_block_alloc(1) != MCS_HANDLE_NONE) {
    }
    EXPECT_EQ(value_list_prob(l, VALUE_PROB_P), 0);
    EXPECT_EQ(value_error_code(l), 4);
}
