// The closed arithmetic of geometry numbers: infinities and the undefined value flow through.
#include <gtest/gtest.h>

#include <cstring>

#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/tests/geo_test_support.h"

using namespace geotest;

namespace {

// Feeds infinities, the undefined value, error records and values close to the zero tolerance
// through the arithmetic, comparison, rounding and text functions of GeoNum. Special results are
// compared by class through geo_num_class, exact ones with Same and rounded ones with Near, which
// rejects anything that is not finite as a double. Each test builds its own operands. The
// typed-input test also reads the global geo_input_error_offset, which has to be looked at
// straight after the evaluation it belongs to.
const GeoNum& PINF = GEO_INFINITY;
const GeoNum& MINF = GEO_MINUS_INFINITY_VALUE;

TEST(GeoNum, InfinitiesAndUndefinedInSumsAndDifferences) {
    EXPECT_EQ(geo_num_class(geo_num_add(PINF, MINF)), GEO_UNDEFINED);
    EXPECT_EQ(geo_num_class(geo_num_sub(PINF, PINF)), GEO_UNDEFINED);
    EXPECT_EQ(geo_num_class(geo_num_sub(N(5), PINF)), GEO_MINUS_INFINITY);
    EXPECT_EQ(geo_num_class(geo_num_sub(PINF, N(5))), GEO_PLUS_INFINITY);
    EXPECT_TRUE(Near(geo_num_add(N(2), N(3)), 5));
    EXPECT_TRUE(Near(geo_num_sub(N(2), N(3)), -1));
}

TEST(GeoNum, ProductsAndQuotientsWithInfinities) {
    EXPECT_EQ(geo_num_class(geo_num_mul(GEO_ZERO, PINF)), GEO_UNDEFINED);
    // 5E-11 lies below the zero tolerance of 1E-10, so the product is treated as zero times
    // infinity and not as a small positive factor.
    EXPECT_EQ(geo_num_class(geo_num_mul(N("5E-11"), PINF)), GEO_UNDEFINED);
    EXPECT_EQ(geo_num_class(geo_num_mul(N(-2), PINF)), GEO_MINUS_INFINITY);
    // The divisor counts as zero, so the result is an infinity and not the finite 6E10; its sign
    // comes from the operands.
    EXPECT_EQ(geo_num_class(geo_num_div(N(3), N("5E-11"))), GEO_PLUS_INFINITY);
    EXPECT_EQ(geo_num_class(geo_num_div(N(-3), N("5E-11"))), GEO_MINUS_INFINITY);
    EXPECT_EQ(geo_num_class(geo_num_div(GEO_ZERO, GEO_ZERO)), GEO_UNDEFINED);
    // A finite number over an infinity is exactly zero, hence Same and not Near.
    EXPECT_TRUE(Same(geo_num_div(N(3), PINF), GEO_ZERO));
    EXPECT_EQ(geo_num_class(geo_num_div(PINF, N(-2))), GEO_MINUS_INFINITY);
    EXPECT_EQ(geo_num_class(geo_num_div(PINF, PINF)), GEO_UNDEFINED);
}

// A quotient by a tiny negative divisor takes the divisor's sign too: -3 / -5e-11 is a large
// positive number, and its infinity must be plus infinity.
TEST(GeoNum, QuotientByATinyNegativeDivisorKeepsTheSignOfTheQuotient) {
    EXPECT_EQ(geo_num_class(geo_num_div(N(-3), N("-5E-11"))), GEO_PLUS_INFINITY);
    EXPECT_EQ(geo_num_class(geo_num_div(N(3), N("-5E-11"))), GEO_MINUS_INFINITY);
}

TEST(GeoNum, ErrorValuesPassThroughUnchanged) {
    GeoNum error{};
    error.mant[0] = 0xF0;
    error.exp = 16;
    // The error is the second operand here, so an addition that looked only at its first operand
    // would fail. Both the marker byte and the code in exp must survive.
    const GeoNum sum = geo_num_add(N(1), error);
    EXPECT_EQ(sum.mant[0], 0xF0);
    EXPECT_EQ(sum.exp, 16);
}

TEST(GeoNum, ReciprocalAndSquareRoot) {
    EXPECT_EQ(geo_num_class(geo_num_reciprocal(GEO_ZERO)), GEO_PLUS_INFINITY);
    // 1 / -5E-11 would be -2E10, but the operand counts as zero and only its sign is kept.
    EXPECT_EQ(geo_num_class(geo_num_reciprocal(N("-5E-11"))), GEO_MINUS_INFINITY);
    EXPECT_TRUE(Same(geo_num_reciprocal(MINF), GEO_ZERO));
    // The square root has a narrower cut-off than geo_num_is_zero: -1E-16 is taken as rounding
    // noise and gives zero, while -1E-14 is already undefined although it is far below 1E-10.
    EXPECT_TRUE(Same(geo_num_sqrt(N("-1E-16")), GEO_ZERO));
    EXPECT_EQ(geo_num_class(geo_num_sqrt(N("-1E-14"))), GEO_UNDEFINED);
    EXPECT_EQ(geo_num_class(geo_num_sqrt(PINF)), GEO_PLUS_INFINITY);
    EXPECT_TRUE(Near(geo_num_sqrt(N(2)), 1.4142135623730951));
}

TEST(GeoNum, ZeroMeansBelowTheTolerance) {
    // The bound is strict: 1E-10 itself is not zero, 9.9E-11 is.
    EXPECT_FALSE(geo_num_is_zero(N("1E-10")));
    EXPECT_TRUE(geo_num_is_zero(N("9.9E-11")));
    EXPECT_TRUE(geo_num_is_zero(N("-9.9E-11")));
    EXPECT_FALSE(geo_num_is_zero(PINF));
    EXPECT_EQ(geo_num_sign_tol(N("2E-10")), 1);
    EXPECT_EQ(geo_num_sign_tol(N("-2E-10")), -1);
    EXPECT_EQ(geo_num_sign_tol(N("1E-11")), 0);
}

TEST(GeoNum, ComparisonsOfEqualInfinitiesAreUndecided) {
    // Even greater-or-equal is false for two equal infinities, in line with their difference being
    // undefined, so it cannot serve as a test for equality there.
    EXPECT_FALSE(geo_num_greater_equal(PINF, PINF));
    EXPECT_TRUE(geo_num_greater(PINF, N(5)));
    EXPECT_TRUE(geo_num_less(MINF, N(-5)));
    EXPECT_TRUE(geo_num_is_negative(MINF));
    EXPECT_FALSE(geo_num_is_negative(PINF));
}

TEST(GeoNum, ArctangentOfTheInfinities) {
    EXPECT_TRUE(Same(geo_num_atan(PINF), GEO_HALF_PI));
    EXPECT_TRUE(Near(geo_num_atan(MINF), -1.5707963267949));
}

TEST(GeoNum, RoundStepKeepsAFewDigits) {
    struct Case {
        const char* x;
        double expected;
    };
    // The number of digits kept varies with the value: 123.456 keeps three, 1.2346 keeps four.
    // 123.96 becoming 124 shows rounding instead of cutting off, and negative values round by
    // magnitude.
    const Case cases[] = {
        {"123.456", 123}, {"123.96", 124},     {"1.2346", 1.235}, {"0.0123456", 0.01235},
        {"1.0001", 1},    {"-1.2346", -1.235}, {"7", 7},          {"-0.5", -0.5}};
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(geo_num_round_step(3, N(c.x)), c.expected, 1e-14)) << c.x;
    }
}

