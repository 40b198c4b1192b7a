// View scroll: the V-Window "VWIN" moved by a number of dots in one direction and stored, so
// that the next redraw shows the neighbouring part of the plane. The graph screen's arrow keys,
// trace at the edge of the area and the other graph-drawing applications use it.
//
// Not here: the redraw (the caller's), which caller moves by how many dots. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"

// Scrolls "VWIN" by `dots` in the direction of the key: 30018 or 30052 up, 30023 or 30053 down,
// 30020 or 30062 left, 30021 or 30063 right (y by (Ymax - Ymin) / 186 a dot, x by Xdot). The two
// changed bounds are snapped (graph_scroll_snap), the window checked and written; "PREVWIN" and
// "BOXZOOM" are deleted. 0 when stored; 1 after the error box of a refused window ("VWIN" stays).
int graph_scroll_view(int32_t dots, int32_t key);
// Trace at the edge: x by 24 dots, right for key 30021 and left for any other key. No snap and
// "BOXZOOM" kept; "PREVWIN" deleted. 0, or 1 after the error box.
int graph_scroll_view_24(int32_t key);
// Each of the two numbers replaced by its rounding to 13 significant digits when ten times that
// rounding is an integer: a bound that differs from a number with one decimal only by round-off
// becomes that number; other values stay.
void graph_scroll_snap(BcdNumber& a, BcdNumber& b);
