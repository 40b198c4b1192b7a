// The spreadsheet's full recalculation. Main memory (61,440 free bytes) holds at most some
// 4,000 stored values, so the largest sheet is 2,400 numbers (columns A to T, rows 1 to 120)
// and 1,002 formulas (columns U to Z, rows 1 to 167), each formula adding two numbers and a
// constant. BM_Recalc sweeps the number of formulas with the numbers fixed at 2,400: the time
// of a pass grows linearly with the formulas (every formula cell is evaluated once a pass).
// BM_RecalcNumbers sweeps the number of plain numbers with 200 formulas: the time stays flat,
// since cells that hold values cost nothing. The target: the largest sheet within 100 ms in a
// release build. BM_CursorRedraw moves the cursor one cell over that full sheet and draws the
// sheet screen again, as the editor does after an arrow key; the target: within one 60 Hz frame
// (16.7 ms).
//
// BM_RecalcColumn200 is an entry into a dependent column: A2 to A201 hold =A1+1 filled down
// (A2 =A1+1, A3 =A2+1, ...), and each iteration stores a new number in A1 as the edit line does
// on EXE, recalculates as Auto Calc does and draws the sheet screen again. The target: within
// one 60 Hz frame. BM_RecalcColumn200Window is the same entry through the headless calculator,
// from EXE on the edit line until the calculator waits for the next key with the new screen
// handed to the host (real time: the calculator runs on a thread of its own).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "apps/sheet/sheet_screen.h"
#include "apps/sheet/sheet_view.h"
#include "base/running_app.h"
#include "base/system_state.h"
#include "eval/sheet/sheet_eval.h"
#include "eval/sheet/sheet_recalc.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/app_folders.h"
#include "storage/sheet/sheet_items.h"
#include "storage/sheet/sheet_store.h"
#include "storage/storage_hooks.h"
#include "testsupport/headless_calc.h"

