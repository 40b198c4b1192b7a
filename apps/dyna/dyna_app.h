// The Vave Durar application: its entry from the main menu and its two function-list screens
// (natural display and linear input). The lists are the graph engine's list of the twenty graph
// functions (engines/flist/) with Vave Durar's own menus: SELECT for the animation, DELETE,
// TYPE and CONVERT, VAR (the run, dyna_run.h), BUILT-IN (dyna_builtin.h) and RECALL of the
// stored animation (dyna_mem.h).
//
// Calculator thread only.
#pragma once

#include <cstdint>

// The application manager's entry for "@DYNA". Takes the graph work areas, then runs the list
// screen of the current input mode, switching screens when the mode changes. Never returns (MENU
// leaves through the launcher).
void dyna_app_entry(int mode, uint16_t sub_index);

// The list screens: 1 when the input mode no longer matches the screen (also after a recalled
// animation changed it); they do not return otherwise.
int dyna_list_screen_math();
int dyna_list_screen_linear();
