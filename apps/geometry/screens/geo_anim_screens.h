// The animation table's stores beyond the screens of geo_commands.h: a column into a List and
// the whole table into a spreadsheet. Calculator thread only.
#pragma once

#include <cstdint>

// The column's values that are no error values into List n (1-26) with the column's name as its
// sub-name: 0, or the error code to show (4 when the List cannot be made or named).
int geo_table_store_list(int32_t index, int32_t list_number);
// The table into the cells of the sheet: column i's name in row 1, its values below; 0, 25 for a
// complex value (the columns before it written), 4 for a cell that cannot be written.
int32_t geo_table_write_cells(const char* sheet);
// The table into the sheet of the name (made the current sheet); an existing sheet of the name
// is replaced only by a whole table. 1 when written; 0 after an error (its box shown).
int geo_table_write_sheet(const char* name);