namespace {

constexpr int NUMBER_COLUMNS = 20;  // A to T
constexpr int FORMULA_COLUMN = 21;  // U
constexpr int FORMULA_ROWS = 167;

// A fresh calculator with an empty current sheet, the running application the Spreadsheet.
bool new_sheet() {
    calc_reset_all_state();
    std::strcpy(running_app_folder, FOLDER_SSHEET);
    char name[9] = "SHEET";
    if (sheet_item_create(name) == 0 || sheet_current_name_set(name) != 1) return false;
    sheet_current_select(name);
    return true;
}

// numbers plain values from A1 down and across, formulas from U1 down and across; false when
// main memory did not hold them.
bool fill(int numbers, int formulas) {
    if (!new_sheet()) return false;
    const BcdNumber value = number_stored_from_text("1.5");
    const int rows = (numbers + NUMBER_COLUMNS - 1) / NUMBER_COLUMNS;
    for (int i = 0; i < numbers; ++i) {
        if (sheet_cell_store_value(i % rows + 1, "", i / rows + 1, value) != 0) return false;
    }
    for (int i = 0; i < formulas; ++i) {
        const int row = i % FORMULA_ROWS + 1;
        const int column = FORMULA_COLUMN + i / FORMULA_ROWS;
        // =A<r>+B<r>+1 with the plus token of the calculator's text.
        const int r = row % (rows > 0 ? rows : 1) + 1;
        const std::string text =
            "=A" + std::to_string(r) + "\x89" + "B" + std::to_string(r) + "\x89" + "1";
        if (sheet_cell_write(nullptr, "", column, row,
                             reinterpret_cast<const uint8_t*>(text.c_str()),
                             SHEET_FLAG_FORMULA) != 0) {
            return false;
        }
    }
    return true;
}

void recalculate(benchmark::State& state, int numbers, int formulas) {
    if (!fill(numbers, formulas)) {
        state.SkipWithError("main memory did not hold the sheet");
        return;
    }
    for (auto _ : state) {
        if (sheet_recalc_forced() != 0) state.SkipWithError("the recalculation failed");
    }
    state.SetComplexityN(state.range(0));
}

void BM_Recalc(benchmark::State& state) {
    recalculate(state, 2400, static_cast<int>(state.range(0)));
}

void BM_RecalcNumbers(benchmark::State& state) {
    recalculate(state, static_cast<int>(state.range(0)), 200);
}

void BM_CursorRedraw(benchmark::State& state) {
    if (!fill(2400, 1002) || sheet_recalc_forced() != 0) {
        state.SkipWithError("the full sheet could not be made");
        return;
    }
    SheetView view{};
    sheet_view_init(view);
    CalcValue value{};
    uint8_t text[256] = {};
    int step = 1;
    for (auto _ : state) {
        // Back and forth along row 1 across the numbers and the formulas.
        if (view.cursor_column + step < 1 || view.cursor_column + step > SHEET_COLUMNS)
            step = -step;
        view.cursor_column = static_cast<int16_t>(view.cursor_column + step);
        sheet_view_follow(view);
        sheet_screen_draw(view, &value, 0, 0, text);
    }
}

constexpr int COLUMN_CELLS = 200;

// A1 = 0 and the column of formulas under it, as a fill of =A1+1 down to A201 leaves it; false
// when main memory did not hold it.
bool fill_column() {
    if (sheet_cell_store_value(1, "", 1, number_stored_from_text("0")) != 0) return false;
    for (int row = 2; row <= COLUMN_CELLS + 1; ++row) {
        const std::string text = "=A" + std::to_string(row - 1) + "\x89" + "1";
        if (sheet_cell_write(nullptr, "", 1, row, reinterpret_cast<const uint8_t*>(text.c_str()),
                             SHEET_FLAG_FORMULA) != 0) {
            return false;
        }
    }
    return sheet_recalc_forced() == 0;
}

// Whether A201 holds a1 + 200.
bool column_follows(int a1) {
    BcdNumber got{};
    return sheet_cell_value_get(sheet_current.name, COLUMN_CELLS + 1, got, 1) != 0 &&
           number_compare_tri(got, number_stored_from_text(
                                       std::to_string(a1 + COLUMN_CELLS).c_str())) == ORDER_EQUAL;
}

void BM_RecalcColumn200(benchmark::State& state) {
    if (!new_sheet() || !fill_column()) {
        state.SkipWithError("the column could not be made");
        return;
    }
    SheetView view{};
    sheet_view_init(view);
    CalcValue value{};
    uint8_t text[256] = {};
    int a1 = 0;
    for (auto _ : state) {
        a1 = a1 == 1 ? 2 : 1;
        // What the edit line does with a number entered in A1 under Auto Calc.
        sheet_states_clear(0, sheet_current.name);
        sheet_eval_reset();
        if (sheet_cell_store_value(1, sheet_current.name, 1,
                                   number_stored_from_text(a1 == 1 ? "1" : "2")) != 0 ||
            sheet_recalc() != 0) {
            state.SkipWithError("the recalculation failed");
            break;
        }
        sheet_screen_draw(view, &value, 0, 0, text);
    }
    if (!column_follows(a1)) state.SkipWithError("A201 does not follow A1");
}

void BM_RecalcColumn200Window(benchmark::State& state) {
#ifndef NDEBUG
    state.SkipWithError("a debug build: measure in a release build");
    return;
#endif
    HeadlessCalculator calc;
    model_region.store(MODEL_GENERAL);
    calc.host().real_sleep(true);
    if (!calc.start() || !calc.type("RIGHT RIGHT RIGHT EXE") || !fill_column()) {
        state.SkipWithError("the Spreadsheet or the column could not be made");
        return;
    }
    int a1 = 0;
    for (auto _ : state) {
        const bool first = a1 == 0;
        a1 = a1 == 1 ? 2 : 1;
        // The cursor back on A1 (EXE moved it down) and the number on the edit line, untimed.
        state.PauseTiming();
        const bool typed = calc.type(std::string(first ? "" : "UP ") + (a1 == 1 ? "1" : "2"));
        state.ResumeTiming();
        if (!typed || !calc.type("EXE")) {
            state.SkipWithError("the entry was not taken");
            break;
        }
    }
    if (!column_follows(a1)) state.SkipWithError("A201 does not follow A1");
}

BENCHMARK(BM_Recalc)
    ->Arg(125)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1002)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_RecalcNumbers)->Arg(0)->Arg(600)->Arg(1200)->Arg(2400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalcColumn200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalcColumn200Window)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
