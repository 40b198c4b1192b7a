// The STAT application: its entry from the application table and the list editor's key loop
// with the function-key menus that lead to the graphs, the calculations, the list operations
// and the settings screens. The table, the cursor and the cell input are stat_editor.h; the
// graph and calculation commands stat_graph_calc.h; the whole-list operations stat_list_ops.h;
// the test, interval and distribution screens stat_screens.h.
// Calculator thread only.
#pragma once

#include <cstdint>

// Editor modes.
constexpr int32_t STAT_MODE_PLAIN = 0;
constexpr int32_t STAT_MODE_GRAPHS_FIRST = 1;  // the selected graphs are drawn before the table
constexpr int32_t STAT_MODE_PAGE2 = 2;         // the bar starts on page 2, without a page key
constexpr int32_t STAT_MODE_HOSTED = 10;       // another application's sub-screen

// The entry as the application table calls it (started flag, option): the editor in mode 0
// when the flag is set or the option is 1, mode 2 for another non-zero option, else mode 1.
// Never returns by itself: MENU leaves through the launcher's restart point.
void stat_app_entry(int flag, uint16_t option);
// The list editor. Mode 10: EXIT answers -2 and QUIT -1; the other modes never return.
int stat_list_editor(int32_t mode);
// The editor in mode 10, as the notebook and the Financial application's Cash Flow screen open
// it (installed for them by the application manager).
int32_t stat_list_editor_hosted();
// What the system runs when the STAT application ends: the statistical graphs' temporaries
// are deleted.
void stat_app_exit();
