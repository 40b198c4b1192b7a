// Exact-form arithmetic: the choice of arithmetic, fraction arithmetic in both simplification
// settings with its length limits and decimal fall-back, the power with its special cases, the
// small form-B operations and comparisons. GMP rationals are the oracle of the fraction
// arithmetic: a fraction result must be the exact rational in the shape the setting asks for,
// and a result too long for the encoding the decimal operation on the operands' decimal values,
// each step rounded half away from zero to 15 significant digits.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/system_state.h"
#include "number/core/bcd_core.h"
#include "number/exact/exact_arith.h"
#include "number/exact/exact_forms.h"
#include "number/exact/exact_ops.h"
#include "number/number_checked.h"
#include "number/number_forms.h"
#include "number/number_functions.h"
#include "number/number_utils.h"
#include "testsupport/numbers.h"

using testnum::text;
using testnum::work;

namespace {

using testnum::work_error;

// The settings a case runs with; the fixtures restore the whole block afterwards.
struct Settings {
    uint8_t exact;   // byte 98
    uint8_t manual;  // byte 96
};

constexpr Settings AUTO{0, 0};
constexpr Settings MANUAL{0, 1};
constexpr Settings EXACT{1, 0};
constexpr Settings EXACT_MANUAL{1, 1};

void apply(const Settings& s) {
    system_state.exact_results = s.exact;
    system_state.manual_simplify = s.manual;
}

class ExactArithTest : public ::testing::Test {
  protected:
    void SetUp() override { saved_ = system_state; }
    void TearDown() override { system_state = saved_; }

  private:
    SystemState saved_{};
};

BcdWorkNumber num(const mpz_class& v) {
    return work(v.get_str().c_str());
}

// A fraction with the parts as written (neither reduced nor mixed); a zero numerator gives
// the plain integer part.
BcdWorkNumber fraction(int sign, const mpz_class& integer, const mpz_class& numerator,
                       const mpz_class& denominator) {
    const FractionParts p{sign, num(integer), num(numerator), num(denominator)};
    BcdWorkNumber x{};
    EXPECT_EQ(number_fraction_build(p, x), CALC_OK);
    return x;
}

BcdWorkNumber root_form(int64_t c1, int64_t r1, int64_t d1, int64_t c2, int64_t r2, int64_t d2) {
    const RootParts p{{num(c1), num(r1), num(d1)}, {num(c2), num(r2), num(d2)}};
    BcdWorkNumber x{};
    EXPECT_EQ(number_root_build(p, x, 0), CALC_OK);
    EXPECT_EQ(number_b_is_root_form(x), 1) << text(x);
    return x;
}

// Numbers as text: "err17"; "-2 1/3", "7/3", "-2/4" fractions as written; "3/4pi", "2pi",
// "pi" pi forms; "√8" and "√2/2" single-term root forms (the radicand reduced: √8 is 2√2);
// "-1+√2" a rational and an irrational term; anything else a plain decimal.
BcdWorkNumber val(const std::string& s) {
    if (s.rfind("err", 0) == 0) return work_error(static_cast<uint16_t>(std::stoi(s.substr(3))));
    if (s.size() >= 2 && s.compare(s.size() - 2, 2, "pi") == 0) {
        const std::string coefficient = s.substr(0, s.size() - 2);
        BcdWorkNumber x = val(coefficient.empty() ? "1" : coefficient == "-" ? "-1" : coefficient);
        EXPECT_EQ(number_pi_make(x), CALC_OK);
        EXPECT_EQ(number_b_is_pi_form(x), 1) << s;
        return x;
    }
    const size_t root = s.find("√");
    if (root != std::string::npos) {
        const int64_t rational = root == 0 ? 0 : std::stoll(s.substr(0, root));
        const std::string term = s.substr(root + std::strlen("√"));
        const size_t bar = term.find('/');
        const int64_t r = std::stoll(term.substr(0, bar));
        const int64_t d = bar == std::string::npos ? 1 : std::stoll(term.substr(bar + 1));
        int64_t c = 1;
        int64_t free = r;
        for (int64_t f = 2; f * f <= free; ++f) {
            while (free % (f * f) == 0) {
                free /= f * f;
                c *= f;
            }
        }
        return root_form(rational, rational == 0 ? 0 : 1, 1, c, free, d);
    }
    const size_t slash = s.find('/');
    if (slash == std::string::npos) return work(s.c_str());
    const int sign = s[0] == '-' ? -1 : 1;
    const std::string body = s.substr(sign < 0 ? 1 : 0);
    const size_t space = body.find(' ');
    const std::string integer = space == std::string::npos ? "0" : body.substr(0, space);
    const std::string rest = space == std::string::npos ? body : body.substr(space + 1);
    const size_t bar = rest.find('/');
    return fraction(sign, mpz_class(integer), mpz_class(rest.substr(0, bar)),
                    mpz_class(rest.substr(bar + 1)));
}

// The value of a plain integer: its fifteen mantissa digits scaled by its exponent.
mpz_class integer_of(const BcdWorkNumber& x) {
    if (x.exp == 0) return 0;
    std::string digits;
    for (int i = 0; i < 15; ++i) {
        const uint8_t b = x.mant[(i + 1) / 2];
        const unsigned d = i == 0 ? x.mant[0] & 0xF : i % 2 != 0 ? b >> 4 : b & 0xF;
        digits += static_cast<char>('0' + d);
    }
    const int shift = number_exponent10(x) - 14;
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(shift < 0 ? -shift : shift));
    mpz_class v(digits);
    v = shift >= 0 ? mpz_class(v * scale) : mpz_class(v / scale);
    return x.exp >= BCD_EXP_NEGATIVE ? mpz_class(-v) : v;
}

