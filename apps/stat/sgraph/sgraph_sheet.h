// The Spreadsheet's side of the statistical-graph engine: the cell ranges of the sheet's
// settings ("@SG_CND", "@SG_CDX", "@SC_CND" of "@SSHEET", storage/sheet/sheet_stat_items.h)
// copied into hidden lists through the sheet's range transfer (eval/sheet/sheet_range_link.h),
// and the engine's list-form records built over those lists, so that the sheet's graphs and
// calculations run through the same preparation, drawing and calculation code as the STAT
// application's. Not here: the sheet's menus and the meaning of its results (apps/sheet).
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/stat/sgraph/sgraph_records.h"
#include "apps/stat/sgraph/stat_calc.h"
#include "statlib/stat_lists.h"
#include "storage/list_items.h"
#include "storage/sheet/sheet_stat_items.h"

// The hidden lists of the sheet's data, numbered 27 to 44: 27 one-variable x, 28 its
// frequencies, 29 two-variable x, 30 y, 31 frequencies; graph record k (0..3) from 32 + 3k (x, y,
// frequency; a bar chart takes a fourth list, up to 44). They are the temporary lists "STAT127"
// to "STAT144": the engine's list numbers 27 to 100 name no list, and the graph slots' own
// lists stay below "STAT40".
constexpr int SGRAPH_SHEET_LIST_FIRST = 27;
constexpr int SGRAPH_SHEET_LIST_LAST = 44;
constexpr int SGRAPH_SHEET_LIST_ITEM = 100;  // the item number of hidden list n is 100 + n

// The engine's list number (statlib/stat_lists.h) of hidden list n.
constexpr int32_t sgraph_sheet_list(int n) {
    return STAT_LIST_TEMP_BASE + SGRAPH_SHEET_LIST_ITEM + n;
}

// Builds the engine's five graph records and extensions from the sheet's. Every record gets the
// sheet record's draw flag, type, mark and colour; every extension the data-source mark 1 and
// the sheet extension's colour bytes. With copy set, the ranges of each drawn graph of slots 0
// to 3 are copied into the hidden lists of its record (policy 0x1101 for data, 0x1100 for the
// labels of pie and bar charts) and the engine records name them: pie and bar charts take
// their category and data ranges from the sheet extension (a range that is no row or column
// gives 33); the other types the x, y and frequency ranges, the frequency only when it is set
// and the type uses one (not NPPlot, Sin or Logistic), and a y range only where the type needs
// it. 0 or the first failed copy's code.
int sgraph_sheet_ranges_to_lists(const StatGraphRecord* sheet_graph, StatGraphListExt* ext,
                                 StatGraphListRecord* graph, const StatGraphExt* sheet_ext,
                                 int copy);
// The calculation record over the hidden lists of the sheet's calculation conditions: one_var
// 1 copies the one-variable x (27) and frequency (28) ranges, 0 the two-variable x (29), y (30)
// and frequency (31) ranges; a frequency is named only when its range is set (and, for two
// variables, the type is not Sin or Logistic). 0 or the failed copy's code.
int sgraph_sheet_calc_lists(const StatCalcCond& cond, StatCalcRecord& record, int one_var);
// Deletes the hidden lists 27 to 44 with their companions; never fails.
void sgraph_stat_temps_delete();
