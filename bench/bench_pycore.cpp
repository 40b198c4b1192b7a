// The Python interpreter: allocation, map insert and look-up, the multiplication of two
// 1,000-digit big ints and the compiling of a 1,000-line script, each beside the same work timed
// in python3 in the same run (the counters py3_ns: python3's time for one iteration, and ratio:
// ours / python3's). The compile should stay well under 100 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "base/heap.h"
#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_map.h"
#include "python/core/engine/pyvm_nlr.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_state.h"
#include "python/core/front/pyvm_compile.h"
#include "python/core/front/pyvm_lexer.h"
#include "python/core/front/pyvm_parse.h"
#include "python/core/front/pyvm_parsenum.h"
#include "python/core/objects/pyvm_dict.h"
#include "python/core/objects/pyvm_int.h"
#include "python/core/objects/pyvm_tuple.h"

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
        x = pyvm_parse_int(a.data(), 1000, 10, nullptr);
        y = pyvm_parse_int(b.data(), 1000, 10, nullptr);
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

// A script of 1,000 lines: 50 blocks of 20 lines with functions, a class, loops, a try
// statement, comprehensions, closures and literals of every kind.
std::string thousand_line_script() {
    std::string s;
    for (int i = 0; i < 50; ++i) {
        std::string n = std::to_string(i);
        s += "def f" + n + "(a, b=2, *rest, c=3, **kw):\n";
        s += "    total = a + b * c - len(rest) + 0x1F + 1.5e3\n";
        s += "    for k, v in kw.items():\n";
        s += "        if k == 'skip' and not v:\n";
        s += "            continue\n";
        s += "        total += v if v > 0 else -v\n";
        s += "    squares = [x * x for x in range(total) if x % 3 == 0]\n";
        s += "    table = {str(x): (x, x ** 2) for x in squares}\n";
        s += "    def inner(y):\n";
        s += "        nonlocal total\n";
        s += "        total += y\n";
        s += "        return lambda z: total + y + z\n";
        s += "    try:\n";
        s += "        total //= len(table)\n";
        s += "    except ZeroDivisionError as e:\n";
        s += "        total = -1\n";
        s += "    return inner(total)(2j), b'bytes' + bytes(" + n + ")\n";
        s += "class C" + n + "(object):\n";
        s += "    def m(self, *a): return super().m(*a, key=" + n + ")\n";
        s += "print(f" + n + "(" + n + ", c=" + n + ", e=-" + n + "), C" + n + "().m)\n";
    }
    return s;
}

void BM_CompileThousandLines(benchmark::State& state) {
    Interp interp;
    std::string source = thousand_line_script();
    for (auto _ : state) {
        PyVmObj raised = pyvm_nlr_run([&] {
            PyVmLexer* lx = pyvm_lexer_from_memory(PYQ_stdin_name, source.data(),
                                                   static_cast<uint32_t>(source.size()));
            PyVmParseTree tree = pyvm_parse(lx, PYVM_INPUT_FILE);
            benchmark::DoNotOptimize(pyvm_compile_raw_code(&tree, PYQ_stdin_name, false));
        });
        if (raised != PYVM_NULL) state.SkipWithError("raised");
    }
    std::string path = "bench_pycore_script.py";
    std::ofstream(path) << source;
    report(state, python3_ns("src=open(\\\"" + path + "\\\").read()",
                             "compile(src, \\\"s\\\", \\\"exec\\\")", 50));
    std::remove(path.c_str());
}
BENCHMARK(BM_CompileThousandLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
