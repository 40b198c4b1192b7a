// Numbers of the 3D graph's geometry: the scales that map the V-Window box onto model
// coordinates -2048..2048 on each axis (unit = (max - min) / 4096, centre = (max + min) / 2), the
// grid steps, and the conversions of stored numbers to 16- and 32-bit integers with an overflow
// flag. Decimal arithmetic through the number dispatchers. Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/graph3d/graph3d_items.h"

struct Graph3dScales {
    BcdNumber unit[3];    // X, Y, Z
    BcdNumber centre[3];  // X, Y, Z
    BcdNumber step[2];    // between rows (X or S) and between columns (Y or T)
    BcdNumber start[2];   // the first row's and the first column's value
};

// Units and centres of X, Y, Z; steps (max - min) / (count - 1) of X over rows and Y over
// columns, starting at Xmin and Ymin.
void graph3d_scale_xyz(const Graph3dVWindow& vwin, int rows, int columns, Graph3dScales& out);
// The same units and centres; steps of S over rows and T over columns of the working V-Window,
// each running from the smaller of its limits to the larger.
void graph3d_scale_params(const Graph3dVWindow& vwin, int rows, int columns, Graph3dScales& out);
// The six box coordinates (the V-Window limits mapped the same way: -2048 and 2048) into the
// view state.
void graph3d_box_corners(const Graph3dVWindow& vwin);

// The model coordinate of v on axis (0 X, 1 Y, 2 Z) for the vertex grids: (v - c) / s without
// the round-off tail, its integer part as 16 bits. 0; 16 beyond 16 bits; another code when the
// arithmetic gave an error value.
[[nodiscard]] uint16_t graph3d_model_coord16(const BcdNumber& v, const Graph3dScales& s, int axis,
                                             int16_t& out);
// The model coordinate for single points: (v - c) / s truncated to 32 bits, saturating at the
// limits (no clean-up, no 16-bit check); an error value gives 0.
int32_t graph3d_model_coord32(const BcdNumber& v, const Graph3dScales& s, int axis);

// A stored number to 16 bits: *error 0, or 16 outside -32768..32767 (then 32767 above the range
// and -32768 below it; an error value or a non-number gives 0 with its code).
int16_t graph3d_num_to_i16(uint16_t* error, const BcdNumber& number);
int32_t graph3d_num_to_i32(uint16_t* error, const BcdNumber& number);
