// The box plots of the statistical graphs (MedBox, type 5, and ModBox, type 6, which also
// marks its outliers): whiskers from the lowest value to Q1
// and from Q3 to the highest on the row 45s of slot s (45, 90, 135 for StatGraph1-3), ticks 19
// pixels high at their ends, the box 37 pixels high from Q1 to Q3 filled into the second graph
// plane, and the median line. Colours from the style bytes of the graph: box outline and median
// (byte 2 low nibble), whiskers (byte 2 high nibble), inside (byte 3 high nibble; with the Auto
// flag, byte 4 bit 1, Blue from Q1 to the median and Yellow from there to Q3, on either
// direction of the x axis), inside paint Lighter (byte 4 bit 0, a checker). Calculator thread
// only.
#pragma once

#include "engines/graph/engine/graph_context.h"
#include "engines/sgraph/sgraph_records.h"
#include "number/number_forms.h"

// The box plot core over the five values low end, Q1, median, Q3, high end. 0, or 3 when a
// value does not convert to a column (nothing drawn).
int sgraph_box_draw(const BcdNumber* five, GraphContext& ctx, int slot,
                    const StatGraphListExt& ext);
// MedBox from the summary minX, Q1, Med, Q3, maxX in STAT(10s). 0, 4 when the summary cannot be
// read, 25 for a complex value, or the core's error.
int sgraph_medbox_draw(GraphContext& ctx, int slot, const StatGraphListExt& ext);
// ModBox from its seven values and outlier lists (sgraph_data.h): the box of the whisker ends,
// Q1, Med and Q3, then each outlier as a hollow 9 × 9 square in the outlier colour (byte 3 low
// nibble), minX and maxX among them when they lie beyond their fence. 0 or the error.
int sgraph_modbox_draw(GraphContext& ctx, int slot, const StatGraphListExt& ext);