// The value of a fraction as a rational; false when x cannot be read as one.
bool rational_of(const BcdWorkNumber& x, mpq_class& q) {
    FractionParts p;
    if (number_fraction_parts(x, p) != CALC_OK) return false;
    q = mpq_class(integer_of(p.integer)) +
        mpq_class(integer_of(p.numerator), integer_of(p.denominator));
    q.canonicalize();
    if (p.sign < 0) q = -q;
    return true;
}

// q rounded once, half away from zero, to 15 significant digits, as "digitsEexp".
std::string round15(mpq_class q) {
    if (q == 0) return "0";
    const bool negative = q < 0;
    if (negative) q = -q;
    int e = 0;
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, 40);
    // The decimal exponent from the integer part of q·10^40.
    const mpz_class big = mpz_class(q * mpq_class(scale));
    e = static_cast<int>(big.get_str().size()) - 1 - 40;
    mpq_class scaled = q;
    mpz_class ten;
    const int shift = 14 - e;
    mpz_ui_pow_ui(ten.get_mpz_t(), 10, static_cast<unsigned long>(shift < 0 ? -shift : shift));
    if (shift >= 0) {
        scaled *= ten;
    } else {
        scaled /= ten;
    }
    mpz_class digits = mpz_class(scaled);  // truncates
    if (mpq_class(scaled - digits) >= mpq_class(1, 2)) ++digits;
    if (digits.get_str().size() > 15) {
        digits /= 10;
        ++e;
    }
    return (negative ? "-" : "") + digits.get_str() + "E" + std::to_string(e - 14);
}

size_t digit_count(const mpz_class& v) {
    return v.get_str().size();
}

// q rounded once, half away from zero, to 15 significant digits, as a rational.
mpq_class rounded15(const mpq_class& q) {
    const std::string t = round15(q);
    if (t == "0") return 0;
    const size_t e = t.find('E');
    const int exponent = std::stoi(t.substr(e + 1));
    mpz_class ten;
    mpz_ui_pow_ui(ten.get_mpz_t(), 10, static_cast<unsigned long>(std::abs(exponent)));
    mpq_class v(mpz_class(t.substr(0, e)));
    v = exponent >= 0 ? mpq_class(v * ten) : mpq_class(v / ten);
    v.canonicalize();
    return v;
}

// A rational with at most 15 significant digits as the text of a working number.
std::string decimal_text(const mpq_class& q) {
    return text(work(round15(q).c_str()));
}

// The form the arithmetic must give for the exact result q: with automatic simplification the
// reduced mixed fraction or the integer; with manual simplification the improper n/d as given
// (signs collected). Too long for 10 nibbles, or an integer beyond 15 digits: the decimal
// result of the fall-back.
std::string expected_text(const mpq_class& q, bool manual, mpz_class n, mpz_class d,
                          const std::string& fall_back) {
    if (!manual) {
        n = q.get_num();
        d = q.get_den();
    }
    const int sign = (n < 0) != (d < 0) ? -1 : 1;
    n = abs(n);
    d = abs(d);
    if (n == 0) return text(num(0));
    mpz_class integer = 0;
    if (!manual) {
        integer = n / d;
        n %= d;
        if (n == 0) return rounded15(q) == q ? decimal_text(q) : fall_back;
    }
    const size_t nibbles =
        (integer != 0 ? digit_count(integer) + 1 : 0) + digit_count(n) + 1 + digit_count(d);
    if (nibbles > 10) return fall_back;
    return text(fraction(sign, integer, n, d));
}

// --- Choice of arithmetic ----------------------------------------------------------------------

TEST_F(ExactArithTest, ChoiceOfArithmetic) {
    const struct {
        Settings settings;
        const char* x;
        const char* y;
        int32_t kind;           // for + - × ÷
        int32_t fraction_kind;  // for ⌟
    } cases[] = {
        {AUTO, "1/2", "1/3", 10, 10},
        {AUTO, "1/2", "3", 10, 10},
        {AUTO, "3", "1/2", 10, 10},
        {AUTO, "3", "2", 4, 10},  // two integers: plain division, but 3 ⌟ 2 is a fraction
        {AUTO, "1/2", "0.5", 4, 4},
        {AUTO, "0.5", "1/2", 4, 4},
        {AUTO, "√2", "1/2", 4, 4},  // root and pi forms need exact results on
        {AUTO, "pi", "2pi", 4, 4},
        {AUTO, "err3", "1/2", 4, 4},
        {EXACT, "√2", "1/2", 11, 11},
        {EXACT, "0.5", "√2", 11, 11},
        {EXACT, "√2", "pi", 4, 4},
        {EXACT, "pi", "√2", 4, 4},
        {EXACT, "pi", "0.5", 12, 12},  // pi arithmetic itself refuses the decimal later
        {EXACT, "pi", "1/2", 12, 12},
        {EXACT, "1/2", "pi", 12, 4},  // ⌟ never takes pi arithmetic for a pi divisor
        {EXACT, "3", "pi", 12, 4},
        {EXACT, "1/2", "1/3", 10, 10},
        {EXACT, "err3", "√2", 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.x) + " , " + c.y + " exact " + std::to_string(c.settings.exact));
        apply(c.settings);
        const BcdWorkNumber x = val(c.x);
        const BcdWorkNumber y = val(c.y);
        EXPECT_EQ(number_b_arith_kind(x, y), c.kind);
        EXPECT_EQ(number_b_fraction_kind(x, y), c.fraction_kind);
    }
}

// --- Stated results ----------------------------------------------------------------------------

using BinaryOp = uint16_t (*)(const BcdWorkNumber& y, BcdWorkNumber& x);

struct BinaryCase {
    const char* name;
    Settings settings;
    BinaryOp op;
    const char* x;
    const char* y;
    const char* expected;
};

