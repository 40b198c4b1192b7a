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
// Draws the "Set CSV Format" screen for a setting: the title reversed on row 0, "CSV
// Separator" and its value (right-aligned) on rows 1-2, "CSV Decimal Symbol" and its value on
// rows 3-4; the two rows of the item being set (row 0 the separator, 1 the decimal symbol) are
// reversed.
void mated_csv_settings_draw(int32_t setting, int32_t row);
// The "Set CSV Format" screen: answers the key that left it (EXIT, EXE or QUIT). Every change
// applies at once.
int32_t mated_csv_menu();
