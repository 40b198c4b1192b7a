// The zoom-factor popup: the two factors of "FACTOR" (graph_vwin.h) shown in a three-line popup
// and edited in place, for the zoom commands and their program forms. Only the popup; the
// factors' store and their range rule belong to graph_vwin. Calculator thread only.
#pragma once

// Results of popup_zoom_factor.
constexpr int ZOOM_FACTOR_EXE = 0;
constexpr int ZOOM_FACTOR_QUIT = -1;
constexpr int ZOOM_FACTOR_EXIT = -2;

// Shows "Factor" with the lines "Xfact" and "Yfact" and their values, line 1 selected. A
// character key or X,θ,T edits the selected line starting with that character, RIGHT edits it
// from its value, DOWN and UP move between the lines; an accepted x factor moves the selection
// to line 2. A value the store refuses (0 or less, 1E98 or more) shows its error box and the
// input opens again on it. EXE closes with ZOOM_FACTOR_EXE, EXIT with ZOOM_FACTOR_EXIT, QUIT
// (also inside an input) with ZOOM_FACTOR_QUIT. A factor that cannot be read (no room for the
// record) shows its error box and answers ZOOM_FACTOR_EXIT without opening the popup.
// Sets the manual simplification switch to 0 (automatic), as every zoom does.
int popup_zoom_factor();
