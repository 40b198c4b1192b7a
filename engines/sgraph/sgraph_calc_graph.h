// Calculations started from the statistical-graph screen: the one- and two-variable statistics
// and the regressions of a graph on screen, their result page (with DRAW, and COPY for the
// regressions), and the regression curve that DRAW adds to the screen as graph slot 0 (caption
// "Regression", blue). The chosen graph's data are written into the application's
// calculation settings first ("C_CND", or the Spreadsheet's "@SC_CND" ranges), so that its own
// CALC finds them afterwards. Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"
#include "engines/sgraph/sgraph_records.h"
#include "engines/sgraph/stat_calc.h"

// Results of the calculation from the graph screen and of its page.
constexpr int32_t SGRAPH_CALC_DRAW = -28;        // DRAW (or EXE) on the page: back to the graph
constexpr int32_t SGRAPH_CALC_GRAPH_TEXT = -23;  // the graph/text switch
constexpr int32_t SGRAPH_CALC_CHANGED = -27;     // V-Window or SETUP changed
constexpr int32_t SGRAPH_CALC_EXIT = -21;        // EXIT
constexpr int32_t SGRAPH_CALC_QUIT = -22;        // QUIT
constexpr int32_t SGRAPH_CALC_REFUSED = 14;      // " Data is in use": nothing computed
constexpr int32_t SGRAPH_CALC_FAILED = 0;        // an error was reported

// The calculation of calc_type (20 one-variable, 21 two-variable, 9-18, 25, 26 a regression) on
// the data of slot (1-3; for a Bar chart its slot, with data_set 1-3 its data list, else 0).
// redisplay 1 only shows the last result page again. draw_now 1 skips the page and draws the
// regression at once. The lists are written into "C_CND" and slot 0 is switched off and stored
// before the calculation; DRAW after a regression puts its graph into slot 0 (records stored)
// and draws its curve. Answers one of the results above; an error of the calculation deletes
// the graphs' temporaries and is reported (SGRAPH_CALC_FAILED).
int32_t sgraph_calc_from_graph(GraphContext& ctx, int slot, int redisplay, int calc_type,
                               StatGraphListRecord* graph, StatGraphListExt* ext, int data_set,
                               int draw_now);
// The result page of the kept results of calc_type, with F6 DRAW and (regressions) F5 COPY:
// SGRAPH_CALC_DRAW for DRAW or EXE, _EXIT, _QUIT, _GRAPH_TEXT, _CHANGED; where the profile's
// application keeps its own screen (Zurevoz Azod) V-Window and SETUP end it
// with their own codes (30030, 30037), which that application runs itself.
int32_t sgraph_calc_result_page(const GraphProfile& profile, int calc_type);
// Results of the list editor's regression page.
constexpr int32_t SGRAPH_PAGE_EXIT = -2;
constexpr int32_t SGRAPH_PAGE_EXE = -12;
constexpr int32_t SGRAPH_PAGE_AC = -13;
constexpr int32_t SGRAPH_PAGE_QUIT = -1;
constexpr int32_t SGRAPH_PAGE_CHANGED = -21;  // V-Window or SETUP changed
// The result page of the kept regression of calc_type for the list editor's and the
// Spreadsheet's CALC (from_sheet 1), with F6 COPY (the formula into a graph function,
// sgraph_copy.h); UP and DOWN scroll. Answers the results above (COPY left with QUIT gives
// SGRAPH_PAGE_QUIT).
int32_t sgraph_regression_result_screen(const GraphProfile& profile, int from_sheet, int calc_type);
// The CALC of the list editor (from_sheet 0: the lists of "C_CND", which takes the type) and of
// the Spreadsheet (1: the ranges of its "@SC_CND", which takes the type): the calculation and
// its result page. Answers the page's result above; a failure shows its error box (a missing
// settings item that cannot be made, " Data is in use" when a regression's residual list is one
// of its data lists, a calculation error; the kept results then deleted) and answers
// SGRAPH_PAGE_EXIT.
int32_t sgraph_stat_calc_run(const GraphProfile& profile, int calc_type, int from_sheet);
// Runs the calculation of the record (from_sheet 1: over the Spreadsheet's ranges) and shows
// its page: the page's result; error receives a failure's code (nothing shown) with
// SGRAPH_PAGE_EXIT.
int32_t sgraph_calc_run_show(const GraphProfile& profile, int from_sheet,
                             const StatCalcRecord& record, int& error);
// Writes the graph records where the application keeps them (kept): "G_CND" of @STAT; in the
// Spreadsheet and Zurevoz Azod only the switch and type of slot 0 go into
// their "@SG_CND" records. 0 or 4.
int sgraph_records_store_app(GraphStatRecords kept, const StatGraphListRecord* graph);
// Kinds of sgraph_calc_cond_from_graph.
constexpr int SGRAPH_CALC_KIND_ONE = 1;
constexpr int SGRAPH_CALC_KIND_TWO = 2;
// Writes the data of the chosen graph (slot; with bar set, the Bar chart's data set 1-3) into
// the calculation settings of the application that keeps the records: "C_CND" from the record; in
// the
// Spreadsheet, "@SC_CND" takes the graph's cell ranges (kind 1: the one-variable x range, or the
// bar's data range, and the frequency range when the record names a frequency list; kind 2:
// the two-variable x, y and frequency ranges likewise) and the record's type;
// Zurevoz Azod's "@SC_CND" is written back as it stands (its ranges name the point lists the
// graph's temporary lists came from). 0 or 4.
int sgraph_calc_cond_from_graph(GraphStatRecords kept, const StatCalcRecord& record, int slot,
                                int data_set, int kind, int bar);
// The regression of the record as sgraph_calc_run, then its coefficients into slot 0's list
// STAT0 for the curve that DRAW adds. 0 or the error.
int sgraph_calc_run_slot0(const StatCalcRecord& record);
