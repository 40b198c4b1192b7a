// The CSV transfer's access to the typed items: the lists 1 to 26 of a list file (target kind
// 1, column c is List c, row r its element r), a matrix (kind 2, the matrix of the target's
// name code) and the current sheet's cells (kind 3, column c the sheet's column, a column as
// long as its number of occupied cells). Exports read elements as stored (a complex element
// gives its real part to the CSV text); imports overwrite elements the lists and matrices
// already hold, never resize them, and store into the sheet's cells. Not here: the CSV grammar
// and files (files/csv_transfer.h).
#pragma once

#include <cstdint>

struct CsvTargetAccess;

// The access of target kind 1, 2 or 3 (CsvTargetKind); null for any other kind.
const CsvTargetAccess* csv_item_access(int32_t kind);
