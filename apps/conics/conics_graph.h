// The Conics graph screen: the chosen form handed to the graph engine as one or two native
// curves, drawn, and the engine's key loop with the form's menus; the analysis commands and
// MODIFY come back to Conics through the engine's hooks while the screen runs.
//
// Not here: the analysis (conics_solve.h). Calculator thread only.
#pragma once

#include "apps/graph/engine/graph_context.h"

// Fills the table with the form's curves (two for forms 8 and 9; none for a free code) and
// ends it; answers the number of entries.
int conics_func_table_fill(int code, GraphFuncTable& table);
// Draws the form (start command 34), starts with MODIFY (30) or shows the graph already drawn
// (35) and runs the graph screen: 0, -1 (QUIT), -2, -6 (the graph on the screen is not this
// form's), -11 (an error box was shown), -13 or -14 as the key loop gives them.
int conics_app_body(int code, int start_command);
// 35 when GRPMODE already names the form; else the form drawn, recorded in GRPMODE and its
// screen run (conics_graph_menus_loop): the drawing's error or the key loop's result.
int conics_graph_draw_form(int code, GraphContext& ctx, int first_key);
// -6 when GRPMODE does not name the form; else the graph shown again and its screen run.
int conics_graph_redraw_form(int code, GraphContext& ctx, int first_key);
// The graph key loop with the form's menus (the SHIFT family of its kind of conic, the OPTN
// family of the background setting): the key loop's result.
int conics_graph_menus_loop(GraphContext& ctx, int code, int first_key);
// MODIFY of the drawn form: its coefficients stepped over the graph, then the graph drawn again.
// -1 for a form without coefficients, the MODIFY loop's -1, -13 or -14, else the drawing's
// result.
int conics_form_prepare(GraphContext& ctx);
