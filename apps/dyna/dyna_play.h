// The Vave Durar animation as the application drives it: the graph engine's dyna_graph_draw
// plays the frames (engines/graph/screen/dyna_frames.h); here the play mode is chosen, and between
// runs the speed menu shows the range and offers the four speeds and STORE.
//
// Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/graph/dyna_cond.h"
#include "storage/graph/dyna_scan.h"

// Results beside 0.
constexpr int DYNA_PLAY_QUIT = -1;
constexpr int DYNA_PLAY_EXIT = -2;
constexpr int DYNA_PLAY_FAILED = -11;  // the play stopped on an error, its box shown
constexpr int DYNA_MENU_PAUSED = -11;  // G<>T in the speed menu: play again, starting paused

// Plays the animation with count frames, starting in mode 1 (compute the frames, then play) or
// 2 (play the frames of the store); after each stop the speed menu chooses to play again (from
// the store) or to leave. -1 after QUIT, -2 after EXIT in the speed menu, -11 when the play
// stopped on an error.
int dyna_play(int mode, DynaCond& cond, int count, const DynaLetters& letters);

// The menu between runs: 0 play again, -2 EXIT, -1 QUIT, -11 play again starting paused.
// F1..F4 choose a speed (and play again), F5 STORE asks to store the animation.
int dyna_speed_menu(const DynaLetters& letters, DynaCond& cond, uint8_t* store);

// "Store In Dynamic Memory": F1 stores (the Memory ERROR box when that fails); EXIT, F6 and
// QUIT close without storing.
void dyna_store_popup(uint8_t* store, const DynaCond& cond);
