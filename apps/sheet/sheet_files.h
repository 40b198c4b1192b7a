// The sheets of the folder "@SSHEET" as the editor's file commands see them: the choice of the
// current sheet when the application starts, the list to open or delete sheets, the name input
// for a new sheet and for Save As with its overwrite question, and the import of a CSV file into
// the current sheet. Items whose names begin with "@" are the folder's own and never sheets.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/files/fls_types.h"

// Chooses the current sheet at the application's start: 0 when "@SNAME" could be read (the
// named sheet, or a sheet "SHEET" made for a missing one, becomes current; *code 4 or 36 when
// none could), 1 when it could not (*code 4, no sheet current).
int sheet_start_select(int* code);

// Results of the screens below: 0 done, -2 EXIT (or No, or a failure), -1 QUIT.
// The list of sheets to open (EXE) or delete (F1 or DEL). 0 when a sheet was opened or the list
// was left after a change; when the current sheet was deleted, the selected one becomes
// current (or a new "SHEET" when none is left).
int sheet_list_screen(const char* current);
// The name input of mode 0 (New: an empty sheet of that name becomes current) or 1 (Save As: the
// current sheet is copied under that name, which becomes current, after the overwrite question
// when the name exists). The name goes to name (9 bytes).
int sheet_name_input(char* name, int mode);
// The overwrite question for an existing name: 0 Yes, -2 No or EXIT, -1 QUIT.
int sheet_name_box(const char* name);
// The delete question: 0 deleted, -2 No or EXIT, -1 QUIT.
int sheet_delete_confirm(const char* name);
// Sheets in "@SSHEET" (items whose names do not begin with "@").
int sheet_count();
// Copies the names of at most 8 sheets, skipping the first n - 1, into destination (9 bytes
// each): the number copied.
int sheet_list_page(char (*destination)[9], int n);
// Imports a CSV file of the storage memory, chosen in the file browser, into the current sheet
// from A1: 0, 1 (nothing chosen), the browser's key (EXIT 30002, QUIT 30029) or an error code
// (50 for a file of 1000 rows or more or of more than 26 columns; the sheet is then as before).
// A sheet that holds anything is first copied to "@APLWORK" under its own name and cleared; a
// failed import puts that copy back.
int sheet_csv_import();
// The same import of the CSV file at path, without the browser (the answers as above but for
// the browser's).
int sheet_csv_import_file(const FlsChar* path);
// CSV SAVE.AS: when some column holds a stored value, the file dialog for a CSV file (the sheet's
// name proposed), the sheet's columns written into it and "Complete!". 0 written, 1 nothing to
// write or refused, the browser's leaving key, or a CSV result (its box shown).
int sheet_csv_export();
