// Typing into the program editor on a program of 10,000 tokens, through the headless
// calculator: the time from a key until the calculator waits for the next one, with the digit
// inserted, the rows laid out and drawn. Argument 0 types at the top of the program, 1 at its
// end (after BOTTOM).
#include <benchmark/benchmark.h>

#include <string>

#include "base/system_state.h"
#include "testsupport/headless_calc.h"
#include "testsupport/program_text.h"

namespace {

void BM_EditorKey(benchmark::State& state) {
    HeadlessCalculator calc;
    model_region.store(MODEL_GENERAL);
    if (!calc.start()) {
        state.SkipWithError("the calculator did not start");
        return;
    }
    std::string text;
    for (int i = 0; i < 2500; ++i) text += i % 8 == 7 ? "1+2\n" : "1+2:";
    if (!store_program("BIG", text)) {
        state.SkipWithError("the program does not fit");
        return;
    }
    system_state.insert_mode = 2;
    calc.type("LOG F2");                       // the Program application, EDIT
    if (state.range(0) == 1) calc.type("F2");  // BOTTOM
    for (auto _ : state) {
        if (!calc.type("1")) state.SkipWithError("the key did not finish");
        state.PauseTiming();
        calc.type("DEL");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditorKey)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
