// The calculus workers over their prepared expressions: ∫(sin X,0,π) and SolveN of a polynomial
// of degree 5, reported as expression evaluations per second (every point the workers evaluate,
// replayed or parsed), beside the same points evaluated by parsing the text each time.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "appmgr/layer_hooks.h"
#include "base/busy.h"
#include "base/system_state.h"
#include "eval/calculus/calc_expr.h"
#include "eval/eval_core.h"
#include "eval/eval_prepared.h"
#include "eval/tests/token_builder.h"
#include "eval/token_cursor.h"
#include "storage/alpha.h"
#include "storage/block_slots.h"
#include "storage/mcs_items.h"
#include "value/alpha_read.h"
#include "value/value.h"

namespace {

void prepare() {
    app_install_hooks();
    mcs_block_slots_reset();
    mcs_reset();
    system_state_reset();
    busy_state_reset();
}

// Runs the whole command and counts the evaluations its worker made.
void command(benchmark::State& state, const char* readable) {
    prepare();
    const std::vector<uint8_t> text = tokens(readable);
    uint64_t evaluations = 0;
    for (auto _ : state) {
        const uint8_t* cursor = text.data();
        uint8_t token[TOKEN_BUFFER_SIZE] = {};
        CalcValue out{};
        const uint32_t before = eval_runs_started;
        benchmark::DoNotOptimize(eval_at_cursor(token, out, cursor, 1));
        evaluations += eval_runs_started - before;
        mcs_block_free_all();
    }
    state.counters["evaluations/s"] =
        benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kIsRate);
    state.counters["evaluations/call"] =
        benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kAvgIterations);
}

// The same expression parsed at every point, as the workers would without a prepared form.
void parsed(benchmark::State& state, const char* readable) {
    prepare();
    const std::vector<uint8_t> text = tokens(readable);
    CalcValue x{};
    uint64_t evaluations = 0;
    for (auto _ : state) {
        const uint8_t* cursor = text.data();
        uint8_t token[TOKEN_BUFFER_SIZE] = {};
        CalcValue out{};
        benchmark::DoNotOptimize(eval_at_cursor_opts(token, cursor, out, 1, 0x810010));
        ++evaluations;
        if (item_alpha_get('X', x) != MCS_OK) std::abort();
    }
    state.counters["evaluations/s"] =
        benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kIsRate);
}

// One point through the expression's prepared form, as the workers evaluate it.
void prepared(benchmark::State& state, const char* readable) {
    prepare();
    const std::vector<uint8_t> text = tokens(readable);
    const uint8_t* start = text.data();
    uint8_t first[TOKEN_BUFFER_SIZE] = {};
    tok_first(start, first);
    CalcExpr expr{};
    calc_expr_begin(expr, start, first);
    const BcdNumber x = value_real_part(CalcValue{});
    uint64_t evaluations = 0;
    for (auto _ : state) {
        const uint8_t* cursor = nullptr;
        uint8_t token[TOKEN_BUFFER_SIZE] = {};
        CalcValue out{};
        benchmark::DoNotOptimize(
            calc_expr_eval_at(expr, x, 'X', out, cursor, token, nullptr, 0x810010));
        ++evaluations;
    }
    state.counters["evaluations/s"] =
        benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kIsRate);
}

void BM_IntegralSin(benchmark::State& state) {
    command(state, "∫(sin X,0,π)");
}
void BM_IntegralSinParsedPoint(benchmark::State& state) {
    parsed(state, "sin X");
}
void BM_IntegralSinPreparedPoint(benchmark::State& state) {
    prepared(state, "sin X");
}
void BM_SolveNDegree5(benchmark::State& state) {
    command(state, "SolveN(X^5-5X^4-5X^3+55X^2-6X-72)");
}
void BM_SolveNDegree5ParsedPoint(benchmark::State& state) {
    parsed(state, "X^5-5X^4-5X^3+55X^2-6X-72");
}

void BM_SolveNDegree5PreparedPoint(benchmark::State& state) {
    prepared(state, "X^5-5X^4-5X^3+55X^2-6X-72");
}

}  // namespace

BENCHMARK(BM_IntegralSin);
BENCHMARK(BM_IntegralSinParsedPoint);
BENCHMARK(BM_IntegralSinPreparedPoint);
BENCHMARK(BM_SolveNDegree5);
BENCHMARK(BM_SolveNDegree5ParsedPoint);
BENCHMARK(BM_SolveNDegree5PreparedPoint);
