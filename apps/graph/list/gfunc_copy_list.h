// The function lists in which a COPY puts a text into a graph function of the user's choice: the
// twenty functions shown as the Graph application's list shows them (natural or linear by the
// setup) under an empty function-key bar; UP and DOWN choose, EXE copies, EXIT leaves.
// - COPY of a statistics regression page stores the regression's formula (the select bit and line
//   style of the running application). Installed as the statistical-graph engine's COPY hook
//   (apps/stat/sgraph/sgraph_copy.h).
// - MODIFY's COPY puts the text of the graph being modified (apps/graph/screen/graph_modify.h,
//   through graph_function_list_hook).
// Calculator thread only.
#pragma once

#include <cstdint>

// The list for the kept regression of calc_type: -2 after storing (or after the error box of a
// formula that cannot be stored) or EXIT, -1 QUIT.
int32_t gfunc_copy_regression_list(int calc_type);

// The list for the text of function |source| (negative: the graph is a parametric one, its two
// parts are copied together). EXE copies into the cursor's function (refused with the
// "Expression in use" box when that function is drawn in the Graph application). -2 after EXE or
// EXIT, -1 after QUIT.
int gfunc_copy_list(int source, uint32_t flags);

// Installs gfunc_copy_list as the MODIFY screen's function list.
void gfunc_copy_list_install();
