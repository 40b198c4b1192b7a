// The statistical graphs as the STAT graph screen draws them: a scatter plot of 999 points with
// the linear regression of the same lists, prepared (the data checked, the slots' lists and the
// regression computed, the automatic window made), the screen set up and both graphs drawn
// (milliseconds per draw; to be held under one 60 Hz frame).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "base/system_state.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/sgraph/sgraph_draw.h"
#include "engines/sgraph/sgraph_prepare.h"
#include "engines/sgraph/sgraph_view_cmds.h"
#include "statlib/stat_lists.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "storage/stat_conditions.h"
#include "testsupport/headless_calc.h"

namespace {

constexpr int32_t POINTS = 999;

// List 1 = 1 .. 999 and List 2 = 2x + (x mod 7): a line with some scatter.
void lists_make() {
    if (stat_list_create(1, 0) != 0 || stat_list_create(2, 0) != 0) std::abort();
    for (int32_t i = 1; i <= POINTS; ++i) {
        if (stat_list_element_write(1, static_cast<uint32_t>(i), gnum_int(i)) != 0 ||
            stat_list_element_write(2, static_cast<uint32_t>(i), gnum_int(2 * i + i % 7)) != 0) {
            std::abort();
        }
    }
}

void BM_SgraphScatter999WithRegression(benchmark::State& state) {
    calc_reset_all_state();
    system_state.keep_vwin = 0;  // "Stat Wind" "Auto"
    if (graph_vwin_reset(1) != 0) std::abort();
    lists_make();
    StatGraphSet set{};
    if (item_statgraph_cond_default() != ITEM_STAT_COND_OK ||
        item_statgraph_condex_read(reinterpret_cast<uint8_t*>(set.graph),
                                   reinterpret_cast<uint8_t*>(set.ext)) != ITEM_STAT_COND_OK) {
        std::abort();
    }
    set.graph[1] = {1, SGRAPH_SCATTER, 1, 2, 0, 0, 0};
    set.graph[2] = {1, SGRAPH_LINEAR, 1, 2, 0, 0, 0};
    set.graph[3].draw = 0;
    graph_planes_reset();
    for (auto _ : state) {
        VWindow vwin{};
        if (graph_vwin_read(vwin) != 0) std::abort();
        int32_t outcome = 0;
        if (sgraph_prepare_graphs(kGraphProfileNone, vwin, set.ext, 1, set.graph, outcome, 1) != 0)
            std::abort();
        GraphContext ctx{};
        if (sgraph_context_ready(set.graph, ctx, true) != 0) std::abort();
        if (sgraph_draw_graphs(ctx, set.graph, set.ext) != 0) std::abort();
        benchmark::DoNotOptimize(graph_planes[0]);
    }
}

}  // namespace

BENCHMARK(BM_SgraphScatter999WithRegression)->Unit(benchmark::kMillisecond);
