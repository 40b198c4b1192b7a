// Results as math text for natural display.
#include "eval/format_math.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eval/format_reformat.h"
#include "eval/tests/format_test_fixture.h"

namespace {

using namespace fmt_test;

// Math text pieces.
const std::string FRAC = "\xBB\x1D\x1A";
const std::string MIXED = "\x7F\x5F\x1F\x1D\x1A";
const std::string ROOT = "\x86\x1D\x1A";
// Each part of a fraction or root starts after 0x1A and is closed by 0x1B: NEXT closes one part
// and opens the next, END closes the last.
const std::string NEXT = "\x1B\x1A";
const std::string END = "\x1B\x1E";
const std::string PI = "\xE6\x4F";
const std::string LIST = "\x7F\x5C\x84";
const std::string LIST_END = "\x94";
// MATRIX already ends in the row byte 0xA4, so a matrix text has one ROW_END more than it has
// rows.
const std::string MATRIX = "\x7F\x5D\xA4";
const std::string ROW = "\xA4";
const std::string ROW_END = "\xB4";
const std::string ELEMENT = "\x1C";

std::string fraction(const std::string& n, const std::string& d) {
    return FRAC + n + NEXT + d + END;
}

std::string sqrt_of(const std::string& r) {
    return ROOT + r + END;
}

// The texts depend on fmt_result_line and fmt_math_context, both shared, so each test starts from
// a Norm 1 line and the context goes back to 0 afterwards.
class FormatMathTest : public FormatTest {
  protected:
    void SetUp() override {
        FormatTest::SetUp();
        line(NORM1);
    }
    void TearDown() override {
        fmt_math_context = 0;
        FormatTest::TearDown();
    }

    // The result line the texts are written for.
    static void line(uint8_t format, uint8_t flags = 0, uint8_t conversion = 0) {
        // The whole struct is reset first, so that work and exp_real set for an earlier step do
        // not leak into the next line.
        fmt_result_line = ResultLineSettings{};
        fmt_result_line.display_format = format;
        fmt_result_line.flags = flags;
        fmt_result_line.conversion = conversion;
    }

    struct Math {
        int result;
        std::string text;
        uint8_t form_class;
    };

    static Math math(const CalcValue& value) {
        char out[FMT_MATH_TEXT_SIZE];
        // A start value that no case here expects, so a form class left unwritten shows up.
        uint8_t form_class = 99;
        const int result = fmt_value_math(value, out, form_class);
        return {result, out, form_class};
    }

