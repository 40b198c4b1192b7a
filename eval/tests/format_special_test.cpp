// Degrees-minutes-seconds and Base-N texts, the plain ASCII number text, and the message and
// factor services the display-settings formatter reads.
#include <gtest/gtest.h>

#include <string>

#include "eval/format_basen.h"
#include "eval/format_dms.h"
#include "eval/format_number.h"
#include "eval/number_ascii.h"
#include "eval/tests/format_test_fixture.h"

namespace {

using namespace fmt_test;

// Compares formatter output with expected texts byte by byte, most of it through tables of value
// and wanted text. The sexagesimal and Base-N tables go through text(), which runs the same entry
// a display would use, while the split, write and digit functions are also called directly for
// their return codes. The formatter reads global settings, so a test sets them before it formats,
// and the fixture resets them before and after each test.
const std::string DEG = "\x9C";
const std::string MIN = "\xE5\x96";
const std::string SEC = "\xE5\x98";

// Callers pass minutes and seconds already padded to two digits. The sign is left out because it
// differs by place: NEG in front of a real part, an ASCII plus or minus in front of an imaginary
// one.
std::string dms(const std::string& d, const std::string& m, const std::string& s) {
    return d + DEG + m + MIN + s + SEC;
}

class FormatSpecialTest : public FormatTest {
  protected:
    // The form class starts at 0 on every call, so no row depends on the one before. Returning the
    // array copies it into a string up to its terminator, before the local buffer goes away.
    static std::string text(const CalcValue& value, int option) {
        char out[FMT_TEXT_SIZE];
        uint8_t form_class = 0;
        fmt_value_text_mode(form_class, out, value, option);
        return out;
    }
};

TEST_F(FormatSpecialTest, DegreesMinutesSeconds) {
    system_state.display_format = NORM1;
    // With the linear style forced, the expected exponents are built by lin() and not by nat().
    fmt_exp_style_override = FMT_EXP_LINEAR;
    // 12.3456 leaves 0.3456 · 60 = 20.736 minutes, and 0.736 · 60 = 44.16 seconds. 59.999999
    // leaves 59.9964 seconds, which round to 60 and carry into the minutes and then the degrees.
    // From 10^7 on a number keeps its ordinary text, and each part of a complex value is judged by
    // its own size.
    struct {
        const char* name;
        CalcValue value;
        std::string want;
    } cases[] = {
        {"1.5", real("1.5"), dms("1", "30", "00")},
        {"12.3456", real("12.3456"), dms("12", "20", "44.16")},
        {"59.999999 carries twice", real("59.999999"), dms("60", "00", "00")},
        {"one decimal of seconds", real("0.0015"), dms("0", "00", "05.4")},
        {"negative", real("-12.3456"), NEG + dms("12", "20", "44.16")},
        {"negative below one degree keeps its sign", real("-0.5"), NEG + dms("0", "30", "00")},
        {"zero", real("0"), dms("0", "00", "00")},
        {"a fraction is a decimal first", real(frac("1", "4")), dms("0", "15", "00")},
        {"seven-digit degrees", real("9999999.5"), dms("9999999", "30", "00")},
        {"10^7 keeps its ordinary text", real("1E7"), "10000000"},
        {"a large negative keeps its ordinary text", real("-12345678.9"), NEG + "12345678.9"},
        {"large exponent", real("1.5E20"), "1.5" + lin(20)},
        {"complex: the imaginary part on a new line", cplx("1.5", "-2.25"),
         dms("1", "30", "00") + NL + "-" + dms("2", "15", "00") + UNIT},
        {"complex with a large imaginary part", cplx("1.5", "2E9"),
         dms("1", "30", "00") + NL + "+2000000000" + UNIT},
        {"complex with a large real part", cplx("-3E12", "0.5"),
         NEG + "3" + lin(12) + NL + "+" + dms("0", "30", "00") + UNIT},
        {"an error value", error_value(3), "ERROR"},
    };
    for (const auto& c : cases) {
        // Both sides go through hex() because the symbols are non-ASCII bytes that would be
        // unreadable in a failure message.
        EXPECT_EQ(hex(text(c.value, FMT_OPTION_DMS)), hex(c.want)) << c.name;
    }
    // The in-place entry writes the same text.
    CalcValue v = real("12.3456");
    char out[FMT_TEXT_SIZE];
    fmt_value_text(v, out, FMT_OPTION_DMS);
    EXPECT_EQ(str(out), dms("12", "20", "44.16"));
}

TEST_F(FormatSpecialTest, DmsSplitAndWrite) {
    BcdNumber d;
    BcdNumber m;
    BcdNumber s;
    // Every non-zero part carries the sign: -1.75 splits into -1 degrees and -0.75 · 60 = -45
    // minutes.
    ASSERT_EQ(fmt_split_dms(num("-1.75"), d, m, s), 0);
    EXPECT_EQ(number_compare_stored(d, num("-1")), CMP_EQUAL);
    EXPECT_EQ(number_compare_stored(m, num("-45")), CMP_EQUAL);
    EXPECT_EQ(number_compare_stored(s, num("0")), CMP_EQUAL);
    EXPECT_EQ(fmt_split_dms(stored({0xF0, 0x03}), d, m, s), -1);

    char out[FMT_TEXT_SIZE];
    int sign = 0;
    // The written text has no sign; it comes back separately as -1, so that a value with zero
    // degrees can still be shown as negative.
    EXPECT_EQ(fmt_write_dms(num("-3"), num("-5"), num("-7.5"), out, sign), 0);
    EXPECT_EQ(str(out), dms("3", "05", "07.5"));
    EXPECT_EQ(sign, -1);
    EXPECT_EQ(fmt_write_dms(num("0"), num("0"), num("-0.01"), out, sign), 0);
    EXPECT_EQ(sign, -1) << "the first non-zero part gives the sign";
    // One unusable part fails the whole call, even between two good ones.
    EXPECT_EQ(fmt_write_dms(num("1"), stored({0xF0, 0x03}), num("0"), out, sign), -1);
}

TEST_F(FormatSpecialTest, BaseN) {
    // Hexadecimal digits A to F are the single bytes 0x1A to 0x1F, not ASCII letters.
    const std::string F = "\x1F";
    // Binary holds 16 bits, so 32767 is its largest value; the other bases hold 32. Negative
    // values show as two's complement except in decimal. Eleven octal digits would cover 33 bits,
    // so the top one has only two and -1 starts with 3.
    struct {
        const char* name;
        uint8_t mode;
        // Option 0 leaves the base to the mode; another option overrides it, which is why those
        // rows set a different mode.
        int option;
        CalcValue value;
        std::string want;
    } cases[] = {
        {"binary -1", FMT_BASE_BINARY, 0, real("-1"), std::string(16, '1')},
        {"binary 5", FMT_BASE_BINARY, 0, real("5"), "0000000000000101"},
        {"binary 32767", FMT_BASE_BINARY, 0, real("32767"), "0111111111111111"},
        {"binary -32768", FMT_BASE_BINARY, 0, real("-32768"), "1000000000000000"},
        {"binary 32768", FMT_BASE_BINARY, 0, real("32768"), "MaERROR"},
        {"hexadecimal 255", FMT_BASE_HEX, 0, real("255"), "000000" + F + F},
        {"hexadecimal -1", FMT_BASE_HEX, 0, real("-1"), std::string(8, '\x1F')},
        {"hexadecimal 0xABCDEF", FMT_BASE_HEX, 0, real("11259375"), "00\x1A\x1B\x1C\x1D\x1E" + F},
        {"hexadecimal 2^31", FMT_BASE_HEX, 0, real("2147483648"), "MaERROR"},
        {"octal 8", FMT_BASE_OCTAL, 0, real("8"), "00000000010"},
        {"octal -1: the top digit has two bits", FMT_BASE_OCTAL, 0, real("-1"),
         "3" + std::string(10, '7')},
        {"decimal -2^31", FMT_BASE_DECIMAL, 0, real("-2147483648"), NEG + "2147483648"},
        {"decimal 0", FMT_BASE_DECIMAL, 0, real("0"), "0"},
        {"option 2: hexadecimal in decimal mode", FMT_BASE_DECIMAL, FMT_OPTION_BASE_HEX, real("26"),
         "0000001\x1A"},
        {"option 3: binary in hexadecimal mode", FMT_BASE_HEX, FMT_OPTION_BASE_BINARY, real("3"),
         "0000000000000011"},
        {"option 4: octal", FMT_BASE_BINARY, FMT_OPTION_BASE_OCTAL, real("64"), "00000000100"},
        {"option 1: decimal", FMT_BASE_BINARY, FMT_OPTION_BASE_DECIMAL, real("-7"), NEG + "7"},
        {"a complex value", FMT_BASE_DECIMAL, 0, cplx("1", "1"), "MaERROR"},
        {"an error value", FMT_BASE_DECIMAL, 0, error_value(3), "ERROR"},
        {"No Solution before Base-N", FMT_BASE_BINARY, 0, error_value(18), "No Solution"},
    };
    for (const auto& c : cases) {
        system_state.base_n_mode = c.mode;
        EXPECT_EQ(hex(text(c.value, c.option)), hex(c.want)) << c.name;
    }
    std::array<uint8_t, VALUE_BITS_MAX> bits{};
    // Each entry stands for one bit, so a 2 is refused by all three writers with 1.
    bits[3] = 2;
    char out[FMT_TEXT_SIZE];
    EXPECT_EQ(fmt_basen_bin(out, bits), 1);
    EXPECT_EQ(fmt_basen_oct(out, bits), 1);
    EXPECT_EQ(fmt_basen_hex(out, bits), 1);
    // Index 3 counts from the lowest bit and weighs 8, hence the final digit.
    bits[3] = 1;
    EXPECT_EQ(fmt_basen_hex(out, bits), 0);
    EXPECT_EQ(str(out), "00000008");
    // 40000 is above the 16-bit limit of 32767 but fits the 32 bits of octal.
    EXPECT_EQ(fmt_value_basen(0, real("40000"), out, FMT_BASE_BINARY), 1);
    EXPECT_EQ(fmt_value_basen(0, real("40000"), out, FMT_BASE_OCTAL), 0);
}

TEST_F(FormatSpecialTest, AsciiNumberText) {
    struct {
        const char* name;
        // Text already in the buffer, which must survive unchanged. After 0xE6 the byte 0x87 is
        // the second half of a character, although alone it is the minus sign NEG.
        std::string before;
        BcdNumber number;
        std::string want;
    } cases[] = {
        {"exponent", "", num("1.5E12"), "1.5E+12"},
        {"negative", "", num("-0.25"), "-0.25"},
        {"fraction", "", frac("3", "4"), "3a4"},
        {"negative exponent", "", num("-2E-15"), "-2E-15"},
        {"Norm 2 keeps small numbers fixed", "", num("0.000000001"), "0.000000001"},
        {"ten digits, cut", "", num("0.666666666666667"), "0.6666666666"},
        {"appended", "X=", num("42"), "X=42"},
        {"behind a two-byte character", "\x7F\x50", num("1"),
         "\x7F\x50"
         "1"},
        {"a lead byte last counts whole", "\xE6\x87", num("-1"), "\xE6\x87-1"},
    };
    for (const auto& c : cases) {
        // Zero filling supplies the terminator that the memcpy below does not copy.
        char text[32] = {};
        std::memcpy(text, c.before.data(), c.before.size());
        text_append_number_ascii(text, c.number);
        EXPECT_EQ(hex(text), hex(c.want)) << c.name;
    }
    // A text shown with forced exponents before does not change what is sent, and the state
    // is put back.
    fmt_work_set(FMT_EXP_MODE_FORCED | FMT_WORK_DIRECTION);
    fmt_exp_real_set(3);
    char text[32] = {};
    text_append_number_ascii(text, num("12345"));
    EXPECT_EQ(str(text), "12345");
    EXPECT_EQ(fmt_work_get(), FMT_EXP_MODE_FORCED | FMT_WORK_DIRECTION);
    EXPECT_EQ(fmt_exp_real_get(), 3);
    // A full buffer stays terminated.
    char small[5] = "abc";
    text_append_number_ascii(small, num("123"));
    // Five bytes hold four characters and the terminator, so only the first digit of 123 fits.
    EXPECT_EQ(str(small), "abc1");
}

TEST_F(FormatSpecialTest, NoSolutionComesFromTheMessageLookup) {
    EXPECT_EQ(text(error_value(18), 0), "No Solution") << "the English text without a lookup";
    fmt_set_message_lookup([](int32_t n, std::span<char> out) {
        // Error 18 asks for message 125; any other number would fall back to English and fail the
        // check below. The padding spaces show that the text is trimmed at both ends.
        if (n != 125) return false;
        std::strncpy(out.data(), "  Pas de solution  ", out.size());
        return true;
    });
    EXPECT_EQ(text(error_value(18), 0), "Pas de solution");
    fmt_set_message_lookup([](int32_t, std::span<char>) { return false; });
    EXPECT_EQ(text(error_value(18), 0), "No Solution") << "a missing message falls back";
    // The fixture's reset has no call for the lookup, so the test removes it itself.
    fmt_set_message_lookup(nullptr);
}

TEST_F(FormatSpecialTest, FactorUsedFlagHidesAFactorOfOne) {
    // Manual simplification puts the factor on a line of its own above the fraction.
    system_state.manual_simplify = 1;
    simp_factor = num("1");
    EXPECT_EQ(text(real(frac("1", "2")), 0), "F=1" + NL + "1" + SEP + "2");
    simp_factor_used = 1;
    EXPECT_EQ(text(real(frac("1", "2")), 0), "1" + SEP + "2");
    // The flag is still 1 here, so it hides only a factor of 1.
    simp_factor = num("3");
    EXPECT_EQ(text(real(frac("1", "2")), 0), "F=3" + NL + "1" + SEP + "2");
}

}  // namespace
