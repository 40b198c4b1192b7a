// The 3D graph's picture, as its graph screen makes it: a 25 x 25 surface Z = X² - Y² rendered
// from nothing (evaluated, projected, sorted and filled; it should take less than 50 ms), the
// picture composed again for one rotation step from the kept grid (less than one 60 Hz frame),
// and the same for three 50 x 50 surfaces; and the rotation animation's 72 steps with the time
// the thread is busy between its frame ticks (close to nothing). Then the screen's modes as a
// user meets them, a key typed into the headless calculator from the main menu each step: a
// trace step over a sphere and a step of the CROSS mode's section plane through it (each within
// one 60 Hz frame).
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <vector>

#include "apps/graph3d/model/graph3d_picture.h"
#include "apps/graph3d/model/graph3d_raster.h"
#include "apps/graph3d/model/graph3d_render.h"
#include "apps/graph3d/model/graph3d_state.h"
#include "apps/graph3d/model/graph3d_vwin.h"
#include "apps/graph3d/screens/graph3d_view.h"
#include "base/headless_host.h"
#include "storage/graph/graph_numbers.h"
#include "testsupport/headless_calc.h"
#include "testsupport/launcher_view.h"

namespace {

const uint8_t kSaddle[] = {'X', 0x8B, 0x99, 'Y', 0x8B, 0};  // X² - Y²
const uint8_t kBowl[] = {'X', 0x8B, 0x89, 'Y', 0x8B, 0};    // X² + Y²
const uint8_t kWave[] = {0x81, 'X', 0x89, 0x82, 'Y', 0};    // sin X + cos Y

// Graphs 1..count of the texts with the grids of the V-Window; the records loaded.
void prepare(Graph3dRecord* records, int count, int grid) {
    calc_reset_all_state();
    graph3d_state_init();
    Graph3dVWindow w{};
    graph3d_vwin_defaults(w);
    w.v[G3D_XGRID] = gnum_int(grid);
    w.v[G3D_YGRID] = gnum_int(grid);
    w.v[G3D_ZMIN] = gnum_int(-10);
    w.v[G3D_ZMAX] = gnum_int(10);
    if (graph3d_vwin_save(w) == 0) std::abort();
    const uint8_t* texts[3] = {kSaddle, kBowl, kWave};
    for (int n = 1; n <= count; ++n) {
        if (graph3d_template_reset(n) != 0 || graph3d_type_set(2, n) != 0 ||
            graph3d_expr_store_select(texts[n - 1], n) != 0)
            std::abort();
    }
    for (int n = 1; n <= 3; ++n) graph3d_record_load(records[n - 1], n);
}

void BM_Graph3dRender25x25(benchmark::State& state) {
    Graph3dRecord records[3];
    prepare(records, 1, 25);
    std::vector<uint8_t> frame(G3D_FRAME_BYTES);
    for (auto _ : state) {
        graph3d_render_discard();
        Graph3dVWindow w{};
        if (graph3d_render(w, records, nullptr) != 0) std::abort();
        graph3d_draw_all(frame.data(), records, nullptr);
        benchmark::DoNotOptimize(frame.data());
    }
}

void rotation_step(benchmark::State& state, int count, int grid) {
    Graph3dRecord records[3];
    prepare(records, count, grid);
    Graph3dVWindow w{};
    if (graph3d_render(w, records, nullptr) != 0) std::abort();
    std::vector<uint8_t> frame(G3D_FRAME_BYTES);
    for (auto _ : state) {
        graph3d_rotate_step(G3D_CMD_L_TO_R, &graph3d_view.theta, &graph3d_view.phi);
        graph3d_draw_all(frame.data(), records, nullptr);
        benchmark::DoNotOptimize(frame.data());
    }
}

void BM_Graph3dRotationStep25x25(benchmark::State& state) {
    rotation_step(state, 1, 25);
}
void BM_Graph3dRotationStepThree50x50(benchmark::State& state) {
    rotation_step(state, 3, 50);
}

// The animation on the host's real clock: the wall time of the 72 steps and the processor time
// the thread used, the latter reported per step beside the frame interval.
void BM_Graph3dRotationAnimation(benchmark::State& state) {
    Graph3dRecord records[3];
    prepare(records, 1, 25);
    Graph3dVWindow w{};
    if (graph3d_render(w, records, nullptr) != 0) std::abort();
    HeadlessHost host;
    host.real_sleep(true);
    host.attach();
    std::vector<uint8_t> frame(G3D_FRAME_BYTES);
    double cpu_ms = 0;
    for (auto _ : state) {
        timespec a{}, b{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
        graph3d_rotate_animation(G3D_CMD_L_TO_R, frame.data(), records);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
        cpu_ms += (b.tv_sec - a.tv_sec) * 1e3 + (b.tv_nsec - a.tv_nsec) / 1e6;
    }
    host.detach();
    state.counters["cpu_ms_per_step"] =
        benchmark::Counter(cpu_ms / (state.iterations() * G3D_ROTATE_STEPS));
    state.counters["frame_ms"] = benchmark::Counter(G3D_ROTATE_FRAME_MS);
}

// The 3D graph opened from the main menu with a sphere of radius 2 typed in its editor, drawn,
// and the keys of a mode typed; each step of the loop types one more key and waits until the
// calculator waits again.
void mode_steps(benchmark::State& state, const char* enter, const char* forth, const char* back) {
    HeadlessCalculator calc;
    constexpr int kMsg3dGraph = 3083;
    if (!calc.start()) std::abort();
    const int index = launcher_app_index_of(kMsg3dGraph);
    std::string keys;
    for (int i = 0; i < index / 4; ++i) keys += "DOWN ";
    for (int i = 0; i < index % 4; ++i) keys += "RIGHT ";
    if (!calc.type(keys + "EXE") || !calc.type("RIGHT DOWN DOWN EXE 0 EXE 0 EXE 0 EXE 2 EXE EXE") ||
        !calc.type("F6") || !calc.type(enter))
        std::abort();
    bool ahead = false;
    for (auto _ : state) {
        if (!calc.type(ahead ? back : forth)) std::abort();
        ahead = !ahead;
    }
}

void BM_Graph3dTraceStepOverASphere(benchmark::State& state) {
    mode_steps(state, "F1", "RIGHT", "LEFT");
}
void BM_Graph3dCrossSectionStepOfASphere(benchmark::State& state) {
    mode_steps(state, "F5 F1 F3", "F1", "F2");
}

}  // namespace

BENCHMARK(BM_Graph3dTraceStepOverASphere)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Graph3dCrossSectionStepOfASphere)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Graph3dRender25x25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Graph3dRotationStep25x25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Graph3dRotationStepThree50x50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Graph3dRotationAnimation)->Unit(benchmark::kMillisecond)->Iterations(2);
