// The function list in which COPY of a statistics regression page stores the regression's
// formula: the twenty graph functions shown as in the Graph application, UP and DOWN choose one,
// EXE stores the formula there (the select bit and line style of the running application), EXIT
// leaves without storing. Installed as the statistical-graph engine's COPY hook
// (apps/stat/sgraph/sgraph_copy.h). Calculator thread only.
#pragma once

#include <cstdint>

// The list for the kept regression of calc_type: -2 after storing (or after the error box of a
// formula that cannot be stored) or EXIT, -1 QUIT.
int32_t gfunc_copy_regression_list(int calc_type);
