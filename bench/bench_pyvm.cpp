// Whole Python scripts through the virtual machine, each beside the same script timed in
// python3 in the same run (the counters py3_ns: python3's time for one run, and ratio: ours /
// python3's): a loop of 1,000,000 integer additions, by while and by range, fib(25) by
// recursion, sorting 100,000 floats, building a dict of 100,000 entries, joining 100,000
// strings, joining the str() of 20,000 integers, a dict of 20,000 and of 40,000 string keys
// filled and read back, a string grown by += to 1,000,000 characters, and products of two
// 1,000-digit integers.
// The interpreter gets a heap of nearly 3 MiB for these (the application's is 1 MiB).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/heap.h"
#include "python/core/engine/pyvm_print.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/objects/pyvm_builtins.h"

namespace {

// Processor nanoseconds of one exec of the script in python3 (the median of 5), or 0 when
// python3 is missing: processor time, as the benchmarks measure ours, so that other work on the
// machine weighs on both alike. The script goes through a temporary file so that it needs no
// quoting.
double python3_ns(const std::string& script) {
    char path[] = "/tmp/bench_pyvm_XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return 0;
    FILE* f = fdopen(fd, "w");
    std::fwrite(script.data(), 1, script.size(), f);
    std::fclose(f);
    std::string cmd = std::string("python3 -c \"import statistics,time,timeit;s=open('") + path +
                      "').read();print(statistics.median(timeit.repeat(lambda: exec(s, {}), "
                      "timer=time.process_time, number=1, repeat=5))*1e9)\" 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    double ns = 0;
    if (p != nullptr) {
        if (std::fscanf(p, "%lf", &ns) != 1) ns = 0;
        pclose(p);
    }
    std::remove(path);
    return ns;
}

void discard(void*, const char*, uint32_t) {}

void run(benchmark::State& state, const std::string& script) {
    PyVmPrint quiet{nullptr, discard};
    for (auto _ : state) {
        state.PauseTiming();
        heap_reset();
        int top = 0;
        if (!pyvm_interp_start_sized(&top, 3 * 1024 * 1024 - 16 * 1024)) std::abort();
        pyvm_set_stdout(&quiet);
        state.ResumeTiming();
        if (pyvm_run_source(script.data(), static_cast<uint32_t>(script.size()), false) != 0) {
            state.SkipWithError("the script raised");
            break;
        }
        state.PauseTiming();
        pyvm_set_stdout(nullptr);
        pyvm_interp_stop();
        state.ResumeTiming();
    }
    double py_ns = python3_ns(script);
    state.counters["py3_ns"] = py_ns;
    state.counters["ratio"] = benchmark::Counter(
        py_ns * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_IntAdditions(benchmark::State& state) {
    run(state, "t = 0\ni = 0\nwhile i < 1000000:\n    t = t + i\n    i = i + 1\n");
}
BENCHMARK(BM_IntAdditions)->Unit(benchmark::kMillisecond);

void BM_RangeAdditions(benchmark::State& state) {
    run(state, "t = 0\nfor i in range(1000000):\n    t = t + i\n");
}
BENCHMARK(BM_RangeAdditions)->Unit(benchmark::kMillisecond);

void BM_Fib25(benchmark::State& state) {
    run(state, "def fib(n):\n    return n if n < 2 else fib(n - 1) + fib(n - 2)\nfib(25)\n");
}
BENCHMARK(BM_Fib25)->Unit(benchmark::kMillisecond);

void BM_SortFloats(benchmark::State& state) {
    run(state, "l = [(i * 7919 % 100003) / 7.0 for i in range(100000)]\nl.sort()\n");
}
BENCHMARK(BM_SortFloats)->Unit(benchmark::kMillisecond);

void BM_DictBuild(benchmark::State& state) {
    run(state, "d = {}\nfor i in range(100000):\n    d[i] = i\n");
}
BENCHMARK(BM_DictBuild)->Unit(benchmark::kMillisecond);

void BM_StringJoin(benchmark::State& state) {
    run(state, "s = ','.join(['ab'] * 100000)\n");
}
BENCHMARK(BM_StringJoin)->Unit(benchmark::kMillisecond);

void BM_JoinIntStrings(benchmark::State& state) {
    run(state, "s = ','.join([str(i) for i in range(20000)])\n");
}
BENCHMARK(BM_JoinIntStrings)->Unit(benchmark::kMillisecond);

// Keys made as a program makes them: new strings of digits, none of them interned, whose
// hashes lie close together.
void BM_DictStrKeys(benchmark::State& state) {
    run(state, "keys = [str(i) for i in range(" + std::to_string(state.range(0)) +
                   ")]\n"
                   "d = {}\n"
                   "for k in keys:\n    d[k] = 1\n"
                   "t = 0\n"
                   "for k in keys:\n    t += d[k]\n");
}
BENCHMARK(BM_DictStrKeys)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

// In a function: python3 grows a local string in place, but one that a module's dictionary
// also holds is copied at every step.
void BM_StrAppend(benchmark::State& state) {
    run(state,
        "def grow(n):\n    s = ''\n    for i in range(n):\n        s += 'x'\n    return s\n"
        "grow(1000000)\n");
}
BENCHMARK(BM_StrAppend)->Unit(benchmark::kMillisecond);

// 3**2095 and 7**1183 have 1,000 decimal digits each; the powers are made once, the products
// 2,000 times.
void BM_BigIntMultiply(benchmark::State& state) {
    run(state, "a = 3 ** 2095\nb = 7 ** 1183\nfor i in range(2000):\n    c = a * b\n");
}
BENCHMARK(BM_BigIntMultiply)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
