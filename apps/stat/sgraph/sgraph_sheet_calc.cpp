// The calculations on the Spreadsheet's cell ranges (see stat_calc.h): the ranges are copied
// into the hidden lists (sgraph_sheet.h), then the same calculations run as for the STAT
// application's lists.
#include <cstdint>

#include "apps/stat/sgraph/sgraph_sheet.h"
#include "apps/stat/sgraph/stat_calc.h"
#include "storage/stat_results.h"

namespace {

int settings(StatCalcCond& out) {
    return sheet_sc_cnd_read(out) == 0 ? 0 : int{CALC_ERR_MEMORY};
}

}  // namespace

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
    return sgraph_calc_run(record);
}
