// Fixed-width cell formatters and padding.
#include "eval/format_cells.h"

#include <gtest/gtest.h>

#include <string>

#include "base/key_queue.h"
#include "eval/tests/format_test_fixture.h"

namespace {

using namespace fmt_test;

using CellWriter = char* (*)(const CalcValue&, std::span<char>);

// One row of a cell test; want is the whole cell with its blanks, since the width is part of what
// is tested.
struct CellCase {
    const char* name;
    CalcValue value;
    std::string want;
};

// Runs one cell writer over the rows. Besides the text it checks that the writer returns the start
// of the caller's buffer. Both texts go through hex() because cells hold bytes such as 0x0F and
// 0x87 that do not print readably.
void expect_cells(CellWriter writer, const std::vector<CellCase>& cases) {
    for (const CellCase& c : cases) {
        // Left uninitialised for each row, so the text and its terminator must both come from the
        // writer.
        char out[FMT_CELL_SIZE];
        const char* answered = writer(c.value, std::span<char>(out));
        EXPECT_EQ(answered, out) << c.name;
        EXPECT_EQ(hex(out), hex(c.want)) << c.name;
    }
}

// Compact cell exponents: 0x0F, 0x87 only when negative, no leading zero.
std::string cexp(int e) {
    std::string s = "\x0F";
    if (e < 0) s += NEG;
    s += std::to_string(e < 0 ? -e : e);
    return s;
}

class FormatCellsTest : public FormatTest {};

TEST_F(FormatCellsTest, SixCharacters) {
    // Six places must hold sign, digits and exponent: 1234567 keeps 1.23 beside a two-character
    // exponent, its negative just 1.2. -12345.6 fits with its decimals cut, while -123456 would
    // need seven places. Rounding to ten digits comes before the cut, so 9.99999999999 becomes 10
    // but 1.99999 is cut to 1.9999. A complex text longer than six characters keeps five and ends
    // in >.
    expect_cells(fmt_value_cell6,
                 {
                     {"fits", real("123456"), "123456"},
                     {"exponent", real("1234567"), "1.23" + cexp(6)},
                     {"negative exponent form", real("-1234567"), NEG + "1.2" + cexp(6)},
                     {"2/3 cut after the ten-digit rounding", real(frac("2", "3")), "0.6666"},
                     {"0.001", real("0.001"), "  1" + cexp(-3)},
                     {"0.01 fixed", real("0.0123456"), "0.0123"},
                     {"negative fixed", real("-12345.6"), NEG + "12345"},
                     {"negative six digits", real("-123456"), NEG + "1.2" + cexp(5)},
                     {"short, right-aligned", real("42"), "    42"},
                     {"zero", real("0"), "     0"},
                     {"two-digit exponent", real("-3E-45"), NEG + "3" + cexp(-45)},
                     {"rounded to ten digits first", real("9.99999999999"), "    10"},
                     {"cut, not rounded", real("1.99999"), "1.9999"},
                     {"12+34i", cplx("12", "34"), "12+34" + UNIT},
                     {"123+456i is cut", cplx("123", "456"), "123+4>"},
                     {"lone 1", cplx("2", "-1"), "   2-" + UNIT},
                     {"the imaginary sign takes no place", cplx("0", "-0.5"), "0-0.5" + UNIT},
                     {"cut after five characters", cplx("0", "-0.25"), "0-0.2>"},
                     {"a root form as decimal", real(root("2")), "1.4142"},
                     {"an error value", error_value(3), "ERROR"},
                 });
}

// Each raised mark or digit is one character of two bytes, so 1.2 with three of them fills six
// places with nine bytes. A cell buffer has to be sized for bytes, not places.
TEST_F(FormatCellsTest, SixCharactersNaturalExponent) {
    fmt_exp_style_override = FMT_EXP_NATURAL;
    // E6 FC, E6 FD and one raised digit: 3 characters.
    expect_cells(fmt_value_cell6,
                 {
                     {"one raised digit", real("1234567"), "1.2\xE6\xFC\xE6\xFD\xE5\xC6"},
                     {"two raised digits", real("1E20"), " 1\xE6\xFC\xE6\xFD\xE5\xC2\xE5\xC0"},
                 });
}

TEST_F(FormatCellsTest, SixCharactersPolar) {
    // Angle unit 0 is degrees: -2 turns into modulus 2 at 180. 1+i gives 1.414213562 at 45, too
    // long for the cell, so five characters and > remain.
    system_state.angle_unit = 0;
    expect_cells(fmt_value_cell6_polar,
                 {
                     {"modulus and angle, cut", cplx("1", "1"), "1.414>"},
                     {"a negative real turns", real("-2"), " 2" + ANGLE + "180"},
                     {"a positive real stays", real("5"), "     5"},
                 });
}

TEST_F(FormatCellsTest, ThirteenCharacters) {
    // Ten digits of 1/3 with the leading "0." take 12 places and leave one blank. With an exponent
    // the digits shrink to fit: sign, 1.234567 and the four characters of cexp(-50) make 13. A
    // complex value is refused with an unpadded ERROR.
    expect_cells(fmt_real_cell13,
                 {
                     {"1/3", real(frac("1", "3")), " 0.3333333333"},
                     {"negative", real("-2.5"), "         " + NEG + "2.5"},
                     {"ten-digit integer", real("1234567890"), "   1234567890"},
                     {"exponent", real("12345678901"), "1.23456789" + cexp(10)},
                     {"small", real("0.000123"), "      1.23" + cexp(-4)},
                     {"small negative", real("-1.23456789012E-50"), NEG + "1.234567" + cexp(-50)},
                     {"a complex value", cplx("1", "1"), "ERROR"},
                 });
}

TEST_F(FormatCellsTest, FourteenCharacters) {
    // Each part has up to six places, and the joining sign and the unit add two: 6+1+6+1 = 14.
    // That is why 1234567 as imaginary part shrinks to 1.23 with its exponent.
    expect_cells(fmt_value_cell14,
                 {
                     {"real", real("3.5"), "           3.5"},
                     {"both parts fill", cplx("-12345.6", "123456.7"), NEG + "12345+123456" + UNIT},
                     {"imaginary part in exponent form", cplx("1", "1234567"),
                      "     1+1.23" + cexp(6) + UNIT},
                     {"lone 1", cplx("0", "1"), "           0+" + UNIT},
                 });
    system_state.angle_unit = 0;
    expect_cells(fmt_value_cell14_polar,
                 {
                     {"polar", cplx("0", "-2"), "         2" + ANGLE + NEG + "90"},
                     {"a positive real stays", real("7"), "             7"},
                 });
}

TEST_F(FormatCellsTest, LeftAligned) {
    // Ten places with the blanks on the right. Digits are cut, so 2/3 ends in 6, not 7. A natural
    // exponent takes four characters, which leaves six for 1.2345, or five after a minus sign. A
    // complex value is padded to 14 instead.
    expect_cells(fmt_value_left10,
                 {
                     {"2/3 is not rounded", real(frac("2", "3")), "0.66666666"},
                     {"short", real("42"), "42        "},
                     {"negative", real("-1.5"), NEG + "1.5      "},
                     {"exponent, natural", real("1234567"), "1.2345" + nat(6)},
                     {"negative exponent form", real("-123456"), NEG + "1.234" + nat(5)},
                     {"complex, 14 characters", cplx("1", "2"), "1+2" + UNIT + "          "},
                 });
    fmt_exp_style_override = FMT_EXP_LINEAR;
    expect_cells(fmt_value_left10, {{"linear when forced", real("1234567"), "1.2345" + lin(6)}});
    fmt_exp_style_override = FMT_EXP_OVERRIDE_NONE;
    system_state.angle_unit = 0;
    expect_cells(fmt_value_left10_polar, {
                                             {"polar, 13 characters", cplx("0", "3"),
                                              "3" + ANGLE + "90" + std::string(9, ' ')},
                                             {"a positive real stays", real("7"), "7         "},
                                         });
}

// While @GEOM is current the left-aligned writer uses linear exponents unasked. The override is
// shared state, so it must be back at none after the normal way out and after ERROR, or later
// texts would change style.
TEST_F(FormatCellsTest, GeometryMeasurementsUseTheLinearExponent) {
    KeyWaitHooks hooks{};
    hooks.current_is = [](const char* name) { return std::string(name) == "@GEOM" ? 1 : 0; };
    key_queue_set_hooks(&hooks);
    char out[FMT_CELL_SIZE];
    fmt_value_left10(real("1234567"), out);
    EXPECT_EQ(hex(out), hex("1.2345" + lin(6)));
    EXPECT_EQ(fmt_exp_style_override, FMT_EXP_OVERRIDE_NONE) << "the override is put back";
    fmt_value_left10(error_value(3), out);
    EXPECT_EQ(str(out), "ERROR");
    EXPECT_EQ(fmt_exp_style_override, FMT_EXP_OVERRIDE_NONE) << "also after ERROR";
    // Drops the pointer to the local hooks before they go out of scope; the same number then gets
    // its natural exponent again.
    key_queue_set_hooks(nullptr);
    fmt_value_left10(real("1234567"), out);
    EXPECT_EQ(hex(out), hex("1.2345" + nat(6)));
}

// Widths count characters, not bytes: UNIT takes more than one byte but one place, so width 10
// adds nine blanks. A text that is too long loses its end, and an empty one gives blanks alone.
TEST_F(FormatCellsTest, Padding) {
    char out[FMT_CELL_SIZE];
    EXPECT_EQ(str(fmt_pad_left("abc", 6, out)), "   abc");
    EXPECT_EQ(str(fmt_pad_left("abcdefgh", 6, out)), "abcdef");
    EXPECT_EQ(hex(fmt_pad_right(out, UNIT, 10)), hex(UNIT + std::string(9, ' ')));
    EXPECT_EQ(hex(fmt_pad_right(out, "1" + UNIT + UNIT, 2)), hex("1" + UNIT));
    EXPECT_EQ(str(fmt_pad_right(out, "", 3)), "   ");
    EXPECT_EQ(hex(fmt_pad_left("12" + UNIT, 4, out)), hex(" 12" + UNIT));
}

}  // namespace
