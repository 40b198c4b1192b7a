// The STAT application: its entry from the application table and the list editor with the
// screens it leads to. The editor itself (its table, cell input, list operations and menus) is
// the statistics list engine's (engines/statlist/stat_list_editor.h); the graph and calculation
// commands are stat_graph_calc.h, the test, interval and distribution screens stat_screens.h.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/statlist/stat_list_editor.h"

// The entry as the application table calls it (started flag, option): the editor in mode 0
// when the flag is set or the option is 1, mode 2 for another non-zero option, else mode 1.
// Never returns by itself: MENU leaves through the launcher's restart point.
void stat_app_entry(int flag, uint16_t option);
// The list editor with the STAT application's screens. Mode 10: EXIT answers -2 and QUIT -1;
// the other modes never return.
int stat_list_editor(int32_t mode);
// What the system runs when the STAT application ends: the statistical graphs' temporaries
// are deleted.
void stat_app_exit();
