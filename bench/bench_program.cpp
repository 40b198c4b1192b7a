// The program interpreter's cost a statement: a stored program whose loop
//   For 1->I To 10000: A+I->A: Next
// runs by name, as PRGM runs it (the result screens aside). A pass of the loop is two
// statements, A+I->A and Next; items are statements, so the time an item is the time a
// statement, to set beside BM_Add_Qel of bench_number (one checked addition).
#include <benchmark/benchmark.h>

#include <string>

#include "apps/program/prog_disp.h"
#include "apps/program/prog_run.h"
#include "number/calc_value.h"
#include "number/number_dispatch.h"
#include "storage/alpha.h"
#include "sysui/messages.h"
#include "testsupport/calc_state.h"
#include "testsupport/program_text.h"
#include "value/alpha_read.h"
#include "value/value.h"
#include "value/value_convert.h"

namespace {

constexpr int kPasses = 10000;
constexpr int kStatementsPerPass = 2;

void BM_ProgramLoop(benchmark::State& state) {
    reset_calculator_state();
    msg_init_default_language();
    if (!store_program("MAIN", "0->A\nFor 1->I To 10000\nA+I->A\nNext")) {
        state.SkipWithError("the program could not be stored");
        return;
    }
    const std::string call = program_tokens("Prog \"MAIN\"");
    for (auto _ : state) {
        const uint8_t* cursor = reinterpret_cast<const uint8_t*>(call.data());
        ProgTextScreen screen{};
        prog_textscreen_reset(screen, 0);
        CalcValue value{};
        if (prog_run(&cursor, value, PROG_RUN_BY_NAME, screen, kGraphProfileNone) == 0) {
            state.SkipWithError("the program stopped with an error");
            break;
        }
    }
    // The loop's sum, 1 + 2 + ... + 10000, proves that every pass ran.
    CalcValue a{};
    CalcValue sum{};
    value_from_text("50005000", sum);
    if (item_alpha_get('A', a) != MCS_OK ||
        number_compare_tri(value_real_part(a), value_real_part(sum)) != ORDER_EQUAL) {
        state.SkipWithError("the loop left a wrong sum in A");
    }
    state.SetItemsProcessed(state.iterations() * kPasses * kStatementsPerPass);
}
BENCHMARK(BM_ProgramLoop)->Unit(benchmark::kMillisecond);

}  // namespace
