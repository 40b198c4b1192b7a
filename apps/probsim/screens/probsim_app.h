// The probability simulation: an application of the main menu (folder "@PROBSIM") that
// simulates six experiments with a seeded generator of its own (coin toss, dice roll, spinner,
// marble grab, card draw, random numbers). This is its frame: the entry with its screen loop
// over the one state record, and the key mask it keeps while it runs. Calculator thread only.
#pragma once

#include "apps/probsim/model/probsim_state.h"

// The launcher's entry; never returns (MENU leaves through the system's restart point). The
// launcher registers probsim_restore_key_mask as the application's exit routine first.
[[noreturn]] void probsim_app_entry();

// Prepares the system state for the application: the key mask saved and set to the
// application's, the display cleared white with the status bar marked for redraw, no popup of
// the application open.
void probsim_init();
// Puts back the key mask that probsim_init saved: the exit routine of the application.
void probsim_restore_key_mask();

// The state record the entry runs on (tests read it while the calculator waits).
ProbSimState& probsim_state();
