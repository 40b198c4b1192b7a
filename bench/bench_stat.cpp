// One-variable statistics of a full list in the STAT application, through the headless
// calculator as a person would see it: List 1 holds 999 elements, CALC is opened untimed, then
// the time from 1-VAR until the calculator waits for the next key (the statistics computed, the
// result page drawn and handed to the host) is measured. One 60 Hz frame is 16.7 ms. Only a
// release build gives the figure that counts; a debug build says so and measures nothing.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "base/system_state.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_items.h"
#include "testsupport/headless_calc.h"
#include "testsupport/values.h"

namespace {

constexpr int kElements = 999;

void BM_OneVariable999(benchmark::State& state) {
#ifndef NDEBUG
    state.SkipWithError("a debug build: measure in a release build");
    return;
#endif
    HeadlessCalculator calc;
    model_region.store(MODEL_GENERAL);
    if (!calc.start() || !calc.type("RIGHT EXE")) {  // STAT, the second entry
        state.SkipWithError("the STAT application did not start");
        return;
    }
    // List 1: 0.5, 1, 1.5, ... with every value twice past the middle (modes to find).
    (void)item_list_delete(ITEM_LIST_CODE_CURRENT_FILE, 1);
    if (item_list_create(ITEM_LIST_CODE_CURRENT_FILE, 1, kElements) != 0) {
        state.SkipWithError("no room for the list");
        return;
    }
    for (int i = 1; i <= kElements; ++i) {
        const int v = i <= 500 ? i : i - 499;
        const CalcValue value = valuetest::num(std::to_string(v) + ".5");
        if (item_list_write_element(ITEM_LIST_CODE_CURRENT_FILE, 1, static_cast<uint32_t>(i),
                                    value) != 0) {
            state.SkipWithError("the list could not be filled");
            return;
        }
    }
    if (!calc.type("UP DOWN F2")) {  // the table read again, then CALC
        state.SkipWithError("CALC did not open");
        return;
    }
    for (auto _ : state) {
        if (!calc.type("F1")) state.SkipWithError("1-VAR did not finish");
        state.PauseTiming();
        if (!calc.type("EXIT")) state.SkipWithError("the result page did not close");
        state.ResumeTiming();
    }
    // The page was of the whole list: n of the kept results.
    CalcValue n{};
    if (item_list_read_pair(n, ITEM_LIST_CODE_STATV, 0, 1) != 0) {
        state.SkipWithError("no results were kept");
        return;
    }
    BcdNumber count{};
    std::memcpy(count.bytes, n.bytes, sizeof count.bytes);
    if (!gnum_eq(count, gnum_int(kElements))) state.SkipWithError("the page was not of 999 data");
}
BENCHMARK(BM_OneVariable999)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
