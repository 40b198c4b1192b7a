// The evaluator on token texts the graph and table applications evaluate over and over: plain
// arithmetic, a function, variables and implied multiplication.
#include <benchmark/benchmark.h>

#include <vector>

#include "appmgr/layer_hooks.h"
#include "eval/eval_core.h"
#include "eval/tests/token_builder.h"
#include "eval/token_cursor.h"
#include "storage/block_slots.h"
#include "storage/mcs_items.h"
#include "sysui/base/busy.h"
#include "sysui/base/system_state.h"
#include "value/value.h"

namespace {

void prepare() {
    app_install_hooks();
    mcs_block_slots_reset();
    mcs_reset();
    system_state_reset();
    busy_state_reset();
}

void evaluate(benchmark::State& state, const char* readable) {
    prepare();
    const std::vector<uint8_t> text = tokens(readable);
    for (auto _ : state) {
        const uint8_t* cursor = text.data();
        uint8_t token[TOKEN_BUFFER_SIZE] = {};
        CalcValue out{};
        benchmark::DoNotOptimize(eval_at_cursor(token, out, cursor, 1));
        benchmark::DoNotOptimize(out);
    }
}

void BM_EvalArithmetic(benchmark::State& state) {
    evaluate(state, "1+2*3-4/5");
}
void BM_EvalPowerChain(benchmark::State& state) {
    evaluate(state, "2^3^2+(1+2)(3+4)");
}
void BM_EvalFunction(benchmark::State& state) {
    evaluate(state, "sin 1+cos 2*3");
}
void BM_EvalVariables(benchmark::State& state) {
    evaluate(state, "2A+3B^2-X");
}

}  // namespace

BENCHMARK(BM_EvalArithmetic);
BENCHMARK(BM_EvalPowerChain);
BENCHMARK(BM_EvalFunction);
BENCHMARK(BM_EvalVariables);
