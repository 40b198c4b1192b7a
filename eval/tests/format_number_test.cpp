/*
 * Checks how calculator values become display text, from whole-value entries down to the writers
 * of digits, exponents and joined parts, mostly by tables of exact results. fmt_value_text_mode
 * takes the display format, complex mode, angle unit and fraction setting from system_state and
 * the exponent style from fmt_exp_style_override, so these are set before a call. A working state,
 * handled by fmt_work_reset, fmt_work_set and fmt_work_get, carries exponent mode and fraction
 * form from one call to the next. Tests that call the lower writers directly therefore set or
 * clear it where the result depends on it.
 */
#include "eval/format_number.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/system_state.h"
#include "eval/number_writers.h"
#include "eval/tests/format_test_fixture.h"
#include "storage/block_slots.h"
#include "value/value_tests.h"

namespace {

using namespace fmt_test;

class FormatNumberTest : public FormatTest {
  protected:
    // The text of value by the settings; exponents linear unless natural is asked for.
    static std::string text(const CalcValue& value, uint8_t format, int option = 0,
                            bool natural = false) {
        system_state.display_format = format;
        // The override is shared state: it forces linear exponents for this one call and goes back
        // to none below, so that later calls choose their own style.
        fmt_exp_style_override = natural ? FMT_EXP_OVERRIDE_NONE : FMT_EXP_LINEAR;
        char out[FMT_TEXT_SIZE];
        uint8_t form_class = 0;
        fmt_value_text_mode(form_class, out, value, option);
        fmt_exp_style_override = FMT_EXP_OVERRIDE_NONE;
        return out;
    }
};

struct Case {
    const char* name;
    CalcValue value;
    uint8_t format;
    std::string want;
};

// Sets format and exponent style anew for each case, but leaves complex_mode, angle_unit and
// fraction_result to the calling test, which may change them between two tables.
void expect_cases(const std::vector<Case>& cases, int option = 0, bool natural = false) {
    for (const Case& c : cases) {
        system_state.display_format = c.format;
        fmt_exp_style_override = natural ? FMT_EXP_OVERRIDE_NONE : FMT_EXP_LINEAR;
        char out[FMT_TEXT_SIZE];
        uint8_t form_class = 0;
        fmt_value_text_mode(form_class, out, c.value, option);
        fmt_exp_style_override = FMT_EXP_OVERRIDE_NONE;
        EXPECT_EQ(std::string(out), c.want) << c.name;
    }
}

// --- The display kinds
// ------------------------------------------------------------------------------

TEST_F(FormatNumberTest, Norm1AndNorm2Thresholds) {
    // Norm 1 writes exponents -2 to 9 in fixed form: 0.01 and 1234567890 are the last inside,
    // 0.009 and 98765432109 the first outside. Norm 2 moves the lower end to -9. Its small numbers
    // are cut at 11 decimal places, so 2/3000 ends in 6, while 2/3 is rounded to ten digits and
    // ends in 7. Full precision keeps 15 digits.
    expect_cases({
        {"0.01 stays fixed", real("0.01"), NORM1, "0.01"},
        {"0.009 takes an exponent", real("0.009"), NORM1, "9" + lin(-3)},
        {"ten-digit integer stays fixed", real("1234567890"), NORM1, "1234567890"},
        {"eleven digits: exponent 10, ten digits rounded", real("98765432109"), NORM1,
         "9.876543211" + lin(10)},
        {"eleven digits, zeros stripped", real("12000000000"), NORM1, "1.2" + lin(10)},
        {"2/3 rounded to ten digits", real("0.666666666666667"), NORM1, "0.6666666667"},
        {"negative", real("-123.456"), NORM1, NEG + "123.456"},
        {"zero", real("0"), NORM1, "0"},
        {"largest exponent", real("-1E99"), NORM1, NEG + "1" + lin(99)},
        {"Norm 2: 1E-9 fixed", real("1E-9"), NORM2, "0.000000001"},
        {"Norm 2: 1E-10 exponent", real("1E-10"), NORM2, "1" + lin(-10)},
        {"Norm 2: 1/3000 cut to 11 places", real("3.33333333333333E-4"), NORM2, "0.00033333333"},
        {"Norm 2: 2/3000 cut, not rounded", real("6.66666666666667E-4"), NORM2, "0.00066666666"},
        {"Norm 2: 2/3 rounded to ten digits", real("0.666666666666667"), NORM2, "0.6666666667"},
        {"Norm 2: 0.009 fixed", real("0.009"), NORM2, "0.009"},
        {"full precision: 15 digits", real("0.333333333333333"), FULL, "0.333333333333333"},
        {"full precision: exponent 14", real("123456789012345"), FULL,
         "1.23456789012345" + lin(14)},
        {"full precision: fixed from -2", real("-0.0123456789012345"), FULL,
         NEG + "0.0123456789012345"},
        {"full precision: exponent below -2", real("0.00123456789012345"), FULL,
         "1.23456789012345" + lin(-3)},
    });
}

TEST_F(FormatNumberTest, FixAndSci) {
    // Fix n rounds to n decimal places, halves away from zero, and keeps trailing zeros; the carry
    // of 9.996 gives 10.00. Fix 0 still writes the point. A number of eleven integer digits does
    // not fit and goes to exponent form with ten-digit rounding, its last zero stripped.
    const uint8_t fix2 = format_byte(FMT_KIND_FIX, 2);
    // Sci n gives n significant digits, not n decimals, so Sci 3 of 1234 is 1.23, and n = 0 stands
    // for ten. A carry raises the exponent: 9999 becomes 1.00 with exponent 4.
    const uint8_t sci3 = format_byte(FMT_KIND_SCI, 3);
    expect_cases({
        {"Fix 2 of 1/3", real("0.333333333333333"), fix2, "0.33"},
        {"Fix 2 of 2", real("2"), fix2, "2.00"},
        {"Fix 2 of 9.996 carries", real("9.996"), fix2, "10.00"},
        {"Fix 0 of 2 ends in a point", real("2"), format_byte(FMT_KIND_FIX, 0), "2."},
        {"Fix 2 of eleven digits", real("12345678901"), fix2, "1.23456789" + lin(10)},
        {"Fix 2 of 0.001 is zero", real("0.001"), fix2, "0.00"},
        {"Fix 2 of 0.006 rounds up", real("0.006"), fix2, "0.01"},
        {"Fix 3 of -0.0005 rounds away from zero", real("-0.0005"), format_byte(FMT_KIND_FIX, 3),
         NEG + "0.001"},
        {"Fix 9 of 1/3 keeps ten digits", real("0.333333333333333"), format_byte(FMT_KIND_FIX, 9),
         "0.333333333"},
        {"Sci 3 of 1234", real("1234"), sci3, "1.23" + lin(3)},
        {"Sci 1 of 1234", real("1234"), format_byte(FMT_KIND_SCI, 1), "1" + lin(3)},
        {"Sci 4 of 1234", real("1234"), format_byte(FMT_KIND_SCI, 4), "1.234" + lin(3)},
        {"Sci 4 of 1200 keeps zeros", real("1200"), format_byte(FMT_KIND_SCI, 4), "1.200" + lin(3)},
        {"Sci 0 is ten digits", real("1234"), format_byte(FMT_KIND_SCI, 0), "1.234000000" + lin(3)},
        {"Sci 3 of 9999 carries", real("9999"), sci3, "1.00" + lin(4)},
        {"Sci 2 of a small negative", real("-0.000123"), format_byte(FMT_KIND_SCI, 2),
         NEG + "1.2" + lin(-4)},
    });
}

TEST_F(FormatNumberTest, Eng) {
    const uint8_t eng = format_byte(FMT_KIND_NORM1, 0, true);
    // Eng moves the exponent to a multiple of 3, leaving one to three digits before the point:
    // 0.0005 is 500 with micro. Exponent 0 has a blank as its symbol, and 24 is past the symbols,
    // so it is written out. With Fix 2 the places count on the full number: 1234.5678 rounds to
    // 1234.57, then reads 1.23457k.
    expect_cases({
        {"1234 gives k", real("1234"), eng, "1.234k"},
        {"0.0005 gives micro", real("0.0005"), eng, "500" + MICRO},
        {"1 gives a blank", real("1"), eng, "1 "},
        {"1E25 leaves the symbols", real("1E25"), eng, "10" + lin(24)},
        {"femto", real("-2E-15"), eng, NEG + "2\x01"},
        {"exa", real("123E18"), eng, "123\x0B"},
        {"zero", real("0"), eng, "0 "},
        {"a fraction becomes a decimal", real(frac("1", "2")), eng, "500m"},
        {"Fix 2 with Eng", real("1234.5678"), format_byte(FMT_KIND_FIX, 2, true), "1.23457k"},
    });
}

TEST_F(FormatNumberTest, ExponentStyles) {
    // The engine writes natural exponents unless linear is forced; the two forms always carry
    // a sign (linear) and two digits.
    expect_cases(
        {
            {"Norm 1", real("0.009"), NORM1, "9" + nat(-3)},
            {"Sci 1", real("1234"), format_byte(FMT_KIND_SCI, 1), "1" + nat(3)},
            {"Fix 2", real("12345678901"), format_byte(FMT_KIND_FIX, 2), "1.23456789" + nat(10)},
            {"Eng", real("1E25"), format_byte(FMT_KIND_NORM1, 0, true), "10" + nat(24)},
        },
        0, true);
    // Spells out the bytes once, because the other expected texts are built with lin() and would
    // follow a mistake in it.
    EXPECT_EQ(lin(3), std::string("\x0F+03"));
    EXPECT_EQ(fmt_exp_style, FMT_EXP_LINEAR) << "back to linear after the engine";
    // A Norm writer called outside the engine writes the linear form. (The Eng text above
    // left its forced exponents in the working state; direct callers start from a clear one.)
    fmt_work_reset();
    char out[FMT_TEXT_SIZE];
    fmt_value_norm(real("1.5E12"), FMT_NORM_2, out);
    EXPECT_EQ(str(out), "1.5" + lin(12));
    // The override also reaches a writer that is called outside the engine.
    fmt_exp_style_override = FMT_EXP_NATURAL;
    fmt_value_norm(real("1.5E12"), FMT_NORM_2, out);
    EXPECT_EQ(str(out), "1.5" + nat(12));
}

// --- Complex values
// -------------------------------------------------------------------------------

TEST_F(FormatNumberTest, ComplexRectangular) {
    // A text of 20 characters stays on one line: 9+1+9 and the unit. One more and a new line goes
    // in before the joining sign. Parts in Eng form or as fractions are broken whatever their
    // length. The 1 of an imaginary part is dropped when it is the whole text, so "1." and a 1
    // with an exponent stay. The joining minus is a plain -, unlike the leading NEG.
    expect_cases({
        {"1+2i", cplx("1", "2"), NORM1, "1+2" + UNIT},
        {"lone 1 dropped", cplx("1", "1"), NORM1, "1+" + UNIT},
        {"negative imaginary", cplx("1", "-1"), NORM1, "1-" + UNIT},
        {"zero real part kept", cplx("0", "2"), NORM1, "0+2" + UNIT},
        {"negative real part", cplx("-2.5", "-0.5"), NORM1, NEG + "2.5-0.5" + UNIT},
        {"20 characters stay on one line", cplx("1.2345678", "1.2345678"), NORM1,
         "1.2345678+1.2345678" + UNIT},
        {"21 characters break", cplx("1.23456789", "1.2345678"), NORM1,
         "1.23456789" + NL + "+1.2345678" + UNIT},
        {"Sci keeps the lone 1", cplx("1", "1"), format_byte(FMT_KIND_SCI, 1),
         "1" + lin(0) + "+1" + lin(0) + UNIT},
        {"Fix 0: the 1 has a point and stays", cplx("1", "1"), format_byte(FMT_KIND_FIX, 0),
         "1.+1." + UNIT},
        {"Eng: new line, the 1 kept", cplx("1", "1"), format_byte(FMT_KIND_NORM1, 0, true),
         "1 " + NL + "+1 " + UNIT},
        {"fraction parts", cplx(frac("1", "2"), frac("-1", "3")), NORM1,
         "1" + SEP + "2" + NL + "-1" + SEP + "3" + UNIT},
    });
}

TEST_F(FormatNumberTest, Polar) {
    // Complex mode 2 is polar and angle unit 0 is degrees. A negative real turns into its modulus
    // at 180, while a positive one has angle 0 and is written without it. 1+i has the modulus root
    // 2 at 45.
    system_state.complex_mode = 2;
    system_state.angle_unit = 0;
    expect_cases({
        {"negative real", real("-2"), NORM1, "2" + ANGLE + "180"},
        {"positive real has no angle", real("2"), NORM1, "2"},
        {"1+i", cplx("1", "1"), NORM1, "1.414213562" + ANGLE + "45"},
        {"negative angle", cplx("0", "-3"), NORM1, "3" + ANGLE + NEG + "90"},
        {"Fix 1", cplx("1", "1"), format_byte(FMT_KIND_FIX, 1), "1.4" + ANGLE + "45.0"},
        {"Eng is off in polar form", cplx("1000", "1000"), format_byte(FMT_KIND_NORM1, 0, true),
         "1414.213562" + ANGLE + "45"},
    });
    // The option beats the setting in both directions: rectangular while mode 2 asks for polar,
    // and below, polar while mode 1 is set.
    expect_cases({{"option 6 never polar", real("-2"), NORM1, NEG + "2"}}, FMT_OPTION_RECT);
    system_state.complex_mode = 1;
    expect_cases({{"option 7 always polar", cplx("1", "1"), NORM1, "1.414213562" + ANGLE + "45"}},
                 FMT_OPTION_POLAR);
    system_state.angle_unit = 1;
    expect_cases({{"radians: half turn", real("-1"), NORM1, "1" + ANGLE + "3.141592654"}},
                 FMT_OPTION_POLAR);
}

// --- Fractions and exact forms
// ----------------------------------------------------------------------

TEST_F(FormatNumberTest, FractionsAndExactForms) {
    // Makes sure that the stored form is really mixed; otherwise the improper and mixed cases
    // below would prove nothing.
    const BcdNumber mixed = frac("7", "2");  // made mixed: 3⌟1⌟2
    ASSERT_EQ(value_is_mixed_fraction(mixed), 1);
    // Fractions stay exact even with Fix or Sci. Pi and root forms have no linear text of their
    // own and are turned into decimals first. With fraction_result at 0 the stored 3 1/2 is
    // written as 7/2.
    expect_cases({
        {"1/2", real(frac("1", "2")), NORM1, "1" + SEP + "2"},
        {"-3/4", real(frac("-3", "4")), NORM1, NEG + "3" + SEP + "4"},
        {"mixed shown improper", real(mixed), NORM1, "7" + SEP + "2"},
        {"Fix keeps the fraction", real(frac("1", "2")), format_byte(FMT_KIND_FIX, 2),
         "1" + SEP + "2"},
        {"Sci keeps the fraction", real(frac("1", "3")), format_byte(FMT_KIND_SCI, 2),
         "1" + SEP + "3"},
        {"pi becomes a decimal", real(pi_form()), NORM1, "3.141592654"},
        {"a root form becomes a decimal", real(root_half_two()), NORM1, "0.7071067812"},
    });
    system_state.fraction_result = 1;
    expect_cases({{"mixed shown mixed", real(mixed), NORM1, "3" + SEP + "1" + SEP + "2"}});
}

TEST_F(FormatNumberTest, CallerValueUnchangedByTextMode) {
    const CalcValue pi = real(pi_form());
    CalcValue copy = pi;
    // The text is ignored, since the side effect is what counts: the call may not touch either
    // 12-byte half of the value.
    text(copy, NORM1);
    EXPECT_EQ(std::memcmp(copy.bytes, pi.bytes, 24), 0);
    // The in-place entry normalises the caller's value.
    char out[FMT_TEXT_SIZE];
    fmt_value_text_default(copy, out);
    EXPECT_EQ(str(out), "3.141592654");
    // The low half of byte 0 is the tens digit of a decimal's exponent, and 3.14 has exponent 0. A
    // caller that still needs the exact form has to pass a copy to this entry.
    EXPECT_EQ(copy.bytes[0] & 0x0F, 0) << "pi form turned decimal in place";
}

// --- Special values
// ---------------------------------------------------------------------------------

TEST_F(FormatNumberTest, ErrorsAndNoNumbers) {
    // A list of one element, its block just the 12 bytes of one number; the elements are not
    // filled in because the mark alone makes the value no number.
    const CalcValue list = [] {
        CalcValue v{};
        ValueRef r{};
        r.mark = VALUE_MARK_LIST;
        r.count = 1;
        r.handle = mcs_block_alloc(12);
        value_set_ref(v, r);
        return v;
    }();
    expect_cases({
        {"No Solution, trimmed", error_value(18), NORM1, "No Solution"},
        {"another error", error_value(3), NORM1, "ERROR"},
        {"a list is no number", list, NORM1, "ERROR"},
        {"bad digit", real(stored({0x10, 0x1C})), NORM1, "ERROR"},
    });
}

TEST_F(FormatNumberTest, TrimBlanks) {
    // Blanks in front go, both the plain space and the two-byte F9 C9. At the end plain spaces go
    // but F9 C9 stays, and blanks inside the text are kept. A text of blanks alone becomes empty.
    struct {
        const char* in;
        const char* want;
    } cases[] = {
        {" No Solution     ", "No Solution"},
        {"\xF9\xC9 \xF9\xC9x y  ", "x y"},
        {"   ", ""},
        {"", ""},
        {"a\xF9\xC9", "a\xF9\xC9"},
    };
    for (const auto& c : cases) {
        char buffer[32];
        std::strcpy(buffer, c.in);
        fmt_trim_blanks(buffer);
        EXPECT_EQ(str(buffer), str(c.want)) << c.in;
    }
}

TEST_F(FormatNumberTest, FormClass) {
    // Integers are 0, decimals 1, fractions and pi 2, roots 4. Mixed values have classes of their
    // own: 3 for decimal and fraction, 5 for decimal and root, 6 for fraction and root. An integer
    // adds nothing to the class of the other part.
    struct {
        const char* name;
        CalcValue value;
        uint8_t want;
    } cases[] = {
        {"integer", real("3"), 0},
        {"decimal", real("0.5"), 1},
        {"fraction", real(frac("1", "2")), 2},
        {"pi", real(pi_form()), 2},
        {"root form", real(root_half_two()), 4},
        {"decimal and fraction", cplx(frac("1", "2"), num("0.5")), 3},
        {"fraction and root", cplx(root_half_two(), frac("1", "2")), 6},
        {"decimal and root", cplx(num("0.5"), root_half_two()), 5},
        {"integer and decimal", cplx(num("2"), num("0.5")), 1},
        {"error", error_value(3), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(fmt_value_form_class(c.value), c.want) << c.name;
    // Adds one more number to a running class. The classes are not simple bit sums: 3 and a root
    // would make 7, but decimal with root wins and gives 5. An error value leaves the class as it
    // was.
    struct {
        uint8_t running;
        BcdNumber number;
        uint8_t want;
    } combine[] = {
        {3, root_half_two(), 5},      {5, frac("1", "2"), 5}, {6, num("0.5"), 5},
        {6, frac("1", "2"), 6},       {1, num("7"), 1},       {2, frac("1", "3"), 2},
        {4, stored({0xF0, 0x03}), 4},
    };
    for (const auto& c : combine) {
        EXPECT_EQ(fmt_form_class(c.running, c.number), c.want) << int{c.running};
    }
    // The entry point reports the class of what it writes: exact forms other than fractions
    // have become decimals by then.
    uint8_t form_class = 99;
    char out[FMT_TEXT_SIZE];
    fmt_value_text_mode(form_class, out, real(frac("1", "2")), 0);
    EXPECT_EQ(form_class, 2);
    fmt_value_text_mode(form_class, out, real(pi_form()), 0);
    EXPECT_EQ(form_class, 1);
    // Degrees, minutes and seconds count as a decimal, even for the integer 12.
    fmt_value_text_mode(form_class, out, real("12"), FMT_OPTION_DMS);
    EXPECT_EQ(form_class, 1);
}

// --- Rounding
// -----------------------------------------------------------------------------------------

TEST_F(FormatNumberTest, RealRound) {
    // The result is 0 for zero and for an error value, otherwise 1, even when a fraction is left
    // as it is. Rounding 9.99999999999999E99 up would need exponent 100, so its digits are cut to
    // ten instead. A carry can move the exponent: 0.0096 with two places becomes 0.01. Norm 2 cuts
    // 6.666E-4 to eight digits, the eleventh decimal place.
    struct {
        const char* name;
        BcdNumber in;
        int type;
        int n;
        BcdNumber want;
        int result;
    } cases[] = {
        {"Norm 1 to ten digits", num("1.23456789015"), FMT_ROUND_NORM1, 0, num("1.234567890"), 1},
        {"Norm 1 carry", num("9.99999999995"), FMT_ROUND_NORM1, 0, num("10"), 1},
        {"Norm 2 cuts small numbers", num("6.66666666666667E-4"), FMT_ROUND_NORM2, 0,
         num("6.6666666E-4"), 1},
        {"Norm 2 rounds outside -9..-3", num("0.666666666666667"), FMT_ROUND_NORM2, 0,
         num("0.6666666667"), 1},
        {"overflow keeps the number, cut", num("9.99999999999999E99"), FMT_ROUND_NORM1, 0,
         num("9.999999999E99"), 1},
        {"Fix below the places is zero", num("1E-5"), FMT_ROUND_FIX, 2, num("0"), 1},
        {"Fix carry to a new place", num("0.0096"), FMT_ROUND_FIX, 2, num("0.01"), 1},
        {"Sci n digits", num("-123456"), FMT_ROUND_SCI, 2, num("-120000"), 1},
        {"zero", num("0"), FMT_ROUND_NORM1, 0, num("0"), 0},
        {"fraction left", frac("1", "3"), FMT_ROUND_SCI, 1, frac("1", "3"), 1},
        {"error left", stored({0xF0, 0x03}), FMT_ROUND_NORM1, 0, stored({0xF0, 0x03}), 0},
    };
    for (const auto& c : cases) {
        // Rounding works in place, so each case gets a copy. Comparing the 12 bytes also proves
        // that digits beyond the rounded place are cleared, not just hidden.
        BcdNumber x = c.in;
        EXPECT_EQ(fmt_real_round(x, c.type, c.n), c.result) << c.name;
        EXPECT_EQ(std::memcmp(x.bytes, c.want.bytes, 12), 0) << c.name;
    }
    // The complex mark survives, also on a part that becomes zero.
    CalcValue v = cplx("2", "1E-5");
    fmt_value_round_mode(v, 2);
    EXPECT_NE(v.bytes[0] & VALUE_MARK_COMPLEX, 0);
    // Byte 12 starts the imaginary half, which has to be a stored zero byte for byte; the complex
    // mark is checked in byte 0 of the real half.
    EXPECT_EQ(std::memcmp(v.bytes + 12, num("0").bytes, 12), 0);
}

// --- Exponent state
// -------------------------------------------------------------------------------

TEST_F(FormatNumberTest, ExponentSteps) {
    struct {
        const char* name;
        uint8_t direction;
        std::vector<std::string> presses;
    } cases[] = {
        {"down",
         0,
         {"12.345" + lin(3), "12345" + lin(0), "12345000" + lin(-3), "12345000" + lin(-3)}},
        {"up",
         FMT_WORK_DIRECTION,
         {"0.012345" + lin(6), "0.000012345" + lin(9), "0.000000012" + lin(12),
          "0.000000012" + lin(12)}},
    };
    fmt_exp_style_override = FMT_EXP_LINEAR;
    for (const auto& c : cases) {
        // Reset once per direction, not per press: the presses work on the exponent kept in the
        // working state. The number itself is made anew each time, so the change of text comes
        // from that state alone.
        fmt_work_reset();
        fmt_work_set(FMT_EXP_MODE_STEP | c.direction);
        for (size_t i = 0; i < c.presses.size(); ++i) {
            CalcValue v = real("12345");
            char out[FMT_TEXT_SIZE];
            uint8_t form_class = 0;
            fmt_engine(0, form_class, v, out, FMT_KIND_NORM1, 0, 0);
            // Each press moves the exponent by 3. Going down, 12345000 stays at -3, since one more
            // step would need eleven integer digits. Going up, the digits run out at nine decimal
            // places, and the text stops at 0.000000012.
            EXPECT_EQ(str(out), c.presses[i]) << c.name << " press " << i;
            // A step leaves the mode as forced, yet the next call steps on from there, so the mode
            // does not have to be set again.
            EXPECT_EQ(fmt_work_get() & FMT_WORK_EXP_MODE_MASK, FMT_EXP_MODE_FORCED);
        }
    }
}

TEST_F(FormatNumberTest, SimplificationFactorLine) {
    system_state.display_format = NORM1;
    // The factor has a line of its own above the result. It needs both the setting and a factor
    // other than 0; a factor of 1 is shown too.
    struct {
        const char* name;
        uint8_t line;
        const char* factor;
        std::string want;
    } cases[] = {
        {"factor 2", 1, "2", "F=2" + NL + "1" + SEP + "2"},
        {"factor 1 while the flag is clear", 1, "1", "F=1" + NL + "1" + SEP + "2"},
        {"no factor", 1, "0", "1" + SEP + "2"},
        {"line off", 0, "2", "1" + SEP + "2"},
    };
    for (const auto& c : cases) {
        system_state.manual_simplify = c.line;
        simp_factor = num(c.factor);
        char out[FMT_TEXT_SIZE];
        uint8_t form_class = 0;
        fmt_value_text_mode(form_class, out, real(frac("1", "2")), 0);
        EXPECT_EQ(str(out), c.want) << c.name;
    }
    // A mixed fraction is written improper while the line is on, whatever frac_result says.
    system_state.manual_simplify = 1;
    system_state.fraction_result = 1;
    // No factor, so the text holds just the fraction. With fraction_result at 1 and the line off
    // it would be 3 1/2.
    simp_factor = num("0");
    char out[FMT_TEXT_SIZE];
    uint8_t form_class = 0;
    fmt_value_text_mode(form_class, out, real(frac("7", "2")), 0);
    EXPECT_EQ(str(out), "7" + SEP + "2");
    // A short buffer gets a cut, terminated text.
    simp_factor = num("2");
    // Six bytes hold five characters and the terminator: F=2, the new line and the 1. The rest of
    // the fraction is dropped.
    char small[6];
    fmt_value_text_mode(form_class, small, real(frac("1", "2")), 0);
    EXPECT_EQ(str(small), "F=2" + NL + "1");
}

// --- Number writers -----------------------------------------------------------------------------

class NumberWritersTest : public FormatNumberTest {};

TEST_F(NumberWritersTest, WriteDigits) {
    // count is the number of significant digits, so zeros after the point do not use it up: 0.0123
    // with 4 is 0.01230. For zero itself the leading 0 counts, and 3 gives 0.00. STRIP drops zeros
    // after the point but leaves those of 12300, POINT adds a point to an integer, and digits
    // beyond count are cut: 1.25 with 2 is 1.2.
    struct {
        const char* number;
        int count;
        int mode;
        const char* want;
    } cases[] = {
        {"0", 1, FMT_DIGITS_KEEP, "0"},
        {"0", 3, FMT_DIGITS_KEEP, "0.00"},
        {"0", 1, FMT_DIGITS_POINT, "0."},
        {"0", 3, FMT_DIGITS_POINT, "0.00"},
        {"0", 3, FMT_DIGITS_STRIP, "0"},
        {"0.0123", 10, FMT_DIGITS_STRIP, "0.0123"},
        {"0.0123", 4, FMT_DIGITS_KEEP, "0.01230"},
        {"123", 3, FMT_DIGITS_POINT, "123."},
        {"123", 3, FMT_DIGITS_KEEP, "123"},
        {"12300", 3, FMT_DIGITS_STRIP, "12300"},
        {"1.5", 4, FMT_DIGITS_KEEP, "1.500"},
        {"123.45", 10, FMT_DIGITS_STRIP, "123.45"},
        {"120", 10, FMT_DIGITS_STRIP, "120"},
        {"1.25", 2, FMT_DIGITS_KEEP, "1.2"},
        {"-7.5", 2, FMT_DIGITS_STRIP, "7.5"},
    };
    for (const auto& c : cases) {
        DigitRecord r;
        ASSERT_EQ(fmt_unpack_digits(r, num(c.number)), 0) << c.number;
        char out[FMT_PART_SIZE];
        const int sign = fmt_write_digits(c.count, c.mode, out, r);
        EXPECT_EQ(str(out), str(c.want)) << c.number << " count " << c.count << " mode " << c.mode;
        // The sign comes back as the result and is not in the text: -7.5 writes 7.5 and returns
        // -1. The part and join functions treat signs in the same way.
        EXPECT_EQ(sign, c.number[0] == '-' ? -1 : 1);
    }
}

TEST_F(NumberWritersTest, UnpackDigits) {
    DigitRecord r;
    ASSERT_EQ(fmt_unpack_digits(r, num("-2.5E-7")), 0);
    EXPECT_EQ(r.exponent, -7);
    EXPECT_EQ(r.sign, -1);
    // A count of 0 tells a decimal from a fraction.
    EXPECT_EQ(r.fraction_count, 0);
    EXPECT_EQ(r.digits[0], 2);
    EXPECT_EQ(r.digits[1], 5);
    // The complex mark is not read.
    BcdNumber marked = num("123");
    marked.bytes[0] |= 0x80;
    ASSERT_EQ(fmt_unpack_digits(r, marked), 0);
    EXPECT_EQ(r.exponent, 2);
    EXPECT_EQ(r.sign, 1);
    // 2 1/3 as a mixed fraction: characters 2 A 1 A 3.
    ASSERT_EQ(fmt_unpack_digits(r, stored({0x6A, 0x42, 0xA1, 0xA3})), 0);
    // Exponent 100 lies outside the range of decimals and marks a fraction. In the stored bytes 6
    // is the negative sign, A the fraction mark and 4 the number of characters less one, so five
    // follow, with 10 as the separator.
    EXPECT_EQ(r.exponent, 100);
    EXPECT_EQ(r.sign, -1);
    EXPECT_EQ(r.fraction_count, 5);
    const uint8_t chars[] = {2, 10, 1, 10, 3};
    EXPECT_EQ(std::memcmp(r.digits, chars, 5), 0);
    // A count nibble of 15 claims 16 characters, one more than a fraction can hold.
    EXPECT_EQ(fmt_unpack_digits(r, stored({0x1A, 0xF1, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11})),
              -1);

    // Unpacking checks the form before a writer uses it: digits above 9 in mantissa or exponent, a
    // wrong sign or character in a fraction, a reference in place of a number, and a first digit
    // of 0 with others after it.
    struct {
        const char* name;
        BcdNumber number;
    } failures[] = {
        {"error value", stored({0xF0, 0x03})},
        {"digit above 9", stored({0x10, 0x0B})},
        {"exponent digit above 9", stored({0x10, 0xC1})},
        {"fraction with sign nibble 5", stored({0x5A, 0x21, 0xA2})},
        {"fraction character above 10", stored({0x1A, 0x21, 0xB2})},
        {"list reference", stored({VALUE_MARK_LIST, 0x00, 0x01})},
        {"not normalised", stored({0x10, 0x00, 0x10})},
    };
    for (const auto& f : failures) EXPECT_EQ(fmt_unpack_digits(r, f.number), -1) << f.name;
}

TEST_F(NumberWritersTest, Exponents) {
    // The result counts characters, not bytes: two marks and two raised digits make 4. one_digit
    // saves a place for exponents of one digit, with either sign; 12 needs both digits and stays
    // at 4.
    struct {
        int exponent;
        int one_digit;
        std::string want;
        int chars;
    } cases[] = {
        {3, 0, nat(3), 4},
        {-12, 0, nat(-12), 4},
        {0, 0, nat(0), 4},
        {5, 1, "\xE6\xFC\xE6\xFD\xE5\xC5", 3},
        {-7, 1, "\xE6\xFC\xE6\xFE\xE5\xC7", 3},
        {12, 1, nat(12), 4},
    };
    for (const auto& c : cases) {
        char out[FMT_PART_SIZE];
        EXPECT_EQ(fmt_write_exp_natural(c.exponent, out, c.one_digit), c.chars) << c.exponent;
        EXPECT_EQ(str(out), c.want) << c.exponent;
    }
    char out[FMT_PART_SIZE];
    // The linear form writes a sign even for positive exponents and pads to two digits. In the
    // second text the literal is split, or the hex escape would take in 45.
    fmt_write_exp_linear(3, out);
    EXPECT_EQ(str(out), "\x0F+03");
    fmt_write_exp_linear(-45, out);
    EXPECT_EQ(str(out),
              "\x0F\x87"
              "45");
}

TEST_F(NumberWritersTest, PartWriters) {
    char out[FMT_PART_SIZE];
    // The results tell how a part was written: 0 fixed or with an Eng symbol, 1 with an exponent,
    // 2 as a fraction, and -1 with an empty text when it is no number. The sign goes to the
    // caller.
    int sign = 0;
    fmt_exp_style_override = FMT_EXP_LINEAR;
    EXPECT_EQ(fmt_part_norm(sign, num("-0.5"), out, FMT_NORM_1, 0), 0);
    EXPECT_EQ(sign, -1);
    EXPECT_EQ(str(out), "0.5");
    EXPECT_EQ(fmt_part_norm(sign, num("1E10"), out, FMT_NORM_1, 0), 1);
    EXPECT_EQ(str(out), "1" + lin(10));
    EXPECT_EQ(fmt_part_fix(sign, frac("1", "2"), out, 2, 0), 2);
    EXPECT_EQ(str(out), "1" + SEP + "2");
    EXPECT_EQ(fmt_part_sci(sign, stored({0xF0, 0x03}), out, 2, 0), -1);
    EXPECT_EQ(str(out), "");
    EXPECT_EQ(fmt_part_eng(num("1234"), out, sign, 0), 0);
    EXPECT_EQ(str(out), "1.234k");
    EXPECT_EQ(fmt_part_eng(num("-1E-30"), out, sign, 0), 1);
    EXPECT_EQ(sign, -1);
    EXPECT_EQ(str(out), "1" + lin(-30));
    // A forced exponent of the imaginary part.
    fmt_work_set(FMT_EXP_MODE_FORCED);
    fmt_exp_real_set(0);
    fmt_exp_imag_set(3);
    EXPECT_EQ(fmt_part_norm(sign, num("1500"), out, FMT_NORM_1, 1), 1);
    EXPECT_EQ(str(out), "1.5" + lin(3));
    EXPECT_EQ(fmt_part_norm(sign, num("1500"), out, FMT_NORM_1, 0), 1);
    EXPECT_EQ(str(out), "1500" + lin(0));
}

TEST_F(NumberWritersTest, Joins) {
    // A sign of 0 with an empty text leaves that part out, and an imaginary part on its own then
    // uses NEG for its minus. With FMT_BREAK_WIDTH, 10+1+9 and the unit are 21 characters and
    // break, while 9+1+9 and the unit are 20 and do not.
    struct {
        const char* name;
        int real_sign;
        const char* real_text;
        int imag_sign;
        const char* imag_text;
        int lone_one;
        int limit;
        std::string want;
    } rect[] = {
        {"real only", -1, "2", 0, "", 1, FMT_BREAK_WIDTH, NEG + "2"},
        {"real part left out", 0, "", 1, "2", 1, FMT_BREAK_WIDTH, "2" + UNIT},
        {"negative imaginary alone", 0, "", -1, "1", 1, FMT_BREAK_WIDTH, NEG + UNIT},
        {"lone 1 kept", 1, "3", 1, "1", 0, FMT_BREAK_WIDTH, "3+1" + UNIT},
        {"always break", 1, "3", -1, "4", 1, FMT_BREAK_ALWAYS, "3" + NL + "-4" + UNIT},
        {"never break", 1, "1234567890", 1, "1234567890", 1, FMT_BREAK_NEVER,
         "1234567890+1234567890" + UNIT},
        {"break at the width", 1, "1234567890", 1, "123456789", 1, FMT_BREAK_WIDTH,
         "1234567890" + NL + "+123456789" + UNIT},
        {"just below the width", 1, "123456789", 1, "123456789", 1, FMT_BREAK_WIDTH,
         "123456789+123456789" + UNIT},
    };
    for (const auto& c : rect) {
        char out[FMT_TEXT_SIZE];
        fmt_join_rect(c.imag_text, out, c.real_sign, c.real_text, c.imag_sign, c.lone_one, c.limit);
        EXPECT_EQ(str(out), c.want) << c.name;
    }
    char out[FMT_TEXT_SIZE];
    fmt_join_polar(out, "2", 1, -1, "90", FMT_BREAK_WIDTH);
    EXPECT_EQ(str(out), "2" + ANGLE + NEG + "90");
    // An angle sign of 0 means that there is no angle, and then the real sign is written. A forced
    // break goes before the angle mark.
    fmt_join_polar(out, "2", -1, 0, "", FMT_BREAK_WIDTH);
    EXPECT_EQ(str(out), NEG + "2");
    fmt_join_polar(out, "2", 1, 1, "90", FMT_BREAK_ALWAYS);
    EXPECT_EQ(str(out), "2" + NL + ANGLE + "90");
    // A buffer too small for the text is cut between whole characters.
    char small[4];
    // Three bytes and the terminator: 1+2 fits, and the unit, which takes more than one byte, is
    // left out whole.
    fmt_join_rect("2", small, 1, "1", 1, 1, FMT_BREAK_NEVER);
    EXPECT_EQ(str(small), "1+2");
    char tiny[2];
    fmt_join_rect("", tiny, 0, "", 1, 1, FMT_BREAK_NEVER);
    EXPECT_EQ(str(tiny), "") << "the unit does not fit whole";
}

TEST_F(NumberWritersTest, MixedToImproper) {
    const BcdNumber long_mixed =  // 9999999 1/99999: 15 characters, improper needs 21
        stored({0x1A, 0xE9, 0x99, 0x99, 0x99, 0xA1, 0xA9, 0x99, 0x99});
    // The new numerator is whole times denominator plus numerator: 3 1/2 gives 3*2+1 = 7, and 12
    // 3/45 gives 543/45, which is not reduced. A real fraction returns 1 even when it stays as it
    // was, and a decimal returns 0. For a complex value the result is 1 when one of the parts
    // changed. A fraction that would be too long is kept mixed.
    struct {
        const char* name;
        CalcValue value;
        int result;
        CalcValue want;
    } cases[] = {
        {"3 1/2 becomes 7/2", real(stored({0x1A, 0x43, 0xA1, 0xA2})), 1,
         real(stored({0x1A, 0x27, 0xA2}))},
        {"-3 1/2 keeps its sign", real(stored({0x6A, 0x43, 0xA1, 0xA2})), 1,
         real(stored({0x6A, 0x27, 0xA2}))},
        {"12 3/45 becomes 543/45", real(stored({0x1A, 0x61, 0x2A, 0x3A, 0x45})), 1,
         real(stored({0x1A, 0x55, 0x43, 0xA4, 0x50}))},
        {"a proper fraction stays, result 1", real(frac("1", "2")), 1, real(frac("1", "2"))},
        {"too long to become improper", real(long_mixed), 1, real(long_mixed)},
        {"a decimal", real("1.5"), 0, real("1.5")},
        {"imaginary part changed", cplx(num("2"), stored({0x1A, 0x43, 0xA1, 0xA2})), 1,
         cplx(num("2"), stored({0x1A, 0x27, 0xA2}))},
        {"imaginary part unchanged", cplx(num("2"), frac("1", "2")), 0,
         cplx(num("2"), frac("1", "2"))},
        {"complex real part marked", cplx(stored({0x1A, 0x43, 0xA1, 0xA2}), num("1")), 1,
         cplx(stored({0x1A, 0x27, 0xA2}), num("1"))},
    };
    for (const auto& c : cases) {
        CalcValue out{};
        EXPECT_EQ(number_fraction_mixed_to_improper(c.value, out), c.result) << c.name;
        EXPECT_EQ(std::memcmp(out.bytes, c.want.bytes, 24), 0) << c.name;
    }
    // The value writers apply the step while frac_result is 0 and record it.
    char out[FMT_TEXT_SIZE];
    // The form recorded in the working state decides how a fraction is written, so a form left by
    // an earlier call has to be cleared before the improper step can be seen.
    fmt_work_reset();
    fmt_value_norm(real(stored({0x1A, 0x43, 0xA1, 0xA2})), FMT_NORM_1, out);
    EXPECT_EQ(str(out), "7" + SEP + "2");
    EXPECT_EQ(fmt_work_get() & FMT_WORK_FORM_MASK, FMT_FORM_IMPROPER_STEP);
    // A fraction recorded as shown as stored is written as it is.
    fmt_work_set(FMT_FORM_AS_STORED);
    // The recorded form goes before the fraction setting: the same stored bytes now keep their
    // whole part.
    fmt_value_norm(real(stored({0x1A, 0x43, 0xA1, 0xA2})), FMT_NORM_1, out);
    EXPECT_EQ(str(out), "3" + SEP + "1" + SEP + "2");
}

}  // namespace
