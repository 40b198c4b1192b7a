// Speed of the number core on stored numbers, each operation beside the same operation of a
// 16-digit decimal library (BID64, the binary-integer decimal encoding of IEEE 754-2008).
//
// A Qel operation runs the whole road an application takes: stored operands to working form,
// the checked operation (or, for the square root and the logarithm, unpack, kernel, rounding
// and pack), and the result back to the stored form. The BID64 operation is the bare library
// call on operands already in its format, rounding ties away from zero as the core does.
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

namespace {

constexpr unsigned kPoolSize = 256;  // operands cycled through; a power of two
constexpr _IDEC_round kRounding = BID_ROUNDING_TIES_AWAY;

// The stored image of (-1)^neg * d0.d1...d14 * 10^exp; mant holds the 15 digits.
BcdNumber stored_number(bool neg, uint64_t mant, int exp) {
    BcdNumber x{};
    const int biased = exp + 100;
    uint8_t d[15];
    for (int i = 14; i >= 0; --i) {
        d[i] = static_cast<uint8_t>(mant % 10);
        mant /= 10;
    }
    x.bytes[0] = static_cast<uint8_t>(((biased / 100 + (neg ? 5 : 0)) << 4) | (biased / 10 % 10));
    x.bytes[1] = static_cast<uint8_t>(((biased % 10) << 4) | d[0]);
    for (int i = 1; i < 15; ++i) {
        const int nibble = 3 + i;
        x.bytes[nibble / 2] |= static_cast<uint8_t>(nibble % 2 ? d[i] : d[i] << 4);
    }
    return x;
}

BID_UINT64 bid_number(bool neg, uint64_t mant, int exp) {
    // mant * 10^(exp - 14) in the library's own text form.
    char text[48];
    std::snprintf(text, sizeof text, "%s%lluE%d", neg ? "-" : "",
                  static_cast<unsigned long long>(mant), exp - 14);
    _IDEC_flags flags = 0;
    return bid64_from_string(text, kRounding, &flags);
}

BID_UINT64 bid_number(const char* text) {
    std::string copy(text);
    _IDEC_flags flags = 0;
    return bid64_from_string(copy.data(), kRounding, &flags);
}

// The same operand values in both forms: 15-digit mantissas, moderate exponents, both signs
// for the binary operations, positive values for the square root and the logarithm.
struct Pool {
    std::vector<BcdNumber> a, b, positive;
    std::vector<BID_UINT64> bid_a, bid_b, bid_positive;

    Pool() {
        std::mt19937_64 rng(0xB0DE5EEDULL);
        const uint64_t lo = 100000000000000ULL;
        const uint64_t span = 900000000000000ULL;
        for (unsigned i = 0; i < kPoolSize; ++i) {
            const uint64_t ma = lo + rng() % span, mb = lo + rng() % span, mp = lo + rng() % span;
            const int ea = static_cast<int>(rng() % 41) - 20;
            const int eb = ea + static_cast<int>(rng() % 11) - 5;
            const int ep = static_cast<int>(rng() % 199) - 99;
            const bool na = rng() % 2, nb = rng() % 2;
            a.push_back(stored_number(na, ma, ea));
            b.push_back(stored_number(nb, mb, eb));
            positive.push_back(stored_number(false, mp, ep));
            bid_a.push_back(bid_number(na, ma, ea));
            bid_b.push_back(bid_number(nb, mb, eb));
            bid_positive.push_back(bid_number(false, mp, ep));
        }
    }
};

const Pool& pool() {
    static const Pool p;
    return p;
}

// --- Qel --------------------------------------------------------------------------------

using CheckedOp = uint16_t (*)(const BcdWorkNumber&, BcdWorkNumber&);
using Kernel = void (*)(BcdExtNumber&);

void run_checked(benchmark::State& state, CheckedOp op) {
    const Pool& p = pool();
    unsigned i = 0;
    for (auto _ : state) {
        BcdWorkNumber acc, s;
        number_to_work_a(p.a[i], acc);
        number_to_work_a(p.b[i], s);
        op(s, acc);
        BcdNumber out;
        number_from_work(acc, out);
        benchmark::DoNotOptimize(out);
        i = (i + 1) % kPoolSize;
    }
    state.SetItemsProcessed(state.iterations());
}

void run_kernel(benchmark::State& state, Kernel kernel) {
    const Pool& p = pool();
    unsigned i = 0;
    for (auto _ : state) {
        BcdWorkNumber w;
        number_to_work_a(p.positive[i], w);
        BcdExtNumber x;
        bcd_unpack(w, x);
        kernel(x);
        bcd_round(x);
        bcd_pack(x, w);
        BcdNumber out;
        number_from_work(w, out);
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
    _IDEC_flags flags = 0;
    return bid64_quiet_equal(got, bid_number(want), &flags) != 0;
}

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
    benchmark::DoNotOptimize(flags);
    state.SetItemsProcessed(state.iterations());
}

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
BID_UINT64 bid_ln(BID_UINT64 x, _IDEC_round r, _IDEC_flags* f) {
    return bid64_log(x, r, f);
}

// --- The pairs --------------------------------------------------------------------------

void BM_Add_Qel(benchmark::State& state) {
    run_checked(state, number_add);
}
void BM_Add_Bid64(benchmark::State& state) {
    run_bid(state, bid_add, "4");
}
void BM_Mul_Qel(benchmark::State& state) {
    run_checked(state, number_mul);
}
void BM_Mul_Bid64(benchmark::State& state) {
    run_bid(state, bid_mul, "3.75");
}
void BM_Div_Qel(benchmark::State& state) {
    run_checked(state, number_div);
}
void BM_Div_Bid64(benchmark::State& state) {
    run_bid(state, bid_div, "0.6");
}
void BM_Sqrt_Qel(benchmark::State& state) {
    run_kernel(state, bcd_sqrt);
}
void BM_Sqrt_Bid64(benchmark::State& state) {
    run_bid(state, bid_sqrt, "2.25", "1.5");
}
void BM_Ln_Qel(benchmark::State& state) {
    run_kernel(state, bcd_ln);
}
void BM_Ln_Bid64(benchmark::State& state) {
    run_bid(state, bid_ln, "1", "0");
}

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

}  // namespace
