// The colours of the Spreadsheet's linked graphs kept in line: when FORMAT changed the colours
// of one graph's data, every other linked graph reading cells of the same columns takes the
// new colours of the rows they share. Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/sgraph/sgraph_records.h"
#include "storage/sheet/sheet_stat_items.h"

// Copies the colours of the rows common to both row intervals (from the larger first row to
// the smaller last row) from the source list (its element for a row counted from source_first)
// into the target list (counted from other_first). With a frequency list, the other graph's
// frequency element of each row must exist (77 otherwise). 0, 77, or 4 (Memory ERROR shown)
// when a colour cannot be read or written.
int sgraph_link_rows_copy(int other_last, int source_last, int source_first, int other_first,
                          int32_t source_list, int32_t target_list, int32_t frequency_list);
// After the colours of slot's data changed: for each other slot 1-3 that is drawn with Color
// Link On, each range its type and link mode use that lies in the column of a range slot's
// type and mode use takes the colours of the rows they share; Scatter and xyLine graphs get
// their plotted copies made again. sheet are the Spreadsheet's records (the cell ranges)
// beside the engine's list records. 0 or the first failure's code.
int sgraph_link_sync_sheet(const StatGraphRecord* sheet, int slot, const StatGraphListRecord* graph,
                           const StatGraphListExt* ext);
