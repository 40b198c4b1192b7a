// Property tests of the checked arithmetic on stored numbers against an independent exact
// oracle. The oracle works with GMP rationals: it computes the exact sum, difference, product,
// quotient or square root of two stored operands, rounds it half away from zero to 15
// significant digits, applies the stored range (1E100 and above is error 3, below 1E-99 is
// zero) and writes the stored byte image itself. The result of the real pipeline (stored ->
// working -> checked operation -> stored) must match that image byte for byte.
//
// The core computes on 23 digits and truncates: multiplication and division keep 23 digits,
// an addition drops the digits it shifts out, the square root stops after 23 root digits. Its
// unrounded result can therefore lie a little below (or, for a difference, above) the exact
// value, and when the exact value sits that close to a rounding boundary the two roundings may
// legitimately part. The oracle recognises those cases and skips them, counting the skips;
// every other difference is a defect and is printed with its operands.

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "number/core/bcd_core.h"
#include "number/number_checked.h"
#include "number/number_forms.h"
#include "number/tests/gmp_decimal.h"

namespace {

static_assert(sizeof(unsigned long) == 8, "mantissas travel to GMP as unsigned long");

constexpr uint64_t kMantissaMin = 100000000000000ULL;   // 1E14: 15-digit mantissas
constexpr uint64_t kMantissaEnd = 1000000000000000ULL;  // 1E15

// A stored operand as the oracle sees it: (-1)^neg * mant * 10^(exp - 14), where mant has
// exactly 15 digits (leading digit not 0) or is 0, and exp runs from -99 to 99.
struct Operand {
    bool neg = false;
    uint64_t mant = 0;
    int exp = 0;
};

using gmp_decimal::decimal_exponent;
using gmp_decimal::encode;
using gmp_decimal::Image;
using gmp_decimal::pow10q;
using gmp_decimal::pow10z;

// --- The oracle's own stored-form encoding (gmp_decimal.h) ---------------------------------

Image encode(const Operand& x) {
    return encode(x.neg, x.mant, x.exp);
}

Image error_image(uint8_t code) {
    Image b{};
    b[0] = 0xF0;
    b[1] = code;
    return b;
}

// The stored image of -x for a plain non-zero number; zero and errors stay as they are.
Image negated(Image b) {
    const bool plain = (b[0] & 0xF0) != 0xF0;
    const bool zero = (b[1] & 0x0F) == 0;
    if (plain && !zero) b[0] = static_cast<uint8_t>(b[0] >= 0x50 ? b[0] - 0x50 : b[0] + 0x50);
    return b;
}

std::string image_hex(const Image& b) {
    std::string out;
    char buf[4];
    for (size_t i = 0; i < b.size(); ++i) {
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", b[i]);
        out += buf;
    }
    return out;
}

std::string operand_text(const Operand& x) {
    if (x.mant == 0) return "0";
    const std::string digits = std::to_string(x.mant);
    return (x.neg ? "-" : "") + digits.substr(0, 1) + "." + digits.substr(1) + "E" +
           std::to_string(x.exp);
}

int significant_digits(uint64_t mant) {
    if (mant == 0) return 0;
    while (mant % 10 == 0) mant /= 10;
    int n = 0;
    for (; mant; mant /= 10) ++n;
    return n;
}

// --- Exact arithmetic ---------------------------------------------------------------------

mpq_class operand_value(const Operand& x) {
    mpq_class v = mpq_class(mpz_class(static_cast<unsigned long>(x.mant))) * pow10q(x.exp - 14);
    return x.neg ? mpq_class(-v) : v;
}

// True when a > 0, with decimal exponent e, has at most n significant digits.
bool fits_digits(const mpq_class& a, long e, long n) {
    mpq_class scaled = a * pow10q(n - 1 - e);
    scaled.canonicalize();
    return scaled.get_den() == 1;
}

// How far, in units of the 15th significant digit, the core's unrounded 23-digit result may
// stray from the exact value. The largest error is the product's: it truncates each partial
// sum and ends below the exact product by less than 23 units of its 23rd digit, that is by
// up to 2.3E-21 of a mantissa below 10, or 2.3E-7 units of the 15th digit. A difference with
// one digit of cancellation stays within 1E-7; the quotient and the root within 1E-8. One
// tolerance for all: an exact value whose 16th and following digits lie within 3E-7 of
// 5000... (digits 16-22 about 4999997 to 5000003) counts as undecidable.
const mpq_class& boundary_tolerance() {
    static const mpq_class tol(mpz_class(3), pow10z(7));
    return tol;
}

struct Expected {
    Image image{};
    bool skip = false;  // the core may legitimately round the other way
};

// Rounds an exact value half away from zero to 15 digits and applies the stored range.
// core_exact tells that a 23-digit truncating core must have produced the exact value itself,
// so no rounding difference is allowed even on an exact tie.
Expected expect_stored(const mpq_class& x, bool core_exact) {
    Expected out;
    if (x == 0) return out;
    const bool neg = sgn(x) < 0;
    const mpq_class a = abs(x);
    long e = decimal_exponent(a);
    mpq_class frac;
    mpz_class n = gmp_decimal::mantissa_floor(a, e, &frac);
    const mpq_class half(1, 2);
    out.skip = !core_exact && abs(frac - half) <= boundary_tolerance();
    if (frac >= half) ++n;
    if (n == pow10z(15)) {
        n = pow10z(14);
        ++e;
    }
    if (e >= 100) {
        out.image = error_image(3);
    } else if (e >= -99) {
        out.image = encode(neg, n.get_ui(), static_cast<int>(e));
    }  // else: underflow to zero, without sign
    return out;
}

enum class BinOp { Add, Sub, Mul, Div };

const char* op_name(BinOp op) {
    switch (op) {
        case BinOp::Add:
            return "+";
        case BinOp::Sub:
            return "-";
        case BinOp::Mul:
            return "*";
        case BinOp::Div:
            return "/";
    }
    return "?";
}

Expected expect_binary(BinOp op, const Operand& a, const Operand& b) {
    const mpq_class va = operand_value(a), vb = operand_value(b);
    mpq_class x;
    switch (op) {
        case BinOp::Add:
            x = va + vb;
            break;
        case BinOp::Sub:
            x = va - vb;
            break;
        case BinOp::Mul:
            x = va * vb;
            break;
        case BinOp::Div:
            if (b.mant == 0) return Expected{error_image(3), false};
            x = va / vb;
            break;
    }
    if (x == 0) return Expected{};
    const mpq_class ax = abs(x);
    const long e = decimal_exponent(ax);
    bool core_exact = false;
    switch (op) {
        // A sum or difference the core cannot hold exactly needs at least 23 digits: the
        // digits it drops lie beyond the 23rd place of the larger operand.
        case BinOp::Add:
        case BinOp::Sub:
            core_exact = fits_digits(ax, e, 22);
            break;
        // The partial products stay inside the 23-digit accumulator when the operands have
        // no more than 23 significant digits between them.
        case BinOp::Mul:
            core_exact = significant_digits(a.mant) + significant_digits(b.mant) <= 23;
            break;
        // Long division yields exact digits until it stops after 23.
        case BinOp::Div:
            core_exact = fits_digits(ax, e, 23);
            break;
    }
    return expect_stored(x, core_exact);
}

// Square root of a positive operand, from the integer square root of its mantissa scaled to
// some 31 root digits; the remainder tells whether the root is exact.
Expected expect_sqrt(const Operand& a) {
    Expected out;
    if (a.mant == 0) return out;
    const int t = a.exp - 14;
    const int s = ((t - 46) % 2 == 0) ? 46 : 47;  // t - s even
    const mpz_class n = mpz_class(static_cast<unsigned long>(a.mant)) * pow10z(s);
    mpz_class r, rem;
    mpz_sqrtrem(r.get_mpz_t(), rem.get_mpz_t(), n.get_mpz_t());
    long len = static_cast<long>(mpz_sizeinbase(r.get_mpz_t(), 10));
    if (r < pow10z(len - 1)) --len;
    const mpz_class unit = pow10z(len - 15);
    mpz_class q = r / unit;
    const mpz_class rest = r % unit;
    // An exact root has at most eight digits, well inside the core's 23.
    const bool core_exact = rem == 0;
    const mpq_class frac(rest, unit);
    const mpq_class half(1, 2);
    out.skip = !core_exact && abs(frac - half) <= boundary_tolerance();
    if (2 * rest >= unit) ++q;  // a root above rest is above rest + 0 as well: no tie is lost
    long e = len - 1 + (t - s) / 2;
    if (q == pow10z(15)) {
        q = pow10z(14);
        ++e;
    }
    out.image = encode(false, q.get_ui(), static_cast<int>(e));
    return out;
}

// --- The pipeline under test --------------------------------------------------------------

BcdNumber stored_of(const Image& b) {
    BcdNumber x{};
    for (size_t i = 0; i < b.size(); ++i) x.bytes[i] = b[i];
    return x;
}

Image image(const BcdNumber& x) {
    Image b{};
    for (size_t i = 0; i < b.size(); ++i) b[i] = x.bytes[i];
    return b;
}

// a op b on stored numbers, the way the dispatchers do it: the left operand is the
// accumulator. code receives the checked operation's result code.
Image run_binary(BinOp op, const Image& a, const Image& b, unsigned& code) {
    BcdWorkNumber acc{}, s{};
    number_to_work_a(stored_of(a), acc);
    number_to_work_a(stored_of(b), s);
    switch (op) {
        case BinOp::Add:
            code = number_add(s, acc);
            break;
        case BinOp::Sub:
            code = number_sub(s, acc);
            break;
        case BinOp::Mul:
            code = number_mul(s, acc);
            break;
        case BinOp::Div:
            code = number_div(s, acc);
            break;
    }
    BcdNumber out{};
    number_from_work(acc, out);
    return image(out);
}

Image run_binary(BinOp op, const Operand& a, const Operand& b, unsigned& code) {
    return run_binary(op, encode(a), encode(b), code);
}

Image run_binary(BinOp op, const Image& a, const Image& b) {
    unsigned code = 0;
    return run_binary(op, a, b, code);
}

// The square-root kernel between unpacking and packing, with the final rounding.
Image run_sqrt(const Image& a) {
    BcdWorkNumber w{};
    number_to_work_a(stored_of(a), w);
    BcdExtNumber x{};
    bcd_unpack(w, x);
    bcd_sqrt(x);
    bcd_round(x);
    bcd_pack(x, w);
    BcdNumber out{};
    number_from_work(w, out);
    return image(out);
}

// --- Operands -----------------------------------------------------------------------------

// Draws operands from a fixed seed. The bounded draws are plain modulo reductions of the
// generator's output (which the standard fixes), so the sequence is the same everywhere.
class OperandSource {
  public:
    explicit OperandSource(uint64_t seed) : rng_(seed) {}

