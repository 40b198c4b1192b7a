// EXE to the result on screen in the calculation application, through the headless calculator
// as a person would see it: "1+2" is typed untimed, then the time from EXE until the
// calculator waits for the next key (the result drawn and the display handed to the host) is
// measured. Argument 0 is the math face (line document with natural display), 1 the linear
// face. One 60 Hz frame is 16.7 ms. BM_KeyRoundTrip measures the key queue's own share with a
// key the screen ignores (the wait takes a queued key at once), and the difference is the
// calculation and drawing.
#include <benchmark/benchmark.h>

#include "base/system_state.h"
#include "testsupport/headless_calc.h"

namespace {

// Starts the calculator into the calculation application in the face of the argument.
bool open_application(HeadlessCalculator& calc, benchmark::State& state) {
    model_region.store(MODEL_GENERAL);
    if (!calc.start()) {
        state.SkipWithError("the calculator did not start");
        return false;
    }
    system_state.linear_input = static_cast<uint8_t>(state.range(0));
    return calc.type("EXE");
}

void BM_ExeToResult(benchmark::State& state) {
    HeadlessCalculator calc;
    if (!open_application(calc, state)) return;
    for (auto _ : state) {
        state.PauseTiming();
        calc.type("1 + 2");
        state.ResumeTiming();
        if (!calc.type("EXE")) state.SkipWithError("EXE did not finish");
    }
}
void BM_KeyRoundTrip(benchmark::State& state) {
    HeadlessCalculator calc;
    if (!open_application(calc, state)) return;
    for (auto _ : state) {
        // SHIFT: the state key toggles, nothing is computed.
        if (!calc.type("SHIFT")) state.SkipWithError("the key did not finish");
    }
}
BENCHMARK(BM_KeyRoundTrip)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExeToResult)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
