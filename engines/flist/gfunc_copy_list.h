// The function lists in which a COPY puts a text into a graph function of the user's choice: the
// twenty functions shown as the Graph application's list shows them (natural or linear by the
// setup) under an empty function-key bar; UP and DOWN choose, EXE copies, EXIT leaves.
// - MODIFY's COPY puts the text of the graph being modified (engines/graph/screen/graph_modify.h).
// - COPY of a statistics regression page stores the regression's formula
//   (gfunc_copy_regression_list of the statistical-graph engine, engines/sgraph/sgraph_copy.h).
// Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/flist/graph_profile.h"

// The list loop that both COPY commands share, drawn as the profile's list: copy(profile, n, arg)
// runs on EXE for the cursor's function n. With from_type the cursor starts on the first function
// of the current type and the content area is cleared before each draw; else it starts on function
// 1 over what the screen shows. -2 after EXE or EXIT, -1 after QUIT.
int gfunc_pick_function(const GraphProfile& profile, bool from_type,
                        void (*copy)(const GraphProfile& profile, int n, int arg), int arg);

// The list for the text of function |source| (negative: the graph is a parametric one, its two
// parts are copied together). EXE copies into the cursor's function (refused with the
// "Expression in use" box when that function is drawn in the Graph application: the profile's
// copy_refuses_drawn). -2 after EXE or EXIT, -1 after QUIT.
int gfunc_copy_list(const GraphProfile& profile, int source, uint32_t flags);
