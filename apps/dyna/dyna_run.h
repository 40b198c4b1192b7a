// The run of Vave Durar: what VAR, EXE and RECALL of the function list start. It finds the
// coefficient letters of the functions selected for the animation, lets the user choose which
// letter runs (the dynamic variable) and give the others their values, set the range (Start,
// End, Step) and the speed, and starts the animation (dyna_play.h). RECALL first restores the
// stored animation (dyna_mem.h) and plays it.
//
// The conditions are the item COND of @DYNA (storage/graph/dyna_cond.h); the letters come from
// dyna_scan_functions (storage/graph/dyna_scan.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/graph/dyna_cond.h"
#include "storage/graph/dyna_scan.h"
#include "sysui/fkey_menu.h"

// Modes of dyna_run.
constexpr int DYNA_RUN_VAR = 0;     // VAR, EXE: the variable screen
constexpr int DYNA_RUN_RECALL = 1;  // RECALL: restore and play the stored animation first

// Results of dyna_run beside -2 (EXIT, or an error box at the start) and -1 (QUIT).
constexpr int DYNA_RUN_NOTHING_STORED = -6;
constexpr int DYNA_RUN_MODE_CHANGED = -16;  // SETUP switched the input mode

// The run. frames_ready is the list's flag: 1 while the frame store holds the frames of the
// current functions and settings; the run sets it to 1 when it fills the store and to 0 (with
// dyna_frame_store null) whenever a change makes the frames stale.
int dyna_run(int mode, int* frames_ready);

// Row 0 of the run screens: the selected function's title in blue, or "Too Many Functions" in
// reverse when several functions are selected.
void dyna_title_row_draw(const DynaLetters& letters);
// Rows 0 and 1 of the variable screen: the selected function's title (or "Too Many Functions"
// in reverse when several are selected), then "Dynamic Var :" with the letter in red and the
// speed symbol.
void dyna_var_header_draw(const DynaCond& cond, const DynaLetters& letters);
// The letters of the scan, five from top (1-based) on text rows 2..6 as "A=value", the cursor
// row (1-based, within the letters) in reverse; arrows when letters lie above or below. Answers
// the letter index 0..25 of the cursor row.
int dyna_var_list_draw(int top, int cursor, const DynaLetters& letters);
// The title of function n into buffer (room for 64 bytes): "Y1=" (the letter by the type),
// then the expression in linear form; cut to 21 characters. Answers buffer.
char* dyna_func_title_text(char* buffer, int n);

// "Dynamic Setting": Start, End and Step of cond edited on their rows; each accepted number is
// written to COND and *changed set to 1. 0 after EXE, -2 after EXIT, -1 after QUIT.
int dyna_setting_screen(DynaCond& cond, int* changed);
// "Speed Control": F1..F4 choose the speed (the frame and pass counters reset, COND written,
// *changed set to 1). 0 after EXE, -2 after EXIT (both write COND), -1 after QUIT.
int dyna_speed_screen(DynaCond& cond, int* changed);
// The four lines " F1:Stop&Go" .. " F4:Fast" with their speed symbols; draws without other
// set-up.
void dyna_speed_screen_draw();

// The menu of the speed keys: F1..F4 the four speed symbols giving the speeds 1..4 as commands,
// F5 the given label and command (FKEY_LABEL_EMPTY and 0 for none), F6 empty.
FkeyMenu dyna_speed_keys_menu(int16_t f5_label, int32_t f5_command);

// The speed symbol of a speed (1..4) in calculator characters, 0-terminated.
const uint8_t* dyna_speed_symbol(int speed);
