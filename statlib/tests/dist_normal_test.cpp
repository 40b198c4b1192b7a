// The normal distribution's cores, checks, record conversions and error function. Reference
// values of erf, erfc and the normal probabilities were computed once with Python's math.erf
// and math.erfc (double precision, differences of small tails taken without cancellation) and
// pasted here; the 15-digit working numbers are expected to agree to 1E-12 relatively.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/heap.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "statlib/dist_entries.h"
#include "statlib/dist_normal.h"
#include "storage/block_slots.h"
#include "testsupport/numbers.h"
#include "value/value.h"
#include "value/value_hooks.h"

namespace {

using testnum::work_error;

// EXPECT is used because gtest's fatal assertions need a function returning void. A text that does
// not parse is reported by name, and the test then runs on with whatever w holds.
BcdWorkNumber W(const char* text) {
    BcdWorkNumber w;
    EXPECT_EQ(number_from_text(text, w), 0) << text;
    return w;
}

// The text is parsed as a working number first and then converted to the stored form, so a bad
// text is reported by W and not here.
BcdNumber S(const char* text) {
    BcdNumber s;
    number_from_work(W(text), s);
    return s;
}

// The value goes through decimal text and strtod, so the result is the double nearest to the
// printed digits. Short decimals such as 0.25 or -0.5 therefore come out exact and may be compared
// with EXPECT_EQ. The buffer has one char more than the text length for the terminator.
double to_double(const BcdWorkNumber& w) {
    char text[NUMBER_DEBUG_TEXT_LENGTH + 1];
    EXPECT_EQ(number_debug_text(text, w), 0);
    return std::strtod(text, nullptr);
}

// Equality is decided by the number layer's comparison and not by comparing bytes.
bool same_number(const BcdNumber& a, const BcdNumber& b) {
    return number_compare_stored(a, b) == CMP_EQUAL;
}

// Exactly representable results (0, 0.5, 1, 2) are expected exactly.
void expect_close(double actual, double expected, const std::string& what) {
    // Comparing doubles with == is sound here because the expected values are literals that a
    // double holds exactly. A relative tolerance would also say nothing at 0.
    if (expected == 0.0 || expected == 0.5 || expected == 1.0 || expected == 2.0) {
        EXPECT_EQ(actual, expected) << what;
        return;
    }
    // The tolerance scales with the expected value, so small tails are tested to the same number
    // of digits as large results: 5.69E-112 allows an error of about 5.7E-124. The floor takes
    // effect only for magnitudes below 1E-300.
    const double tolerance = 1e-12 * std::max(std::fabs(expected), 1e-300);
    EXPECT_NEAR(actual, expected, tolerance) << what;
}

// A working record with the given σ and μ and zeros elsewhere.
NormalDistWork normal_work(const char* sigma, const char* mu) {
    // The number fields get a parsed zero before σ and μ are set, so the conversion to working
    // form does not depend on how it reads a field of zero bytes.
    NormalDistRecord record{};
    const BcdNumber zero = S("0");
    record.x = record.lower = record.upper = record.area = zero;
    record.density = record.prob = record.inv1 = record.inv2 = zero;
    record.z_low = record.z_up = zero;
    record.sigma = S(sigma);
    record.mu = S(mu);
    NormalDistWork work;
    dist_normal_params_to_work(work, record);
    return work;
}

}  // namespace

// A complement of 0 asks for erf and 1 for erfc. The arguments lie on and around the points where
// the method changes, 0.5 and 4, and the negative ones test the reflection: erfc(-0.5) = 2 -
// 0.4795001221869535 = 1.5204998778130465.
TEST(DistNormalErf, MatchesReferenceOnEveryRange) {
    struct Case {
        const char* x;
        int complement;
        double expected;
    };
    const Case cases[] = {
        {"0.25", 0, 0.2763263901682369},  // small-argument series
        {"0.3", 1, 0.6713732405408726},   // erfc as 1 - erf near 0
        {"0.5", 0, 0.5204998778130465},   // 1 - erfc(0.5): the middle range from 0.5 on
        {"-0.5", 1, 1.5204998778130465},  // 2 - erfc(0.5)
        {"2", 1, 0.004677734981047265},
        {"-2", 0, -0.9953222650189527},  // erfc(2) - 1
        {"3.9", 1, 3.479224859723177e-08},
        {"4", 1, 1.541725790028002e-08},  // the upper range from 4 on
        {"10", 1, 2.088487583762545e-45},
        {"15.9", 1, 5.690956171169624e-112},
    };
    for (const Case& c : cases) {
        BcdWorkNumber out;
        // ASSERT ends the test at the first failing call, since out would hold no result worth
        // comparing.
        ASSERT_EQ(dist_erf(W(c.x), c.complement, out), 0) << c.x;
        expect_close(to_double(out), c.expected, c.x);
    }
}

