// The Recursion application's table and graph screens: the table of the selected formulas with
// its graph menus, the terms or sums against n, the phase plots and the web, each an ordinary
// graph screen of the graph engine with the graph mode recorded in GRPMODE, switching between
// one another by the results of their key loops. The recursion graphs' entries, the web and the
// table they read are the graph engine's (engines/graph/table/recur_graph.h, recur_table.h),
// which programs draw too.
//
// Content coordinates. Calculator thread only.
#pragma once

#include "engines/graph/engine/graph_context.h"

// The table and graph screens of the Recursion application's lists, from command: 31 the table,
// 32/33 the terms as points or connected, 38/40 the sums connected or as points, 41 the web,
// 44..81 the phase plots, 35 the graph GRPMODE names again. The screens hand over to one another
// until one ends. The context: the recursion table with its Σ columns when setup byte 37 is 0,
// the table alone when setup byte 49 is 1, else beside the graph; no axis labels. Answers 0,
// -1 QUIT (the list goes back to formula 1), -2 EXIT, -6 nothing to resume, -11 an error was
// shown, -13 AC, -14 V-Window or SETUP changed.
int recur_graph_screen(int command);
// The four screens; each answers a result above, another command to switch to, or a key that
// the graph named by GRPMODE takes as its first key.
// The graph that GRPMODE names, drawn before: its entries again and the graph key loop; -6 for a
// mode that is no recursion graph.
int recur_graph_resume(GraphContext& ctx, int first_key);
// Draws the graph of command (32, 33, 38, 40, 44..81) from RECURTBL and runs its key loop; -6
// without table rows; 35 when GRPMODE already holds this graph.
int recur_graph_draw_kind(int command, GraphContext& ctx, int first_key);
// The web graph: the formulas against Y=X. A formula that cannot be drawn so shows "No item is
// selected" or "Invalid Graph Type" and answers 31 (back to the table); 35 when the web is
// already drawn.
int recur_web_prepare(GraphContext& ctx, int first_key);
// The table screen with the recursion graph menus (the table computed first when it has no
// rows; its error shown, -11).
int recur_table_screen(GraphContext& ctx, int first_key);
// The graph key loop over a recursion graph (web non-zero for the web graph) with the recursion
// menus, the caller's menus and key mask restored afterwards. Answers the loop's result.
int recur_graph_key_loop(GraphContext& ctx, int web, int first_key);
