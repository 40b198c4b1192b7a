// Reformatting keys and commands: each press reads the state the previous one left.
#include "eval/format_reformat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eval/tests/format_test_fixture.h"

namespace {

using namespace fmt_test;

class FormatReformatTest : public FormatTest {
  protected:
    void SetUp() override {
        FormatTest::SetUp();
        system_state.display_format = NORM1;
        fmt_exp_style_override = FMT_EXP_LINEAR;
    }

    // What the screen showed before the first press: the ordinary text, which leaves the
    // working state as a redraw does.
    static std::string shown(CalcValue& value) {
        char out[FMT_TEXT_SIZE];
        fmt_value_text(value, out, FMT_OPTION_PLAIN);
        return out;
    }

    using Press = char* (*)(CalcValue&, std::span<char>);

    static void expect_presses(Press press, CalcValue& value, const std::vector<std::string>& want,
                               const char* name) {
        for (size_t i = 0; i < want.size(); ++i) {
            char out[FMT_TEXT_SIZE];
            press(value, std::span<char>(out));
            EXPECT_EQ(hex(out), hex(want[i])) << name << ", press " << i + 1;
        }
    }
};

const std::string HALF = "1" + SEP + "2";

TEST_F(FormatReformatTest, FractionDecimalToggle) {
    CalcValue v = real("0.5");
    EXPECT_EQ(shown(v), "0.5");
    expect_presses(fmt_value_convert_b, v, {HALF, "0.5", HALF, "0.5"}, "0.5");
    EXPECT_EQ(v.bytes[0] & 0x0F, 0x0A) << "the fraction found is kept in the value";

    CalcValue third = real(frac("1", "3"));
    EXPECT_EQ(shown(third), "1" + SEP + "3");
    expect_presses(fmt_value_convert_b, third, {"0.3333333333", "1" + SEP + "3"}, "1/3");

    CalcValue irrational = real("1.41421356237310");
    expect_presses(fmt_value_convert_b, irrational, {"1.414213562", "1.414213562"},
                   "no fraction form");

    // A complex value with decimal parts shows its decimals first; a toggled complex text puts
    // its imaginary part on a new line.
    CalcValue z = cplx("0.5", "0.25");
    shown(z);
    expect_presses(fmt_value_convert_b, z,
                   {"0.5" + NL + "+0.25" + UNIT, HALF + NL + "+1" + SEP + "4" + UNIT,
                    "0.5" + NL + "+0.25" + UNIT},
                   "complex");
}

TEST_F(FormatReformatTest, MixedImproperToggle) {
    const std::string mixed = "3" + SEP + "1" + SEP + "2";
    const std::string improper = "7" + SEP + "2";
    CalcValue v = real(frac("7", "2"));
    EXPECT_EQ(shown(v), improper);
    expect_presses(fmt_value_convert_a, v, {mixed, improper, mixed, improper}, "7/2");

    // Fractions shown mixed: the first press shows the improper form.
    system_state.fraction_result = 1;
    CalcValue w = real(frac("7", "2"));
    EXPECT_EQ(shown(w), mixed);
    expect_presses(fmt_value_convert_a, w, {improper, mixed, improper}, "7/2 mixed");
    system_state.fraction_result = 0;

    // A decimal becomes its fraction, shown as stored first.
    CalcValue d = real("1.5");
    shown(d);
    expect_presses(fmt_value_convert_a, d,
                   {"1" + SEP + "1" + SEP + "2", "3" + SEP + "2", "1" + SEP + "1" + SEP + "2"},
                   "1.5");
    CalcValue none = real("1.41421356237310");
    expect_presses(fmt_value_convert_a, none, {"1.414213562"}, "no fraction form");
}

TEST_F(FormatReformatTest, ExponentSteps) {
    CalcValue v = real("12345");
    shown(v);
    auto down = [](CalcValue& x, std::span<char> out) {
        return fmt_value_convert_c(x, out, FMT_STEP_DOWN);
    };
    auto up = [](CalcValue& x, std::span<char> out) {
        return fmt_value_convert_c(x, out, FMT_STEP_UP);
    };
    expect_presses(down, v, {"12.345" + lin(3), "12345" + lin(0), "12345000" + lin(-3)}, "down");
    shown(v);
    expect_presses(up, v, {"0.012345" + lin(6), "0.000012345" + lin(9)}, "up");
    // Turning round keeps the forced exponents and steps back.
    expect_presses(down, v, {"0.012345" + lin(6), "12.345" + lin(3)}, "back down");

    // An exact form becomes decimal in place.
    CalcValue half = real(frac("1", "2"));
    shown(half);
    expect_presses(down, half, {"500" + lin(-3)}, "a fraction");
    EXPECT_NE(half.bytes[0] & 0x0F, 0x0A);

    // In polar mode the step shows the rectangular form.
    system_state.complex_mode = 2;
    CalcValue z = cplx("1000", "-2000");
    shown(z);
    expect_presses(down, z, {"1" + lin(3) + NL + "-2" + lin(3) + UNIT}, "polar mode");
}

TEST_F(FormatReformatTest, EngWritesDecimals) {
    system_state.display_format = format_byte(FMT_KIND_NORM1, 0, true);
    CalcValue v = real(frac("1", "4"));
    char out[FMT_TEXT_SIZE];
    fmt_value_convert_b(v, out);
    EXPECT_EQ(str(out), "250m");
    fmt_value_convert_a(v, out);
    EXPECT_EQ(str(out), "250m");
}

TEST_F(FormatReformatTest, EditorCells) {
    char out[FMT_TEXT_SIZE];
    uint8_t form_class = 1;  // a decimal shown
    const CalcValue half = real("0.5");
    fmt_value_cell_convert_b(form_class, out, half, 0);
    EXPECT_EQ(str(out), HALF);
    EXPECT_EQ(form_class, 2);
    fmt_value_cell_convert_b(form_class, out, half, 0);
    EXPECT_EQ(str(out), "0.5");
    EXPECT_EQ(form_class, 1);
    EXPECT_NE(half.bytes[0] & 0x0F, 0x0A) << "the caller's value is not changed";

    // Class 3: fraction and decimal parts mixed; a part with no fraction form leaves it mixed,
    // so decimals are shown.
    form_class = 3;
    fmt_value_cell_convert_b(form_class, out, cplx(frac("1", "2"), num("1.41421356237310")), 0);
    EXPECT_EQ(str(out), "0.5" + NL + "+1.414213562" + UNIT);
    EXPECT_EQ(form_class, 1);

    // The mixed and improper toggle of a cell.
    form_class = 2;
    const CalcValue seven_halves = real(frac("7", "2"));
    fmt_work_set(FMT_FORM_IMPROPER_STEP);
    fmt_value_cell_convert_a(form_class, out, seven_halves, 0);
    EXPECT_EQ(str(out), "3" + SEP + "1" + SEP + "2");
    fmt_value_cell_convert_a(form_class, out, seven_halves, 0);
    EXPECT_EQ(str(out), "7" + SEP + "2");
    form_class = 1;
    fmt_value_cell_convert_a(form_class, out, real("1.41421356237310"), 0);
    EXPECT_EQ(str(out), "1.414213562");
    EXPECT_EQ(fmt_work_get() & FMT_WORK_FORM_MASK, FMT_FORM_DECIMAL_SHOWN);

    // The option picks the polar form; the exponent step writes the class and the factor line.
    system_state.angle_unit = 0;
    form_class = 1;
    fmt_value_cell_convert_b(form_class, out, cplx("0", "2"), 7);
    EXPECT_EQ(str(out), "2" + NL + ANGLE + "90");
    system_state.manual_simplify = 1;
    simp_factor = num("2");
    fmt_work_reset();
    fmt_value_cell_convert_c(form_class, out, real("2500"), FMT_STEP_DOWN);
    EXPECT_EQ(str(out), "F=2" + NL + "2.5" + lin(3));
    EXPECT_EQ(form_class, 0);
}

TEST_F(FormatReformatTest, PickForm) {
    CalcValue v = real(frac("1", "4"));
    fmt_value_pick_form(v, 2);
    EXPECT_EQ(fmt_value_form_class(v), 1);
    fmt_value_pick_form(v, 1);
    EXPECT_EQ(fmt_value_form_class(v), 2);
    system_state.manual_simplify = 1;
    CalcValue w = real("3.5");
    fmt_value_pick_form(w, 0);
    char out[FMT_TEXT_SIZE];
    system_state.fraction_result = 1;
    fmt_value_norm1(w, out);
    EXPECT_EQ(str(out), "7" + SEP + "2") << "improper while the factor line is on";
}

}  // namespace
