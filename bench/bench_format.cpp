// Number and result texts that every screen writes again at each redraw: a plain result line,
// a complex result, a table cell, a degrees-minutes-seconds text and the math text of a 6 by 6
// matrix of fractions.
#include <benchmark/benchmark.h>

#include "eval/format_cells.h"
#include "eval/format_dms.h"
#include "eval/format_math.h"
#include "eval/format_number.h"
#include "eval/tests/format_test_support.h"

namespace {

using namespace fmt_test;

// Times the text formatters on fixed values. Each benchmark first brings the shared settings to a
// known state, builds its value once outside the timed loop, and then formats it into a local
// buffer on every pass, so only the formatting is measured.
void prepare() {
    mcs_block_slots_reset();
    system_state_reset();
    // Set after system_state_reset so that the reset cannot overwrite it.
    system_state.exact_results = 1;
    fmt_work_reset();
}

void BM_FormatNorm1(benchmark::State& state) {
    prepare();
    const CalcValue v = real("0.666666666666667");
    for (auto _ : state) {
        // A fresh copy on each pass keeps any change the formatter makes to its argument out of
        // the next one.
        CalcValue copy = v;
        char out[FMT_TEXT_SIZE];
        benchmark::DoNotOptimize(fmt_value_text(copy, out, FMT_OPTION_PLAIN));
    }
}

void BM_FormatComplexPolar(benchmark::State& state) {
    prepare();
    // The polar form needs a root and an arctangent: the modulus is about 2.704 and the argument
    // about -56.31 degrees.
    const CalcValue v = cplx("1.5", "-2.25");
    for (auto _ : state) {
        CalcValue copy = v;
        char out[FMT_TEXT_SIZE];
        benchmark::DoNotOptimize(fmt_value_text(copy, out, FMT_OPTION_POLAR));
    }
}

void BM_FormatCell6(benchmark::State& state) {
    prepare();
    const CalcValue v = real("-1234567.891");
    for (auto _ : state) {
        char out[FMT_CELL_SIZE];
        benchmark::DoNotOptimize(fmt_value_cell6(v, out));
    }
}

void BM_FormatDms(benchmark::State& state) {
    prepare();
    // As degrees this is 12 degrees 20 minutes 44.16 seconds, since 0.3456 * 60 = 20.736 and 0.736
    // * 60 = 44.16.
    const CalcValue v = real("12.3456");
    for (auto _ : state) {
        char out[FMT_TEXT_SIZE];
        benchmark::DoNotOptimize(fmt_value_dms(out, v));
    }
}

void BM_FormatMatrixMath(benchmark::State& state) {
    prepare();
    // Runs after prepare, so the line settings come from the freshly reset state.
    fmt_result_line_from_settings(fmt_result_line);
    const BcdNumber f = frac("22", "7");
    const CalcValue m = block_value(VALUE_MARK_MATRIX, 6, 6,
                                    {f, f, f, f, f, f, f, f, f, f, f, f, f, f, f, f, f, f,
                                     f, f, f, f, f, f, f, f, f, f, f, f, f, f, f, f, f, f});
    for (auto _ : state) {
        char out[FMT_MATH_TEXT_SIZE];
        uint8_t form_class = 0;
        benchmark::DoNotOptimize(fmt_value_math(m, out, form_class));
    }
}

}  // namespace

BENCHMARK(BM_FormatNorm1);
BENCHMARK(BM_FormatComplexPolar);
BENCHMARK(BM_FormatCell6);
BENCHMARK(BM_FormatDms);
BENCHMARK(BM_FormatMatrixMath);
