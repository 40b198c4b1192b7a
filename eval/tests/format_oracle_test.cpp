// Plain formatting against an independent decimal oracle. The oracle holds each random number
// as a GMP rational, rounds it half away from zero the way each display kind asks (ten
// significant digits for Norm, n decimal places for Fix with at most ten digits, n digits for
// Sci, the cut of Norm 2 for small numbers), and writes the expected text itself. The number
// reaches the formatter through its decimal text, parsed by the number layer.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "eval/format_number.h"
#include "eval/tests/format_test_fixture.h"

namespace {

using namespace fmt_test;

// A number as sign, significant digits (first not 0) and the exponent of the first digit.
struct Decimal {
    bool negative = false;
    std::string digits;  // empty for zero
    int exponent = 0;
};

mpq_class ten_to(int n) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(n < 0 ? -n : n));
    return n < 0 ? mpq_class(mpz_class(1), p) : mpq_class(p);
}

mpq_class value_of(const Decimal& d) {
    if (d.digits.empty()) return 0;
    mpq_class v(mpz_class(d.digits));
    v *= ten_to(d.exponent - static_cast<int>(d.digits.size()) + 1);
    return d.negative ? mpq_class(-v) : v;
}

// |v| rounded (half away from zero) or cut to a multiple of 10^place, as a Decimal.
Decimal to_place(const mpq_class& v, int place, bool cut) {
    Decimal d;
    d.negative = v < 0;
    mpq_class scaled = abs(v) / ten_to(place);
    if (!cut) scaled += mpq_class(1, 2);
    mpz_class whole = scaled.get_num() / scaled.get_den();
    if (whole == 0) return {};
    d.digits = whole.get_str();
    d.exponent = place + static_cast<int>(d.digits.size()) - 1;
    return d;
}

// The exponent of the first digit of a non-zero v.
int exponent_of(const mpq_class& v) {
    const mpq_class a = abs(v);
    int e = 0;
    while (a >= ten_to(e + 1)) ++e;
    while (a < ten_to(e)) --e;
    return e;
}

// v rounded to k significant digits; past 9.99..E99 the digits are cut instead, as the
// formatter keeps a number whose rounding would overflow.
Decimal to_significant(const mpq_class& v, int k, bool cut = false) {
    if (v == 0) return {};
    const int e = exponent_of(v);
    Decimal d = to_place(v, e - k + 1, cut);
    if (d.exponent > 99) d = to_place(v, e - k + 1, true);
    return d;
}