void run_binary(const BinaryCase& c) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.x + " , " + c.y);
    apply(c.settings);
    BcdWorkNumber x = val(c.x);
    const BcdWorkNumber y = val(c.y);
    const BcdWorkNumber expected = val(c.expected);
    const uint16_t code = c.op(y, x);
    EXPECT_EQ(text(x), text(expected));
    EXPECT_EQ(code, bcd_error_code(expected));
}

TEST_F(ExactArithTest, FourOperations) {
    const BinaryCase cases[] = {
        {"add", AUTO, number_b_add, "1/6", "1/3", "1/2"},
        {"add", AUTO, number_b_add, "1/2", "1/3", "5/6"},
        {"add", AUTO, number_b_add, "1/2", "1/2", "1"},  // a whole result is the plain integer
        {"add", AUTO, number_b_add, "1/2", "0.5", "1"},  // plain path: 0.5 is no fraction
        {"add", AUTO, number_b_add, "1/3", "1/7", "10/21"},
        {"add", AUTO, number_b_add, "1 1/2", "2 2/3", "4 1/6"},
        {"add", AUTO, number_b_add, "1/3", "-1", "-2/3"},
        {"add", AUTO, number_b_add, "-1 1/3", "1/3", "-1"},
        // 199997/9999700002 needs 17 nibbles: the sum of the two decimals 1.00001000010000E-5
        // and 1.00002000040001E-5.
        {"add", AUTO, number_b_add, "1/99999", "1/99998", "2.00003000050001E-5"},
        // 16 787/1748 needs 11 nibbles: the sum 2.92391304347826 + 12.5263157894737 of the
        // decimals, where the exact value 15.450228832951945... would round to ...519.
        {"add", AUTO, number_b_add, "2 85/92", "12 10/19", "15.450228832952"},
        {"add", AUTO, number_b_add, "1/7", "123456789012345", "123456789012345"},
        {"add", MANUAL, number_b_add, "1/6", "1/3", "3/6"},  // divided by gcd(6, 3) only
        {"add", MANUAL, number_b_add, "1/2", "1/2", "2/2"},
        {"add", MANUAL, number_b_add, "1 1/2", "1/4", "7/4"},  // manual results stay improper
        {"sub", AUTO, number_b_sub, "1/2", "1/3", "1/6"},
        {"sub", AUTO, number_b_sub, "1/3", "1/3", "0"},
        {"sub", AUTO, number_b_sub, "123456 1/2", "1/3", "123456 1/6"},        // 10 nibbles fit
        {"sub", AUTO, number_b_sub, "123456 1/2", "1/7", "123456.357142857"},  // 11 do not
        {"sub", MANUAL, number_b_sub, "1/2", "1/2", "0"},
        {"add_alt", AUTO, number_b_add_alt, "1/6", "1/3", "1/2"},
        {"add_alt", AUTO, number_b_add_alt, "1", "-0.9999999999999", "0"},
        {"sub_alt", AUTO, number_b_sub_alt, "3/4", "1/4", "1/2"},
        {"sub_alt", AUTO, number_b_sub_alt, "1", "0.9999999999999", "0"},
        {"sub_alt", MANUAL, number_b_sub_alt, "3/4", "1/4", "2/4"},
        {"mul", AUTO, number_b_mul, "2/3", "3/2", "1"},
        {"mul", AUTO, number_b_mul, "2/3", "-3/4", "-1/2"},
        {"mul", AUTO, number_b_mul, "1/3", "999999999999999", "333333333333333"},
        {"mul", MANUAL, number_b_mul, "2/3", "3/4", "6/12"},
        {"mul", MANUAL, number_b_mul, "2/3", "3/2", "6/6"},
        {"div", AUTO, number_b_div, "5", "1/2", "10"},
        {"div", AUTO, number_b_div, "1/2", "-1/4", "-2"},
        {"div", AUTO, number_b_div, "5", "2", "2.5"},  // two integers divide in decimal
        {"div", AUTO, number_b_div, "1/2", "0", "err3"},
        {"div", MANUAL, number_b_div, "1/2", "3/4", "4/6"},
        {"fraction", AUTO, number_b_fraction, "1", "3", "1/3"},
        {"fraction", AUTO, number_b_fraction, "2", "4", "1/2"},
        {"fraction", MANUAL, number_b_fraction, "2", "4", "2/4"},
        {"fraction", AUTO, number_b_fraction, "-7", "2", "-3 1/2"},
        {"fraction", AUTO, number_b_fraction, "1/2", "0", "err3"},
        {"fraction", AUTO, number_b_fraction, "1.5", "2", "0.75"},
        // The rounded quotient 1.99999999999999667 reaches 2; the mixed form must not.
        {"fraction", AUTO, number_b_fraction, "599999999999999", "300000000000000", "2"},
        {"fraction", AUTO, number_b_fraction, "12345", "67891", "0.181835589400657"},
        {"fraction", AUTO, number_b_fraction, "1234", "56789", "1234/56789"},
        // Large integer operands: where an exact numerator or denominator would need more than
        // 15 digits, the decimal operation on the decimal values gives the result
        // (999999999999999 ÷ 0.142857142857143).
        {"div", AUTO, number_b_div, "999999999999999", "1/7", "6.99999999999999E15"},
        {"mul", AUTO, number_b_mul, "3/7", "723456789012347", "310052909576720"},
        {"mul", AUTO, number_b_mul, "2/3", "1500000000000000", "1E15"},  // 3E15 ÷ 3 is exact
        {"add", AUTO, number_b_add, "1/7", "500000000000001", "500000000000001"},
        {"sub", AUTO, number_b_sub, "-1/3", "999999999999999", "-999999999999999"},
        {"fraction", AUTO, number_b_fraction, "123456789012345", "7", "17636684144620.7"},
        {"fraction", AUTO, number_b_fraction, "1", "123456789012345", "8.10000007290005E-15"},
    };
    for (const BinaryCase& c : cases) run_binary(c);
}

