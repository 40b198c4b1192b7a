// Speed of the number core on stored numbers, each operation beside the same operation of a
// 16-digit decimal library (BID64, the binary-integer decimal encoding of IEEE 754-2008).
//
// A Qel operation runs the whole road an application takes: stored operands to working form,
// the checked operation, and the result back to the stored form. The BID64 operation is the bare
// library call on operands already in its format, rounding ties away from zero as the core does.
// Pairs are named so that they sort together: BM_<op>_Qel beside BM_<op>_Bid64.

#include <benchmark/benchmark.h>
#include <bid_conf.h>
#include <bid_functions.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "number/core/bcd_core.h"
#include "number/number_checked.h"
#include "number/number_forms.h"
#include "number/number_functions.h"

namespace {

// Being a power of two lets the wrap (i + 1) % kPoolSize cost a mask instead of a division, so the
// index adds little to the time of a short operation.
constexpr unsigned kPoolSize = 256;  // operands cycled through; a power of two
constexpr _IDEC_round kRounding = BID_ROUNDING_TIES_AWAY;

// The stored image of (-1)^neg * d0.d1...d14 * 10^exp; mant holds the 15 digits.
BcdNumber stored_number(bool neg, uint64_t mant, int exp) {
    // Packs three decimal exponent digits and then the 15 mantissa digits, one per nibble, nine
    // bytes in all. A negative sign is folded into the exponent's hundreds digit as +5. For -1.5
    // (mant 150000000000000, exp 0) the biased exponent is 100, so the bytes begin 60 01 50. The
    // exponent must be at least -100, or the biased value goes negative and the nibbles are wrong.
    BcdNumber x{};
    const int biased = exp + 100;
    uint8_t d[15];
    // Digits come off the low end, so filling from the back leaves the leading digit in d[0]. A
    // mant of more than 15 digits would silently lose its top ones.
    for (int i = 14; i >= 0; --i) {
        d[i] = static_cast<uint8_t>(mant % 10);
        mant /= 10;
    }
    x.bytes[0] = static_cast<uint8_t>(((biased / 100 + (neg ? 5 : 0)) << 4) | (biased / 10 % 10));
    x.bytes[1] = static_cast<uint8_t>(((biased % 10) << 4) | d[0]);
    for (int i = 1; i < 15; ++i) {
        // Nibbles 0 to 2 hold the exponent and nibble 3 holds d[0], so digit i lands in nibble 3 +
        // i. Even nibbles are the high half of a byte: d[1] is the high half of byte 2, d[14] the
        // low half of byte 8. The OR relies on x starting zeroed.
        const int nibble = 3 + i;
        x.bytes[nibble / 2] |= static_cast<uint8_t>(nibble % 2 ? d[i] : d[i] << 4);
    }
    return x;
}

BID_UINT64 bid_number(bool neg, uint64_t mant, int exp) {
    // mant * 10^(exp - 14) in the library's own text form.
    char text[48];
    // The stored form has its point after the first digit, while mant is a whole number, hence the
    // 14: 1.5 is written 150000000000000E-14. Fifteen digits fit the library's sixteen, so the
    // conversion is exact and both cores work on equal values.
    std::snprintf(text, sizeof text, "%s%lluE%d", neg ? "-" : "",
                  static_cast<unsigned long long>(mant), exp - 14);
    _IDEC_flags flags = 0;
    return bid64_from_string(text, kRounding, &flags);
}

BID_UINT64 bid_number(const char* text) {
    // The library's parser takes a pointer to non-const characters, so the literal is copied into
    // a string that may be written to.
    std::string copy(text);
    _IDEC_flags flags = 0;
    return bid64_from_string(copy.data(), kRounding, &flags);
}

// The same operand values in both forms: 15-digit mantissas, moderate exponents, both signs
// for the binary operations, positive values for the square root and the logarithm.
struct Pool {
    // Entry i of a plain vector and entry i of its bid_ partner are the same value, so the two
    // sides of a pair do the same work. Each vector gets exactly one entry per pass of the
    // constructor's loop; the runners index up to kPoolSize without checking the size.
    std::vector<BcdNumber> a, b, positive;
    std::vector<BID_UINT64> bid_a, bid_b, bid_positive;
    // Angles below 1000 radians, exponents of e from -200 to 200, bases from 1 to 10 with
    // exponents from -50 to 50, and counts n from 10 to 200 with r up to n.
    std::vector<BcdNumber> angle, exponent, base, power, n, r;
    std::vector<BID_UINT64> bid_angle, bid_exponent, bid_base, bid_power;
    // Sines and slopes: magnitudes from 0.01 to 1 (both signs) and slopes from 0.01 to 1000;
    // hyperbolic arguments from 0.1 to 100 (both signs) and from 1 to 1000 for acosh.
    std::vector<BcdNumber> unit, slope, hyperbolic, above_one;
    std::vector<BID_UINT64> bid_unit, bid_slope, bid_hyperbolic, bid_above_one;

