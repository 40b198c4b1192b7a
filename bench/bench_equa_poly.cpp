// The polynomial root finder on degree 6: the iterative search from the monic coefficients (six
// distinct real roots, and three complex pairs), which must stay well within one 60 Hz frame
// (16.7 ms) of the calculator's key loop.
#include <benchmark/benchmark.h>

#include <array>

#include "base/busy.h"
#include "base/heap.h"
#include "base/system_state.h"
#include "storage/block_slots.h"
#include "value/equa_poly.h"
#include "value/value_convert.h"

namespace {

void prepare() {
    heap_reset();
    mcs_block_slots_reset();
    system_state_reset();
    busy_state_reset();
}

void run(benchmark::State& state, const std::array<const char*, 7>& coefficients) {
    prepare();
    std::array<CalcValue, 7> monic{};
    for (size_t i = 0; i < monic.size(); ++i) value_from_text(coefficients[i], monic[i]);
    for (auto _ : state) {
        std::array<CalcValue, 12> roots{};
        std::array<int, 12> mult{};
        int count = 0;
        benchmark::DoNotOptimize(
            equa_poly_roots_iterative(6, mult.data(), monic.data(), roots.data(), count));
    }
}

// (x-1)(x-2)(x-3)(x+1)(x+2)(x+4).
void BM_Degree6RealRoots(benchmark::State& state) {
    run(state, {"1", "1", "-17", "-5", "64", "4", "-48"});
}

// (x²+1)(x²+2x+5)(x²-4x+13).
void BM_Degree6ComplexPairs(benchmark::State& state) {
    run(state, {"1", "-2", "11", "4", "75", "6", "65"});
}

}  // namespace

BENCHMARK(BM_Degree6RealRoots)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Degree6ComplexPairs)->Unit(benchmark::kMillisecond);