// From a magnitude of 16 on, the results are the limits themselves: erfc gives 0 or 2, erf gives 1
// or -1. The true erfc(16) is about 2.3E-113, so the 0 is a cut made by the core and not a
// rounding. The argument 15.9 in the previous test is still computed.
TEST(DistNormalErf, ExactBeyondSixteenAndErrorsPassThrough) {
    BcdWorkNumber out;
    dist_erf(W("16"), 1, out);
    // The zero must also carry exponent 0, which the conversion to double cannot show.
    EXPECT_EQ(number_exponent10(out), 0);
    EXPECT_EQ(to_double(out), 0.0);
    dist_erf(W("-16"), 1, out);
    EXPECT_EQ(to_double(out), 2.0);
    dist_erf(W("1E50"), 0, out);
    EXPECT_EQ(to_double(out), 1.0);
    dist_erf(W("-16"), 0, out);
    EXPECT_EQ(to_double(out), -1.0);
    // Here 16 is the code inside an error value and not the bound 16. An error argument is not
    // computed with; its code becomes the return value.
    EXPECT_EQ(dist_erf(work_error(16), 0, out), 16);
}

TEST(DistNormalCd, ProbabilitiesBetweenBounds) {
    struct Case {
        const char* lower;
        const char* upper;
        const char* sigma;
        const char* mu;
        double expected;
    };
    const Case cases[] = {
        {"-9.99E99", "0", "1", "0", 0.5},
        {"-9.99E99", "1", "1", "0", 0.8413447460685429},
        {"-9.99E99", "-3", "1", "0", 0.0013498980316300957},
        {"-1", "1", "1", "0", 0.6826894921370859},
        {"1", "2", "1", "0", 0.13590512198327787},  // both tails: no cancellation against 1
        {"-3", "-2", "1", "0", 0.021400233916549122},
        {"-2", "0.2", "1", "0", 0.5565095774909238},
        {"3.5", "9.99E99", "1", "0", 0.00023262907903552504},
        {"0", "3", "2", "1", 0.532807207342556},
        {"0.5", "2", "0.5", "1", 0.8185946141203637},  // σ < 1 standardizes (x − μ)/σ
        {"-1E99", "1E99", "1", "0", 1.0},
        {"30", "40", "1", "0", 0.0},  // both beyond the range of erfc
        {"-40", "-30", "1", "0", 0.0},
        {"2.5", "2.5", "1", "0", 0.0},
        {"-9.99E99", "-8.5", "1", "0", 9.479534822203355e-18},
    };
    for (const Case& c : cases) {
        NormalDistWork work = normal_work(c.sigma, c.mu);
        // The bounds are written straight into the working record, which normal_work has filled
        // with zeros for them.
        work.lower = W(c.lower);
        work.upper = W(c.upper);
        const std::string what = std::string(c.lower) + ".." + c.upper;
        ASSERT_EQ(dist_normal_cd_core(0, work), 0) << what;
        expect_close(to_double(work.prob), c.expected, what);
    }
}

// The standardized bounds are results too and stay in the working record beside the probability:
// (0 - 1) / 2 = -0.5 and (3 - 1) / 2 = 1.
TEST(DistNormalCd, StandardizedBoundsAreKept) {
    NormalDistWork work = normal_work("2", "1");
    work.lower = W("0");
    work.upper = W("3");
    ASSERT_EQ(dist_normal_cd_core(0, work), 0);
    EXPECT_EQ(to_double(work.z_low), -0.5);
    EXPECT_EQ(to_double(work.z_up), 1.0);
}

