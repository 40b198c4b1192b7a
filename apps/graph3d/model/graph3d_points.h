// Single points of a 3D graph, for trace, Z-Cal and G-Solve: an expression evaluated at given
// values of X and Y (or S and T), which leaves those variables as they were, and the screen
// position of a point (X, Y, Z) in the view of the graph screen with whether it lies in the
// V-Window box. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/graph3d/model/graph3d_picture.h"
#include "storage/graph3d/graph3d_items.h"

// One point of a graph as trace, Z-Cal and G-Solve pass it.
struct Graph3dPoint {
    BcdNumber x;
    BcdNumber y;
    BcdNumber z;
    BcdNumber s;
    BcdNumber t;
    int32_t sx;  // screen position in content coordinates (16 bits, sign-extended)
    int32_t sy;
    int32_t hidden;  // 1 when the point is not to be shown
    int32_t i;       // grid row and column of the cell that holds the point (Z-Cal)
    int32_t j;
};

// The text evaluated with X and Y (or S and T) set to the values (an error value is not
// stored): 0 with the value in result (the error value Math or Non-Real for an undefined point,
// Non-Real for a complex value too), or another error code (62 for a list or matrix, whose block
// is released). The variables get their values back on every return.
[[nodiscard]] int graph3d_eval_at_xy(const uint8_t* text, const BcdNumber& y, const BcdNumber& x,
                                     BcdNumber& result);
[[nodiscard]] int graph3d_eval_at_st(const uint8_t* text, const BcdNumber& t, const BcdNumber& s,
                                     BcdNumber& result);

// Writes sx, sy and hidden of the point (X, Y, Z) and answers hidden: 1 when a coordinate lies
// outside its V-Window range or is an error value.
int graph3d_locate_point(const BcdNumber& x, const BcdNumber& y, Graph3dPoint& point,
                         const Graph3dVWindow& vwin, const BcdNumber& z);
// The same where only Z is tested for an error value.
int graph3d_locate_point_xy(const BcdNumber& y, const BcdNumber& z, Graph3dPoint& point,
                            const Graph3dVWindow& vwin, const BcdNumber& x);
// The view part of the rotation and its model point from (X, Y, Z); answers 0.
int graph3d_point_normalize(Graph3dRotation& rotation, const Graph3dVWindow& vwin,
                            const BcdNumber& x, const BcdNumber& y, const BcdNumber& z);
