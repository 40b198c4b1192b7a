// The Conics graph screen: the chosen form handed to the graph engine as one or two native
// curves, drawn, and the engine's key loop with the form's menus.
#pragma once

#include "apps/graph/engine/graph_context.h"

// Fills the table with the form's curves (two for forms 8 and 9; none for a free code) and
// ends it; answers the number of entries.
int conics_func_table_fill(int code, GraphFuncTable& table);
// Draws the form and runs the graph screen; -1 when QUIT left it, else the key loop's result
// or the error shown.
int conics_app_body(int code, int start_command);