TEST_F(ExactArithTest, RootAndPiFormsOnlyWithExactResults) {
    const BinaryCase cases[] = {
        {"pi + 0.5", EXACT, number_b_add, "pi", "0.5", "3.6415926535898"},
        {"pi + pi", EXACT, number_b_add, "pi", "pi", "2pi"},
        {"pi + pi off", AUTO, number_b_add, "pi", "pi", "6.2831853071796"},
        {"2pi × 3/4", EXACT, number_b_mul, "2pi", "3/4", "1 1/2pi"},
        {"pi ⌟ 2", EXACT, number_b_fraction, "pi", "2", "1/2pi"},
        {"√2 + 1/2 off", AUTO, number_b_add, "√2", "1/2", "1.9142135623731"},
        {"√2 + √8", EXACT, number_b_add, "√2", "√8", "√18"},
        {"√2 × √2", EXACT, number_b_mul, "√2", "√2", "2"},
        // Decimal from the decimals 1.4142135623731 and 3.1415926535898.
        {"√2 × pi", EXACT, number_b_mul, "√2", "pi", "4.44288293815839"},
    };
    for (const BinaryCase& c : cases) run_binary(c);

    // √2 + 0.5 reads 0.5 as 1/2: first term 1·√1/2, second term 1·√2/1.
    apply(EXACT);
    BcdWorkNumber x = val("√2");
    EXPECT_EQ(number_b_add(val("0.5"), x), CALC_OK);
    EXPECT_EQ(text(x), text(root_form(1, 1, 2, 1, 2, 1)));
}

// Error operands: the accumulator's own error wins, else the operand's is copied. The operand
// may be the accumulator itself.
TEST_F(ExactArithTest, ErrorsAndSharedOperand) {
    apply(EXACT);
    const BinaryOp ops[] = {number_b_add,      number_b_sub,     number_b_mul,    number_b_div,
                            number_b_fraction, number_b_add_alt, number_b_sub_alt};
    for (const BinaryOp op : ops) {
        BcdWorkNumber x = work_error(17);
        EXPECT_EQ(op(work_error(16), x), 17);
        EXPECT_EQ(text(x), text(work_error(17)));
        x = val("1/2");
        EXPECT_EQ(op(work_error(16), x), 16);
        EXPECT_EQ(text(x), text(work_error(16)));
    }
    BcdWorkNumber x = val("1/3");
    EXPECT_EQ(number_b_add(x, x), CALC_OK);
    EXPECT_EQ(text(x), text(val("2/3")));
    EXPECT_EQ(number_b_mul(x, x), CALC_OK);
    EXPECT_EQ(text(x), text(val("4/9")));
    EXPECT_EQ(number_b_pow(x, x), CALC_OK);  // (4/9)^(4/9) is no short fraction
    EXPECT_EQ(number_b_is_fraction(x), 0);
    x = val("1/3");
    EXPECT_EQ(number_b_sub(x, x), CALC_OK);
    EXPECT_EQ(text(x), text(val("0")));

    BcdWorkNumber p = val("2/3");
    EXPECT_EQ(number_b_pow(p, work_error(16)), 16);
    EXPECT_EQ(text(p), text(work_error(16)));
}

// --- GMP oracle --------------------------------------------------------------------------------

// A random operand: a fraction that fits the encoding (mixed and reduced, or with manual
// simplification possibly improper and unreduced) or an integer, with its exact value and its
// improper numerator and denominator.
struct Operand {
    BcdWorkNumber x;
    mpq_class value;
    mpz_class n;
    mpz_class d;
    mpq_class decimal;  // its plain-decimal value: numerator ÷ denominator + integer, rounded
};

// The plain-decimal value of a fraction written with these parts, as the conversion forms it:
// the quotient rounded to 15 digits, then the sum with the integer part rounded again.
mpq_class decimal_of(int sign, const mpz_class& integer, const mpz_class& part,
                     const mpz_class& denominator) {
    const mpq_class v = rounded15(rounded15(mpq_class(part, denominator)) + mpq_class(integer));
    return sign < 0 ? mpq_class(-v) : v;
}

Operand random_operand(std::mt19937& rng, bool manual, bool integer) {
    std::uniform_int_distribution<int> coin(0, 1);
    const int sign = coin(rng) != 0 ? -1 : 1;
    if (integer) {
        // Up to 15 digits, every length alike: long ones make products beyond 15 digits.
        std::uniform_int_distribution<int> length(1, 15);
        int64_t high = 1;
        for (int i = length(rng); i > 0; --i) high *= 10;
        std::uniform_int_distribution<int64_t> magnitude(0, high - 1);
        const mpz_class v = sign * magnitude(rng);
        return {num(v), mpq_class(v), v, 1, mpq_class(v)};
    }
    std::uniform_int_distribution<int> digits(1, 4);
    for (;;) {
        const int dd = digits(rng);
        int64_t high = 1;
        for (int i = 0; i < dd; ++i) high *= 10;
        std::uniform_int_distribution<int64_t> pick_d(2, high - 1);
        std::uniform_int_distribution<int64_t> pick_n(1, 3 * high);
        const mpz_class d = pick_d(rng);
        mpz_class n = pick_n(rng);
        if (n % d == 0) continue;
        mpz_class integer = 0;
        mpz_class part = n;
        mpz_class denominator = d;
        if (!manual || coin(rng) != 0) {
            // Mixed and reduced, the shape arithmetic makes with automatic simplification.
            mpq_class q(n, d);
            q.canonicalize();
            integer = q.get_num() / q.get_den();
            part = q.get_num() % q.get_den();
            denominator = q.get_den();
        }
        const size_t nibbles = (integer != 0 ? digit_count(integer) + 1 : 0) + digit_count(part) +
                               1 + digit_count(denominator);
        if (nibbles > 10) continue;
        const mpz_class improper = sign * (integer * denominator + part);
        mpq_class value(improper, denominator);
        value.canonicalize();
        return {fraction(sign, integer, part, denominator), value, improper, denominator,
                decimal_of(sign, integer, part, denominator)};
    }
}