TEST(GeoNum, TextsOfSpecialValues) {
    char text[GEO_NUM_TEXT_SIZE];
    // The text follows the zero tolerance too, so 4E-11 prints as a plain 0 and not in exponent
    // form.
    geo_num_to_text(text, N("4E-11"));
    EXPECT_STREQ(text, "0");
    geo_num_to_text(text, GEO_UNDEF);
    EXPECT_STREQ(text, "Error");
    geo_num_to_text(text, N(4));
    EXPECT_STREQ(text, "4");
    int negative = 0;
    // The sign is returned apart from the digits, so a caller that ignores the flag would print
    // 2.5 for -2.5.
    geo_num_to_coefficient_text(N("-2.5"), negative, text);
    EXPECT_EQ(negative, 1);
    EXPECT_STREQ(text, "2.5");
}

}  // namespace

namespace {

TEST(GeoNum, FloorCeilingAndIntegers) {
    EXPECT_TRUE(Same(geo_num_floor_value(N("-2.5")), N(-3)));
    EXPECT_TRUE(Same(geo_num_floor_value(N(-2)), N(-2)));
    EXPECT_TRUE(Same(geo_num_ceil_value(N("2.5")), N(3)));
    EXPECT_TRUE(Same(geo_num_ceil_value(N("-2.5")), N(-2)));
    EXPECT_EQ(geo_num_class(geo_num_floor(PINF)), GEO_PLUS_INFINITY);
    struct Case {
        const char* x;
        int32_t expected;
    };
    // Halves round away from zero, 2.5 to 3 and -2.5 to -3. The lower clamp is -2147483647, one
    // above the smallest int32_t, so a clamped result can be negated without overflow.
    const Case cases[] = {{"2.5", 3}, {"-2.5", -3}, {"1E12", 2147483647}, {"-1E12", -2147483647}};
    for (const Case& c : cases) EXPECT_EQ(geo_num_to_int_clamped(N(c.x)), c.expected) << c.x;
}

TEST(GeoNum, DegreesPowersAndRanges) {
    EXPECT_TRUE(Near(geo_num_rad_to_deg(GEO_HALF_PI), 90, 1e-12));
    // 1E-13 radians would be about 5.7E-12 degrees, which is flushed to exact zero.
    EXPECT_TRUE(Same(geo_num_rad_to_deg(N("1E-13")), GEO_ZERO));
    EXPECT_TRUE(Near(geo_num_pow(N(2), N(10)), 1024));
    EXPECT_TRUE(Same(geo_num_pow(N(2), PINF), N(2)));  // the base unchanged
    EXPECT_TRUE(geo_num_in_display_range(N(9999999)));
    EXPECT_FALSE(geo_num_in_display_range(N(10000000)));
    EXPECT_FALSE(geo_num_in_display_range(PINF));
    GeoNum error{};
    error.mant[0] = 0xF0;
    error.exp = 16;
    EXPECT_EQ(geo_num_note_error(error), 16);
    // The plain undefined value carries no error code, so 0 here does not mean that the value is a
    // number.
    EXPECT_EQ(geo_num_note_error(GEO_UNDEF), 0);
    GeoNum into = N(2);
    // The sum replaces the second argument, and the return value of 1 goes with a finite result.
    EXPECT_EQ(geo_num_add_to(N(3), into), 1);
    EXPECT_TRUE(Near(into, 5));
}

TEST(GeoNum, PlainAndCalculatorTexts) {
    char text[GEO_NUM_TEXT_SIZE];
    geo_num_to_plain_text(text, N("1.5"));
    // A non-zero value is padded to 15 significant digits, one before the point and 14 after it.
    EXPECT_STREQ(text, "1.50000000000000");
    geo_num_to_plain_text(text, N("-0.025"));
    EXPECT_STREQ(text, "-2.50000000000000E-2");
    geo_num_to_plain_text(text, GEO_ZERO);
    EXPECT_STREQ(text, "0");
    geo_num_to_plain_text(text, N("123000"));
    EXPECT_STREQ(text, "1.23000000000000E5");
    char signs[] = "1+2-3\x7F-";
    geo_text_use_calc_signs(signs);
    // Plus becomes 0x89 and minus 0x99 in place, but the minus following 0x7F stays as it is. The
    // expected text is split into pieces because a hex escape takes in every hex digit after it:
    // \x89 followed directly by 2 would be read as one escape.
    EXPECT_STREQ(signs,
                 "1\x89"
                 "2\x99"
                 "3\x7F-");
    // A leading sign is written as 0x87, a different byte from the 0x99 used for subtraction.
    geo_num_to_cell_text(text, N("-2.5"));
    EXPECT_STREQ(text,
                 "\x87"
                 "2.5");
    geo_num_to_measure_text(text, N("2.5"));
    EXPECT_STREQ(text, "2.5");
    geo_num_to_measure_text(text, GEO_UNDEF);
    EXPECT_STREQ(text, "Error");
    geo_num_to_cell_text(text, MINF);
    EXPECT_STREQ(text, "\x87\x7F\x53");
}

TEST(GeoNum, TypedInput) {
    // Calculator tokens: 0x89 is the plus operator, 0xA9 the times operator.
    GeoNum v = geo_num_evaluate(
        "3\x89"
        "4");
    EXPECT_TRUE(Near(v, 7));
    EXPECT_EQ(geo_input_error_offset, 0);
    v = geo_num_evaluate("3\x89\xA9");
    EXPECT_EQ(geo_num_class(v), GEO_UNDEFINED);
    // An error value also has the undefined class; the non-zero code is what tells it from
    // GEO_UNDEF, for which geo_num_note_error gives 0.
    EXPECT_NE(geo_num_note_error(v), 0);
    EXPECT_GT(geo_input_error_offset, 0);
}

}  // namespace
