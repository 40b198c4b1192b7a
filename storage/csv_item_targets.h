// The CSV transfer's access to the typed items: the lists 1 to 26 of a list file (target kind
// 1, column c is List c, row r its element r) and a matrix (kind 2, the matrix of the target's
// name code). Exports read elements as stored (a complex element gives its real part to the
// CSV text); imports overwrite elements the items already hold, never resize them. Not here:
// the CSV grammar and files (files/csv_transfer.h) and the spreadsheet's kind 3.
#pragma once

// Installs the access for kinds 1 and 2 (csv_set_target_access). The calculator's start-up
// calls it (app_install_hooks); tests that transfer items call it themselves.
void csv_install_item_targets();
