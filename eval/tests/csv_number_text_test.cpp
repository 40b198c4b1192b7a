// The export text of CSV fields with the calculator's own number text: ten significant digits
// in the normal form, cut rather than rounded (the value writer is used without the display's
// rounding), turned into plain ASCII ("E", "-", "+") with the decimal character of the setting;
// root and π forms are written as decimals, fractions in the "=" forms, complex numbers by
// their real part. The expected texts were made by Python's decimal module (cut to ten digits).
#include <gtest/gtest.h>

#include <string>

#include "eval/number_writers.h"
#include "eval/tests/format_test_fixture.h"
#include "storage/files/csv_field.h"

namespace {

using namespace fmt_test;

class CsvNumberText : public FormatTest {
  protected:
    void TearDown() override {
        csv_settings_reset();
        FormatTest::TearDown();
    }

    static std::string text(const BcdNumber& n) {
        char out[CSV_TEXT_BUFFER];
        const int32_t length = csv_format_value(n, out, fmt_csv_number_text);
        EXPECT_EQ(length, static_cast<int32_t>(std::string(out).size()));
        return out;
    }
};

TEST_F(CsvNumberText, TenDigitsCutInAsciiWithTheDecimalCharacter) {
    struct Case {
        BcdNumber value;
        const char* point;  // with the decimal point
        const char* comma;  // with the decimal comma
    };
    BcdNumber complex = num("2.5");
    complex.bytes[0] |= VALUE_MARK_COMPLEX;
    const Case cases[] = {
        {num("1.5"), "1.5", "1,5"},
        {num("-0.25"), "-0.25", "-0,25"},
        {num("2"), "2", "2"},
        {num("1.234567891234E20"), "1.234567891E+20", "1,234567891E+20"},
        {num("-2.5E-20"), "-2.5E-20", "-2,5E-20"},
        {num("0.333333333333333"), "0.3333333333", "0,3333333333"},
        {num("123456789012"), "1.23456789E+11", "1,23456789E+11"},
        {num("9999999999.5"), "9999999999", "9999999999"},
        {num("1E-10"), "1E-10", "1E-10"},
        {num("-1E99"), "-1E+99", "-1E+99"},
        {root("2"), "1.414213562", "1,414213562"},
        {pi_form(), "3.141592653", "3,141592653"},
        {root_half_two(), "0.7071067811", "0,7071067811"},
        {frac("6", "4"), "=1+1/2", "=1+1/2"},
        {frac("-3", "8"), "=-3/8", "=-3/8"},
        {complex, "2.5", "2,5"},
    };
    for (const Case& c : cases) {
        csv_settings_reset();
        EXPECT_EQ(text(c.value), c.point);
        csv_settings = CsvSettings{CSV_SEPARATE_SEMICOLON, ';', ','};
        EXPECT_EQ(text(c.value), c.comma);
    }
    // A number whose digits cannot be unpacked is written by the calculator as "ERROR": an
    // empty field.
    char calc_text[CSV_TEXT_BUFFER];
    fmt_csv_number_text(stored({0x10, 0x01, 0xC0}), calc_text, sizeof calc_text);
    EXPECT_STREQ(calc_text, "ERROR");
    EXPECT_EQ(text(stored({0x10, 0x01, 0xC0})), "");
    // Every text reads back as the value it was written from.
    csv_settings_reset();
    for (const char* t : {"-2.5E-20", "1.234567891E+20", "0.3333333333", "=-3/8", "=1+1/2"}) {
        BcdNumber back{};
        ASSERT_EQ(csv_parse_value(t, back), 1) << t;
        EXPECT_EQ(text(back), t);
    }
}

}  // namespace
