// The default range of the table function: start 1, end 5, step 1, written into @TABLE by the
// graph engine (gtable_range_write, through StorageGraphHooks). Calculator thread only.
#pragma once

// Stores the default table range. → 0, or the graph engine's failure code (4 when the graph
// engine is not there).
int item_table_range_default();
