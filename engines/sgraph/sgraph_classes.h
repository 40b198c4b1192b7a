// The classes of the histogram graphs (Hist and Broken): the interval they start from, and the
// class starts STAT(10s) with their frequencies STAT(10s+1) in the slot's temporary lists. Class k
// spans [start + (k − 1)·width, start + k·width): a value on an upper bound belongs to the next
// class, values below the first start to none. Calculator thread only.
#pragma once

#include "engines/sgraph/sgraph_records.h"
#include "number/number_forms.h"

// The interval taken when none is stored: start = Intg(min x), width = (max x − start) / 9 to
// four significant digits, 1 for a width of 0. The frequencies are not looked at. 0 or 77.
int sgraph_hist_auto_interval(BcdNumber& start, BcdNumber& width, const StatGraphListRecord& graph);
// The classes from start on, one after the other, up to the first whose start is not below the
// largest datum. 0; 9 when the frequency list has another length; 77 for no data; 69 when 127
// classes or more would be needed (the slot is emptied); 4; 1 Break.
int sgraph_histogram_classes_make(const StatGraphListRecord& graph, const BcdNumber& start,
                                  int slot, const StatGraphListExt& ext, const BcdNumber& width);
// Appends empty classes of the width while the last class starts below bound − width. 0, 4, 1.
int sgraph_histogram_classes_extend(const BcdNumber& bound, int slot, const BcdNumber& width);
