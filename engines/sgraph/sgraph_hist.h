// The histogram graphs: Hist (type 4), a bar for each class from the baseline y = 0 up to its
// frequency, filled into the second graph plane and outlined in the first; and Broken (type 8),
// the class frequencies at the class mid-points as 10 × 10 squares joined by thin lines. Both
// read the classes the preparation left in the slot (sgraph_classes.h) and the class interval
// where the profile of the context keeps it (sgraph_hist_pair.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"
#include "engines/sgraph/sgraph_records.h"
#include "number/number_forms.h"

// The wide conversions of the graph engine with a clipped result replaced by a far position
// (column -381 left of the area or 765 right of it; row -189 above or 381 below). They answer
// the engine's range flag (0 inside).
uint16_t sgraph_x_to_column_clamped(const GraphContext& ctx, int32_t& column, const BcdNumber& x);
uint16_t sgraph_y_to_row_clamped(const BcdNumber& y, int32_t& row, const GraphContext& ctx);

// The Auto colour of class k of slot's histogram: entry index + 1 of the six-colour cycle;
// index advances past a class whose frequency is not 0, so an empty class takes the colour of
// the next one that holds data.
uint8_t sgraph_hist_auto_colour(int slot, int32_t k, int& index);
// One bar between two columns from the top row to the baseline row: filled (paint style 0 solid,
// 1 Lighter, a checker) up to the row before the baseline, then outlined in the border colour
// unless border_clear: the top edge, the sides, and the baseline edge only while the setup's
// "Axes" is "Off". Nothing for a coordinate that did not convert.
void sgraph_hist_bar_paint(GraphContext& ctx, int32_t left, uint16_t left_clip, int32_t top,
                           uint16_t top_clip, int32_t right, uint16_t right_clip, int32_t baseline,
                           uint16_t baseline_clip, int paint_style, uint8_t area_colour,
                           uint8_t border_colour, bool border_clear);
// Paint styles of the general bar beside 0 solid, 1 Lighter and 2 mixed (2 × 2 squares of the
// colour and white): solid and Lighter into the first plane, over the lines, with no outline.
constexpr int SGRAPH_PAINT_FIRST_PLANE = 16;
constexpr int SGRAPH_PAINT_FIRST_PLANE_LIGHTER = 17;
// The general bar: as sgraph_hist_bar_paint, but filled over every row from row_a to row_b and
// outlined on all four sides (the sides only where their column was not clipped); styles 16 and
// 17 fill the first plane and draw no outline. Answers the paint style for 16 and 17, else the
// corners' range flags together (0 when all lie inside; nothing is drawn when one did not
// convert).
int sgraph_fill_bar_columns(GraphContext& ctx, int32_t left, uint16_t left_clip, int32_t row_a,
                            uint16_t a_clip, int32_t right, uint16_t right_clip, int32_t row_b,
                            uint16_t b_clip, int paint_style, uint8_t area_colour,
                            uint8_t border_colour, bool border_clear);
// The colour lists of a Hist graph without Color Link (sgraph_dclist.h), n classes, made from
// its style bytes when missing: area colour (Auto: the six-colour cycle, an empty class taking
// the colour of the next class that holds data), paint, border colour and Clear. 0 or 4.
int sgraph_hist_colour_lists_ready(int slot, const StatGraphListExt& ext, int32_t n);
// Hist; without Color Link each bar takes its class's elements of the colour lists. 0; 4 when
// the class interval cannot be read or a colour list cannot be made; 77 when the slot has no
// classes; 1 Break.
int sgraph_hist_draw(GraphContext& ctx, const StatGraphListExt& ext, int slot,
                     const StatGraphListRecord& graph);
// Broken. The same results; a point outside the area breaks the line.
int sgraph_broken_draw(GraphContext& ctx, int slot, const StatGraphListRecord& graph,
                       const StatGraphListExt& ext);
// The colours of a Broken graph's points in Auto (DCLIST(s+8), made when missing): point k
// takes the five-colour cycle's entry i, and i advances past a point whose class holds data (its
// frequency not zero, or, for a frequency of zero, a datum inside its class); the last point of
// frequency zero takes the colour of the point before it. 0, 77 without classes or X list, 4, or
// 1 Break.
int sgraph_broken_auto_colours(const GraphProfile& profile, const StatGraphListRecord& graph,
                               int slot);
