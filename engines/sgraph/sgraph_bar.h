// The Bar chart (type 31): up to three data lists side by side, one group of bars per element
// (category), standing on the category axis ("Length") or lying along it ("Horiz"). Its
// category axis has fixed extents, so that after the automatic window's padding it runs at 30
// pixels a unit. One named list: bars 0.7 wide from 0.4, categories 1 apart; two or three: bars
// 0.3 wide from 0.4, 0.9 and 1.4 (Data1, Data2, Data3), categories 1.6 apart. The colours of data
// set m come from its style bytes (area colour, Lighter and Auto flags, border colour, Clear);
// Auto gives bar k the colour k of the cycle Blue, Red, Green, Magenta, Cyan, Yellow.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"
#include "engines/sgraph/sgraph_records.h"
#include "number/number_forms.h"

// The own colour lists of data set 1-3 (without Color Link, one element per bar): DCLIST
// (12·set + kind), kind 15 area colour, 18 paint, 21 border colour, 24 border Clear.
constexpr int SGRAPH_BAR_LIST_AREA = 15;
constexpr int SGRAPH_BAR_LIST_PAINT = 18;
constexpr int SGRAPH_BAR_LIST_BORDER = 21;
constexpr int SGRAPH_BAR_LIST_CLEAR = 24;
int sgraph_bar_colour_list(int set, int kind);
// The one colour of data set set_index (0-2) over its data list, for its caption: with Color
// Link, the colour all data share; without, the area colour all bars of its own colour lists
// share, a bar whose border is drawn having that border colour too (without own lists, the
// style's area colour when the border is Clear or of that colour); black otherwise. 0.
int sgraph_bar_set_colour(int32_t list, uint8_t& colour, int set_index,
                          const StatGraphListExt& ext);
// Makes the set's four colour lists with n elements from its style bytes when they are missing
// (area: the six-colour cycle when Auto). 0 or 4.
int sgraph_bar_colour_lists_ready(const StatGraphListExt& ext, int set, int32_t n);
// FORMAT of bar k of data set `set` while tracing without Color Link: the area-paint-border
// popup, the choice stored in the bar's elements of the set's colour lists. 1 when stored, 0
// when the popup was left (or no such bar), or 4.
int sgraph_bar_format_one(const StatGraphListExt& ext, int set, int32_t k);
// FORMAT of every bar of data set `set` without Color Link: the popup preselects what the bars
// share (the area Auto when the set is coloured automatically; a colour, paint or border the
// bars differ in as mixed), then each bar's elements of the set's colour lists take the choice
// (Auto: the six-colour cycle); an item left mixed keeps every bar's own value. The set's style
// bytes take the choice too. 1 when stored, 0 when the popup was left (or the set is empty),
// or 4.
int sgraph_bar_format_set(StatGraphListExt& ext, int set);
// 1 when the context's view runs backwards along x (Xmax < Xmin), resp. along y; else 0.
int sgraph_view_x_reversed(const GraphContext& ctx);
int sgraph_view_y_reversed(const GraphContext& ctx);
// The named data lists into lists (in order, 0 after the last); answers how many.
int sgraph_bar_sets_count(uint16_t lists[3], const StatGraphListExt& ext);
// The list whose colours linked data set `set` (1-3) with data list `list` takes: that list, or
// with the Spreadsheet's data in link mode 2 (OnlyX) the category list. 0 for no list.
int32_t sgraph_bar_linked_list(const StatGraphListExt& ext, int set, int32_t list);
// The bars of data set m (1-3) along the category axis: the first bar's start, the bar width and
// the category step (one named data list: 0.4, 0.7, 1.0; two or three: 0.4, 0.9 or 1.4, then 0.3
// and 1.6).
void sgraph_bar_geometry(const StatGraphListExt& ext, int set, BcdNumber& start, BcdNumber& width,
                         BcdNumber& step);
// The chart's extents for the automatic window: "Length" x 1.475..10.925 and y from the data
// (with 0) less a tenth of their range; "Horiz" y 0.44..4.16 and x likewise with 0.12. 0 or the
// error of a list read.
int sgraph_bar_chart_extents(BcdNumber& gx1, BcdNumber& gy0, const StatGraphListExt& ext,
                             BcdNumber& gx0, BcdNumber& gy1);
// The bars of all data sets, the axes (the line of value 0, the value axis three pixels wide
// with ticks at the scale's multiples) and the category numbers. 0; 30 when no data list is
// named; 4 or 25 for an unreadable or complex value; 1 Break.
int sgraph_bar_chart_draw(GraphContext& ctx, const StatGraphListExt& ext, int category_source);
