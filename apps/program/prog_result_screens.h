// The screens of a program's results that are not text, which the display-and-wait opens
// (prog_display_wait_command): a matrix or vector result the answer viewer of that item, a list
// result the answer list's viewer (engines/linedoc/ansview), the graph screen of what the program
// drew, the function and recursion tables the program computed (engines/graph), the result page
// of the last statistics calculation (engines/sgraph). Captures are shown by the display-and-wait
// itself (prog_capture.h). Which of them a run shows is the run's own data (the result-screen
// flags of prog_run, prog_run.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "number/calc_value.h"

// Whether the running program shows a screen for the output kind: one of the kinds above, and
// not left out by the run's flags. A result without a screen counts as seen and is left with
// EXIT.
bool prog_result_screen_on(int32_t output_kind);
// Shows the screen of the output kind (prog_result_screen_on) for value and waits until it is
// left: the key that ended it (EXIT, QUIT, EXE, AC or another key code), or a negative error code
// (No Data when a viewer has nothing to show, the graph screen's error, Memory ERROR for a result
// page without a kept calculation). goes_on: the program goes on after the screen (0 at its end),
// which the graph screen shows.
int prog_result_screen_show(int32_t output_kind, const CalcValue& value, int goes_on);
