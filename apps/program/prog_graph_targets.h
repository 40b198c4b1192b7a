// The graph engine's values as targets of the store arrow: the V-Window fields of "VWIN" (Xmin
// ... TThetaptch, Xdot) and of the right-hand window "VWINR" (RightXmin ... RightTThetaptch,
// R-Xdot), the zoom factors Xfct and Yfct and the function table's range (F Start, F End,
// F pitch), the Vave Durar range (D Start, D End, D pitch), the histogram start and pitch of the
// statistical graphs (H Start, H pitch) and the recursion range and start values (R Start,
// R End, a0 ... cnStart). A V-Window change makes the graph applications forget what they drew.
// The records are their owners' (storage/graph/, engines/graph/table/, storage/stat_conditions.h;
// the recursion values through a hook, because the Recursion application is another folder),
// with their checks. Not here: the other stores (prog_store.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "number/calc_value.h"
#include "number/number_forms.h"

// 1 when the token (a two-byte code) is one of the targets above.
int prog_is_graph_value_target(uint16_t code);
// Stores the real value into the target whose token is in the buffer, then reads the token
// after it. R Start and R End keep the integer part of the absolute value. 0, or the error
// code: 16 a negative scale, Xdot not above 0 or a value out of range, 28 a window or histogram
// value out of range, 4 no room.
[[nodiscard]] int prog_store_graph_value(uint16_t code, const uint8_t*& cursor, uint8_t* token,
                                         const CalcValue& value);