    Pool() {
        // A fixed seed gives the same operands in every run, so timings can be compared between
        // runs. All pools draw from this one sequence: adding, removing or moving a draw changes
        // the operands that follow it.
        std::mt19937_64 rng(0xB0DE5EEDULL);
        // lo is 10^14 and lo + rng() % span stays below 10^15, so a mantissa always has 15 digits
        // and a leading digit that is not zero, as the stored form's d0 expects.
        const uint64_t lo = 100000000000000ULL;
        const uint64_t span = 900000000000000ULL;
        for (unsigned i = 0; i < kPoolSize; ++i) {
            const uint64_t ma = lo + rng() % span, mb = lo + rng() % span, mp = lo + rng() % span;
            const int ea = static_cast<int>(rng() % 41) - 20;
            // The second exponent stays within 5 of the first: for ea = 3 it lies between -2 and
            // 8. The digits of the two operands therefore overlap, and an addition has to align
            // and add them instead of returning the larger operand.
            const int eb = ea + static_cast<int>(rng() % 11) - 5;
            // From -99 to 99, so the square root and the logarithm see nearly the whole exponent
            // range that stored_number can take with a three-digit biased exponent below 200.
            const int ep = static_cast<int>(rng() % 199) - 99;
            const bool na = rng() % 2, nb = rng() % 2;
            a.push_back(stored_number(na, ma, ea));
            b.push_back(stored_number(nb, mb, eb));
            positive.push_back(stored_number(false, mp, ep));
            bid_a.push_back(bid_number(na, ma, ea));
            bid_b.push_back(bid_number(nb, mb, eb));
            bid_positive.push_back(bid_number(false, mp, ep));

            const uint64_t m1 = lo + rng() % span, m2 = lo + rng() % span;
            const uint64_t m3 = lo + rng() % span, m4 = lo + rng() % span;
            const bool n1 = rng() % 2, n2 = rng() % 2, n4 = rng() % 2;
            const int e1 = static_cast<int>(rng() % 3), e2 = static_cast<int>(rng() % 3) - 1;
            const int e4 = static_cast<int>(rng() % 2);
            angle.push_back(stored_number(n1, m1, e1));
            exponent.push_back(stored_number(n2, m2 % 200000000000000ULL + lo, e2 + 1));
            base.push_back(stored_number(false, m3, 0));
            // The mantissa is folded to between 1 and 6 and the exponent is 0 or 1, so the
            // magnitude stays below 60. With bases below 10, the powers lie between 10^-60 and
            // 10^60 and neither overflow nor underflow cuts the work short.
            power.push_back(stored_number(n4, m4 % 500000000000000ULL + lo, e4));
            bid_angle.push_back(bid_number(n1, m1, e1));
            // The folded mantissa is worked out again here, so this expression and the one for the
            // stored form must change together.
            bid_exponent.push_back(bid_number(n2, m2 % 200000000000000ULL + lo, e2 + 1));
            bid_base.push_back(bid_number(false, m3, 0));
            bid_power.push_back(bid_number(n4, m4 % 500000000000000ULL + lo, e4));

            const uint64_t m5 = lo + rng() % span, m6 = lo + rng() % span;
            const uint64_t m7 = lo + rng() % span, m8 = lo + rng() % span;
            const bool n5 = rng() % 2, n6 = rng() % 2, n7 = rng() % 2;
            // With e5 at -1 or -2 the magnitude is at least 0.01 and at most 0.999999999999999,
            // strictly inside the domain of asin, acos and atanh.
            const int e5 = -1 - static_cast<int>(rng() % 2), e6 = static_cast<int>(rng() % 5) - 2;
            // With e8 at 0 or more the value is never below 1, where acosh would have no real
            // result.
            const int e7 = static_cast<int>(rng() % 3) - 1, e8 = static_cast<int>(rng() % 3);
            unit.push_back(stored_number(n5, m5, e5));
            slope.push_back(stored_number(n6, m6, e6));
            hyperbolic.push_back(stored_number(n7, m7, e7));
            above_one.push_back(stored_number(false, m8, e8));
            bid_unit.push_back(bid_number(n5, m5, e5));
            bid_slope.push_back(bid_number(n6, m6, e6));
            bid_hyperbolic.push_back(bid_number(n7, m7, e7));
            bid_above_one.push_back(bid_number(false, m8, e8));

            // Counts run from 10 to 200, and r is drawn from 0 to count inclusive, so each nCr is
            // defined. The largest, 200C100, is about 9 * 10^58.
            const int32_t count = 10 + static_cast<int32_t>(rng() % 191);
            BcdWorkNumber wn, wr;
            bcd_from_int32(count, wn);
            bcd_from_int32(static_cast<int32_t>(rng() % (count + 1)), wr);
            // An empty number is appended first and then filled in place through back(). These two
            // vectors have no bid_ partner.
            n.push_back(BcdNumber{});
            r.push_back(BcdNumber{});
            number_from_work(wn, n.back());
            number_from_work(wr, r.back());
        }
    }
};

// Built on the first call and shared by all benchmarks after that. The callers fetch it before
// their timing loop begins, so making the operands is never measured.
const Pool& pool() {
    static const Pool p;
    return p;
}

// --- Qel --------------------------------------------------------------------------------

using CheckedOp = uint16_t (*)(const BcdWorkNumber&, BcdWorkNumber&);

using Function = uint16_t (*)(BcdWorkNumber&);

// Times a function of one operand that overwrites its argument with the result. The operand is
// therefore converted afresh from the pool in each pass; reusing x would feed the function its own
// output. Both conversions are inside the loop on purpose and count towards the time.
void run_function(benchmark::State& state, const std::vector<BcdNumber>& values, Function fn) {
    unsigned i = 0;
    for (auto _ : state) {
        BcdWorkNumber x;
        number_to_work_a(values[i], x);
        fn(x);
        BcdNumber out;
        number_from_work(x, out);
        // Keeps the result observable, so that the compiler cannot drop the operation and its
        // conversions.
        benchmark::DoNotOptimize(out);
        i = (i + 1) % kPoolSize;
    }
    state.SetItemsProcessed(state.iterations());
}

// Binary operations whose operands come from two chosen pools.
void run_pair(benchmark::State& state, const std::vector<BcdNumber>& left,
              const std::vector<BcdNumber>& right, CheckedOp op) {
    unsigned i = 0;
    for (auto _ : state) {
        BcdWorkNumber acc, s;
        number_to_work_a(left[i], acc);
        number_to_work_a(right[i], s);
        // The right operand goes first and the left one is the accumulator that receives the
        // result. Callers choose their pools by this order: for the power the base is left, for
        // nCr the count n is left.
        op(s, acc);
        BcdNumber out;
        number_from_work(acc, out);
        benchmark::DoNotOptimize(out);
        i = (i + 1) % kPoolSize;
    }
    state.SetItemsProcessed(state.iterations());
}

// --- BID64 ------------------------------------------------------------------------------

using BidBinary = BID_UINT64 (*)(BID_UINT64, BID_UINT64, _IDEC_round, _IDEC_flags*);
using BidUnary = BID_UINT64 (*)(BID_UINT64, _IDEC_round, _IDEC_flags*);

// The library must give the plain answer to a sum it cannot get wrong before it is timed.
bool bid_answers(BID_UINT64 got, const char* want) {
    // Compares values, not bits, because a decimal number can have several encodings: 1.5 + 2.5
    // gives 4.0, stored as 40 * 10^-1, which must match "4". A NaN equals nothing, so it fails the
    // check too.
    _IDEC_flags flags = 0;
    return bid64_quiet_equal(got, bid_number(want), &flags) != 0;
}

// The form for two operands: it checks the operation once on 1.5 and 2.5, then times it over the a
// and b pools, the same values that run_pair gets for the stored numbers. A failed check returns
// before the loop, so the benchmark is reported as an error with no time.
void run_bid(benchmark::State& state, BidBinary op, const char* check_result) {
    _IDEC_flags flags = 0;
    if (!bid_answers(op(bid_number("1.5"), bid_number("2.5"), kRounding, &flags), check_result)) {
        state.SkipWithError("the decimal library gives a wrong result");
        return;
    }
    const Pool& p = pool();
    unsigned i = 0;
    for (auto _ : state) {
        BID_UINT64 r = op(p.bid_a[i], p.bid_b[i], kRounding, &flags);
        benchmark::DoNotOptimize(r);
        i = (i + 1) % kPoolSize;
    }
    // The library gathers its status bits in flags over the whole loop; using them here keeps
    // those writes from being optimised away.
    benchmark::DoNotOptimize(flags);
    state.SetItemsProcessed(state.iterations());
}

// The form for one operand, chosen by the type of op. Here the caller supplies the argument of the
// check as well, since a result that is exact and easy to state differs by function. It times over
// the positive pool only; functions with another domain go through run_bid_on.
void run_bid(benchmark::State& state, BidUnary op, const char* check_arg,
             const char* check_result) {
    _IDEC_flags flags = 0;
    if (!bid_answers(op(bid_number(check_arg), kRounding, &flags), check_result)) {
        state.SkipWithError("the decimal library gives a wrong result");
        return;
    }
    const Pool& p = pool();
    unsigned i = 0;
    for (auto _ : state) {
        BID_UINT64 r = op(p.bid_positive[i], kRounding, &flags);
        benchmark::DoNotOptimize(r);
        i = (i + 1) % kPoolSize;
    }
    benchmark::DoNotOptimize(flags);
    state.SetItemsProcessed(state.iterations());
}

// These wrappers give the library's calls the exact types BidBinary and BidUnary, so one runner
// can take them as function pointers. The stored-number operations are also called through
// pointers, which keeps the two sides alike.
BID_UINT64 bid_add(BID_UINT64 x, BID_UINT64 y, _IDEC_round r, _IDEC_flags* f) {
    return bid64_add(x, y, r, f);
}
BID_UINT64 bid_mul(BID_UINT64 x, BID_UINT64 y, _IDEC_round r, _IDEC_flags* f) {
    return bid64_mul(x, y, r, f);
}
BID_UINT64 bid_div(BID_UINT64 x, BID_UINT64 y, _IDEC_round r, _IDEC_flags* f) {
    return bid64_div(x, y, r, f);
}
BID_UINT64 bid_sqrt(BID_UINT64 x, _IDEC_round r, _IDEC_flags* f) {
    return bid64_sqrt(x, r, f);
}
// The library's log is the natural logarithm, the partner of number_ln.
BID_UINT64 bid_ln(BID_UINT64 x, _IDEC_round r, _IDEC_flags* f) {
    return bid64_log(x, r, f);
}

BID_UINT64 bid_sin(BID_UINT64 x, _IDEC_round r, _IDEC_flags* f) {
    return bid64_sin(x, r, f);
}
BID_UINT64 bid_cos(BID_UINT64 x, _IDEC_round r, _IDEC_flags* f) {
    return bid64_cos(x, r, f);
}
BID_UINT64 bid_tan(BID_UINT64 x, _IDEC_round r, _IDEC_flags* f) {
    return bid64_tan(x, r, f);
}
BID_UINT64 bid_exp(BID_UINT64 x, _IDEC_round r, _IDEC_flags* f) {
    return bid64_exp(x, r, f);
}
BID_UINT64 bid_asin(BID_UINT64 x, _IDEC_round r, _IDEC_flags* f) {
    return bid64_asin(x, r, f);
}
BID_UINT64 bid_acos(BID_UINT64 x, _IDEC_round r, _IDEC_flags* f) {
    return bid64_acos(x, r, f);
}
BID_UINT64 bid_atan(BID_UINT64 x, _IDEC_round r, _IDEC_flags* f) {
    return bid64_atan(x, r, f);
}
BID_UINT64 bid_sinh(BID_UINT64 x, _IDEC_round r, _IDEC_flags* f) {
    return bid64_sinh(x, r, f);
}
BID_UINT64 bid_cosh(BID_UINT64 x, _IDEC_round r, _IDEC_flags* f) {
    return bid64_cosh(x, r, f);
}
BID_UINT64 bid_tanh(BID_UINT64 x, _IDEC_round r, _IDEC_flags* f) {
    return bid64_tanh(x, r, f);
}
BID_UINT64 bid_asinh(BID_UINT64 x, _IDEC_round r, _IDEC_flags* f) {
    return bid64_asinh(x, r, f);
}
BID_UINT64 bid_acosh(BID_UINT64 x, _IDEC_round r, _IDEC_flags* f) {
    return bid64_acosh(x, r, f);
}
BID_UINT64 bid_atanh(BID_UINT64 x, _IDEC_round r, _IDEC_flags* f) {
    return bid64_atanh(x, r, f);
}

// The same loop as run_bid for a chosen pool, without the check of a plain answer beforehand. The
// pool must hold at least kPoolSize values.
void run_bid_on(benchmark::State& state, const std::vector<BID_UINT64>& values, BidUnary op) {
    _IDEC_flags flags = 0;
    unsigned i = 0;
    for (auto _ : state) {
        BID_UINT64 r = op(values[i], kRounding, &flags);
        benchmark::DoNotOptimize(r);
        i = (i + 1) % kPoolSize;
    }
    benchmark::DoNotOptimize(flags);
    state.SetItemsProcessed(state.iterations());
}

// --- The pairs --------------------------------------------------------------------------

void BM_Add_Qel(benchmark::State& state) {
    run_pair(state, pool().a, pool().b, number_add);
}
void BM_Add_Bid64(benchmark::State& state) {
    run_bid(state, bid_add, "4");
}
void BM_Mul_Qel(benchmark::State& state) {
    run_pair(state, pool().a, pool().b, number_mul);
}
void BM_Mul_Bid64(benchmark::State& state) {
    run_bid(state, bid_mul, "3.75");
}
void BM_Div_Qel(benchmark::State& state) {
    run_pair(state, pool().a, pool().b, number_div);
}
void BM_Div_Bid64(benchmark::State& state) {
    // 1.5 / 2.5 is exactly 0.6 in decimal, so the check needs no tolerance.
    run_bid(state, bid_div, "0.6");
}
void BM_Sqrt_Qel(benchmark::State& state) {
    run_function(state, pool().positive, number_sqrt);
}
void BM_Sqrt_Bid64(benchmark::State& state) {
    run_bid(state, bid_sqrt, "2.25", "1.5");
}
void BM_Ln_Qel(benchmark::State& state) {
    run_function(state, pool().positive, number_ln);
}
void BM_Ln_Bid64(benchmark::State& state) {
    // The logarithm of 1 is exactly 0, one of the few arguments whose result is not rounded.
    run_bid(state, bid_ln, "1", "0");
}
void BM_Sin_Qel(benchmark::State& state) {
    // The angle unit is an extra argument, so a lambda without captures fixes it and still
    // converts to the Function pointer. Radians are needed for a fair pair, since the library's
    // sine takes nothing else.
    run_function(state, pool().angle,
                 [](BcdWorkNumber& x) { return number_sin(ANGLE_RADIANS, x); });
}
void BM_Sin_Bid64(benchmark::State& state) {
    run_bid_on(state, pool().bid_angle, bid_sin);
}
void BM_Cos_Qel(benchmark::State& state) {
    run_function(state, pool().angle,
                 [](BcdWorkNumber& x) { return number_cos(ANGLE_RADIANS, x); });
}
void BM_Cos_Bid64(benchmark::State& state) {
    run_bid_on(state, pool().bid_angle, bid_cos);
}
void BM_Tan_Qel(benchmark::State& state) {
    run_function(state, pool().angle,
                 [](BcdWorkNumber& x) { return number_tan(ANGLE_RADIANS, x); });
}
void BM_Tan_Bid64(benchmark::State& state) {
    run_bid_on(state, pool().bid_angle, bid_tan);
}
void BM_Exp_Qel(benchmark::State& state) {
    run_function(state, pool().exponent, number_exp);
}
void BM_Exp_Bid64(benchmark::State& state) {
    run_bid_on(state, pool().bid_exponent, bid_exp);
}
void BM_Pow_Qel(benchmark::State& state) {
    // The base goes in as the accumulator and the power as the other operand, matching the order
    // of the arguments to bid64_pow.
    run_pair(state, pool().base, pool().power, number_pow);
}
void BM_Pow_Bid64(benchmark::State& state) {
    // The loop is written out because run_bid is tied to the a and b pools and run_bid_on takes
    // one operand; the power needs two pools of its own.
    _IDEC_flags flags = 0;
    const Pool& p = pool();
    unsigned i = 0;
    for (auto _ : state) {
        BID_UINT64 r = bid64_pow(p.bid_base[i], p.bid_power[i], kRounding, &flags);
        benchmark::DoNotOptimize(r);
        i = (i + 1) % kPoolSize;
    }
    benchmark::DoNotOptimize(flags);
    state.SetItemsProcessed(state.iterations());
}
// The inverse functions answer in radians, as the library's do.
void BM_Asin_Qel(benchmark::State& state) {
    run_function(state, pool().unit,
                 [](BcdWorkNumber& x) { return number_asin(ANGLE_RADIANS, x); });
}
void BM_Asin_Bid64(benchmark::State& state) {
    run_bid_on(state, pool().bid_unit, bid_asin);
}
void BM_Acos_Qel(benchmark::State& state) {
    run_function(state, pool().unit,
                 [](BcdWorkNumber& x) { return number_acos(ANGLE_RADIANS, x); });
}
void BM_Acos_Bid64(benchmark::State& state) {
    run_bid_on(state, pool().bid_unit, bid_acos);
}
void BM_Atan_Qel(benchmark::State& state) {
    // The arctangent takes any real number, so its pool reaches well past 1, to just below 1000.
    run_function(state, pool().slope,
                 [](BcdWorkNumber& x) { return number_atan(ANGLE_RADIANS, x); });
}
void BM_Atan_Bid64(benchmark::State& state) {
    run_bid_on(state, pool().bid_slope, bid_atan);
}
void BM_Sinh_Qel(benchmark::State& state) {
    // Arguments stay below 100 in magnitude, so sinh and cosh stay below about 1.4 * 10^43, well
    // inside the exponent range.
    run_function(state, pool().hyperbolic, number_sinh);
}
void BM_Sinh_Bid64(benchmark::State& state) {
    run_bid_on(state, pool().bid_hyperbolic, bid_sinh);
}
void BM_Cosh_Qel(benchmark::State& state) {
    run_function(state, pool().hyperbolic, number_cosh);
}
void BM_Cosh_Bid64(benchmark::State& state) {
    run_bid_on(state, pool().bid_hyperbolic, bid_cosh);
}
void BM_Tanh_Qel(benchmark::State& state) {
    // Past a magnitude of about 20 the result rounds to 1 or -1 at this precision, and part of
    // this pool lies there; the time is a mix of both cases.
    run_function(state, pool().hyperbolic, number_tanh);
}
void BM_Tanh_Bid64(benchmark::State& state) {
    run_bid_on(state, pool().bid_hyperbolic, bid_tanh);
}
void BM_Asinh_Qel(benchmark::State& state) {
    // The inverse sine takes negative and large arguments alike, so it can share the pool of the
    // forward functions, which acosh and atanh cannot.
    run_function(state, pool().hyperbolic, number_asinh);
}
void BM_Asinh_Bid64(benchmark::State& state) {
    run_bid_on(state, pool().bid_hyperbolic, bid_asinh);
}
void BM_Acosh_Qel(benchmark::State& state) {
    run_function(state, pool().above_one, number_acosh);
}
void BM_Acosh_Bid64(benchmark::State& state) {
    run_bid_on(state, pool().bid_above_one, bid_acosh);
}
void BM_Atanh_Qel(benchmark::State& state) {
    run_function(state, pool().unit, number_atanh);
}
void BM_Atanh_Bid64(benchmark::State& state) {
    run_bid_on(state, pool().bid_unit, bid_atanh);
}
// The decimal library has no counting function: nCr stands alone.
void BM_Ncr_Qel(benchmark::State& state) {
    // run_pair hands over the right operand first, so r arrives first and n is the accumulator
    // that is overwritten with the count of combinations.
    run_pair(state, pool().n, pool().r,
             [](const BcdWorkNumber& r, BcdWorkNumber& n) { return number_ncr(r, n); });
}

// Registered in pairs, so the two times for an operation also stand next to each other in a run's
// output, which follows the order of registration. A new operation needs both lines here.
BENCHMARK(BM_Add_Qel);
BENCHMARK(BM_Add_Bid64);
BENCHMARK(BM_Mul_Qel);
BENCHMARK(BM_Mul_Bid64);
BENCHMARK(BM_Div_Qel);
BENCHMARK(BM_Div_Bid64);
BENCHMARK(BM_Sqrt_Qel);
BENCHMARK(BM_Sqrt_Bid64);
BENCHMARK(BM_Ln_Qel);
BENCHMARK(BM_Ln_Bid64);
BENCHMARK(BM_Sin_Qel);
BENCHMARK(BM_Sin_Bid64);
BENCHMARK(BM_Cos_Qel);
BENCHMARK(BM_Cos_Bid64);
BENCHMARK(BM_Tan_Qel);
BENCHMARK(BM_Tan_Bid64);
BENCHMARK(BM_Exp_Qel);
BENCHMARK(BM_Exp_Bid64);
BENCHMARK(BM_Pow_Qel);
BENCHMARK(BM_Pow_Bid64);
BENCHMARK(BM_Asin_Qel);
BENCHMARK(BM_Asin_Bid64);
BENCHMARK(BM_Acos_Qel);
BENCHMARK(BM_Acos_Bid64);
BENCHMARK(BM_Atan_Qel);
BENCHMARK(BM_Atan_Bid64);
BENCHMARK(BM_Sinh_Qel);
BENCHMARK(BM_Sinh_Bid64);
BENCHMARK(BM_Cosh_Qel);
BENCHMARK(BM_Cosh_Bid64);
BENCHMARK(BM_Tanh_Qel);
BENCHMARK(BM_Tanh_Bid64);
BENCHMARK(BM_Asinh_Qel);
BENCHMARK(BM_Asinh_Bid64);
BENCHMARK(BM_Acosh_Qel);
BENCHMARK(BM_Acosh_Bid64);
BENCHMARK(BM_Atanh_Qel);
BENCHMARK(BM_Atanh_Bid64);
BENCHMARK(BM_Ncr_Qel);

}  // namespace
