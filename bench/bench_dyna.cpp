// One played frame of the Vave Durar animation, as the play shows it: the frame inflated from the
// frame store into the graph plane, composed over the locus and the axes, the coefficient's value
// stored and written at the foot (milliseconds per frame; it should take less than one 60 Hz
// frame). And the build of the five frames of Y = AX + B, A from 1 to 5.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/system_state.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/engine/graph_view.h"
#include "engines/graph/screen/dyna_frames.h"
#include "eval/tests/token_builder.h"
#include "storage/graph/dyna_cond.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "testsupport/graph_items.h"
#include "testsupport/headless_calc.h"

namespace {

GraphFuncTable table;

// Y1 = AX + B selected for the animation, A from 1 to 5; the context as the play sets it up.
GraphContext prepared(DynaCond& cond) {
    calc_reset_all_state();
    if (graph_vwin_reset(1) != 0 || dyna_cond_default() != 0 || dyna_cond_read(cond) != 0) {
        std::abort();
    }
    const std::vector<uint8_t> text = tokens("Ax+B");
    if (store_graph_function(text.data(), GFUNC_TYPE_Y, 1) != 0 ||
        gfunc_flag_set(1, 1, GFUNC_SELECT_DYNA) != 0) {
        std::abort();
    }
    GraphContext ctx{};
    ctx.plane = graph_planes;
    ctx.funcs = &table;
    graph_settings_load(ctx);
    (void)graph_func_table_load(ctx, GFUNC_SELECT_DYNA);
    if (graph_view_setup(ctx, 1) != 0) std::abort();
    return ctx;
}

void BM_DynaFrameShow(benchmark::State& state) {
    DynaCond cond{};
    GraphContext ctx = prepared(cond);
    int error = 0;
    int count = 0;
    uint8_t* store = dyna_frame_buffer(error, cond, count);
    if (store == nullptr || dyna_frames_build(store, ctx, cond, count) != 0) std::abort();
    int frame = 0;
    for (auto _ : state) {
        cond.frame = static_cast<uint16_t>(frame);
        benchmark::DoNotOptimize(dyna_frame_show(store, ctx, cond));
        frame = (frame + 1) % count;
    }
}

void BM_DynaFramesBuild(benchmark::State& state) {
    DynaCond cond{};
    GraphContext ctx = prepared(cond);
    int error = 0;
    int count = 0;
    uint8_t* store = dyna_frame_buffer(error, cond, count);
    if (store == nullptr) std::abort();
    for (auto _ : state) benchmark::DoNotOptimize(dyna_frames_build(store, ctx, cond, count));
}

}  // namespace

BENCHMARK(BM_DynaFrameShow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DynaFramesBuild)->Unit(benchmark::kMillisecond);
