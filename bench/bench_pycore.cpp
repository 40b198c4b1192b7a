// The Python interpreter core: allocation, map insert and look-up, and the multiplication of
// two 1,000-digit big ints, each beside the same work timed in python3 in the same run (the
// counters py3_ns: python3's time for one iteration, and ratio: ours / python3's).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_map.h"
#include "python/core/engine/pyvm_nlr.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_state.h"
#include "python/core/objects/pyvm_dict.h"
#include "python/core/objects/pyvm_int.h"
#include "python/core/objects/pyvm_tuple.h"
#include "sysui/base/heap.h"

namespace {

// Nanoseconds per iteration of a python3 statement (timeit), or 0 when python3 is missing.
double python3_ns(const std::string& setup, const std::string& stmt, int number) {
    std::string cmd = "python3 -c \"import timeit;print(min(timeit.repeat(" + std::string("'") +
                      stmt + "', '" + setup + "', number=" + std::to_string(number) +
                      ", repeat=5))/" + std::to_string(number) + "*1e9)\" 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return 0;
    double ns = 0;
    if (std::fscanf(p, "%lf", &ns) != 1) ns = 0;
    pclose(p);
    return ns;
}

void report(benchmark::State& state, double py_ns) {
    state.counters["py3_ns"] = py_ns;
    // Our seconds per iteration over python3's: the counter's value times the iterations over
    // the run's time, inverted.
    state.counters["ratio"] = benchmark::Counter(
        py_ns * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

struct Interp {
    Interp() {
        heap_reset();
        int top = 0;
        if (!pyvm_interp_start(&top)) std::abort();
    }
    ~Interp() { pyvm_interp_stop(); }
};

// One tuple of three small ints a step, the garbage reclaimed by the collector as it goes.
void BM_Alloc(benchmark::State& state) {
    Interp interp;
    for (auto _ : state) {
        PyVmObj items[3] = {pyvm_small(1), pyvm_small(2), pyvm_small(3)};
        benchmark::DoNotOptimize(pyvm_tuple_new(3, items));
    }
    report(state, python3_ns("a=1;b=2;c=3", "(a,b,c)", 2000000));
}
BENCHMARK(BM_Alloc);

// 1000 int keys inserted into a fresh dict, then each looked up once.
void BM_MapInsertLookup(benchmark::State& state) {
    Interp interp;
    for (auto _ : state) {
        PyVmObj raised = pyvm_nlr_run([] {
            PyVmObj d = pyvm_dict_new(0);
            for (int32_t i = 0; i < 1000; ++i) pyvm_dict_store(d, pyvm_small(i * 7), pyvm_small(i));
            int32_t sum = 0;
            for (int32_t i = 0; i < 1000; ++i)
                sum += pyvm_small_value(pyvm_dict_get(d, pyvm_small(i * 7)));
            benchmark::DoNotOptimize(sum);
        });
        if (raised != PYVM_NULL) state.SkipWithError("raised");
    }
    report(state,
           python3_ns("", "d={}\\nfor i in range(1000): d[i*7]=i\\nfor i in range(1000): d[i*7]",
                      200));
}
BENCHMARK(BM_MapInsertLookup);

void BM_BigMultiply1000Digits(benchmark::State& state) {
    Interp interp;
    std::string a(1000, '7'), b(1000, '3');
    PyVmObj x = PYVM_NULL, y = PYVM_NULL;
    PyVmObj raised = pyvm_nlr_run([&] {
        x = pyvm_int_parse(a.data(), 1000, 10);
        y = pyvm_int_parse(b.data(), 1000, 10);
    });
    if (raised != PYVM_NULL) state.SkipWithError("raised");
    pyvm_state->roots.spare[0] = x;
    pyvm_state->roots.spare[1] = y;
    for (auto _ : state) {
        pyvm_nlr_run([&] { benchmark::DoNotOptimize(pyvm_binary_op(PYVM_BINARY_MULTIPLY, x, y)); });
    }
    report(state, python3_ns("x=int(\\\"7\\\"*1000);y=int(\\\"3\\\"*1000)", "x*y", 20000));
}
BENCHMARK(BM_BigMultiply1000Digits);

}  // namespace

BENCHMARK_MAIN();
