// The program interpreter's cost a statement: a stored program whose loop
//   For 1->I To 10000: A+I->A: Next
// runs by name, as PRGM runs it (the result screens aside). A pass of the loop is two
// statements, A+I->A and Next; items are statements, so the time an item is the time a
// statement, to set beside BM_Add_Qel of bench_number (one checked addition); the target: at
// most 8x BM_Add_Qel, measured on the same core right after it.
// BM_ProgramListStore is the same loop with the addition replaced by a store into one list
// element, For 1->I To 10000: I->List 1[3]: Next; the target: at most 1.5x BM_ProgramLoop.
// BM_ProgramListLoop is a loop as programs write them: a list element stored from MOD(, then
// tested by If/Then/Else; a pass is six statements (the store, If, Then's store, Else, IfEnd
// and Next, Else counted as the statement that ends the taken branch).
#include <benchmark/benchmark.h>

#include <string>

#include "apps/program/prog_disp.h"
#include "apps/program/prog_run.h"
#include "number/calc_value.h"
#include "number/number_dispatch.h"
#include "storage/alpha.h"
#include "storage/list_items.h"
#include "sysui/messages.h"
#include "testsupport/calc_state.h"
#include "testsupport/program_text.h"
#include "value/alpha_read.h"
#include "value/value.h"
#include "value/value_convert.h"

namespace {

constexpr int kPasses = 10000;

// Runs the stored program MAIN by name once a benchmark iteration; false when it stopped with
// an error.
bool run_main(benchmark::State& state, const char* text, int statements_per_pass) {
    reset_calculator_state();
    msg_init_default_language();
    if (!store_program("MAIN", text)) {
        state.SkipWithError("the program could not be stored");
        return false;
    }
    const std::string call = program_tokens("Prog \"MAIN\"");
    for (auto _ : state) {
        const uint8_t* cursor = reinterpret_cast<const uint8_t*>(call.data());
        ProgTextScreen screen{};
        prog_textscreen_reset(screen, 0);
        CalcValue value{};
        if (prog_run(&cursor, value, PROG_RUN_BY_NAME, screen, kGraphProfileNone) == 0) {
            state.SkipWithError("the program stopped with an error");
            return false;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPasses * statements_per_pass);
    return true;
}

// Whether variable (or, with element > 0, element of List 1) holds the value of the text.
bool holds(uint8_t variable, int element, const char* text) {
    CalcValue got{};
    CalcValue want{};
    value_from_text(text, want);
    const bool read = element == 0
                          ? item_alpha_get(variable, got) == MCS_OK
                          : item_list_read_pair(got, ITEM_LIST_CODE_CURRENT_FILE, 1,
                                                static_cast<uint32_t>(element)) == ITEM_LIST_OK;
    return read && number_compare_tri(value_real_part(got), value_real_part(want)) == ORDER_EQUAL;
}

void BM_ProgramLoop(benchmark::State& state) {
    if (!run_main(state, "0->A\nFor 1->I To 10000\nA+I->A\nNext", 2)) return;
    // The loop's sum, 1 + 2 + ... + 10000, proves that every pass ran.
    if (!holds('A', 0, "50005000")) state.SkipWithError("the loop left a wrong sum in A");
}
BENCHMARK(BM_ProgramLoop)->Unit(benchmark::kMillisecond);

void BM_ProgramListStore(benchmark::State& state) {
    if (!run_main(state, "{0,0,0}->List 1\nFor 1->I To 10000\nI->List 1[3]\nNext", 2)) return;
    if (!holds(0, 3, "10000")) state.SkipWithError("the loop left a wrong List 1[3]");
}
BENCHMARK(BM_ProgramListStore)->Unit(benchmark::kMillisecond);

void BM_ProgramListLoop(benchmark::State& state) {
    const char* text =
        "{0,0,0}->List 1\n0->A\n0->B\nFor 1->I To 10000\nMOD(I,3)->List 1[2]\n"
        "If List 1[2]=0\nThen A+1->A\nElse B+1->B\nIfEnd\nNext";
    if (!run_main(state, text, 6)) return;
    // 3333 multiples of three up to 10000 in A, the other 6667 passes in B.
    if (!holds('A', 0, "3333") || !holds('B', 0, "6667") || !holds(0, 2, "1")) {
        state.SkipWithError("the loop left wrong counts in A and B or a wrong List 1[2]");
    }
}
BENCHMARK(BM_ProgramListLoop)->Unit(benchmark::kMillisecond);

}  // namespace