    uint64_t below(uint64_t n) { return rng_() % n; }

    // 15 digits; one in five is cut short so that short exact results and exact ties occur.
    uint64_t mantissa() {
        uint64_t m = kMantissaMin + below(kMantissaEnd - kMantissaMin);
        if (below(5) == 0) {
            uint64_t cut = 1;
            for (uint64_t k = below(15); k > 0; --k) cut *= 10;
            m = m / cut * cut;
        }
        return m;
    }

    int exponent() { return static_cast<int>(below(199)) - 99; }

    Operand any() {
        Operand x;
        x.neg = below(2) != 0;
        if (below(100) == 0) return Operand{};
        x.mant = mantissa();
        x.exp = exponent();
        return x;
    }

    // A pair of operands from one of several families.
    std::pair<Operand, Operand> next_pair() {
        Operand a = any(), b = any();
        const uint64_t family = below(100);
        if (family < 55) {
            // Exponent gaps of 0 to 25 either way: partial and full alignment shifts.
            b.exp = a.exp + static_cast<int>(below(51)) - 25;
            if (b.exp < -99 || b.exp > 99) b.exp = a.exp;
        } else if (family < 70) {
            // Near cancellation: equal exponents, mantissas that differ in the last digits.
            a.mant = mantissa();
            b.exp = a.exp;
            uint64_t span = 1;
            for (uint64_t k = below(15); k > 0; --k) span *= 10;
            const uint64_t delta = below(span + 1);
            b.mant = below(2) ? a.mant + delta : a.mant - delta;
            if (b.mant < kMantissaMin || b.mant >= kMantissaEnd) b.mant = a.mant;
        } else if (family < 80) {
            // Cancellation across a decade: 1.00000000000xxx E k against 9.99999999999xxx E k-1.
            a.mant = kMantissaMin + below(10000);
            b.mant = kMantissaEnd - 1 - below(10000);
            if (a.exp == -99) a.exp = -98;
            b.exp = a.exp - 1;
        } else if (family < 92) {
            // Unrelated exponents: products and quotients beyond the stored range.
        } else {
            // Near the ends of the range: sums that overflow, results that underflow.
            const bool top = below(2) != 0;
            a.exp = top ? 99 - static_cast<int>(below(3)) : -99 + static_cast<int>(below(3));
            b.exp = top ? 99 - static_cast<int>(below(3)) : static_cast<int>(below(3));
            if (a.mant == 0) a.mant = mantissa();
        }
        return {a, b};
    }

