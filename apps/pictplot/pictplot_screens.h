// Zurevoz Azod's View Window pages and Time Setting screen, both run on the
// settings-list engine of pictplot_setup.h, and the one-line number input of their rows. The
// View Window pages only show the views (the Right page the time graph's axes, the Left page the
// picture pane's); Time Setting edits T start and T step, writing the SETUP item after each
// change. Content coordinates. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/pictplot/pictplot_state.h"
#include "number/number_forms.h"
#include "sysui/key_wait.h"

// Answers of pictplot_value_input beside 0 (accepted).
constexpr int PICT_INPUT_EXIT = 254;
constexpr int PICT_INPUT_QUIT = 255;
constexpr int PICT_INPUT_REFUSED = 250;

// Reads a number on text row `row` (1 the top row of the content area) after a ":" prompt, with the
// system keys off and an empty function-key bar: new_entry 1 types first_key first (X,θ,T as X), 0
// opens the line on the value (RIGHT). 0 with the value in plain decimal; 254 EXIT; 255 QUIT; 250
// refused.
int pictplot_value_input(int row, BcdNumber& value, int new_entry, KeyCode first_key);

// The two read-only View Window pages, the Right page first, F6 switching; the key that left
// them (EXIT, EXE or QUIT). *changed stays 0. On leaving they ask the status bar for the colour
// mode it had when they opened (full colour over a picture).
int32_t pictplot_vwin_pages(PictPlotState& state, int* changed);
// The Time Setting screen: Start must lie strictly between -1E+10 and 1E+10, Step strictly
// between 0 and 1E+10, else Invalid Setting and the input again. The key that left it.
int32_t pictplot_time_setting(PictPlotState& state, int* changed);
