// The data of the statistical graphs before they are drawn: the checks of a graph's lists, and
// the numbers each graph slot keeps in its temporary lists (stat_temps.h) for its renderer: the
// regression coefficients, the plotted copies of Scatter and xyLine, the sorted data and normal
// quantiles of NPPlot, Lists are named by number
// (statlib/stat_lists.h); a frequency list 0 means every frequency is 1.
//
// Every operation answers 0 or a CalcErrorCode (77 No Data, 9 Dimension ERROR, 25 Complex Number
// In List, 79 Not Enough Elements, 4 Memory ERROR, 1 Break). One that builds a slot's lists
// deletes the slot first and again when it fails, so that a slot never keeps half-built lists.
// Not here: the colour lists and companions of Color Link. Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/sgraph/sgraph_records.h"
#include "number/number_forms.h"

// The shorter length of lists a and b (b 0 counts as a's length); 0 when a named list is empty
// or missing.
int32_t sgraph_pair_length(int32_t a, int32_t b);
// The length that the named lists (0 names none) share: 0 when one is missing or empty, -1 when
// two differ.
int32_t sgraph_common_length(int32_t a, int32_t b, int32_t c);
// sgraph_common_length of the lists of a calculation; type 20 (one variable) leaves y out.
int32_t sgraph_calc_data_length(int32_t x, int32_t y, int32_t frequency, int type);
// 1 when no named list holds a complex element.
int sgraph_lists_real(int32_t a, int32_t b, int32_t c);

// The data of a regression or point graph: 77 or 9 by the lengths (Scatter and xyLine take the
// common points of lists of different lengths), 25 for complex data, 79 below the model's least
// number of data (2 for 9, 14, 15, 16, 25, 26; 3 for 10, 11, 18; 4 for 12, 17; 5 for 13).
// Types 17 and 18 take no frequencies.
int sgraph_regression_data_check(int32_t y_list, int type, int32_t x_list, int32_t frequency_list);
// The data of the graph in slot by its type (Pie and Bar are not checked here).
int sgraph_data_check(int slot, const StatGraphListRecord& graph, const StatGraphListExt& ext);

// The regression of the graph's type into STAT(10s), its header kind the type (the coefficients
// a, b, ... as sgraph_regression_compute orders them). Scatter and xyLine only get the check
// and the slot emptied.
int sgraph_slot_regression_run(int slot, const StatGraphListRecord& graph);
// The points Scatter and xyLine plot: x into STAT(10s+5) and y into STAT(10s+6), the elements
// of frequency 0 left out. A negative frequency gives 3.
int sgraph_plot_copies_make(const StatGraphListRecord& graph, int slot,
                            const StatGraphListExt& ext);
// NPPlot: the x data sorted ascending into STAT(10s) and the standard normal quantile of
// (2i − 1) / 2n for position i into STAT(10s+1).
int sgraph_npplot_lists_make(const StatGraphListRecord& graph, int slot);
// N-Dist: the mean and the population deviation of the x data (with its frequencies) into
// STAT(10s); minimum and maximum of the x data (frequencies not looked at) for the window. A
// negative frequency gives 16; an undefined mean or deviation its error.
int sgraph_ndist_params_make(const StatGraphListRecord& graph, BcdNumber& min_x, int slot,
                             BcdNumber& max_x);
// MedBox: minX, Q1, Med, Q3, maxX of the x data (with its frequencies) into STAT(10s).
int sgraph_box_summary_make(const StatGraphListRecord& graph, int slot);

// ModBox: minX, the lower whisker end, Q1, Med, Q3, the upper whisker end, maxX into STAT(10s);
// the data between minX and the lower fence Q1 − 1.5·IQR into STAT(10s+1), those between the
// upper fence Q3 + 1.5·IQR and maxX into STAT(10s+2) (ascending, no repeats). A whisker end is
// the datum nearest its fence inside it (minX or maxX when that lies inside).
int sgraph_modbox_make(const StatGraphListRecord& graph, int slot);
// 1 when minX (side 0) lies below the lower fence, or maxX (side 1) above the upper one.
int sgraph_modbox_has_outliers(int slot, int side);
// 1 when c lies between a and b, both included, in whichever order they are given (a <= c <= b
// for a <= b, else b <= c <= a); else 0.
int sgraph_value_between(const BcdNumber& a, const BcdNumber& b, const BcdNumber& c);
// Inserts the value into the ascending list (the engine's list number, statlib/stat_lists.h)
// where it belongs: a list without elements is created with it alone; a value already there is
// not repeated. 0, the read error of an element, or 4 when a write fails.
int sgraph_sorted_insert(const BcdNumber& value, int32_t list);

// One extreme of a slot's temporary lists over as many elements as STAT(10s) has: selector 0
// the smallest and 1 the largest of STAT(10s), 10 and 11 those of STAT(10s+1). 0, the
// extremes' error, or 30 for another selector.
int sgraph_slot_list_extreme(int slot, BcdNumber& out, int selector);