TEST_F(ExactArithTest, FractionArithmeticAgainstRationals) {
    enum Op { ADD, SUB, MUL, DIV, FRACTION };
    const struct {
        Op op;
        BinaryOp run;
    } ops[] = {{ADD, number_b_add},    {SUB, number_b_sub},           {MUL, number_b_mul},
               {DIV, number_b_div},    {FRACTION, number_b_fraction}, {ADD, number_b_add_alt},
               {SUB, number_b_sub_alt}};
    std::mt19937 rng(20240521);
    int fractions = 0;
    int decimals = 0;
    for (const Settings settings : {AUTO, MANUAL, EXACT, EXACT_MANUAL}) {
        apply(settings);
        const bool manual = settings.manual == 1;
        for (int i = 0; i < 400; ++i) {
            // Fraction with fraction, with integer, integer with fraction (both for ⌟ too).
            const int shape = i % 3;
            const Operand a = random_operand(rng, manual, shape == 2);
            const Operand b = random_operand(rng, manual, shape == 1);
            for (const auto& op : ops) {
                BcdWorkNumber x = a.x;
                const uint16_t code = op.run(b.x, x);
                SCOPED_TRACE(round15(a.value) + " op " + std::to_string(op.op) + " " +
                             round15(b.value) + " manual " + std::to_string(manual));
                if ((op.op == DIV || op.op == FRACTION) && b.value == 0) {
                    EXPECT_EQ(text(x), text(work_error(CALC_ERR_MATH)));
                    continue;
                }
                ASSERT_EQ(code, CALC_OK) << text(x);
                mpq_class q;
                mpz_class n;
                mpz_class d;
                mpq_class fall_back;  // the decimal operation on the decimal operands
                switch (op.op) {
                    case ADD:
                    case SUB: {
                        q = op.op == ADD ? mpq_class(a.value + b.value)
                                         : mpq_class(a.value - b.value);
                        fall_back = rounded15(op.op == ADD ? mpq_class(a.decimal + b.decimal)
                                                           : mpq_class(a.decimal - b.decimal));
                        const mpz_class g = gcd(a.d, b.d);
                        const mpz_class cross =
                            op.op == ADD ? mpz_class(b.n * a.d) : mpz_class(-b.n * a.d);
                        n = (a.n * b.d + cross) / g;
                        d = a.d * b.d / g;
                        break;
                    }
                    case MUL:
                        q = a.value * b.value;
                        fall_back = rounded15(a.decimal * b.decimal);
                        n = a.n * b.n;
                        d = a.d * b.d;
                        break;
                    case DIV:
                    case FRACTION:
                        q = a.value / b.value;
                        fall_back = rounded15(a.decimal / b.decimal);
                        n = a.n * b.d;
                        d = a.d * b.n;
                        break;
                }
                q.canonicalize();
                EXPECT_EQ(text(x), expected_text(q, manual, n, d, decimal_text(fall_back)));
                // A fraction read back is the exact rational itself.
                mpq_class got;
                if (number_b_is_fraction(x) == 1) {
                    ASSERT_TRUE(rational_of(x, got));
                    EXPECT_EQ(got, q);
                    ++fractions;
                } else {
                    ++decimals;
                }
            }
        }
    }
    // Both outcomes must have been exercised.
    EXPECT_GT(fractions, 1000);
    EXPECT_GT(decimals, 1000);
}

TEST_F(ExactArithTest, IntegerPowersAgainstRationals) {
    std::mt19937 rng(77);
    std::uniform_int_distribution<int> part(1, 99);
    // Up to 99^12: beyond 15 digits the power of the base's decimal value is taken instead.
    std::uniform_int_distribution<int> power(-12, 12);
    for (const Settings settings : {AUTO, MANUAL, EXACT, EXACT_MANUAL}) {
        apply(settings);
        for (int i = 0; i < 200; ++i) {
            const int sign = i % 2 != 0 ? -1 : 1;
            const mpz_class n = part(rng);
            const mpz_class d = part(rng) + 1;
            const int k = power(rng);
            if (n % d == 0 || k == 0) continue;
            mpq_class base(sign * n, d);
            base.canonicalize();
            // The base as arithmetic makes it: reduced and mixed.
            const mpz_class bn = abs(base.get_num());
            const mpz_class bd = base.get_den();
            BcdWorkNumber x = fraction(sign, bn / bd, bn % bd, bd);
            SCOPED_TRACE(base.get_str() + " ^ " + std::to_string(k));
            ASSERT_EQ(number_b_pow(x, num(k)), CALC_OK);
            mpz_class pn;
            mpz_class pd;
            mpz_pow_ui(pn.get_mpz_t(), base.get_num().get_mpz_t(),
                       static_cast<unsigned>(std::abs(k)));
            mpz_pow_ui(pd.get_mpz_t(), bd.get_mpz_t(), static_cast<unsigned>(std::abs(k)));
            if (k < 0) std::swap(pn, pd);
            mpq_class q(pn, pd);
            q.canonicalize();
            // The fall-back: the base's decimal value to the power k, squares, cubes and
            // reciprocals by the multiplication and division, other powers by the decimal power.
            const mpq_class decimal = decimal_of(sign, bn / bd, bn % bd, bd);
            std::string fall_back;
            if (k == 2) {
                fall_back = decimal_text(rounded15(decimal * decimal));
            } else if (k == 3) {
                fall_back = decimal_text(rounded15(rounded15(decimal * decimal) * decimal));
            } else if (k == -1) {
                fall_back = decimal_text(rounded15(1 / decimal));
            } else {
                BcdWorkNumber p = work(round15(decimal).c_str());
                EXPECT_EQ(number_pow(num(k), p), CALC_OK);
                fall_back = text(p);
            }
            EXPECT_EQ(text(x), expected_text(q, settings.manual == 1, pn, pd, fall_back));
        }
    }
}

