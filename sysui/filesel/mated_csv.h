// The user side of CSV transfers: the "Set CSV Format" screen and the CSV format setting it
// chooses, shared by the matrix editor, the list editor and the spreadsheet. The CSV text itself is
// the storage layer's (storage/files/csv_transfer.h, csv_field.h). Calculator thread only.
#pragma once

#include <cstdint>

// The CSV format setting: 1 comma between fields and the decimal point, 2 semicolon and point,
// 4 semicolon and decimal comma (comma with comma does not exist).
enum MatedCsvSetting : int32_t {
    MATED_CSV_COMMA_POINT = 1,
    MATED_CSV_SEMICOLON_POINT = 2,
    MATED_CSV_SEMICOLON_COMMA = 4,
};

// Writes the separator, decimal symbol and separator class of the setting into the CSV
// service's settings; any other value applies setting 1.
void mated_csv_apply_setting(int32_t setting);
// The setting the CSV service's settings stand for (1 for anything unexpected).
int32_t mated_csv_setting_code();
// The "Set CSV Format" screen: answers the key that left it (EXIT, EXE or QUIT). Every change
// applies at once.
int32_t mated_csv_menu();