  private:
    std::mt19937_64 rng_;
};

constexpr uint64_t kSeed = 0x5EC0DE0F0CA1C0DEULL;
constexpr int kPairs = 3000;

struct Tally {
    int cases = 0;
    int skipped = 0;
    int skipped_apart = 0;  // skipped cases in which the core did round the other way
    std::vector<std::string> defects;
};

void report(const char* what, const Tally& t) {
    std::printf(
        "[  ORACLE  ] %s: %d cases, %d skipped next to a rounding boundary (%d of them rounded "
        "the other way)\n",
        what, t.cases, t.skipped, t.skipped_apart);
    const size_t shown = t.defects.size() < 25 ? t.defects.size() : 25;
    for (size_t i = 0; i < shown; ++i) ADD_FAILURE() << t.defects[i];
    EXPECT_EQ(t.defects.size(), 0u) << "disagreements with the exact oracle in " << what;
}

Tally check_binary(BinOp op) {
    OperandSource src(kSeed);
    Tally t;
    for (int i = 0; i < kPairs; ++i) {
        const auto [a, b] = src.next_pair();
        const Expected want = expect_binary(op, a, b);
        unsigned code = 0;
        const Image got = run_binary(op, a, b, code);
        ++t.cases;
        if (want.skip) {
            ++t.skipped;
            if (got != want.image) ++t.skipped_apart;
            continue;
        }
        const unsigned want_code = (op == BinOp::Div && b.mant == 0) ? 3 : 0;
        if (got != want.image || code != want_code) {
            t.defects.push_back(operand_text(a) + " " + op_name(op) + " " + operand_text(b) +
                                "\n  operands " + image_hex(encode(a)) + " / " +
                                image_hex(encode(b)) + "\n  expected " + image_hex(want.image) +
                                " (code " + std::to_string(want_code) + ")\n  got      " +
                                image_hex(got) + " (code " + std::to_string(code) + ")");
        }
    }
    return t;
}

Operand positive(uint64_t mant, int exp) {
    return Operand{false, mant, exp};
}

// --- The oracle checks itself against values worked out by hand ----------------------------

TEST(NumberOracleSelfCheck, EncodesStoredWorkedValues) {
    EXPECT_EQ(image_hex(encode(positive(kMantissaMin, 0))), "10 01 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(image_hex(encode(positive(500000000000000, -1))),
              "09 95 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(image_hex(encode(true, 250000000000000, -7)), "59 32 50 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(image_hex(encode(true, 123456000000000, 2)), "60 21 23 45 60 00 00 00 00 00 00 00");
    EXPECT_EQ(image_hex(encode(positive(314159265358980, 0))),
              "10 03 14 15 92 65 35 89 80 00 00 00");
    EXPECT_EQ(image_hex(encode(positive(kMantissaMin, 99))), "19 91 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(image_hex(encode(positive(kMantissaMin, -99))),
              "00 11 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(image_hex(error_image(3)), "F0 03 00 00 00 00 00 00 00 00 00 00");
}

mpq_class dec(const char* s) {
    // "digits" times 10^exp, digits without a point.
    const char* e = std::strchr(s, 'E');
    const std::string digits(s, e ? static_cast<size_t>(e - s) : std::strlen(s));
    return mpq_class(mpz_class(digits)) * pow10q(e ? std::atol(e + 1) : 0);
}

TEST(NumberOracleSelfCheck, RoundsHalfAwayFromZeroAtTheSixteenthDigit) {
    EXPECT_EQ(expect_stored(dec("1000000000000005E-15"), true).image,
              encode(positive(100000000000001, 0)));
    EXPECT_EQ(expect_stored(dec("10000000000000049E-16"), true).image,
              encode(positive(kMantissaMin, 0)));
    EXPECT_EQ(expect_stored(-dec("1000000000000005E-15"), true).image,
              encode(true, 100000000000001, 0));
    EXPECT_EQ(expect_stored(dec("9999999999999995E-15"), true).image,
              encode(positive(kMantissaMin, 1)));
    EXPECT_EQ(expect_stored(mpq_class(1, 3), true).image, encode(positive(333333333333333, -1)));
    EXPECT_EQ(expect_stored(mpq_class(2, 3), true).image, encode(positive(666666666666667, -1)));
}

TEST(NumberOracleSelfCheck, AppliesTheStoredRange) {
    EXPECT_EQ(expect_stored(dec("999999999999999E85"), true).image,
              encode(positive(999999999999999, 99)));
    EXPECT_EQ(expect_stored(dec("9999999999999995E84"), true).image, error_image(3));
    EXPECT_EQ(expect_stored(-dec("1E100"), true).image, error_image(3));
    EXPECT_EQ(expect_stored(dec("1E-99"), true).image, encode(positive(kMantissaMin, -99)));
    EXPECT_EQ(expect_stored(dec("9999999999999995E-115"), true).image,
              encode(positive(kMantissaMin, -99)));
    EXPECT_EQ(expect_stored(-dec("999999999999999E-114"), true).image, Image{});
}

TEST(NumberOracleSelfCheck, FlagsOnlyUndecidableRoundings) {
    // Digits 16 onward are 5000000000001: within reach of a truncating core.
    EXPECT_TRUE(expect_stored(dec("10000000000000050000000000001E-28"), false).skip);
    EXPECT_TRUE(expect_stored(dec("10000000000000049999998E-22"), false).skip);
    // An exact tie the core holds exactly must round up, and is never skipped.
    EXPECT_FALSE(expect_stored(dec("1000000000000005E-15"), true).skip);
    // Digits 16-22 of 4999990: far enough from the boundary.
    EXPECT_FALSE(expect_stored(dec("10000000000000049999900001E-25"), false).skip);
}

TEST(NumberOracleSelfCheck, TakesSquareRoots) {
    // 1.414213562373095|0488: the 16th digit rounds up.
    EXPECT_EQ(expect_sqrt(positive(200000000000000, 0)).image,
              encode(positive(141421356237310, 0)));
    EXPECT_EQ(expect_sqrt(positive(400000000000000, 0)).image,
              encode(positive(200000000000000, 0)));
    EXPECT_EQ(expect_sqrt(positive(kMantissaMin, -2)).image, encode(positive(kMantissaMin, -1)));
    EXPECT_EQ(expect_sqrt(positive(kMantissaMin, -99)).image,
              encode(positive(316227766016838, -50)));
    EXPECT_EQ(expect_sqrt(positive(kMantissaMin, 1)).image, encode(positive(316227766016838, 0)));
    EXPECT_FALSE(expect_sqrt(positive(400000000000000, 0)).skip);
}

// --- Arithmetic against the oracle ----------------------------------------------------------

TEST(NumberOracleArithmetic, AdditionMatchesExactRounding) {
    report("add", check_binary(BinOp::Add));
}

TEST(NumberOracleArithmetic, SubtractionMatchesExactRounding) {
    report("subtract", check_binary(BinOp::Sub));
}

TEST(NumberOracleArithmetic, MultiplicationMatchesExactRounding) {
    report("multiply", check_binary(BinOp::Mul));
}

TEST(NumberOracleArithmetic, DivisionMatchesExactRounding) {
    report("divide", check_binary(BinOp::Div));
}

TEST(NumberOracleArithmetic, SquareRootMatchesExactRounding) {
    OperandSource src(kSeed);
    Tally t;
    for (int i = 0; i < kPairs; ++i) {
        Operand a = src.any();
        a.neg = false;
        if (a.mant == 0) a.mant = src.mantissa();
        const Expected want = expect_sqrt(a);
        const Image got = run_sqrt(encode(a));
        ++t.cases;
        if (want.skip) {
            ++t.skipped;
            if (got != want.image) ++t.skipped_apart;
            continue;
        }
        if (got != want.image) {
            t.defects.push_back("sqrt " + operand_text(a) + "\n  operand  " + image_hex(encode(a)) +
                                "\n  expected " + image_hex(want.image) + "\n  got      " +
                                image_hex(got));
        }
    }
    report("square root", t);
}

// --- Identities that hold exactly ------------------------------------------------------------

// Runs check(a, b) over the oracle's operand pairs and reports the first failures.
template <typename Check>
void for_each_pair(Check check) {
    OperandSource src(kSeed + 1);
    int failures = 0;
    for (int i = 0; i < kPairs && failures < 25; ++i) {
        const auto [a, b] = src.next_pair();
        if (!check(a, b)) ++failures;
    }
    EXPECT_EQ(failures, 0);
}

const Image kZero{};
const Image kOne = encode(positive(kMantissaMin, 0));

TEST(NumberOracleIdentities, AdditionCommutes) {
    for_each_pair([](const Operand& a, const Operand& b) {
        const Image ab = run_binary(BinOp::Add, encode(a), encode(b));
        const Image ba = run_binary(BinOp::Add, encode(b), encode(a));
        EXPECT_EQ(image_hex(ab), image_hex(ba)) << operand_text(a) << " + " << operand_text(b);
        return ab == ba;
    });
}

TEST(NumberOracleIdentities, SwappedSubtractionNegates) {
    for_each_pair([](const Operand& a, const Operand& b) {
        const Image ab = run_binary(BinOp::Sub, encode(a), encode(b));
        const Image ba = negated(run_binary(BinOp::Sub, encode(b), encode(a)));
        EXPECT_EQ(image_hex(ab), image_hex(ba)) << operand_text(a) << " - " << operand_text(b);
        return ab == ba;
    });
}

TEST(NumberOracleIdentities, SubtractingANumberFromItselfGivesZero) {
    for_each_pair([](const Operand& a, const Operand&) {
        const Image d = run_binary(BinOp::Sub, encode(a), encode(a));
        EXPECT_EQ(image_hex(d), image_hex(kZero)) << operand_text(a) << " - itself";
        return d == kZero;
    });
}

TEST(NumberOracleIdentities, AddingZeroKeepsTheNumber) {
    for_each_pair([](const Operand& a, const Operand&) {
        const Image l = run_binary(BinOp::Add, encode(a), kZero);
        const Image r = run_binary(BinOp::Add, kZero, encode(a));
        EXPECT_EQ(image_hex(l), image_hex(encode(a))) << operand_text(a) << " + 0";
        EXPECT_EQ(image_hex(r), image_hex(encode(a))) << "0 + " << operand_text(a);
        return l == encode(a) && r == encode(a);
    });
}

TEST(NumberOracleIdentities, MultiplyingByOneKeepsTheNumber) {
    for_each_pair([](const Operand& a, const Operand&) {
        const Image l = run_binary(BinOp::Mul, encode(a), kOne);
        const Image r = run_binary(BinOp::Mul, kOne, encode(a));
        EXPECT_EQ(image_hex(l), image_hex(encode(a))) << operand_text(a) << " * 1";
        EXPECT_EQ(image_hex(r), image_hex(encode(a))) << "1 * " << operand_text(a);
        return l == encode(a) && r == encode(a);
    });
}

TEST(NumberOracleIdentities, MultiplyingByMinusOneNegates) {
    for_each_pair([](const Operand& a, const Operand&) {
        const Image p = run_binary(BinOp::Mul, encode(a), negated(kOne));
        EXPECT_EQ(image_hex(p), image_hex(negated(encode(a)))) << operand_text(a) << " * -1";
        return p == negated(encode(a));
    });
}

TEST(NumberOracleIdentities, DividingByOneKeepsTheNumber) {
    for_each_pair([](const Operand& a, const Operand&) {
        const Image q = run_binary(BinOp::Div, encode(a), kOne);
        EXPECT_EQ(image_hex(q), image_hex(encode(a))) << operand_text(a) << " / 1";
        return q == encode(a);
    });
}

TEST(NumberOracleIdentities, DividingANumberByItselfGivesOne) {
    for_each_pair([](const Operand& a, const Operand&) {
        if (a.mant == 0) return true;
        const Image q = run_binary(BinOp::Div, encode(a), encode(a));
        EXPECT_EQ(image_hex(q), image_hex(kOne)) << operand_text(a) << " / itself";
        return q == kOne;
    });
}

}  // namespace
