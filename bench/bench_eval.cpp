// The evaluator on token texts the graph and table applications evaluate over and over: plain
// arithmetic, a function, variables and implied multiplication; and a loop over the points of
// one graph, as a graph of Y=sin X*X+1 is drawn.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "appmgr/layer_hooks.h"
#include "base/busy.h"
#include "base/system_state.h"
#include "eval/eval_core.h"
#include "eval/tests/token_builder.h"
#include "eval/token_cursor.h"
#include "number/core/bcd_core.h"
#include "number/number_checked.h"
#include "number/number_forms.h"
#include "number/number_utils.h"
#include "storage/alpha.h"
#include "storage/block_slots.h"
#include "storage/mcs_items.h"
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

// One point per display column: X runs from -6.3 to 6.3 in 378 steps, each X computed as
// Xmin + i * dot by the number core, as the graph engine steps its view window.
constexpr int kGraphPoints = 379;

std::vector<CalcValue> graph_x_values() {
    BcdWorkNumber xmin, xmax, steps;
    if (number_from_text("-6.3", xmin) != CALC_OK || number_from_text("6.3", xmax) != CALC_OK ||
        number_from_text("378", steps) != CALC_OK) {
        return {};
    }
    BcdWorkNumber dot = xmax;
    if (number_sub(xmin, dot) != CALC_OK || number_div(steps, dot) != CALC_OK) return {};
    std::vector<CalcValue> xs;
    for (int i = 0; i < kGraphPoints; ++i) {
        BcdWorkNumber x;
        bcd_from_int32(i, x);
        if (number_mul(dot, x) != CALC_OK || number_add(xmin, x) != CALC_OK) return {};
        CalcValue v{};
        BcdNumber stored;
        number_from_work(x, stored);
        std::memcpy(v.bytes, stored.bytes, sizeof stored.bytes);
        xs.push_back(v);
    }
    return xs;
}

// Time per point of a whole graph: store X, evaluate the function's text.
void BM_GraphLoopSinXTimesXPlus1(benchmark::State& state) {
    prepare();
    system_state.angle_unit = ANGLE_RADIANS;
    const std::vector<CalcValue> xs = graph_x_values();
    if (xs.size() != kGraphPoints) {
        state.SkipWithError("the view window's X values could not be computed");
        return;
    }
    const std::vector<uint8_t> text = tokens("sin x*x+1");
    {
        // The last point, X = 6.3, must give a number: sin 6.3 * 6.3 + 1 = 1.10497...
        const uint8_t* cursor = text.data();
        uint8_t token[TOKEN_BUFFER_SIZE] = {};
        CalcValue out{};
        const uint16_t stored = item_alpha_set(xs.back(), 'X');
        eval_at_cursor(token, out, cursor, 1);
        if (stored != 0 || value_kind(out) != VALUE_KIND_NUMBER) {
            state.SkipWithError("the graph's function does not evaluate to a number");
            return;
        }
    }
    for (auto _ : state) {
        for (const CalcValue& x : xs) {
            benchmark::DoNotOptimize(item_alpha_set(x, 'X'));
            const uint8_t* cursor = text.data();
            uint8_t token[TOKEN_BUFFER_SIZE] = {};
            CalcValue out{};
            benchmark::DoNotOptimize(eval_at_cursor(token, out, cursor, 1));
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(state.iterations() * kGraphPoints);
    // Seconds per point (shown with its unit prefix, e.g. 1.2u for 1.2 microseconds).
    state.counters["per_point"] = benchmark::Counter(
        kGraphPoints, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_EvalArithmetic);
BENCHMARK(BM_EvalPowerChain);
BENCHMARK(BM_EvalFunction);
BENCHMARK(BM_EvalVariables);
BENCHMARK(BM_GraphLoopSinXTimesXPlus1);
