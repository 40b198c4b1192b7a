// The calculation application of the folder "@RUNMAT": its entry from the main menu, the choice
// between its two faces (the line-document history in math input, the linear calculation
// screen in linear input and always in Base-N mode), its function-key menus, and the key loop
// of the linear face. Calculator thread only; the entry never returns while the application
// runs (MENU leaves through the launcher's restart point).
#pragma once

#include <cstdint>

#include "base/key_codes.h"
#include "engines/linedoc/runmat_screen.h"

// Menu command of F1 in the base menu: the matrix editor.
constexpr int32_t RUNMAT_CMD_MATRIX = 1;
// Free main memory below which the math face is not started without its history item.
constexpr uint32_t RUNMAT_MATH_MIN_FREE = 44;

// The entry of the application table. The application manager registers runmat_exit as its
// exit routine first.
void runmat_app_entry(int mode, uint16_t sub_index);
// The exit routine: manual simplification is not left in force for the next application.
void runmat_exit();
// Resets the function keys and registers the application's menus 0-6 and families.
void runmat_menu_setup();
// The linear key loop; returns when SETUP chose math input.
void runmat_main_loop();
// The SETUP and V-Window keys on the screen.
void runmat_setup_key(RunMatScreen* screen);
void runmat_vwindow_key(RunMatScreen* screen);
// G<>T (30039), zoom factor (30201) and trace (30210): the graph screen, then this screen again.
void runmat_graph_key(RunMatScreen* screen, int32_t code);

// The linear face's screen record and the text screen its lines run on (tests read them).
const RunMatScreen& runmat_screen_state();
const ProgTextScreen& runmat_text_screen_state();
