// Z-Cal of the 3D graph: the point of the traced graph at typed values instead of a grid point.
// For Z = f(X, Y) the user types X and Y and Z is evaluated; for a parametric surface S and T,
// and X, Y and Z are evaluated. Besides the coordinates the computation finds the grid cell that
// holds the point (so that trace steps on from there), its screen position and whether it may be
// shown. Trace shows the result. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/graph3d/model/graph3d_points.h"
#include "apps/graph3d/model/graph3d_view_state.h"
#include "base/key_queue.h"

// The value popup: 30004 with both values (value 1 X or S, value 2 Y or T), 30002 when the entry
// was given up (EXIT, QUIT or a refused first key). first_key: the character typed in trace, 0
// for none; parametric 1 asks for S and T.
int32_t graph3d_zcal_input(BcdNumber& value2, BcdNumber& value1, KeyCode first_key, int parametric);
// Z of graph n at the point's X and Y: 30004 with the point filled, 30002 after an error box.
int32_t graph3d_zcal_xy(const Graph3dVWindow& vwin, Graph3dPoint& point, int n);
// X, Y, Z of graph n at the point's S and T over a grid of rows x columns (the S and T grids):
// 30004, or 30002 after an error box.
int32_t graph3d_zcal_st(Graph3dPoint& point, const Graph3dVWindow& vwin, int n, int rows,
                        int columns);
