// The calculation application of the French regional model ("@SIMCALC"): natural-display
// calculation on the history document "RUN2D1" that VOD-UVEVAR's math face shares, with natural
// input and decimal calculation forced while it runs, a reduced set of function-key menus, and
// the command catalogue (calcapp_catalog.h) in place of the OPTN menus. Calculator thread only.
#pragma once

#include <cstdint>

// Free main memory at or below which the history cannot be made.
constexpr uint32_t CALCAPP_MIN_FREE = 44;

// The application's entry from the application table. It saves and forces the four settings
// (input mode, Base-N mode, the result-display flag, the X,θ,T choice) and runs the editor for
// as long as the application runs; it returns only after the Memory ERROR box when the history
// cannot be made, with 0. The application manager registers calcapp_exit as its exit routine
// first. The settings also come back when the application's frames are unwound without the exit
// routine (the calculator stops or restarts) and when the entry returns.
int calcapp_app_entry(int mode, uint16_t sub_index);
// The exit routine: the four settings put back (once for each run of the entry).
void calcapp_exit();
// Runs the line-document editor on "RUN2D1" once with the application's menus. 1.
int calcapp_editor();
