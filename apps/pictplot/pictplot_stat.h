// Statistics on the plotted points: the ranges that the application's condition items name
// (storage/graph/pictplot_items.h) copied out of the point lists PGRAPH0..3 into temporary
// lists that the statistical-graph engine reads by number, the engine's graph slots prepared
// from the graph records, the regression of the regression slot, the statistics calculation,
// and the temporary lists deleted again when the application ends.
//
// Temporary list n (46, 47, 48 for the X, Y and frequency of a calculation; 49 + 3k, 50 + 3k,
// 51 + 3k for the X, Y and frequency of graph slot k = 0..3) is the hidden list "STAT" +
// (100 + n), which the engine reads by the number pictplot_temp_list(n), as it reads the
// spreadsheet's hidden lists (engines/sgraph/sgraph_sheet.h).
//
// Results are 0 or a CalcErrorCode. A failed copy leaves no half-filled temporary list behind.
// Not here: the drawing of the graph screen and the regression command (pictplot_points.h).
// Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/sgraph/sgraph_records.h"
#include "engines/sgraph/stat_calc.h"
#include "statlib/stat_lists.h"
#include "storage/graph/pictplot_items.h"

// Temporary lists of a calculation and of the graph slots.
constexpr int PICTPLOT_TEMP_CALC_X = 46;
constexpr int PICTPLOT_TEMP_CALC_Y = 47;
constexpr int PICTPLOT_TEMP_CALC_FREQ = 48;
constexpr int PICTPLOT_TEMP_SLOT_FIRST = 49;  // + 3k: x, y, frequency of slot k
constexpr int PICTPLOT_TEMP_FIRST = 44;       // the range pictplot_temp_lists_delete clears
constexpr int PICTPLOT_TEMP_LAST = 60;
// The item number of hidden list n is this + n ("STAT146" for 46).
constexpr int PICTPLOT_TEMP_ITEM_BASE = 100;
// Elements of a point list that a range can reach.
constexpr int PICTPLOT_RANGE_MAX = 999;
// Application ERROR: a list companion that cannot be made for a reason other than room.
constexpr int PICTPLOT_ERR_APPLICATION = CALC_ERR_APPLICATION;

// The engine's list number (statlib/stat_lists.h) of temporary list n.
constexpr int32_t pictplot_temp_list(int n) {
    return STAT_LIST_TEMP_BASE + PICTPLOT_TEMP_ITEM_BASE + n;
}
// The engine's list number of the x (k2 0), y (1) or frequency (2) list of graph slot k.
constexpr int32_t pictplot_slot_list(int slot, int k2) {
    return pictplot_temp_list(PICTPLOT_TEMP_SLOT_FIRST + 3 * slot + k2);
}

// Byte i - 1 is 1 for each element i of the last copied range that holds a valid number (not
// an error value); the rest 0.
extern uint8_t pictplot_range_marks[PICTPLOT_RANGE_MAX];

// Copies elements first..last (not past 999) of the point list that range.first_column names
// into temporary list `target`, replacing it. With attributes the list gets a zero attribute
// companion (4 without room for it, 22 when it cannot be made otherwise). 0; 1 after a break;
// 4 when an element cannot be read or written; the code of the last element when it is an
// error value (an error value in the middle is copied and left out of the marks).
[[nodiscard]] int pictplot_list_to_temp(const CellRange& range, int target, int with_attributes);

// The engine's calculation setup from the condition record: its type, X into list 46, Y into
// 47, the frequency into 48 (named only when the two-variable frequency range's first word is
// not 0 and the type is neither 17 nor 18). The first copy error of X or Y; a frequency copy
// error counts only when the frequency is used.
[[nodiscard]] int pictplot_cond_lists_load(const StatCalcCond& cond, StatCalcRecord& setup);
// Reads "@SC_CND" (4 when it cannot be read), loads its lists and runs the engine's
// calculation of its type (one-variable, two-variable or the regression); its result.
[[nodiscard]] int pictplot_stat_calc();

// Prepares the engine's graph slots 0..3 from records 0..3 (and their extensions when given):
// draw switch, type, mark and colour; the colour bytes of a drawn slot; the ranges of a drawn
// slot copied into its temporary lists and named (a y range only where the type needs one, a
// frequency only where it is set and the type takes one). Slot 4 takes record 4's draw switch
// (the graph functions). The first error.
[[nodiscard]] int pictplot_sg_slots_prepare(StatGraphListRecord* graph, StatGraphListExt* ext,
                                            const StatGraphRecord* records,
                                            const PictPlotGraphExt* extensions);
// The colour bytes of an extension as the engine's slot keeps them: bytes 54..59 as they are,
// then bytes 62..67, 60, 61 as one stream moved up by one nibble (its first nibble last).
void pictplot_ext_colours_to_style(const PictPlotGraphExt& extension, StatGraphListExt& ext);

// Runs the regression of graph slot 1: its data checked (types 17 and 18 without frequencies)
// and, for types 1, 2, 9..18, 25 and 26, its regression computed. ran becomes 1 when it ran.
// With no slot table 30. On an error the engine's temporary lists are deleted and the error
// box shown; the code is returned.
[[nodiscard]] int pictplot_regression_run(int& ran, StatGraphListExt* ext,
                                          StatGraphListRecord* graph);

// Deletes every temporary list of this module (and the lists of those numbers under the list
// files' names), the engine's slot and common temporaries and DCLIST0..DCLIST77.
void pictplot_temp_lists_delete();
