// The periodic-table add-in ("@ELEMORA"): its entry and start menu, which lead to the periodic
// table and to the physical constants. Calculator thread only.
#pragma once

// The add-in's entry; it never returns (MENU leaves through the launcher's restart point).
[[noreturn]] void elem_app_entry();
// Draws the start menu with the choice (1 the periodic table, 2 the constants) highlighted.
void elem_start_menu_draw(int choice);
