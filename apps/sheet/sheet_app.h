// The Spreadsheet application: its entry from the application table and the editor's three
// key loops. The cell loop (inside sheet_app_entry) moves the cursor over the cells, starts the
// edit line when a character is typed and runs the commands of the function-key menus; the
// header loop runs while the cursor is on the column-letter strip or the row-number strip and
// acts on whole columns or rows; the paste loop places a cut or copied block. Every bulk edit
// runs under the sheet's backup (restored on Break and Memory) and ends with the recalculation
// after a bulk edit. Calculator thread only; MENU leaves through the restart point inside the
// key wait, and the sheet item is kept up to date after every change so nothing is lost.
#pragma once

#include <cstdint>

#include "apps/sheet/sheet_view.h"

// The entry as the application table calls it; never returns.
void sheet_app_entry(int mode, uint16_t option);
// What the system runs when the Spreadsheet ends (its leave hook): the statistical graphs'
// temporaries and the sheet's hidden graph lists are deleted.
void sheet_app_exit();

// Runs while the cursor is on a header strip: 0 when it returned onto a cell, -1 QUIT.
// graph_shown: in/out flag of a statistical graph on screen; start_failed: in/out code of a
// sheet that could not be chosen at entry (its commands are refused with Memory ERROR).
int sheet_header_loop(int* graph_shown, SheetView& view, uint32_t indicators, int* start_failed);
// Places a cut (mode 2) or copied (mode 1) block: kind 2 whole rows or columns, 3 a selected
// range, other a single cell. -12 after a CUT was pasted, -2 EXIT, -1 QUIT; *error the last
// error code met (0 none).
int sheet_paste_loop(int kind, SheetView& view, int mode, int* error);
// The current sheet's name in the status bar, with the condition icon when the cursor cell (mode 0)
// or a cell of the selection (mode 1) has a conditional format; the indicator word goes to the bar.
void sheet_status_show(int mode, uint32_t indicators, const SheetView& view);
