// The colour lists DCLIST(n) of the graphs whose Color Link is off: one 4-bit value per point,
// class, sector or bar (a colour, a paint style or a Clear flag), made from the graph's style
// bytes the first time the graph is drawn and changed element by element by FORMAT while
// tracing. The numbers: xyLine s+2 (segment colours), NPPlot s+5 and Broken s+8 (point
// colours), Hist s+14 (area colour), s+17
// (paint), s+20 (border colour), s+23 (border Clear); Pie s+62 (sector colour), s+65 (paint).
// Calculator thread only.
#pragma once

#include <cstdint>

constexpr int SGRAPH_DCLIST_XYLINE = 2;
constexpr int SGRAPH_DCLIST_NPPLOT = 5;
constexpr int SGRAPH_DCLIST_BROKEN = 8;
constexpr int SGRAPH_DCLIST_HIST_AREA = 14;
constexpr int SGRAPH_DCLIST_HIST_PAINT = 17;
constexpr int SGRAPH_DCLIST_HIST_BORDER = 20;
constexpr int SGRAPH_DCLIST_HIST_CLEAR = 23;
constexpr int SGRAPH_DCLIST_PIE_AREA = 62;
constexpr int SGRAPH_DCLIST_PIE_PAINT = 65;

// Makes DCLIST(number) with n elements, element i taking value(i), unless it exists already
// (then it is used as it is). 0; 4 when there is no room for it or it cannot be written, 22 when
// it cannot be made for another reason.
template <typename Value>
int sgraph_dclist_ready(int number, int32_t n, Value value);
// Element i of DCLIST(number) into out; false (out untouched) when it cannot be read.
bool sgraph_dclist_get(int number, int32_t i, uint8_t& out);
// Writes element i of DCLIST(number). 0 or 4.
int sgraph_dclist_set(int number, int32_t i, uint8_t value);

// The value elements 1..count of DCLIST(n) share: 0 with colour (mixed false), or 0 with the
// first differing value's mixed true (colour 0); 4 when the list is missing, shorter than count,
// or count lies outside 1..999.
int sgraph_dclist_common_colour(int n, int32_t count, uint8_t& colour, bool& mixed);
// Whether DCLIST(number) exists, and its making (element values given in order).
bool sgraph_dclist_exists(int number);
int sgraph_dclist_make(int number, int32_t n);

template <typename Value>
int sgraph_dclist_ready(int number, int32_t n, Value value) {
    if (sgraph_dclist_exists(number)) return 0;
    if (n <= 0) return 0;
    if (const int code = sgraph_dclist_make(number, n)) return code;
    for (int32_t i = 1; i <= n; ++i) {
        if (const int code = sgraph_dclist_set(number, i, value(i))) return code;
    }
    return 0;
}
