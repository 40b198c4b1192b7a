// The graphs of the recursion formulas ("AN", "BN", "CN") over the graph engine: the
// function-table entries that read their points from the recursion table "RECURTBL" (the terms
// or their sums against n, and the phase plots of one column against another), the entries of
// the web graph (each formula as a function of X beside the line Y=X) and the web itself, and
// the question whether the planes hold a recursion graph.
//
// The table itself is computed by recur_table_compute (recur_table.h), which the Recursion
// application's screens share.
//
// Not here: the Recursion application's own table and graph screens. Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"

// Matrix code of the recursion table ("RECURTBL").
constexpr uint8_t RECUR_TABLE_MATRIX_CODE = 36;

// Recursion graph commands: the table (31), the terms against n as points (32) or connected
// (33), the sums connected (38) or as points (40), the phase plots 44..81 (44 and 45 the
// Recursion application's own two forms, 46..81 those of PlotPhase).
constexpr int RECUR_CMD_TABLE = 31;
constexpr int RECUR_CMD_TERMS_PLOT = 32;
constexpr int RECUR_CMD_TERMS_CONNECT = 33;
constexpr int RECUR_CMD_SUMS_CONNECT = 38;
constexpr int RECUR_CMD_SUMS_PLOT = 40;
constexpr int RECUR_CMD_RESUME = 35;  // the graph that GRPMODE names
constexpr int RECUR_CMD_WEB = 41;
constexpr int RECUR_CMD_PHASE_FIRST = 44;
constexpr int RECUR_CMD_PHASE_LAST = 81;
// PlotPhase codes from here on: 46 + 3 * first sequence + second sequence (0 a, 1 b, 2 c), and
// 9, 18 or 27 more for the sum forms.
constexpr int RECUR_CMD_PLOT_PHASE_FIRST = 46;

// The column selector of a phase entry (GraphFuncEntry::shade_state and the bytes after it).
constexpr uint32_t RECUR_COLUMNS_PAIRED = 0x001;  // the table holds two formulas
constexpr uint32_t RECUR_COLUMNS_ALL = 0x002;     // the table holds all three formulas
constexpr uint32_t RECUR_COLUMNS_ONE = 0x004;     // the table holds one formula
constexpr uint32_t RECUR_COLUMNS_SUMS = 0x010;    // an axis reads a sum column
constexpr uint32_t RECUR_COLUMNS_SIGMA = 0x100;   // a sum column follows each term column

// The rows of "RECURTBL" (0 when it is missing).
int recur_table_rows();
// The graph form of the formulas' entries, by what the recursion type defines: 9 an (type 0),
// 11 an+2 (types 3 and 4), 10 an+1 (the others); their labels read so.
uint8_t recur_graph_form();
// Fills the table with one table-driven entry a selected formula (a, b, c in this order) for a
// graph command below 44: its points are the rows of "RECURTBL", joined for 33 and 38, as
// marks for 32 and 40; the sum column is read for every command but 32 and 33 (the context
// reading them needs GRAPH_MODE_DERIV_COLS when the table holds the sum columns). The style and
// colour are the formula's own. Answers the number of entries.
int recur_graph_entries_build(GraphFuncTable& table, int command);
// Fills the table with the one entry of phase plot `code` (44..81) as marks. Answers 1.
int recur_phase_entry_build(int code, GraphFuncTable& table);
// The table columns (1 is n) of the two axes of a phase entry, from its column code (the
// entry's number) and its column selector.
void recur_phase_columns(int code, int& first, uint32_t flags, int& second);

// The web graph: the selected formulas as functions of X (their own term, an in "AN", bn in
// "BN", cn in "CN", read as X), then the line Y=X. The texts go into the table's own store.
// Answers the number of formula entries: 0 when none is selected; -1 when a formula uses cn+1 or
// cn+2, or the formula `required` (1..3; 0 none) is not selected; -2 when a formula uses a term
// of another sequence, n, or an+1, an+2, bn+1, bn+2.
int recur_web_entries_build(GraphFuncTable& table, int required);
// Draws `steps` segments of the web of sequence (1 a, 2 b, 3 c) over the drawn web entries of the
// context: from its start value on the x axis, alternately up or down to the formula's curve
// and across to the line Y=X, in thin magenta lines. 0, or the error code of an evaluation (an
// undefined point ends the web with its code).
[[nodiscard]] int recur_web_draw(GraphContext& ctx, int steps, int sequence);

// The web walked with EXE over the drawn web graph (the graph key loop's command 30211): the
// cursor starts at the first formula's start value on the x axis; each EXE draws the next
// segment in thin magenta (up or down to the curve, then across to Y=X), UP and DOWN start again
// on the previous or next formula. Outside the calculation screen and programs the status bar
// asks for EXE. Answers the graph key loop's result of the key that ends it: -2 EXIT (also after
// the error box of an undefined point, which discards the graph work records), -1 QUIT, 31062 AC,
// -11 G<->T, -14 when the V-Window or SETUP changed, or a key the loop hands on (a character, a
// control code below 30000 or a command from 30200 on).
int recur_web_trace(GraphContext& ctx);
// 1 when the planes hold a recursion graph: always where the profile's recursion graphs are the
// application's (Recursion); on a program's graph screen (the calculation screen, programs) when
// the graph mode is 8..10, 13, 14 or 25..62; else 0.
int recur_graph_mode_active(const GraphProfile& profile);
