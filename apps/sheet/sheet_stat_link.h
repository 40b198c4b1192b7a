// The sheet editor's STAT/GRAPH link: its statistics menu commands run the statistical-graph
// engine (engines/sgraph) on the sheet's settings items ("@SG_CND", "@SG_CDX", "@SC_CND"),
// filled from a selected block first, and the engine's answers are turned into what the editor
// does next. The graphs are shown on the engine's statistical-graph screen of the applications
// (sgraph_app_screen.h), as the STAT application's are. The ranges reach the engine as hidden
// lists (engines/sgraph/sgraph_sheet.h).
// Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/sheet/sheet_stat_items.h"

// Answers of sheet_stat_graph_menu for the editor.
constexpr int32_t SHEET_STAT_NOT_RUN = -2;      // the settings could not be had (box shown)
constexpr int32_t SHEET_STAT_BACK = -21;        // back to the cells, the graph gone
constexpr int32_t SHEET_STAT_QUIT = -22;        // QUIT: back to the cells at A1
constexpr int32_t SHEET_STAT_GRAPH_KEPT = -23;  // the cells shown, the graph kept behind them
constexpr int32_t SHEET_STAT_CHANGED = -30;     // back to the cells after the settings changed

// command 0 draws the graphs of the present settings (the graph/text key while a graph is
// kept); 5, 6, 7 draw StatGraph1, 2 or 3 alone, with its ranges filled from the block when one
// is given (first column x, the next y, the next frequency; pie and bar ranges alike); 8 the
// StatGraph selection screen and 9 the StatGraph settings screen (the drawn graphs' ranges
// filled from the block first; the selection's DRAW draws), 13 the calculation settings screen
// (the calculation ranges filled from the block first); 10 to 12 and 14 to 25 the calculations
// (one-variable, two-variable and the regressions, kinds 20, 19, 21, 9 to 18, 25 and 26) over
// the calculation ranges, filled from the block first, with their result page (its QUIT gives
// -22, its other keys -21). After -23 the graph's lists stay for the
// graph/text key; otherwise the sheet's hidden lists are gone. A drawn pie chart whose percentages
// go to a range, with Auto Calc on, recalculates the sheet: its error code is answered instead.
int32_t sheet_stat_graph_menu(int32_t command, const CellRange* block);
// A statistics menu command of the editor (28..45, 56, 57; 0 for the graph/text key while a
// graph is kept) over the block (null: none): the link runs with the command's entry code, the
// graph-shown flag follows its answer (set by -23, cleared by the others), and after -30 the
// conditions and attributes are stored again (header 1: the conditional formats recalculated
// first, as the header loop does). An error code of those steps or of the link shows its box.
// Answers the link's answer (-22: the caller resets the view).
int32_t sheet_stat_command(int32_t command, const CellRange* block, int* graph_shown, int header);

// The ranges of the drawn graphs of slots 1 to 3 and of their extensions filled from a block of
// cells (corners in order): first column x and category, the next y, pie data and Data1, the
// next frequency, pie percentages and Data2, the next Data3; fields whose column lies outside
// the block keep their values.
void sheet_stat_fill_from_block(const CellRange& block, StatGraphRecord* graphs,
                                StatGraphExt* extensions);
// The calculation conditions' ranges filled from the block: both x ranges from its first
// column, the one-variable frequency and the two-variable y from the next, the two-variable
// frequency from the one after.
void sheet_stat_calc_fill(const CellRange& block, StatCalcCond& calc);
