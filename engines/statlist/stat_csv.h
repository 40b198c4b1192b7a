// The CSV commands of the STAT list editor: LOAD LIST and LOAD FILE read a CSV file of the
// storage memory into List 1..26 (one column per list), SAVE-AS writes List 1..26 as a CSV
// file, SET chooses the CSV format. The CSV text is the storage layer's
// (storage/files/csv_transfer.h); the file browser is sysui's. Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/files/fls_types.h"

// Commands of the CSV menus.
constexpr int32_t STAT_CMD_CSV_SAVE = 26;
constexpr int32_t STAT_CMD_CSV_SET = 27;
constexpr int32_t STAT_CMD_CSV_LOAD_LIST = 28;  // into List a, a + 1, ... from the cursor list a
constexpr int32_t STAT_CMD_CSV_LOAD_FILE = 29;  // into List 1, 2, ...

// The name code under which the lists are kept while a load runs (item_list_name), so that a
// failed load can put them back.
constexpr int STAT_CSV_BACKUP_CODE = 9;

// Loads a chosen CSV file into the lists of name code `code` (0: the current list file):
// command 28 from List `cursor_list` on (columns past List 26 are dropped), 29 from List 1 with
// every other list of the file deleted. Before the lists change, each non-empty list and its
// colour companion are copied under STAT_CSV_BACKUP_CODE; a failure puts them back. Answers 0,
// the browser's leaving key (EXIT, QUIT), an error code whose box was shown (50 for more than
// 999 rows or 26 columns, 62 for a field that is no number, 4 without room), or the CSV code
// (storage/files/csv_transfer.h) of a failed measure or import, whose box was shown.
int stat_csv_load(int32_t cursor_list, int32_t code, int32_t command);
// The same load of the CSV file at path, without the browser (the answers as above but for the
// browser's keys).
int stat_csv_load_file(const FlsChar* path, int32_t cursor_list, int32_t code, int32_t command);

// SAVE-AS: when one of List 1..26 of name code `code` has data, asks for the file name and
// writes the lists; "Complete!" after a good write, the error box of a failure.
void stat_csv_save_as(int32_t code);
