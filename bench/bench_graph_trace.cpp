// Trace on the graph screen, key to screen: the screen runs on a calculator thread of its own
// behind the headless host, and each iteration types one LEFT or RIGHT and waits until the
// moved cursor, the redrawn graph and the readouts are on the host's display (milliseconds a
// key, to be held under one 60 Hz frame for one function).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "base/headless_host.h"
#include "base/key_queue.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/screen/graph_screen.h"
#include "eval/tests/token_builder.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "sysui/key_wait.h"
#include "testsupport/graph_items.h"
#include "testsupport/headless_calc.h"
#include "testsupport/key_script.h"

namespace {

void type_key(HeadlessHost& host, int32_t code) {
    const std::vector<ScriptedKey> key = key_script({code});
    const uint64_t seen = host.idle_count();
    if (key_queue_host_put(key[0].column, key[0].row, key[0].code) != 1) std::abort();
    if (!host.wait_idle_after(seen, 30000)) std::abort();
}

void BM_TraceKeyToScreen(benchmark::State& state) {
    calc_reset_all_state();
    HeadlessHost host;
    host.set_key_sink(key_queue_host_put);
    host.attach();
    const std::vector<uint8_t> text = tokens("x^2");
    if (store_graph_function(text.data(), GFUNC_TYPE_Y, 1) != 0 ||
        gfunc_flag_set(1, 1, GFUNC_SELECT_GRAPH) != 0 || graph_vwin_reset(1) != 0) {
        std::abort();
    }
    graph_planes_reset();
    graph_planes_reserved();
    const uint64_t seen = host.idle_count();
    std::thread screen([] {
        int error = 0;
        (void)graph_app_main(kGraphProfileNone, GRAPH_APP_DRAW, &error);
    });
    if (!host.wait_idle_after(seen, 30000)) std::abort();
    type_key(host, 30210);  // TRACE
    int step = 0;
    for (auto _ : state) {
        // Walk right and back so that the cursor stays inside the view.
        type_key(host, (step++ / 20) % 2 == 0 ? KEY_CTRL_RIGHT : KEY_CTRL_LEFT);
    }
    const std::vector<ScriptedKey> quit = key_script({KEY_CTRL_QUIT});
    if (key_queue_host_put(quit[0].column, quit[0].row, quit[0].code) != 1) std::abort();
    screen.join();
    host.detach();
}

}  // namespace

BENCHMARK(BM_TraceKeyToScreen)->Unit(benchmark::kMillisecond);
