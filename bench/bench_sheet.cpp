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
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "apps/sheet/sheet_screen.h"
#include "apps/sheet/sheet_view.h"
#include "base/running_app.h"
#include "eval/sheet/sheet_eval.h"
#include "eval/sheet/sheet_recalc.h"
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

BENCHMARK(BM_Recalc)
    ->Arg(125)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1002)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_RecalcNumbers)->Arg(0)->Arg(600)->Arg(1200)->Arg(2400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
