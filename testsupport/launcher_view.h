// What the launcher says about the running application, for the screen tests of the layers
// below the application manager (an application's tests/ may not include appmgr/): which
// application runs, whether the main menu shows, its exit handler, and a stand-in entry for an
// application. Tests only; calculator state read while the headless calculator is idle.
#pragma once

#include <cstdint>

// The message number of the running application's main-menu name (its app_table_message).
int launcher_app_message();
// The running application's place in the main menu (launcher_state.current.index).
int launcher_app_index();
// The main-menu place of the application whose name is message number message; -1 for none.
int launcher_app_index_of(int message);
// 1 while the main menu (or the examination refusal box) shows, else 0.
int launcher_in_menu();
// True when the main menu has no application to return to.
bool launcher_no_return();
// 1 when the running application's folder is name ("@GRAPH"), else 0 (app_current_is).
int launcher_app_is(const char* name);
// True when handler is the exit handler of the main or the child area.
bool launcher_exit_handler_is(void (*handler)());
// Runs entry in place of the application of folder name until it is given nullptr
// (app_entry_override).
void launcher_entry_override(const char* name, void (*entry)(int mode, uint16_t sub_index));
// What the pending prompt of the strip host answers (app_pending_prompt).
int launcher_pending_prompt();
