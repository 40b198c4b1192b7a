// The display text of a value: value_to_text formats with linear exponents and the calculator's
// own signs, and leaves the display format and the formatter's exponent style as it found them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "base/system_state.h"
#include "eval/number_writers.h"
#include "eval/value_text.h"
#include "number/exact/exact_forms.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "testsupport/values.h"
#include "value/value_convert.h"
#include "value/value_tests.h"

namespace {

using testnum::stored;
using valuetest::num;
using valuetest::real;

BcdNumber frac(std::string_view a, std::string_view b) {
    BcdNumber out;
    number_binop_b(stored(a), stored(b), out, NUMOP_FRACTION);
    return out;
}

BcdNumber pi_form() {
    BcdWorkNumber w;
    number_b_pi(w);
    BcdNumber out;
    number_from_work(w, out);
    return out;
}

TEST(ValueText, ExponentStyleIsLeftAsItWas) {
    system_state_reset();
    system_state.display_format = 0xA2;  // Fix 2 with Eng
    CalcValue v{};
    value_from_text("1234.5", v);
    char out[VALUE_TEXT_SIZE];
    value_to_text(v, out);
    EXPECT_EQ(std::string(out), "1234.5");
    EXPECT_EQ(fmt_exp_style_override, FMT_EXP_OVERRIDE_NONE);
    EXPECT_EQ(fmt_exp_style, FMT_EXP_LINEAR);
    system_state_reset();
}

// ---- Display text -------------------------------------------------------------------------------

class ValueToTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        system_state_reset();
        system_state.exact_results = 1;
        system_state.manual_simplify = 0;
    }
    void TearDown() override { system_state_reset(); }
    static std::string text(const CalcValue& v) {
        char out[VALUE_TEXT_SIZE];
        std::memset(out, 0x55, sizeof out);
        value_to_text(v, out);
        return out;
    }
    static std::string plain(const CalcValue& v) {
        char out[VALUE_TEXT_SIZE];
        std::memset(out, 0x55, sizeof out);
        value_to_text_plain(v, out);
        return out;
    }
};

// The calculator's own signs in the copied text: plus 0x89, minus 0x99; 0x87 is the negative
// sign of a number and stays.
const std::string PLUS = "\x89";
const std::string MINUS = "\x99";
const std::string NEG = "\x87";
const std::string UNIT = "\x7F\x50";
const std::string EXP = "\x0F";
const std::string SEP = "\xBB";
const std::string ANGLE = "\x7F\x54";

TEST_F(ValueToTextTest, FullPrecisionLinearText) {
    struct {
        const char* name;
        CalcValue value;
        std::string want;
    } cases[] = {
        {"decimal", num("1.5"), "1.5"},
        {"negative", num("-2"), NEG + "2"},
        {"15 digits", num("0.333333333333333"), "0.333333333333333"},
        {"large", num("1E12"), "1" + EXP + PLUS + "12"},
        {"small", num("-1.5E-7"), NEG + "1.5" + EXP + NEG + "07"},
        {"fraction", real(frac("1", "2")), "1" + SEP + "2"},
        {"pi as the number core's decimal", real(pi_form()), "3.1415926535898"},
        {"complex", valuetest::cplx("1", "2"), "1" + PLUS + "2" + UNIT},
        {"complex, negative imaginary", valuetest::cplx("1", "-2"), "1" + MINUS + "2" + UNIT},
        {"long complex: the line break is left out",
         valuetest::cplx("1.23456789012345", "-1.23456789012345"),
         "1.23456789012345" + MINUS + "1.23456789012345" + UNIT},
        {"longest parts", valuetest::cplx("-1.23456789012345E-99", "-1.23456789012345E-99"),
         NEG + "1.23456789012345" + EXP + NEG + "99" + MINUS + "1.23456789012345" + EXP + NEG +
             "99" + UNIT},
    };
    for (const auto& c : cases) EXPECT_EQ(text(c.value), c.want) << c.name;
}

TEST_F(ValueToTextTest, SettingsAreRestored) {
    // Whatever the display format, the text is full precision without Eng; the format byte
    // and the exponent style are as before afterwards.
    system_state.display_format = 0xA2;  // Fix 2 with Eng
    system_state.complex_mode = 1;
    EXPECT_EQ(text(num("1234.5")), "1234.5");
    EXPECT_EQ(system_state.display_format, 0xA2);
    EXPECT_EQ(plain(valuetest::cplx("1", "2")), "1");
    EXPECT_EQ(system_state.complex_mode, 1);
}

TEST_F(ValueToTextTest, PolarModeAndPlainText) {
    system_state.complex_mode = 2;
    system_state.angle_unit = 0;
    EXPECT_EQ(text(num("-2")), "2" + ANGLE + "180");
    // The plain text is the real number in real mode: no angle.
    EXPECT_EQ(plain(num("-2")), NEG + "2");
    EXPECT_EQ(plain(valuetest::cplx("-3", "4")), NEG + "3");
}

TEST_F(ValueToTextTest, ErrorsGiveTheEmptyText) {
    for (uint16_t code : {1, 3, 18}) {
        EXPECT_EQ(text(valuetest::err(code)), "") << code;
        EXPECT_EQ(plain(valuetest::err(code)), "") << code;
    }
}

TEST_F(ValueToTextTest, FactorLineFitsTheBuffer) {
    // With the simplification factor line the text is cut to the 48-byte buffer.
    system_state.manual_simplify = 1;
    simp_factor = stored("12");
    EXPECT_EQ(text(real(frac("1", "2"))), "F=121" + SEP + "2");
    const std::string long_text =
        text(valuetest::cplx("-1.23456789012345E-99", "-1.23456789012345E-99"));
    EXPECT_LT(long_text.size(), VALUE_TEXT_SIZE);
    EXPECT_EQ(long_text.substr(0, 4), "F=12");
    simp_factor = stored("0");
}

}  // namespace