std::string strip_zeros(std::string s) {
    if (s.find('.') == std::string::npos) return s;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// Digits of d in fixed notation, count significant places (zeros appended), a point before
// the fraction digits; with point set a point also ends a number without fraction digits.
std::string fixed(const Decimal& d, int count, bool point) {
    std::string digits = d.digits.empty() ? "0" : d.digits;
    const int e = d.digits.empty() ? 0 : d.exponent;
    digits.resize(std::max<size_t>(digits.size(), static_cast<size_t>(std::max(count, 1))), '0');
    digits.resize(static_cast<size_t>(std::max(count, 0)));
    std::string s;
    if (e < 0) {
        s = "0." + std::string(static_cast<size_t>(-e - 1), '0') + digits;
    } else if (static_cast<int>(digits.size()) <= e + 1) {
        s = digits + std::string(static_cast<size_t>(e + 1 - static_cast<int>(digits.size())), '0');
        if (point) s += '.';
    } else {
        s = digits.substr(0, static_cast<size_t>(e + 1)) + "." +
            digits.substr(static_cast<size_t>(e + 1));
    }
    return s;
}

std::string sign_of(const Decimal& d) {
    return d.negative && !d.digits.empty() ? NEG : "";
}

std::string exponent_form(const Decimal& d, int count, bool strip) {
    Decimal m = d;
    m.exponent = 0;
    std::string s = fixed(m, count, false);
    if (strip) s = strip_zeros(s);
    return s + lin(d.digits.empty() ? 0 : d.exponent);
}

std::string expect_norm(const mpq_class& v, int low) {
    Decimal d;
    const int e = v == 0 ? 0 : exponent_of(v);
    if (low == -9 && e >= -9 && e <= -3) {
        d = to_significant(v, e + 12, true);
    } else {
        d = to_significant(v, 10);
    }
    if (d.digits.empty()) return "0";
    if (d.exponent >= low && d.exponent <= 9) return sign_of(d) + strip_zeros(fixed(d, 10, false));
    return sign_of(d) + exponent_form(d, 10, true);
}

std::string expect_fix(const mpq_class& v, int n) {
    Decimal d;
    if (v != 0) {
        const int e = exponent_of(v);
        d = e + n + 1 <= 10 ? to_place(v, -n, false) : to_significant(v, 10);
        if (d.exponent > 99) d = to_significant(v, 10, true);
        // A carry can make the places need an eleventh digit: ten digits then.
        if (!d.digits.empty() && d.exponent + n + 1 > 10) d = to_significant(v, 10);
    }
    const int e = d.digits.empty() ? 0 : d.exponent;
    if (e <= 9) return sign_of(d) + fixed(d, std::min(e + n + 1, 10), true);
    return sign_of(d) + exponent_form(d, 10, true);
}

std::string expect_sci(const mpq_class& v, int n) {
    const int k = n == 0 ? 10 : n;
    const Decimal d = to_significant(v, k);
    return sign_of(d) + exponent_form(d, k, false);
}

// A random number of up to 15 significant digits, often with short digit strings and
// exponents near the fixed-notation limits, where rounding and carries matter.
Decimal random_decimal(std::mt19937_64& rng) {
    std::uniform_int_distribution<int> length(1, 15);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> wide(-99, 99);
    std::uniform_int_distribution<int> near(-12, 12);
    std::uniform_int_distribution<int> coin(0, 3);
    Decimal d;
    d.negative = coin(rng) == 0;
    const int n = length(rng);
    const bool nines = coin(rng) == 0;
    for (int i = 0; i < n; ++i) {
        d.digits += static_cast<char>('0' + (nines && i < n - 1 ? 9 : digit(rng)));
    }
    if (d.digits[0] == '0') d.digits[0] = '1';
    d.exponent = coin(rng) == 0 ? wide(rng) : near(rng);
    return d;
}

std::string text_of(const Decimal& d) {
    std::string s = d.negative ? "-" : "";
    s += d.digits.substr(0, 1) + "." + d.digits.substr(1) + "E" + std::to_string(d.exponent);
    return s;
}

class FormatOracleTest : public FormatTest {};

TEST_F(FormatOracleTest, PlainFormattingMatchesRationalRounding) {
    struct Setting {
        const char* name;
        uint8_t format;
        std::string (*expect)(const mpq_class&, int);
        int arg;
    };
    const Setting settings[] = {
        {"Norm 1", NORM1, expect_norm, -2},
        {"Norm 2", NORM2, expect_norm, -9},
        {"Fix 0", format_byte(FMT_KIND_FIX, 0), expect_fix, 0},
        {"Fix 2", format_byte(FMT_KIND_FIX, 2), expect_fix, 2},
        {"Fix 9", format_byte(FMT_KIND_FIX, 9), expect_fix, 9},
        {"Sci 0", format_byte(FMT_KIND_SCI, 0), expect_sci, 0},
        {"Sci 3", format_byte(FMT_KIND_SCI, 3), expect_sci, 3},
        {"Sci 9", format_byte(FMT_KIND_SCI, 9), expect_sci, 9},
    };
    std::mt19937_64 rng(20240518);
    fmt_exp_style_override = FMT_EXP_LINEAR;
    int failures = 0;
    for (int i = 0; i < 2500 && failures < 10; ++i) {
        const Decimal d = random_decimal(rng);
        const std::string input = text_of(d);
        const mpq_class v = value_of(d);
        for (const Setting& s : settings) {
            system_state.display_format = s.format;
            CalcValue value = real(input);
            char out[FMT_TEXT_SIZE];
            fmt_value_text(value, out, FMT_OPTION_PLAIN);
            const std::string want = s.expect(v, s.arg);
            if (std::string(out) != want) {
                ADD_FAILURE() << s.name << " of " << input << ": got " << hex(out) << ", want "
                              << hex(want);
                ++failures;
            }
        }
    }
}

TEST_F(FormatOracleTest, EdgesOfTheRange) {
    fmt_exp_style_override = FMT_EXP_LINEAR;
    struct {
        const char* name;
        CalcValue value;
        uint8_t format;
        std::string want;
    } cases[] = {
        {"9.99999E99", real("9.99999E99"), NORM1, "9.99999" + lin(99)},
        {"rounding would overflow: cut", real("9.99999999999E99"), NORM1, "9.999999999" + lin(99)},
        {"Sci 2 would overflow: cut", real("9.99E99"), format_byte(FMT_KIND_SCI, 2),
         "9.9" + lin(99)},
        {"the widest negative exponent", real("-1E-99"), NORM1, NEG + "1" + lin(-99)},
        {"negative zero", real(stored({0x60, 0x00})), NORM1, "0"},
        {"negative zero in Fix 2", real(stored({0x60, 0x00})), format_byte(FMT_KIND_FIX, 2),
         "0.00"},
        {"negative that rounds to zero in Fix 2", real("-0.001"), format_byte(FMT_KIND_FIX, 2),
         "0.00"},
        {"carry to a new digit in Fix 2", real("9.996"), format_byte(FMT_KIND_FIX, 2), "10.00"},
        {"carry to the exponent form in Fix 0", real("9999999999.5"), format_byte(FMT_KIND_FIX, 0),
         "1" + lin(10)},
        {"carry in Norm 1", real("9999999999.5"), NORM1, "1" + lin(10)},
        {"carry below the fixed limit in Norm 1", real("0.0099999999999"), NORM1, "0.01"},
    };
    for (const auto& c : cases) {
        system_state.display_format = c.format;
        CalcValue v = c.value;
        char out[FMT_TEXT_SIZE];
        fmt_value_text(v, out, FMT_OPTION_PLAIN);
        EXPECT_EQ(hex(out), hex(c.want)) << c.name;
    }
}

}  // namespace