    static void expect_math(const std::vector<std::pair<CalcValue, std::string>>& cases,
                            const char* name) {
        for (size_t i = 0; i < cases.size(); ++i) {
            const Math m = math(cases[i].first);
            EXPECT_EQ(m.result, FMT_MATH_WRITTEN) << name << " " << i;
            EXPECT_EQ(hex(m.text), hex(cases[i].second)) << name << " " << i;
        }
    }
};

TEST_F(FormatMathTest, Fractions) {
    expect_math(
        {
            {real(frac("1", "2")), fraction("1", "2")},
            {real(frac("-1", "2")), NEG + fraction("1", "2")},
            {real(frac("3", "2")), fraction("3", "2")},
            {real(frac("-22", "7")), NEG + fraction("22", "7")},
        },
        "improper");
    // With this flag 22/7 is shown as 3 1/7 and the sign stays in front of the whole. A proper
    // fraction has no whole part and keeps the plain form.
    line(NORM1, FMT_LINE_FLAG_FRAC_RESULT);
    expect_math(
        {
            {real(frac("3", "2")), MIXED + "1" + NEXT + "1" + NEXT + "2" + END},
            {real(frac("-22", "7")), NEG + MIXED + "3" + NEXT + "1" + NEXT + "7" + END},
            {real(frac("1", "2")), fraction("1", "2")},
        },
        "mixed");
}

TEST_F(FormatMathTest, MultiplesOfPi) {
    const BcdNumber pi = pi_form();
    // A factor of 1 is not written, so pi and -pi are PI alone or with the sign. A fraction stands
    // before PI; PI does not go into its numerator.
    expect_math(
        {
            {real(over(pi, num("2"))), fraction("1", "2") + PI},
            {real(times(pi, num("2"))), "2" + PI},
            {real(pi), PI},
            {real(times(pi, num("-1"))), NEG + PI},
            {real(times(pi, frac("-3", "4"))), NEG + fraction("3", "4") + PI},
        },
        "pi");
}

TEST_F(FormatMathTest, RootForms) {
    // The root of 8 comes out as 2 times the root of 2. When both terms of a numerator are
    // negative, the minus is taken out in front: (-1-root 3)/2 becomes -(1+root 3)/2.
    expect_math(
        {
            {real(root_half_two()), fraction(sqrt_of("2"), "2")},
            {real(root("8")), "2" + sqrt_of("2")},
            {real(times(root("2"), num("-1"))), NEG + sqrt_of("2")},
            {real(plus(num("1"), root("2"))), "1+" + sqrt_of("2")},
            {real(plus(num("1"), times(root("2"), num("-3")))), "1-3" + sqrt_of("2")},
            {real(over(plus(root("6"), root("2")), num("4"))),
             fraction(sqrt_of("6") + "+" + sqrt_of("2"), "4")},
            {real(over(plus(num("-1"), times(root("3"), num("-1"))), num("2"))),
             NEG + fraction("1+" + sqrt_of("3"), "2")},
        },
        "roots");
    // Inside the math line drawing both minus signs stay.
    fmt_math_context = 1;
    expect_math({{real(over(plus(num("-1"), times(root("3"), num("-1"))), num("2"))),
                  fraction(NEG + "1-" + sqrt_of("3"), "2")}},
                "both signs");
}

TEST_F(FormatMathTest, Complex) {
    const CalcValue z = cplx(frac("1", "2"), frac("1", "3"));
    // A zero real part is left out here, while the linear text keeps its 0. An imaginary part of
    // two terms gets brackets, as the unit would otherwise seem to belong to the root alone.
    expect_math(
        {
            {z, fraction("1", "2") + "+" + fraction("1", "3") + UNIT},
            {cplx(frac("1", "2"), num("-1")), fraction("1", "2") + "-" + UNIT},
            {cplx(num("0"), frac("-1", "2")), NEG + fraction("1", "2") + UNIT},
            {cplx(num("0.25"), root("2")), "0.25+" + sqrt_of("2") + UNIT},
            {cplx(num("2"), plus(num("1"), root("2"))), "2+(1+" + sqrt_of("2") + ")" + UNIT},
        },
        "rectangular");
    fmt_math_context = 1;
    // Context 1 puts the parts over one denominator: 1/2 and 1/3 become 3 and 2 over 6, and an
    // integer part joins too, 1/2+i giving (1+2i)/2. With pi as the real part the two stay
    // separate.
    expect_math(
        {
            {z, FRAC + "3+2" + UNIT + NEXT + "6" + END},
            {cplx(frac("1", "2"), num("1")), FRAC + "1+2" + UNIT + NEXT + "2" + END},
            {cplx(root_half_two(), frac("-1", "2")),
             FRAC + sqrt_of("2") + "-" + UNIT + NEXT + "2" + END},
            {cplx(pi_form(), frac("1", "2")), PI + "+" + fraction("1", "2") + UNIT},
        },
        "common denominator");
    // Not with fractions shown mixed.
    line(NORM1, FMT_LINE_FLAG_FRAC_RESULT);
    expect_math({{z, fraction("1", "2") + "+" + fraction("1", "3") + UNIT}}, "mixed");
}

TEST_F(FormatMathTest, DecimalsHaveNoMathText) {
    const Math m = math(real("0.5"));
    // FMT_MATH_LINEAR with an empty text tells the caller that the value has no math text; the
    // form class is set all the same.
    EXPECT_EQ(m.result, FMT_MATH_LINEAR);
    EXPECT_EQ(m.text, "");
    EXPECT_EQ(m.form_class, 1);
    // fmt_real_math keeps the linear text, natural exponent and no line break.
    char out[FMT_MATH_TEXT_SIZE];
    uint8_t form_class = 0;
    EXPECT_EQ(fmt_real_math(form_class, cplx("1E15", "2.5"), out), FMT_MATH_LINEAR);
    EXPECT_EQ(hex(out), hex("1" + nat(15) + "+2.5" + UNIT));
    const Math e = math(error_value(3));
    EXPECT_EQ(e.result, FMT_MATH_ERROR_VALUE);
    EXPECT_EQ(e.text, "");
}

TEST_F(FormatMathTest, DisplayKindsForDecimalParts) {
    // A decimal beside a fraction follows the display kind, so 0.126 becomes 0.13 with Fix 2,
    // while the fraction stays exact.
    line(format_byte(FMT_KIND_FIX, 2));
    expect_math({{cplx(frac("1", "2"), num("0.126")), fraction("1", "2") + "+0.13" + UNIT}},
                "Fix 2");
    line(format_byte(FMT_KIND_SCI, 2));
    expect_math({{cplx(frac("1", "2"), num("1234")), fraction("1", "2") + "+1.2" + nat(3) + UNIT}},
                "Sci 2");
    // 1/4 is 250 times 10 to the -3, hence 250m: Eng turns even an exact fraction into a decimal.
    line(format_byte(FMT_KIND_NORM1, 0, true));
    const Math eng = math(real(frac("1", "4")));
    EXPECT_EQ(eng.result, FMT_MATH_LINEAR) << "Eng writes decimals";
    char out[FMT_MATH_TEXT_SIZE];
    uint8_t form_class = 0;
    fmt_real_math(form_class, real(frac("1", "4")), out);
    EXPECT_EQ(str(out), "250m");
}

TEST_F(FormatMathTest, ResultLineSettingsAreInstalledAndRestored) {
    // Each of these settings differs from the result line below, so one that is used in its place,
    // or not put back, shows up.
    system_state.display_format = format_byte(FMT_KIND_SCI, 5);
    system_state.complex_mode = 1;
    system_state.angle_unit = 1;
    system_state.fraction_result = 0;
    // Polar degrees with mixed fractions on the line.
    line(NORM1, FMT_LINE_FLAG_FRAC_RESULT | (2 << 3) | 0);
    // The literal is split before 180 because the hex escape would otherwise take in the digits.
    expect_math({{real(times(pi_form(), num("-1"))), PI + "\x7F\x54"
                                                          "180"}},
                "polar");
    EXPECT_EQ(system_state.display_format, format_byte(FMT_KIND_SCI, 5));
    EXPECT_EQ(system_state.complex_mode, 1);
    EXPECT_EQ(system_state.angle_unit, 1);
    EXPECT_EQ(system_state.fraction_result, 0);

    ResultLineSettings now;
    fmt_result_line_from_settings(now);
    EXPECT_EQ(now.display_format, format_byte(FMT_KIND_SCI, 5));
    EXPECT_EQ(fmt_result_line_flag(now, FMT_LINE_FLAG_COMPLEX_MODE), 1);
    EXPECT_EQ(fmt_result_line_flag(now, FMT_LINE_FLAG_ANGLE_UNIT), 1);
    EXPECT_EQ(fmt_result_line_flag(now, FMT_LINE_FLAG_FRAC_RESULT), 0);
}

TEST_F(FormatMathTest, ConversionCodes) {
    char out[FMT_MATH_TEXT_SIZE];
    uint8_t form_class = 0;
    // 1.5 degrees is 1 degree, 30 minutes, 00 seconds. fmt_value_math just reports that the form
    // is linear; fmt_real_math writes it, here for both parts of a complex value.
    line(NORM1, 0, FMT_CONVERSION_DMS);
    EXPECT_EQ(fmt_value_math(real("1.5"), out, form_class), FMT_MATH_LINEAR);
    EXPECT_EQ(fmt_real_math(form_class, cplx("1.5", "2"), out), FMT_MATH_LINEAR);
    EXPECT_EQ(hex(out), hex("1\x9C"
                            "30\xE5\x96"
                            "00\xE5\x98+2\x9C"
                            "00\xE5\x96"
                            "00\xE5\x98" +
                            UNIT))
        << "without the new line";
    line(NORM1, 0, FMT_CONVERSION_FRACTION);
    EXPECT_EQ(fmt_value_math(real("0.75"), out, form_class), FMT_MATH_WRITTEN);
    EXPECT_EQ(hex(out), hex(fraction("3", "4")));
    line(NORM1, 0, FMT_CONVERSION_DECIMAL);
    EXPECT_EQ(fmt_value_math(real(frac("3", "4")), out, form_class), FMT_MATH_LINEAR);
    EXPECT_EQ(fmt_real_math(form_class, real(frac("3", "4")), out), FMT_MATH_LINEAR);
    EXPECT_EQ(str(out), "0.75");
    // The exponent step redraws from the state before the step.
    fmt_exp_style_override = FMT_EXP_LINEAR;
    // With no stored exponent the step down starts from the number itself: 12345 is 12.345 with
    // exponent 3.
    line(NORM1, 0, FMT_CONVERSION_STEP_DOWN);
    EXPECT_EQ(fmt_real_math(form_class, real("12345"), out), FMT_MATH_LINEAR);
    EXPECT_EQ(hex(out), hex("12.345" + lin(3)));
    // Forced mode with exponent 3 is the state that first step would leave, so the next step down
    // arrives at exponent 0.
    fmt_result_line.work = FMT_EXP_MODE_FORCED;
    fmt_result_line.exp_real = 3;
    EXPECT_EQ(fmt_real_math(form_class, real("12345"), out), FMT_MATH_LINEAR);
    EXPECT_EQ(hex(out), hex("12345" + lin(0)));
    // line() clears that state, so the step up starts from the number again and gives 0.012345
    // with exponent 6.
    line(NORM1, 0, FMT_CONVERSION_STEP_UP);
    EXPECT_EQ(fmt_real_math(form_class, real("12345"), out), FMT_MATH_LINEAR);
    EXPECT_EQ(hex(out), hex("0.012345" + lin(6)));
}

TEST_F(FormatMathTest, ListsAndMatrices) {
    // ELEMENT stands between elements, not after the last. A fraction and a decimal in one list
    // give form class 3.
    const CalcValue list =
        block_value(VALUE_MARK_LIST, 3, 0, {frac("1", "2"), num("0.5"), num("-2")});
    expect_math(
        {{list, LIST + fraction("1", "2") + ELEMENT + "0.5" + ELEMENT + NEG + "2" + LIST_END}},
        "list");
    EXPECT_EQ(math(list).form_class, 3);
    // Real and imaginary parts are passed as separate lists. An element whose imaginary part is 0
    // is written as a plain real.
    const CalcValue complex_list =
        block_value(VALUE_MARK_LIST, 2, 0, {num("1"), frac("1", "3")}, {num("2"), num("0")});
    expect_math({{complex_list, LIST + "1+2" + UNIT + ELEMENT + fraction("1", "3") + LIST_END}},
                "complex list");
    const CalcValue matrix =
        block_value(VALUE_MARK_MATRIX, 2, 2, {num("1"), frac("1", "2"), root("2"), num("4")});
    expect_math({{matrix, MATRIX + ROW + "1" + ELEMENT + fraction("1", "2") + ROW_END + ROW +
                              sqrt_of("2") + ELEMENT + "4" + ROW_END + ROW_END}},
                "matrix");

    // The array behind a named initializer_list lives as long as the variable, so it can be passed
    // on in a later statement.
    std::initializer_list<BcdNumber> twenty_one = {
        num("1"), num("2"), num("3"), num("4"), num("5"), num("6"), num("7"),
        num("8"), num("9"), num("1"), num("2"), num("3"), num("4"), num("5"),
        num("6"), num("7"), num("8"), num("9"), num("1"), num("2"), num("3")};
    // Size alone can rule out math text: these 21 one-digit elements are far below the byte limit
    // and still get none.
    EXPECT_EQ(math(block_value(VALUE_MARK_LIST, 21, 0, twenty_one)).result, FMT_MATH_LINEAR);
    std::initializer_list<BcdNumber> fourteen = {num("1"), num("2"), num("3"), num("4"), num("5"),
                                                 num("6"), num("7"), num("8"), num("9"), num("1"),
                                                 num("2"), num("3"), num("4"), num("5")};
    const Math seven_by_two = math(block_value(VALUE_MARK_MATRIX, 7, 2, fourteen));
    EXPECT_EQ(seven_by_two.result, FMT_MATH_LINEAR);
    EXPECT_EQ(seven_by_two.text, "");
}

TEST_F(FormatMathTest, ListTextLimit) {
    // Twenty complex elements of long root forms in both parts pass 1024 bytes.
    const BcdNumber r =
        times(over(plus(times(num("12"), root("123")), times(num("34"), root("566"))), num("89")),
              num("-1"));
    char one[FMT_MATH_TEXT_SIZE];
    uint8_t form_class = 0;
    ASSERT_EQ(fmt_value_math(real(r), one, form_class), FMT_MATH_WRITTEN);
    // Twenty complex elements have 40 parts; at 30 bytes or more each they need at least 1200
    // bytes, which makes sure that the limit of 1024 is passed.
    ASSERT_GE(str(one).size(), 30u) << hex(one);
    std::vector<BcdNumber> re(20, r);
    const size_t n = re.size();
    ValueRef ref{};
    ref.mark = VALUE_MARK_LIST | VALUE_MARK_COMPLEX;
    ref.count = static_cast<uint16_t>(n);
    // 24 bytes per element: a real and an imaginary number of 12 bytes each. The reference has to
    // be in the value before value_elements can find the block.
    ref.handle = mcs_block_alloc(static_cast<uint32_t>(n * 24));
    CalcValue list{};
    value_set_ref(list, ref);
    BcdNumber* e = value_elements(list);
    for (size_t i = 0; i < 2 * n; ++i) e[i] = r;
    const Math m = math(list);
    EXPECT_EQ(m.result, FMT_MATH_LINEAR);
    EXPECT_EQ(m.text, "");
    // Ten of them fit.
    ref.count = 10;
    ref.handle = mcs_block_alloc(static_cast<uint32_t>(10 * 24));
    value_set_ref(list, ref);
    e = value_elements(list);
    for (size_t i = 0; i < 20; ++i) e[i] = r;
    const Math ten = math(list);
    EXPECT_EQ(ten.result, FMT_MATH_WRITTEN);
    EXPECT_LE(ten.text.size(), 1024u);
}

TEST_F(FormatMathTest, SimplificationFactor) {
    system_state.manual_simplify = 1;
    simp_factor = num("2");
    // The factor goes in front of the math text with a comma, where the linear text has a new
    // line. A factor of 0 means none and adds nothing.
    expect_math({{real(frac("7", "2")), "F=2," + fraction("7", "2")}}, "factor");
    simp_factor = num("0");
    expect_math({{real(frac("7", "2")), fraction("7", "2")}}, "none");
}

}  // namespace
