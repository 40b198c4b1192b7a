// The calculations on the Spreadsheet's cell ranges (see stat_calc.h): the ranges are copied
// into the lists the calculations read, then the same calculations run as for the STAT
// application's lists.
#include <cstdint>

#include "engines/sgraph/stat_calc.h"
#include "eval/sheet/sheet_range_link.h"
#include "storage/list_items.h"
#include "storage/stat_results.h"

namespace {

// Calculation types 17 and 18 run without a frequency list: for them sgraph_sheet_calc_lists
// leaves f2 at 0 even when the settings hold a frequency range.
constexpr int kSinReg = 17;
constexpr int kLogisticReg = 18;

// A range into List `number` of the current list file; the range itself stays as stored.
int copy_range(CellRange range, int32_t number) {
    return sheet_range_list_transfer(range, ITEM_LIST_CODE_CURRENT_FILE, number, SHEET_POLICY_DATA,
                                     0);
}

// Column 0 in first_column marks a range that was never entered, so real columns must count from
// 1.
bool range_set(const CellRange& range) {
    return range.first_column != 0;
}

// Any nonzero result of the read becomes CALC_ERR_MEMORY, so callers can pass the value on as an
// error code.
int settings(StatCalcCond& out) {
    return sheet_sc_cnd_read(out) == 0 ? 0 : int{CALC_ERR_MEMORY};
}

}  // namespace

// Returns 0 or the code of the first copy that counts. The data copies come first and stop the
// function on failure, before their list numbers are put into the record.
int sgraph_sheet_calc_lists(const StatCalcCond& settings, StatCalcRecord& out, int one_variable) {
    out.type = settings.calc_type;
    if (one_variable != 0) {
        if (const int code = copy_range(settings.var1_x, STAT_SHEET_ONE_X)) return code;
        // The frequency copy is tried even for an unset range. Its code is only held here, and it
        // is dropped when the range turns out to be unset, so a missing frequency never fails the
        // calculation.
        const int frequency = copy_range(settings.var1_freq, STAT_SHEET_ONE_FREQ);
        out.x1 = STAT_SHEET_ONE_X;
        out.f1 = 0;
        if (!range_set(settings.var1_freq)) return 0;
        out.f1 = STAT_SHEET_ONE_FREQ;
        return frequency;
    }
    if (const int code = copy_range(settings.var2_x, STAT_SHEET_TWO_X)) return code;
    if (const int code = copy_range(settings.var2_y, STAT_SHEET_TWO_Y)) return code;
    const int frequency = copy_range(settings.var2_freq, STAT_SHEET_TWO_FREQ);
    out.x2 = STAT_SHEET_TWO_X;
    out.y2 = STAT_SHEET_TWO_Y;
    out.f2 = 0;
    if (!range_set(settings.var2_freq) || out.type == kSinReg || out.type == kLogisticReg) return 0;
    out.f2 = STAT_SHEET_TWO_FREQ;
    return frequency;
}

int sgraph_onevar_run_sheet() {
    StatCalcCond cond{};
    StatCalcRecord record{};
    int code = settings(cond);
    if (code == 0) code = sgraph_sheet_calc_lists(cond, record, 1);
    if (code == 0) code = sgraph_onevar_calc(record);
    if (code != 0) item_stat_temp_delete();
    return code;
}

int sgraph_twovar_run_sheet() {
    StatCalcCond cond{};
    StatCalcRecord record{};
    // Nothing has been copied at this point, so this exit skips the deletion that later failures
    // go through.
    if (const int code = settings(cond)) return code;
    int code = sgraph_sheet_calc_lists(cond, record, 0);
    if (code == 0) code = sgraph_twovar_calc(record);
    if (code != 0) item_stat_temp_delete();
    return code;
}

int sgraph_regression_run_sheet() {
    StatCalcCond cond{};
    StatCalcRecord record{};
    if (const int code = settings(cond)) return code;
    if (const int code = sgraph_sheet_calc_lists(cond, record, 0)) return code;
    // The record carries calc_type from the settings along with the list numbers; type 17, for
    // example, arrives with x2 and y2 filled and f2 at 0.
    return sgraph_calc_run(record);
}