// --- Powers ------------------------------------------------------------------------------------

struct PowCase {
    const char* name;
    Settings settings;
    const char* base;
    const char* exponent;
    const char* expected;
};

void run_pow(const PowCase& c, uint16_t (*op)(BcdWorkNumber&, const BcdWorkNumber&)) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.base + " ^ " + c.exponent);
    apply(c.settings);
    BcdWorkNumber x = val(c.base);
    const BcdWorkNumber expected = val(c.expected);
    const uint16_t code = op(x, val(c.exponent));
    EXPECT_EQ(text(x), text(expected));
    EXPECT_EQ(code, bcd_error_code(expected));
}

BcdWorkNumber decimal_power(const char* base, const char* exponent) {
    BcdWorkNumber x = val(base);
    BcdWorkNumber e = val(exponent);
    number_to_decimal_form(x);
    number_to_decimal_form(e);
    EXPECT_EQ(number_pow(e, x), CALC_OK);
    return x;
}

TEST_F(ExactArithTest, PowerSpecialCases) {
    const PowCase cases[] = {
        {"fraction root", AUTO, "4/9", "1/2", "2/3"},
        {"negative power", AUTO, "2/3", "-2", "2 1/4"},
        {"negative power, manual", MANUAL, "2/3", "-2", "9/4"},
        {"rational power", AUTO, "8/27", "2/3", "4/9"},
        {"rational power, negative", AUTO, "8/27", "-2/3", "2 1/4"},
        {"unreduced exponent", MANUAL, "4/9", "2/4", "2/3"},
        {"zero power", AUTO, "2/3", "0", "1"},
        {"integer base", AUTO, "-2", "3", "-8"},
        {"integer base, inverse", AUTO, "2", "-1", "0.5"},
        {"zero to zero", AUTO, "0", "0", "err3"},
        {"negative base, half", AUTO, "-4", "0.5", "err17"},
        {"negative base, half fraction", EXACT, "-4", "1/2", "err17"},
        {"negative base, even root", AUTO, "-8", "1/2", "err17"},
        {"negative fraction base, cube root", AUTO, "-1/8", "1/3", "-1/2"},
        {"negative fraction base, square", AUTO, "-2/3", "2", "4/9"},
        {"negative fraction base, cube", AUTO, "-2/3", "3", "-8/27"},
        {"half-integer", EXACT, "9/4", "1/2", "1 1/2"},
        {"half-integer, decimal exponent", EXACT, "9/4", "0.5", "1 1/2"},
        {"half-integer, k = 3", EXACT, "9/4", "3/2", "3 3/8"},
        {"half-integer, negative", EXACT, "9/4", "-1/2", "2/3"},
        {"half-integer to a root form", EXACT, "2", "3/2", "√8"},
        {"half-integer to a root form, fraction", EXACT, "1/2", "1/2", "√2/2"},
        {"pi to the first", EXACT, "pi", "1", "pi"},
        {"root form to an integer", EXACT, "√2", "3", "√8"},
        // Without exact results √2 is the decimal 1.4142135623731 first.
        {"root form to an integer, off", AUTO, "√2", "2", "2.00000000000001"},
        // 1/100000020000001 is too long: the square of the decimal 9.9999990000001E-8. Its last
        // digits 0001 are no round-off tail.
        {"long square", AUTO, "1/10000001", "2", "9.9999980000003E-15"},
    };
    for (const PowCase& c : cases) run_pow(c, number_b_pow);

    // Exponents without a short exact power, and exact powers too long for a fraction
    // (1048576/3486784401, 3^40 with 20 digits), fall back to the decimal power of the inputs.
    const struct {
        Settings settings;
        const char* base;
        const char* exponent;
    } decimal_cases[] = {
        {AUTO, "1/2", "1/3"}, {AUTO, "2/3", "0.5"},  // a decimal exponent without exact results
        {AUTO, "2/3", "20"},  {AUTO, "2/3", "40"},  {EXACT, "-2 1/3", "15"},
    };
    for (const auto& c : decimal_cases) {
        SCOPED_TRACE(std::string(c.base) + " ^ " + c.exponent);
        apply(c.settings);
        BcdWorkNumber x = val(c.base);
        EXPECT_EQ(number_b_pow(x, val(c.exponent)), CALC_OK);
        EXPECT_EQ(text(x), text(decimal_power(c.base, c.exponent)));
    }
}

TEST_F(ExactArithTest, NegativeBase) {
    // An odd denominator keeps the power real; the reduced numerator's parity gives the sign.
    for (const Settings settings : {AUTO, EXACT}) {
        apply(settings);
        BcdWorkNumber x = val("-8");
        EXPECT_EQ(number_b_pow(x, val("1/3")), CALC_OK);
        BcdWorkNumber expected = decimal_power("8", "1/3");
        number_negate(expected);
        EXPECT_EQ(text(x), text(expected));

        x = val("-8");
        EXPECT_EQ(number_b_pow(x, val("0.333333333333333")), CALC_OK);  // read as 1/3
        EXPECT_EQ(text(x), text(expected));
    }
    const PowCase cases[] = {
        {"two thirds", AUTO, "-8", "2/3", "4"},
        {"two sixths, manual", MANUAL, "-8", "2/6", "-2"},
        {"half", AUTO, "-8", "1/2", "err17"},
        {"pi", EXACT, "-8", "pi", "err17"},
        {"integer", AUTO, "-2", "3", "-8"},
        {"fraction base", AUTO, "-1/8", "-1/3", "-2"},
        {"positive base", AUTO, "2", "3", "8"},  // no odd-root sign for a positive base
        {"positive base, half", AUTO, "4", "1/2", "2"},
    };
    for (const PowCase& c : cases) run_pow(c, number_b_pow_negative_base);
}