// A σ that is not positive gives 16 and an upper bound below the lower gives 76, while an error
// value in a field returns its own code. The fourth case breaks several rules at once and fixes
// the precedence: the 9 from σ wins over the 3 from μ and over the reversed bounds.
TEST(DistNormalCd, ArgumentErrors) {
    struct Case {
        const char* name;
        // The fields are working numbers and not texts because some cases need error values, which
        // are built by work_error.
        BcdWorkNumber lower, upper, sigma, mu;
        uint16_t expected;
    };
    const Case cases[] = {
        {"sigma 0", W("0"), W("1"), W("0"), W("0"), 16},
        {"sigma negative", W("0"), W("1"), W("-1"), W("0"), 16},
        {"upper below lower", W("2"), W("1"), W("1"), W("0"), 76},
        {"sigma error first", W("2"), W("1"), work_error(9), work_error(3), 9},
        {"mu error", W("0"), W("1"), W("1"), work_error(25), 25},
        {"bound error", work_error(4), W("1"), W("1"), W("0"), 4},
    };
    for (const Case& c : cases) {
        NormalDistWork work = normal_work("1", "0");
        work.lower = c.lower;
        work.upper = c.upper;
        // σ and μ are replaced after the record has been converted, so the error values reach the
        // core without passing through the stored form.
        work.sigma = c.sigma;
        work.mu = c.mu;
        EXPECT_EQ(dist_normal_cd_core(0, work), c.expected) << c.name;
    }
}

TEST(DistNormalPd, DensityAndGuard) {
    struct Case {
        const char* x;
        const char* sigma;
        const char* mu;
        double expected;
    };
    const Case cases[] = {
        {"0", "1", "0", 0.3989422804014327},
        {"1", "1", "0", 0.24197072451914337},
        {"-2.5", "1", "0", 0.01752830049356854},
        {"2", "2", "1", 0.17603266338214976},
        {"1E60", "20", "0", 0.0},  // beyond the guard for a large σ
        {"1E60", "1", "0", 0.0},   // the halved difference for a small σ
        {"40", "1", "0", 0.0},     // the exponential underflows: flushed to 0
    };
    for (const Case& c : cases) {
        NormalDistWork work = normal_work(c.sigma, c.mu);
        work.x = W(c.x);
        ASSERT_EQ(dist_normal_pd_core(0, work), 0) << c.x;
        expect_close(to_double(work.density), c.expected, c.x);
    }
    // A σ of 0 is refused with 16 before any division by it, and an error value in x returns its
    // own code.
    NormalDistWork work = normal_work("0", "0");
    EXPECT_EQ(dist_normal_pd_core(0, work), 16);
    work = normal_work("1", "0");
    work.x = work_error(17);
    EXPECT_EQ(dist_normal_pd_core(0, work), 17);
}

// Converting back must bring each result into the stored range and leave the fields that are not
// numbers alone. The header, tail and list fields get distinct values first, so an overwritten one
// would show.
TEST(DistNormalRecord, ConversionsClampAndFlushResults) {
    NormalDistRecord record{};
    record.header = 1;
    record.tail = -1;
    record.list1 = 3;
    record.list2 = 104;
    record.result_lists[2] = DistListName{-1, 7};
    BcdNumber quarter;
    number_binop_b(S("1"), S("4"), quarter, NUMOP_FRACTION);
    record.area = quarter;

    NormalDistWork work;
    dist_normal_params_to_work(work, record);
    EXPECT_EQ(to_double(work.area), 0.25);  // the fraction comes over as plain decimal

    // The five results take different paths: 1E100 and -3E150 are clamped to ±9.99E99, 5E-100 is
    // flushed to 0, 9.98E99 lies just inside the limit and stays, and the error value remains an
    // error.
    work.density = W("1E100");
    work.prob = W("-3E150");
    work.inv1 = W("5E-100");
    work.inv2 = W("9.98E99");
    work.z_low = work_error(15);
    dist_normal_params_from_work(work, record);
    EXPECT_TRUE(same_number(record.density, S("9.99E99")));
    EXPECT_TRUE(same_number(record.prob, S("-9.99E99")));
    EXPECT_TRUE(same_number(record.inv1, S("0")));
    EXPECT_TRUE(same_number(record.inv2, S("9.98E99")));
    EXPECT_TRUE(number_is_error(record.z_low));
    // A stored error keeps its code in the second byte, so the 15 must survive the conversion.
    EXPECT_EQ(record.z_low.bytes[1], 15);
    EXPECT_EQ(record.header, 1);
    EXPECT_EQ(record.tail, -1);
    EXPECT_EQ(record.list1, 3);
    EXPECT_EQ(record.list2, 104);
    EXPECT_EQ(record.result_lists[2].file, -1);
    EXPECT_EQ(record.result_lists[2].list, 7);
}

