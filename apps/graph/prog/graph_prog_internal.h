// What the program drawing files share among themselves (see graph_prog.h). Calculator thread
// only.
#pragma once

#include <cstdint>

#include "apps/graph/engine/graph_context.h"
#include "number/calc_value.h"

// Graph modes that only program commands leave.
constexpr uint8_t GRAPH_PROG_MODE_INTEGRAL = 15;
constexpr uint8_t GRAPH_PROG_MODE_PROB_LAST = 18;  // 16..18 Graph Y=P(, Q(, R(
constexpr uint8_t GRAPH_PROG_MODE_DIST_FIRST = 19;
constexpr uint8_t GRAPH_PROG_MODE_DIST_LAST = 22;
constexpr uint8_t GRAPH_PROG_MODE_TANGENT = 23;
constexpr uint8_t GRAPH_PROG_MODE_NORMAL = 24;

// How the dispatcher hands a command on.
enum GraphProgCommandKind : int {
    GRAPH_PROG_OTHER = 0,          // not a drawing command: Syntax ERROR
    GRAPH_PROG_GRAPH_COMMAND = 1,  // graph_prog_graph_command
    GRAPH_PROG_TABLE_COMMAND = 2,  // graph_prog_graph_table_command
    GRAPH_PROG_NOT_BUILT = 3,      // a drawing command this system does not draw yet
};
int graph_prog_graph_kind(uint16_t command);

// A zeroed context on the drawing plane with the settings loaded, single graph kind, the table
// cleared.
void graph_prog_context(GraphContext& ctx, GraphFuncTable& table);
// The first drawing after the records were discarded: "GRPMODE" 0, "ORIGVWIN" and a fresh
// screen. 0 or the error.
int graph_prog_screen_ready(GraphContext& ctx);
// ClrGraph: "VWIN", "VWINR", "ORIGVWIN" and "PREVWIN" go, so the next view starts from the
// initial window.
void graph_prog_forget_windows();

// The Graph commands (Graph Y=, the inequalities, r=, (X,Y)=(, X=): colour
// GRAPH_PROG_NO_COLOUR becomes blue, style 0 normal. 1, or 0 with the error in result.
int graph_prog_graph_command(uint16_t command, const uint8_t*& cursor, uint8_t* token,
                             uint8_t style, CalcValue& result, int colour);
// DrawGraph. 1, or 0 with the error in result.
int graph_prog_graph_table_command(uint16_t command, const uint8_t*& cursor, uint8_t* token,
                                   CalcValue& result);
