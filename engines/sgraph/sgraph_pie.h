// The Pie chart (type 30): one list drawn as sectors of a disc of radius 78 around the plane
// pixel (291, 102), angle 0 upward and growing clockwise, sector i spanning 3.6 × the
// percentages before it to 3.6 × those up to it; the sectors lettered A, B, ...; on the left a
// legend of up to nine rows (swatch, letter, the percentage or the data value). The preparation
// computes the percentages into STAT10. Colours from the style bytes: the sector colour (byte 4
// high nibble) or, with the per-sector bit (byte 5 bit 1), the cycle Blue, Red, Green, Magenta,
// Cyan, Yellow; Lighter (byte 5 bit 0) a checker with white; the border colour (byte 5 high
// nibble), not drawn when byte 6's low nibble is 1. Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"
#include "engines/sgraph/sgraph_records.h"
#include "number/number_forms.h"

// The percentages of the pie data into STAT10 (and into the "% Sto Mem" list when one is set;
// for the Spreadsheet's data into the "% Sto Mem" range of the sheet's slot, after the range
// checks of sheet_range_pair_check, whose code is answered). 0; 16 for a negative element; 69
// when the total is not positive; 30 for data in List 10 (or any list whose name the
// percentages would take); 4; 1 Break.
int sgraph_pie_prepare(const StatGraphListExt& ext, int slot);
// The list whose colours a linked Pie takes: its data list, or with the Spreadsheet's data in
// link mode 2 (OnlyX) the category list, which the sheet's ranges put just below the data. 0
// for no list.
int32_t sgraph_pie_linked_list(const StatGraphListExt& ext);
// The pixel offsets of the point at the angle (degrees, 0 upward, clockwise) and the radius.
void sgraph_pie_point_at_angle(int32_t& dy, int32_t radius, int32_t& dx, const BcdNumber& angle);
// The colour lists of a Pie chart without Color Link (sgraph_dclist.h), one element per sector,
// made from the style bytes when missing: the sector colour (or the cycle) and the paint. 0 or 4.
int sgraph_pie_colour_lists_ready(int slot, const StatGraphListExt& ext, int32_t n);
// FORMAT of sector k while tracing a Pie chart without Color Link: the area-paint popup, the
// choice stored in the sector's elements of the colour lists (Auto gives the sector its cycle
// colour). 1 when stored, 0 when the popup was left, or 4.
int sgraph_pie_sector_format(int slot, const StatGraphListExt& ext, int32_t k);
// The sectors, the legend's swatches, the radii and the sector letters; without Color Link each
// sector takes its elements of the colour lists. 0; 4 or 25 for an unreadable or non-real
// percentage, 4 for a colour list that cannot be made; 1 Break.
int sgraph_pie_draw(GraphContext& ctx, const StatGraphListExt& ext, int slot);
// The outline circle, two pixels thick, in the border colour.
void sgraph_pie_border_draw(GraphContext& ctx, const StatGraphListExt& ext);
// The legend's texts from sector first on (up to nine rows): the letter and the percentage with
// "%" (pie display 0) or the data value, the scroll marks when sectors lie above or below; the
// row of sector highlight (0 none) in white on black. Each row's field is cleared first, so the
// legend can be drawn again over itself.
void sgraph_pie_legend_list(const StatGraphListExt& ext, int slot, int first, int highlight,
                            GraphContext& ctx);
// The legend's swatches drawn again for the rows from sector first on (the legend scrolled).
void sgraph_pie_legend_swatches(int first, GraphContext& ctx, int slot,
                                const StatGraphListExt& ext);
