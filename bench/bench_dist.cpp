// The distribution calculations whose cost depends on their arguments: the bracketing inverses
// of the t, chi-square and F distributions, the integer bisections of the Poisson and binomial
// inverses, a two-sided binomial range that falls back to summing its points, the t critical
// value, and the running sum of the hypergeometric inverse.
#include <benchmark/benchmark.h>

#include <string>

#include "base/busy.h"
#include "base/system_state.h"
#include "number/number_utils.h"
#include "statlib/dist_entries.h"

namespace {

// Times single calls into the distribution entries. Each benchmark resets the shared state once,
// then on every pass fills a zeroed argument record from decimal texts and calls one entry, so the
// measured time includes converting the texts as well as the calculation. Handing the result to
// DoNotOptimize keeps the compiler from discarding the call.
BcdNumber number(const std::string& text) {
    BcdWorkNumber w;
    number_from_text(text, w);
    BcdNumber n;
    number_from_work(w, n);
    return n;
}

// Called ahead of the timed loop, so the resets are not measured and no benchmark starts from
// state left by the one before it.
void prepare() {
    system_state_reset();
    busy_state_reset();
}

void BM_InvTCD(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        TDistRecord r{};
        r.df = number("7");
        r.area = number("0.025");
        benchmark::DoNotOptimize(dist_inv_t(0, r));
    }
}
BENCHMARK(BM_InvTCD);

// The area is the same as in BM_InvTCD, so the two times differ only through the degrees of
// freedom, 12.5 against 7.
void BM_InvTCDNonIntegerDf(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        TDistRecord r{};
        r.df = number("12.5");
        r.area = number("0.025");
        benchmark::DoNotOptimize(dist_inv_t(0, r));
    }
}
BENCHMARK(BM_InvTCDNonIntegerDf);

void BM_TCriticalValue(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        TDistRecord r{};
        r.df = number("25");
        r.area = number("0.95");
        benchmark::DoNotOptimize(dist_t_quantile(r));
    }
}
BENCHMARK(BM_TCriticalValue);

void BM_InvChiCD(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        ChiDistRecord r{};
        r.df = number("10");
        r.area = number("0.05");
        benchmark::DoNotOptimize(dist_inv_chi(0, r));
    }
}
BENCHMARK(BM_InvChiCD);

void BM_InvFCD(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        FDistRecord r{};
        // The two degrees of freedom are not interchangeable: for an upper tail of 0.05, 5 and 12
        // give about 3.11, while 12 and 5 give about 4.68.
        r.ndf = number("5");
        r.ddf = number("12");
        r.area = number("0.05");
        benchmark::DoNotOptimize(dist_inv_f(0, r));
    }
}
BENCHMARK(BM_InvFCD);

void BM_InvPoissonCD(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        PoissonDistRecord r{};
        r.mean = number("40");
        r.area = number("0.95");
        benchmark::DoNotOptimize(dist_inv_poisson(0, r));
    }
}
BENCHMARK(BM_InvPoissonCD);

void BM_InvBinomialCD(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        BinomialDistRecord r{};
        r.numtrial = number("1000");
        r.p = number("0.3");
        r.area = number("0.95");
        benchmark::DoNotOptimize(dist_inv_binomial(0, r));
    }
}
BENCHMARK(BM_InvBinomialCD);

void BM_BinomialRangeSummed(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        BinomialDistRecord r{};
        // The mean is 1000 * 0.01 = 10 with a standard deviation near 3.1, so the range 100 to 200
        // lies far out in the upper tail and holds 101 points.
        r.numtrial = number("1000");
        r.p = number("0.01");
        r.lower = number("100");
        r.x = number("200");
        benchmark::DoNotOptimize(dist_binomial_cd(0, r));
    }
}
BENCHMARK(BM_BinomialRangeSummed);

void BM_InvHypergeoCD(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        HypergeoDistRecord r{};
        // The mean is 40 * 100 / 500 = 8, so a sum running up from zero reaches 0.95 after a
        // modest number of terms.
        r.n = number("40");
        r.M = number("100");
        r.N = number("500");
        r.area = number("0.95");
        benchmark::DoNotOptimize(dist_inv_hypergeo(0, r));
    }
}
BENCHMARK(BM_InvHypergeoCD);

}  // namespace
