// The stored forms of the graph engine's items in main memory, which the evaluator reads as
// well: the graph-function items (type words, the parametric separator, the text limit) and the
// V-Window record with its field numbers. Only the forms live here; the functions on these
// items are storage/graph/graph_funcs.h and graph_vwin.h.
#pragma once

#include <cstdint>

#include "number/number_forms.h"

// ---- Graph-function items ---------------------------------------------------------------------

constexpr int GFUNC_COUNT = 20;
// Largest text the readers hand back, with its zero byte.
constexpr uint32_t GFUNC_TEXT_MAX = 256;

// Type words (bit 0x100 functions of X, 0x200 of Y, 0x400 polar and parametric, 0x80 an
// inequality).
enum GraphFuncType : uint16_t {
    GFUNC_TYPE_Y = 264,
    GFUNC_TYPE_Y_GT = 408,
    GFUNC_TYPE_Y_LT = 392,
    GFUNC_TYPE_Y_GE = 440,
    GFUNC_TYPE_Y_LE = 424,
    GFUNC_TYPE_R = 1034,
    GFUNC_TYPE_PARAM = 1033,
    GFUNC_TYPE_X = 520,
    GFUNC_TYPE_X_GT = 664,
    GFUNC_TYPE_X_LT = 648,
    GFUNC_TYPE_X_GE = 696,
    GFUNC_TYPE_X_LE = 680,
};

// Separator of Xt and Yt in the text of a parametric function.
constexpr uint8_t GFUNC_PARAM_SEPARATOR = 0xF6;

// ---- V-Window records -------------------------------------------------------------------------

// Eleven stored numbers, stored as they stand.
struct VWindow {
    BcdNumber value[11];
};
static_assert(sizeof(VWindow) == 132);

enum VWindowField : int {
    VWIN_XMIN = 0,
    VWIN_XMAX = 1,
    VWIN_XSCL = 2,
    VWIN_XDOT = 3,  // X range / 378
    VWIN_YMIN = 4,
    VWIN_YMAX = 5,
    VWIN_YSCL = 6,
    VWIN_TMIN = 7,
    VWIN_TMAX = 8,
    VWIN_TPITCH = 9,
    VWIN_XDOT_HALF = 10,  // X range / 186
};