// The probability range includes both ends, and even -1E-20 is refused. The positive check rejects
// 0 where the nonnegative check accepts it. Equal bounds are in order; only an upper bound below
// the lower gives 76.
TEST(DistNormalChecks, WorkingNumberChecks) {
    EXPECT_EQ(dist_check_probability(W("0")), 0);
    EXPECT_EQ(dist_check_probability(W("1")), 0);
    EXPECT_EQ(dist_check_probability(W("1.000001")), 16);
    EXPECT_EQ(dist_check_probability(W("-1E-20")), 16);
    EXPECT_EQ(dist_check_positive(W("0")), 16);
    EXPECT_EQ(dist_check_positive(work_error(25)), 25);
    EXPECT_EQ(dist_check_nonneg(W("0")), 0);
    EXPECT_EQ(dist_check_nonneg(W("-2")), 16);
    EXPECT_EQ(dist_check_bounds_order(W("2"), W("2")), 0);
    EXPECT_EQ(dist_check_bounds_order(W("2"), W("1")), 76);
    EXPECT_EQ(dist_check_bounds_order(W("2"), work_error(9)), 9);

    // Only positive values below 1E-99 are flushed. The loop shows the two neighbours that stay as
    // they are: a negative value of the same size, and 1E-99 itself.
    BcdWorkNumber v = W("5E-100");
    EXPECT_EQ(dist_flush_tiny(v), 0);
    EXPECT_EQ(to_double(v), 0.0);
    for (const char* kept : {"-5E-100", "1E-99"}) {
        v = W(kept);
        dist_flush_tiny(v);
        EXPECT_EQ(to_double(v), std::strtod(kept, nullptr)) << kept;
    }

    // Scaling 1E900 by another 900 powers of ten goes far past what a result may be. The check
    // both returns the code 15 and replaces the number in place, so a caller must not use the old
    // value afterwards.
    BcdWorkNumber infinity = W("1E900");
    number_scale10(infinity, 900);
    EXPECT_EQ(dist_result_check(infinity), 15);
    EXPECT_EQ(number_exponent10(infinity), 5000);  // now an error value
    BcdWorkNumber finite = W("0.25");
    EXPECT_EQ(dist_result_check(finite), 0);
    EXPECT_EQ(to_double(finite), 0.25);

    // These are the same limits to which the record conversion clamps. Both calls write to one
    // variable, so the second must replace the sign left by the first.
    BcdWorkNumber limit;
    dist_set_plus_limit(limit);
    EXPECT_EQ(to_double(limit), 9.99e99);
    dist_set_minus_limit(limit);
    EXPECT_EQ(to_double(limit), -9.99e99);
}

// This check takes the stored form, where a probability may also be a fraction such as 1/3.
TEST(DistNormalChecks, StoredProbabilityCheck) {
    struct Case {
        BcdNumber v;
        uint16_t expected;
    };
    // The error values are assembled by hand: 0xF0 in the first byte marks the error and the
    // second byte holds the code. The code 3 shows that an error's own code comes back and not the
    // 16 of the range check.
    BcdNumber error3 = S("0"), error16 = S("0");
    error3.bytes[0] = error16.bytes[0] = 0xF0;
    error3.bytes[1] = 3;
    error16.bytes[1] = 16;
    BcdNumber third;
    number_binop_b(S("1"), S("3"), third, NUMOP_FRACTION);
    const Case cases[] = {
        {S("0"), 0},          {S("1"), 0},      {S("0.5"), 0}, {third, 0},
        {S("1.0000001"), 16}, {S("-0.01"), 16}, {error3, 3},   {error16, 16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stest_check_probability(c.v), c.expected);
    }
}

