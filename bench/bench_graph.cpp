// Full draws of the graph engine, as the Graph screen makes them: context set-up, the function
// table, the planes cleared and every graph drawn (milliseconds per draw). Y = sin X alone, the
// twenty functions at once (also as a first draw, with no results kept from the draw before, and
// parsed at every point, as before prepared forms), and a parametric
// graph of 32,766 steps. And the G-SOLVE ROOT search on the drawn Y = sin X, from the left end to
// its first root (it should take less than one 60 Hz frame).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/key_codes.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_draw.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_prepared.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/engine/graph_view.h"
#include "engines/graph/screen/gsolve_search.h"
#include "eval/eval_memo.h"
#include "eval/tests/token_builder.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "testsupport/graph_items.h"
#include "testsupport/headless_calc.h"

namespace {

void store(int n, const std::string& text, uint16_t type) {
    const std::vector<uint8_t> bytes = tokens(text);
    if (store_graph_function(bytes.data(), type, n) != 0 ||
        gfunc_flag_set(n, 1, GFUNC_SELECT_GRAPH) != 0) {
        std::abort();
    }
}

// The graph screen's context over the table with every selected graph drawn.
GraphContext drawn(GraphFuncTable& table) {
    GraphContext ctx{};
    ctx.plane = graph_planes;
    ctx.funcs = &table;
    graph_settings_load(ctx);
    if (graph_view_setup(ctx, 1) != 0) std::abort();
    graph_func_table_load(ctx, GFUNC_SELECT_GRAPH);
    if (graph_screen_setup(ctx) != 0 || graph_draw_all_funcs(ctx) != 0) std::abort();
    return ctx;
}

void draw_all(benchmark::State& state) {
    GraphFuncTable table{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(drawn(table));
        benchmark::DoNotOptimize(graph_planes[0]);
    }
}

void prepare() {
    calc_reset_all_state();
    system_state.angle_unit = 1;
    if (graph_vwin_reset(1) != 0) std::abort();
}

void BM_GraphSinX(benchmark::State& state) {
    prepare();
    store(1, "sin x", GFUNC_TYPE_Y);
    draw_all(state);
}

void store_twenty() {
    for (int n = 1; n <= 20; ++n) {
        store(n, "sin x+" + std::to_string(n) + "/10x^2-1", GFUNC_TYPE_Y);
    }
}

void BM_GraphTwentyFunctions(benchmark::State& state) {
    prepare();
    store_twenty();
    draw_all(state);
}

// The same with nothing kept from the draw before: the replays find only what the other graphs
// of the same draw worked out (a redraw of unchanged graphs also finds its own earlier results).
void BM_GraphTwentyFunctionsFirstDraw(benchmark::State& state) {
    prepare();
    store_twenty();
    GraphFuncTable table{};
    for (auto _ : state) {
        eval_memo_clear();
        benchmark::DoNotOptimize(drawn(table));
        benchmark::DoNotOptimize(graph_planes[0]);
    }
}

// The same twenty functions with every point parsed from its text: the road before prepared forms.
void BM_GraphTwentyFunctionsParsed(benchmark::State& state) {
    prepare();
    store_twenty();
    graph_prepared_set_enabled(false);
    draw_all(state);
    graph_prepared_set_enabled(true);
}

void BM_GraphParametric32766Steps(benchmark::State& state) {
    prepare();
    // T from 0 to 2pi in 32,766 steps of 2pi / 32766.
    if (graph_vwin_set_value(VWIN_TMIN, "VWIN", 1, gnum_int(0)) != 0 ||
        graph_vwin_set_value(VWIN_TMAX, "VWIN", 1, gnum_text("6.28318530717958")) != 0 ||
        graph_vwin_set_value(VWIN_TPITCH, "VWIN", 1,
                             gnum_div(gnum_text("6.28318530717958"), gnum_int(32766))) != 0) {
        std::abort();
    }
    store(1, "3cos T\\xF6 2sin 3T", GFUNC_TYPE_PARAM);
    draw_all(state);
}

void BM_GsolveRootSinX(benchmark::State& state) {
    prepare();
    store(1, "sin x", GFUNC_TYPE_Y);
    GraphFuncTable table{};
    GraphContext ctx = drawn(table);
    const GraphSolveSel sel{0, 1, -1, 0};
    const GsolveTarget root{KEY_CMD_SOLVE_ROOT, {}};
    for (auto _ : state) {
        BcdNumber pos{};
        if (gsolve_search_end(ctx, KEY_CMD_SOLVE_ROOT, sel, 30020, pos) != 0) std::abort();
        BcdNumber found = gnum_error(GSOLVE_NONE);
        if (gsolve_scan(root, ctx, sel, 30021, pos, found) != 0) std::abort();
        benchmark::DoNotOptimize(found);
    }
}

}  // namespace

BENCHMARK(BM_GraphSinX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphTwentyFunctions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphTwentyFunctionsFirstDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphTwentyFunctionsParsed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphParametric32766Steps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GsolveRootSinX)->Unit(benchmark::kMillisecond);
