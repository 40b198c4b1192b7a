// The CSV transfer's access to the typed items: the lists 1 to 26 of a list file (target kind
// 1, column c is List c, row r its element r), a matrix (kind 2, the matrix of the target's
// name code) and the current sheet's cells (kind 3, column c the sheet's column, a column as
// long as its number of occupied cells). Exports read elements as stored (a complex element
// gives its real part to the CSV text); imports overwrite elements the lists and matrices
// already hold, never resize them, and store into the sheet's cells. Not here: the CSV grammar
// and files (files/csv_transfer.h).
#pragma once

// Installs the access for kinds 1, 2 and 3 (csv_set_target_access). The calculator's start-up
// calls it (app_install_hooks); tests that transfer items call it themselves.
void csv_install_item_targets();