TEST_F(ExactArithTest, HalfIntegerPower) {
    const PowCase cases[] = {
        {"square root", EXACT, "9/4", "1/2", "1 1/2"},
        {"root form", EXACT, "3", "1/2", "√3"},
        {"root form, k = 3", EXACT, "2", "3/2", "√8"},
        {"exact results off", AUTO, "9/4", "1/2", "1 1/2"},
        {"not half", EXACT, "8/27", "1/3", "2/3"},
        {"negative base", EXACT, "-4", "1/2", "err17"},
        {"zero base", EXACT, "0", "-1/2", "err3"},
    };
    for (const PowCase& c : cases) run_pow(c, number_b_pow_half_integer);
}

// --- Unary operations and tests ----------------------------------------------------------------

using UnaryOp = uint16_t (*)(BcdWorkNumber& x);

TEST_F(ExactArithTest, UnaryOperations) {
    const struct {
        const char* name;
        Settings settings;
        UnaryOp op;
        const char* x;
        const char* expected;
    } cases[] = {
        {"abs", AUTO, number_b_abs, "-3/4", "3/4"},
        {"abs", AUTO, number_b_abs, "1/2", "1/2"},
        {"abs", EXACT, number_b_abs, "-3/4pi", "3/4pi"},
        {"abs", AUTO, number_b_abs, "err16", "err16"},
        {"negate", AUTO, number_b_negate, "-2 1/3", "2 1/3"},
        {"negate", MANUAL, number_b_negate, "2 1/3", "-7/3"},
        {"negate", EXACT, number_b_negate, "pi", "-pi"},
        {"negate", AUTO, number_b_negate, "pi", "-3.1415926535898"},
        {"negate", AUTO, number_b_negate, "5", "-5"},
        {"negate", AUTO, number_b_negate, "0", "0"},
        {"square", AUTO, number_b_square, "-2/3", "4/9"},
        {"square", MANUAL, number_b_square, "2/4", "4/16"},
        {"reciprocal", AUTO, number_b_reciprocal, "2/3", "1 1/2"},
        {"reciprocal", AUTO, number_b_reciprocal, "4", "0.25"},
        {"reciprocal", AUTO, number_b_reciprocal, "0", "err3"},
        {"cube root", AUTO, number_b_cube_root, "27/64", "3/4"},
        {"cube root", AUTO, number_b_cube_root, "-1/8", "-1/2"},
        {"clean tail", AUTO, number_b_clean_tail, "2.99999999999999", "3"},
        {"clean tail", AUTO, number_b_clean_tail, "1/3", "1/3"},
        {"sqrt", AUTO, number_b_sqrt, "9/4", "1 1/2"},
        {"sqrt", MANUAL, number_b_sqrt, "9/4", "3/2"},
        {"sqrt", AUTO, number_b_sqrt, "4", "2"},
        {"sqrt", AUTO, number_b_sqrt, "-4", "err17"},
        {"sqrt", AUTO, number_b_sqrt, "-1/4", "err3"},  // a negative fraction: error 3
        {"sqrt", EXACT, number_b_sqrt, "-1/4", "err3"},
        {"sqrt", AUTO, number_b_sqrt, "1/2", "0.707106781186548"},
        {"sqrt", EXACT, number_b_sqrt, "1/2", "√2/2"},
        {"sqrt", AUTO, number_b_sqrt, "pi", "1.77245385090552"},
        {"fraction sqrt", AUTO, fraction_sqrt, "1/4", "1/2"},
        // The root of the decimal 0.222222222222222, as the decimal path takes it.
        {"fraction sqrt", AUTO, fraction_sqrt, "2/9", "0.471404520791031"},
        {"fraction sqrt", AUTO, fraction_sqrt, "-1/4", "err3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.x);
        apply(c.settings);
        BcdWorkNumber x = val(c.x);
        const BcdWorkNumber expected = val(c.expected);
        const uint16_t code = c.op(x);
        EXPECT_EQ(text(x), text(expected));
        EXPECT_EQ(code, bcd_error_code(expected));
    }
}

TEST_F(ExactArithTest, Comparisons) {
    apply(EXACT);
    const struct {
        const char* a;
        const char* b;
        CmpCode compare;  // number_b_compare (a, b)
    } cases[] = {
        {"1/2", "0.5", CMP_EQUAL},         {"2/3", "0.5", CMP_LESS},
        {"1/3", "0.5", CMP_GREATER},       {"pi", "3", CMP_LESS},
        {"-pi", "-3", CMP_GREATER},        {"√2", "1.5", CMP_GREATER},
        {"err3", "1", CMP_NOT_COMPARABLE}, {"1", "err3", CMP_NOT_COMPARABLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " , " + c.b);
        const BcdWorkNumber a = val(c.a);
        const BcdWorkNumber b = val(c.b);
        EXPECT_EQ(number_b_compare(a, b), c.compare);
        EXPECT_EQ(text(a), text(val(c.a)));  // no operand changes
        EXPECT_EQ(text(b), text(val(c.b)));
    }
    EXPECT_EQ(number_compare_copy(val("3"), val("2")), CMP_LESS);  // 2 means a > b
    EXPECT_EQ(number_compare_copy(val("2"), val("3")), CMP_GREATER);

    const struct {
        const char* x;
        CmpCode sign;
        CmpCode against_one;
    } values[] = {
        {"1/2", CMP_GREATER, CMP_LESS},    {"-1/2", CMP_LESS, CMP_LESS},
        {"3/2", CMP_GREATER, CMP_GREATER}, {"1", CMP_GREATER, CMP_EQUAL},
        {"0", CMP_EQUAL, CMP_LESS},        {"pi", CMP_GREATER, CMP_GREATER},
        {"-1+√2", CMP_GREATER, CMP_LESS},  {"err3", CMP_NOT_COMPARABLE, CMP_NOT_COMPARABLE},
    };
    for (const auto& v : values) {
        SCOPED_TRACE(v.x);
        const BcdWorkNumber x = val(v.x);
        EXPECT_EQ(number_b_sign_test(x), v.sign);
        EXPECT_EQ(number_b_compare_one(x), v.against_one);
    }
    // The root form -1 + √2 carries a minus sign in its first term, though its value is
    // positive; only the converted test sees the value.
    EXPECT_EQ(number_sign_copy(val("-1+√2")), CMP_LESS);
}

// --- Steps on unpacked fractions ---------------------------------------------------------------

TEST_F(ExactArithTest, StepsRefuseToRound) {
    // 10^15 + 1 cannot be held in 15 digits: the improper numerator would be rounded.
    FractionParts p{1, work("100000000000000"), work("1"), work("10")};
    EXPECT_EQ(fraction_parts_to_improper(p), CALC_ERR_MATH);
    EXPECT_EQ(bcd_error_code(p.integer), CALC_ERR_MATH);
    // Multiples of a power of ten stay exact beyond 15 digits.
    p = FractionParts{-1, work("1E20"), work("0"), work("10")};
    EXPECT_EQ(fraction_parts_to_improper(p), CALC_OK);
    EXPECT_EQ(text(p.numerator), text(work("-1E21")));

    // The quotient 599999999999999 ÷ 300000000000000 rounds up to 2; the remainder corrects it.
    p = FractionParts{1, work("0"), work("599999999999999"), work("300000000000000")};
    EXPECT_EQ(fraction_parts_to_mixed(p), CALC_OK);
    EXPECT_EQ(text(p.integer), text(work("1")));
    EXPECT_EQ(text(p.numerator), text(work("299999999999999")));
    EXPECT_EQ(text(p.denominator), text(work("300000000000000")));
}

// --- Settings ----------------------------------------------------------------------------------

// Every operation leaves both settings as it found them.
TEST_F(ExactArithTest, SettingsSurviveEveryOperation) {
    const char* const operands[] = {"1/2", "-2 1/3", "3", "0.5", "pi", "3/4pi", "√2", "-8"};
    const BinaryOp binaries[] = {number_b_add,      number_b_sub,     number_b_mul,    number_b_div,
                                 number_b_fraction, number_b_add_alt, number_b_sub_alt};
    const UnaryOp unaries[] = {number_b_abs,    number_b_negate,     number_b_sqrt,
                               number_b_square, number_b_reciprocal, number_b_cube_root};
    for (const Settings settings : {MANUAL, EXACT_MANUAL, EXACT, AUTO}) {
        for (const char* a : operands) {
            for (const char* b : operands) {
                SCOPED_TRACE(std::string(a) + " , " + b);
                apply(settings);
                const BcdWorkNumber x = val(a);
                const BcdWorkNumber y = val(b);
                for (const BinaryOp op : binaries) {
                    BcdWorkNumber r = x;
                    op(y, r);
                }
                BcdWorkNumber r = x;
                number_b_pow(r, y);
                r = x;
                number_b_pow_negative_base(r, y);
                r = x;
                number_b_pow_half_integer(r, y);
                for (const UnaryOp op : unaries) {
                    r = x;
                    op(r);
                }
                EXPECT_EQ(system_state.exact_results, settings.exact);
                EXPECT_EQ(system_state.manual_simplify, settings.manual);
            }
        }
    }
}

// --- Trigonometric operations and angle marks --------------------------------------------------

TEST_F(ExactArithTest, TrigonometryAndAngleMarks) {
    using UnitOp = uint16_t (*)(BcdWorkNumber & x, int32_t unit);
    const struct {
        const char* name;
        Settings settings;
        UnitOp op;
        int32_t unit;
        const char* x;
        const char* expected;
    } cases[] = {
        {"sin 30°", EXACT, number_b_sin, ANGLE_DEGREES, "30", "1/2"},
        {"sin 30° off", AUTO, number_b_sin, ANGLE_DEGREES, "30", "0.5"},
        {"sin -30°", EXACT, number_b_sin, ANGLE_DEGREES, "-30", "-1/2"},
        {"cos 60°", EXACT, number_b_cos, ANGLE_DEGREES, "60", "1/2"},
        {"sin 10°", EXACT, number_b_sin, ANGLE_DEGREES, "10", "0.17364817766693"},
        {"atan 1 rad", EXACT, number_b_atan, ANGLE_RADIANS, "1", "1/4pi"},
        {"atan 1 deg", EXACT, number_b_atan, ANGLE_DEGREES, "1", "45"},
        {"30° in rad", EXACT, number_b_from_degrees, ANGLE_RADIANS, "30", "1/6pi"},
        {"30° in rad off", AUTO, number_b_from_degrees, ANGLE_RADIANS, "30", "0.523598775598299"},
        {"100 grad in rad", EXACT, number_b_from_grads, ANGLE_RADIANS, "100", "1/2pi"},
        {"100 grad in deg", EXACT, number_b_from_grads, ANGLE_DEGREES, "100", "90"},
        {"rad in rad", EXACT, number_b_from_radians, ANGLE_RADIANS, "1.5707963267949", "1/2pi"},
        {"rad in deg", EXACT, number_b_from_radians, ANGLE_DEGREES, "1", "57.2957795130823"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        apply(c.settings);
        BcdWorkNumber x = val(c.x);
        EXPECT_EQ(c.op(x, c.unit), CALC_OK);
        EXPECT_EQ(text(x), text(val(c.expected)));
    }
    apply(EXACT);
    BcdWorkNumber a = val("-1");
    EXPECT_EQ(number_b_atan2(a, ANGLE_RADIANS, val("0")), CALC_OK);  // the point (-1, 0)
    EXPECT_EQ(text(a), text(val("pi")));
}

}  // namespace
