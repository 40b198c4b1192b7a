// The sheets of the folder "@SSHEET" as the editor's file commands see them: the choice of the
// current sheet when the application starts, the list to open or delete sheets, the name input
// for a new sheet and for Save As with its overwrite question, and the import of a CSV file into
// the current sheet. Items whose names begin with "@" are the folder's own and never sheets.
// Calculator thread only.
#pragma once

#include <cstdint>

// Chooses the current sheet at the application's start: 0 when "@SNAME" could be read (the
// named sheet, or a sheet "SHEET" made for a missing one, becomes current; *code 4 or 36 when
// none could), 1 when it could not (*code 4, no sheet current).
int sheet_start_select(int* code);
