// The function list over the graph where MODIFY's COPY puts the text of the graph being modified
// into a graph function of the user's choice. The list shows the twenty functions as the Graph
// application's list does (natural or linear by the setup), with an empty function-key bar.
//
// Not here: the MODIFY screen that calls it (apps/graph/screen/graph_modify.h, through
// graph_function_list_hook). Calculator thread only.
#pragma once

#include <cstdint>

// The list for the text of function |source| (negative: the graph is a parametric one, its two
// parts are copied together). UP and DOWN move, EXE copies into the cursor's function (refused
// with the "Expression in use" box when that function is drawn in the Graph application), EXIT
// leaves. -2 after EXE or EXIT, -1 after QUIT.
int gfunc_copy_list(int source, uint32_t flags);

// Installs gfunc_copy_list as the MODIFY screen's function list.
void gfunc_copy_list_install();
