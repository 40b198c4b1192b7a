// The colour choice popup: two columns of colours (the 8-colour list, or the 10-entry list
// with "Auto" and "Clear"), chosen with the cursor keys and EXE or with the hot keys 1-9, A
// and X,θ,T; entries disabled by the caller's mask are greyed and cannot be chosen. Follows the
// conventions of popup_state.h.
//
// Not here: the line, mark and paint style choices and the style-and-colour settings popup
// (style_popup.h).
// Content coordinates. Calculator thread only.
#pragma once

#include <cstdint>

#include "sysui/popup.h"

// Colour codes beside the palette codes 0-7.
constexpr uint8_t COLOR_CHOICE_MIX = 252;  // shown for mixed values, never chosen here
constexpr uint8_t COLOR_CHOICE_AUTO = 253;
constexpr uint8_t COLOR_CHOICE_CLEAR = 254;  // transparent
constexpr uint8_t COLOR_CHOICE_NONE = 255;   // none, or cancelled

// List kinds.
constexpr int COLOR_LIST_8 = 0;  // any kind but 1
constexpr int COLOR_LIST_10 = 1;

// The colour choice. n: the popup size (0: 4 for the 8-colour list, 5 for the 10-entry list);
// own_popup not 0 opens a popup of its own (popup_open_saving_state), 0 draws into the text
// area of the open popup of size n. *code is the current code on entry (255 or 252 start on
// the first entry) and receives the chosen code, or 255 when EXIT, AC or QUIT cancel. mask:
// entries whose mask bit is set (low 16 bits) are disabled. Answers the key that ended it.
int popup_choose_color(PopupSize n, uint8_t* code, int kind, uint32_t mask, int own_popup);

// The popup_choose_color shorthands, each in a popup of its own: the 8-colour list without a
// mask, the 8-colour list with a mask, and the 10-entry list with a mask. code is the current
// code; each answers the chosen code, or 255 when cancelled.
uint8_t popup_choose_color_8(uint8_t code);
uint8_t popup_choose_color_masked(uint32_t mask, uint8_t code);
uint8_t popup_choose_color_10(uint32_t mask, uint8_t code);

// Draws the list with the cursor moved by step (0 none, -1 up, +1 down, -d left, +d right, d
// the rows of a column) from the entry of the current code; answers the code under the cursor.
uint8_t popup_color_list_draw(uint8_t current, int step, int kind, uint32_t mask);
// A colour sample box at (x, y), w wide and 18 high; checker not 0 fills it as a checker of the
// colour and white.
void popup_color_entry_draw(int32_t x, int32_t y, int32_t w, uint8_t code, int checker);
// The 24 x 18 picture that stands for "Clear".
void popup_color_swatch_draw(int32_t y, int32_t x);
// Checkers over rows y1..y2, x x1..x2 (content coordinates; the parity is that of the signed
// values). disp_checker_fill: pixels whose x and y have the same parity take the colour code,
// the others white. disp_checker_clear_even and disp_checker_clear_odd: the pixels whose x + y
// is even (or odd) become white, greying what is there.
void disp_checker_fill(int32_t y1, int32_t y2, int32_t x1, int32_t x2, int colour);
void disp_checker_clear_even(int32_t y1, int32_t y2, int32_t x1, int32_t x2);
void disp_checker_clear_odd(int32_t y1, int32_t y2, int32_t x1, int32_t x2);
