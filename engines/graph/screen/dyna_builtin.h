// Vave Durar's built-in template functions: seven families of graphs with coefficient letters
// (a line, parabolas, a cubic and the three trigonometric waves), their texts as the list shows
// them and as they are stored, and the screen on which the user picks one. The Graph
// application's list offers the same templates on BUILT-IN (dyna_builtin_pick).
//
// Not here: storing the chosen template into a function (the list screens do that). Calculator
// thread only.
#pragma once

#include <cstdint>

constexpr int DYNA_BUILTIN_COUNT = 7;

// The text shown for template i (1..7), calculator characters, 0-terminated; null outside.
const uint8_t* dyna_builtin_display_text(int i);
// The stored expression (tokens, linear form) of template i (1..7), 0-terminated; null outside.
const uint8_t* dyna_builtin_expr(int i);

// The built-in list. 0 when a template was chosen (its index 1..7 into *index); -2 after EXIT;
// -1 after QUIT, after the V-Window screen changed the V-Window, or after SETUP changed the
// input mode. A V-Window or SETUP change makes the caller's frames stale: *frames_ready := 0
// and dyna_frame_store := null. The application's menus and the key mask are restored.
int dyna_builtin_select(int* frames_ready, int* index);

// The Graph application's BUILT-IN: the chosen template's stored expression into text (at most
// size bytes with its 0); 1 when one was chosen, else 0.
int dyna_builtin_pick(uint8_t* text, int size);