TEST(DistNormalChecks, IntegerTestOfValues) {
    // Clearing the heap and the block slots first makes the block count at the end of the test
    // exact.
    heap_reset();
    mcs_block_slots_reset();
    // A real value holds its stored number at the start of its bytes; the rest stays zero.
    auto number = [](const char* text) {
        CalcValue v{};
        const BcdNumber n = S(text);
        std::memcpy(v.bytes, n.bytes, sizeof n.bytes);
        return v;
    };
    EXPECT_EQ(calc_check_integer(number("3")), 1);
    EXPECT_EQ(calc_check_integer(number("-4")), 1);
    EXPECT_EQ(calc_check_integer(number("1E20")), 1);
    EXPECT_EQ(calc_check_integer(number("0")), 1);
    EXPECT_EQ(calc_check_integer(number("2.5")), 0);
    EXPECT_EQ(calc_check_integer(number("-1E-5")), 0);

    CalcValue fraction{};
    BcdNumber f;
    // The fraction 3/2 is stored as a fraction and not as 1.5, so the test covers that form of a
    // number that is not whole.
    number_binop_b(S("3"), S("2"), f, NUMOP_FRACTION);
    std::memcpy(fraction.bytes, f.bytes, sizeof f.bytes);
    EXPECT_EQ(calc_check_integer(fraction), 0);

    CalcValue complex{};
    value_join_complex(S("3"), S("1"), complex);
    EXPECT_EQ(calc_check_integer(complex), 0);

    // The value starts as the whole number 3, so the 0 shows that the error set on it decides.
    CalcValue error = number("3");
    value_set_error(error, 16);
    EXPECT_EQ(calc_check_integer(error), 0);

    // The list has the single element 2, a whole number, stored in a block of 12 bytes. The answer
    // is still 0 because a list is not an integer whatever it contains.
    const McsHandle handle = mcs_block_alloc(12);
    ValueRef ref{};
    ref.mark = VALUE_MARK_LIST;
    ref.count = 1;
    ref.handle = handle;
    CalcValue list{};
    value_set_ref(list, ref);
    std::memcpy(mcs_handle_data(handle), S("2").bytes, 12);
    EXPECT_EQ(calc_check_integer(list), 0);
    EXPECT_EQ(mcs_block_count(), 1);  // nothing was allocated for the test
}

// The value layer's inverse normal (RanNorm#() runs the normal entry with the left tail.
TEST(DistNormalHooks, InverseNormalOfTheValueLayer) {
    struct Case {
        const char* p;
        const char* sigma;
        const char* mu;
        double expected;
    };
    // The result is μ + σz for the standard quantile z: p = 0.025 with σ = 2 and μ = 1 gives 1 - 2
    // × 1.95996 = -2.91993. The value 1E-10 tests the far left tail.
    const Case cases[] = {
        {"0.975", "1", "0", 1.959963984540054},
        {"0.5", "2", "3", 3.0},
        {"0.025", "2", "1", 1 - 2 * 1.959963984540054},
        {"1E-10", "1", "0", -6.361340902404056},
    };
    for (const Case& c : cases) {
        BcdNumber x{};
        ASSERT_EQ(inverse_normal_left(S(c.p), S(c.sigma), S(c.mu), x), 0) << c.p;
        BcdWorkNumber w;
        number_to_work_a(x, w);
        expect_close(to_double(w), c.expected, c.p);
    }
    BcdNumber x{};
    // A σ of 0 and a probability above 1 are both domain errors.
    EXPECT_EQ(inverse_normal_left(S("0.5"), S("0"), S("0"), x), CALC_ERR_DOMAIN);
    EXPECT_EQ(inverse_normal_left(S("1.5"), S("1"), S("0"), x), CALC_ERR_DOMAIN);
}
