// The table range "RANGE" of folder @TABLE (start, end, step) that the Table application and
// the graph screens' table views build their table from, with its default (start 1, end 5,
// step 1). Writing the range discards the table matrix and the graph work records
// (storage/graph/). Calculator thread only.
#pragma once

#include "number/number_forms.h"

// The table range: Start, End, Step.
struct GtableRange {
    BcdNumber start;
    BcdNumber end;
    BcdNumber step;
};
static_assert(sizeof(GtableRange) == 36);

// RANGE of @TABLE: 0, 65 when it is missing or empty, or the store's code.
[[nodiscard]] int gtable_range_read(GtableRange& out);
// Creates or overwrites RANGE, then deletes the table matrix and the graph work records.
// 0 or 4.
[[nodiscard]] int gtable_range_write(const GtableRange& range);
// Writes one number as Start (row 1), End (2) or Step (3).
[[nodiscard]] int gtable_range_set(const BcdNumber& value, int row);
// gtable_range_write of the three numbers.
int gtable_range_write3(const BcdNumber& start, const BcdNumber& end, const BcdNumber& step);

// Stores the default table range. → 0, or 4 when it cannot be written.
int item_table_range_default();
// F Start (index 0), F End (1) or F pitch (2) into out: the stored range, the default one
// stored first when there is none. 0, or 4 when no range can be stored.
int item_table_range_value(int index, BcdNumber& out);
