// The entry of the Graph and Table applications and their function-list screen: the list of
// the twenty graph functions where they are selected, typed, converted, styled and stored, and
// from where the graph screen and the table are started. One loop serves both input forms
// (natural display and linear input) and both applications (each entry passes its application's
// profile, graph_app_profiles.h, to the engines; the menus follow the application).
//
// The graph screen is engines/graph/screen/, the table screen engines/graph/table/ (the Table
// application's own screens table_app.h). Calculator thread only.
#pragma once

#include <cstdint>

// The application manager's entries for "@GRAPH" and "@TABLE": launched from the main menu
// (mode 1) or with sub-index 1 or 2 the list opens; sub-index 0 otherwise draws the graph first.
// Never return (MENU leaves through the launcher).
[[noreturn]] void graph_app_entry(int mode, uint16_t sub_index);
[[noreturn]] void table_app_entry(int mode, uint16_t sub_index);

// The list screens of the Graph application (table false) or the Table application: 1 when the
// input mode of the setup no longer matches the screen. mode 1 runs the graph screen at once on
// the first pass (Graph application); 0 and 2 (the Table Editor strip) show the list.
int gfunc_list_screen_math(int mode, bool table);
int gfunc_list_screen_linear(int mode, bool table);

// BUILT-IN on the list offers the template functions of Vave Durar's built-in list
// (dyna_builtin_pick, engines/graph/screen/dyna_builtin.h).

// The graph-memory popup ("Store In" for store 1, "Recall From" for 0; "Graph Memory",
// " G-Mem[1~20]:"): a number 1..20 is asked, then that graph memory is stored or recalled. 0; -1
// when the popup was left, or after the Memory ERROR box of a failed store or recall.
int graph_memory_popup(int store);

// Writes a template text into function n as a Y= function selected for Graph. 0, or 4 after the
// Memory ERROR box (the function is then left as the store left it).
int gfunc_builtin_store(const uint8_t* text, int n);
