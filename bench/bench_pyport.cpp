// The drawing of the Python application's modules, timed through the port: a full-area fill
// with set_pixel (384 x 192 pixels), turtle.circle(50) at the default speed (which shows the
// screen every 20 steps) and the import of matplotlib.pyplot (its source compiled), in the
// French model. Each run starts a new interpreter; the start is not timed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "base/heap.h"
#include "base/system_state.h"
#include "python/port/pyport_console.h"
#include "python/port/pyport_exec.h"

namespace {

void run(benchmark::State& state, const std::string& setup, const std::string& line) {
    model_region.store(MODEL_FRANCE);
    for (auto _ : state) {
        state.PauseTiming();
        pyport_interp_stop();
        heap_reset();
        pyport_shell_reset();
        int top = 0;
        if (!pyport_interp_init(&top)) std::abort();
        if (!setup.empty() && pyport_exec_line(setup) != PYPORT_RUN_OK) std::abort();
        state.ResumeTiming();
        if (pyport_exec_line(line) != PYPORT_RUN_OK) {
            state.SkipWithError("the line raised");
            break;
        }
    }
    pyport_interp_stop();
}

void BM_SetPixelFill(benchmark::State& state) {
    run(state, "from kavroplot import *",
        "for y in range(192):\n for x in range(384):\n  set_pixel(x, y, (255, 0, 0))\n");
}
BENCHMARK(BM_SetPixelFill)->Unit(benchmark::kMillisecond);

void BM_TurtleCircle(benchmark::State& state) {
    run(state, "import turtle", "turtle.circle(50)");
}
BENCHMARK(BM_TurtleCircle)->Unit(benchmark::kMillisecond);

void BM_PyplotImport(benchmark::State& state) {
    run(state, "", "import matplotlib.pyplot");
}
BENCHMARK(BM_PyplotImport)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
