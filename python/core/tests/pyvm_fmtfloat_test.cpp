// The float formatter against the digits its algorithm fixes (its own worked cases) and, for
// values it converts exactly, against the C library's correctly rounded printf.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "python/core/engine/pyvm_fmtfloat.h"

namespace {

std::string fmt(char format, int prec, double v, char sign = 0) {
    char buf[PYVM_FLOAT_BUF];
    int n = pyvm_format_float(buf, format, prec, v, sign);
    EXPECT_EQ(n, static_cast<int>(std::string(buf).size()));
    EXPECT_LT(n, static_cast<int>(PYVM_FLOAT_BUF));
    return buf;
}

TEST(FloatFormat, CasesOfTheAlgorithm) {
    struct Case {
        char format;
        int prec;
        double value;
        char sign;
        const char* text;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {'g', 6, 1.5, 0, "1.5"},
        {'g', 6, 0.0001, 0, "0.0001"},
        {'g', 6, 0.00001, 0, "1e-05"},
        {'g', 6, 1e16, 0, "1e+16"},
        {'g', 6, 123456789.0, 0, "1.23457e+08"},
        {'e', 6, 0.0, 0, "0.000000e+00"},
        {'f', 2, 0.0, 0, "0.00"},
        {'f', 2, 9.9999999, 0, "10.00"},
        {'g', 6, 0.9999999999999, 0, "1"},
        {'g', 6, -0.0, 0, "-0"},
        {'G', 6, inf, 0, "INF"},
        {'g', 6, -inf, 0, "-inf"},
        {'g', 6, std::nan(""), 0, "nan"},
        {'g', 6, -std::nan(""), 0, "nan"},
        {'e', 2, 9.999, 0, "1.00e+01"},
        {'g', -1, 2.5, '+', "+2.5"},
        {'f', 3, 2.0, ' ', " 2.000"},
        {'g', 16, 0.1, 0, "0.1"},
        {'g', 16, 2.0, 0, "2"},
        {'e', 3, 1e-300, 0, "1.000e-300"},
        {'E', 1, 12345.0, 0, "1.2E+04"},
        // An exact half rounds up (the C library would round it to even).
        {'f', 0, 0.5, 0, "1"},
        {'f', 1, 0.25, 0, "0.3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fmt(c.format, c.prec, c.value, c.sign), c.text)
            << c.format << " " << c.prec << " " << c.value;
    }
}

// A value below one whose first significant digit lies past the last decimal of the f form
// prints as zeros: nothing rounds the last decimal up. Where that digit is the next one, it
// rounds as usual.
TEST(FloatFormat, FixedFormOfTinyValuesPrintsZeros) {
    struct Case {
        int prec;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {2, 6.123e-17, "0.00"}, {9, std::cos(M_PI / 2), "0.000000000"},
        {0, 0.05, "0"},         {2, -0.0005, "-0.00"},
        {2, 0.00096, "0.00"},   {6, 1e-300, "0.000000"},
        {2, 0.0096, "0.01"},    {3, -0.0005, "-0.001"},
        {1, 0.05, "0.1"},       {0, 0.95, "1"},
        {0, 0.3, "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fmt('f', c.prec, c.value), c.text) << c.prec << " " << c.value;
        EXPECT_EQ(fmt('F', c.prec, c.value), c.text) << c.prec << " " << c.value;
    }
}

TEST(FloatFormat, WideFixedFormsTurnIntoTheExponentForm) {
    std::string s = fmt('f', 6, 1e300);
    EXPECT_NE(s.find('e'), std::string::npos) << s;
    EXPECT_EQ(s.substr(0, 2), "1.");
    EXPECT_LE(s.size(), 31u);
}

// Small integers and binary fractions convert exactly, so the C library agrees with every digit
// (but for exact halves, which the C library rounds to even: those are left out).
bool is_tie(char f, int prec, double v) {
    char wide[128];
    char spec[8] = {'%', '.', '*', f, 0};
    std::snprintf(wide, sizeof wide, spec, 40, v);
    std::string digits(wide);
    // The first digit past the ones the format keeps.
    size_t start =
        f == 'f' ? digits.find('.') + 1 + static_cast<size_t>(prec) : 2 + static_cast<size_t>(prec);
    if (start >= digits.size() || digits[start] != '5') return false;
    for (size_t i = start + 1; i < digits.size() && digits[i] != 'e'; ++i) {
        if (digits[i] != '0') return false;
    }
    return true;
}

TEST(FloatFormat, ExactValuesMatchTheCLibrary) {
    const double values[] = {0.5, 0.25, 1.0, 3.0, 12.5, 100.0, 1024.0, 65536.0, 0.125, 7.75};
    const char formats[] = {'e', 'f', 'g'};
    for (double v : values) {
        for (char f : formats) {
            for (int prec : {0, 1, 3, 6}) {
                if (f == 'g' ? is_tie('e', prec > 1 ? prec - 1 : 0, v) : is_tie(f, prec, v))
                    continue;
                char want[64];
                char spec[8] = {'%', '.', '*', f, 0};
                std::snprintf(want, sizeof want, spec, prec, v);
                EXPECT_EQ(fmt(f, prec, v), want) << f << " " << prec << " " << v;
            }
        }
    }
}

// The printed form of a float: the fewest digits, at most 16, that read back as the same
// double, in the layout of the g format. The expected texts are python3's repr of the same
// values where it needs at most 16 digits; the rows marked 17 need 17 there and print the
// value correctly rounded to 16 here. The multiplication of pyvm_format_float gets the 16th
// digit of several of these wrong (41.00000000000001, 69.132, 0.69).
TEST(FloatFormat, PrintedFormTakesTheShortestTextThatReadsBack) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {8.55, "8.55"},
        {3.1, "3.1"},
        {2.675, "2.675"},
        {123.456, "123.456"},
        {1.0 / 3.0, "0.3333333333333333"},
        {0.1 + 0.7, "0.7999999999999999"},
        {1e22, "1e+22"},
        {1e-7, "1e-07"},
        {-0.0, "-0"},
        {100.0, "100"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {std::sqrt(2.0), "1.414213562373095"},  // 17
        {1.1 * 3, "3.3"},                       // 17
        {41.0, "41"},
        {56 * 1.2345, "69.13199999999999"},
        {23 * 0.01 * 3, "0.6900000000000001"},
        {std::nextafter(1e23, 0.0), "9.999999999999997e+22"},
        {61.72800000000001, "61.72800000000001"},
        {1e16, "1e+16"},
        {1234567890123456.0, "1234567890123456"},
        {0.0001, "0.0001"},
        {1e-5, "1e-05"},
        {-2.5e-5, "-2.5e-05"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.797693134862316e+308"},  // 17
    };
    for (const Case& c : cases) {
        char buf[PYVM_FLOAT_BUF];
        int n = pyvm_format_float_repr(buf, c.value);
        EXPECT_EQ(std::string(buf), c.text) << c.value;
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.text)));
    }
}

}  // namespace
