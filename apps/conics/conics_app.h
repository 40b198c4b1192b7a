// The Conics application: its launcher entry, the list of equation forms and the coefficient
// screen of the chosen form.
#pragma once

#include <cstdint>

#include "base/key_queue.h"
#include "number/calc_value.h"
#include "number/number_forms.h"

// Launcher entry of "@CONICS"; returns 1 when the application is left.
int conics_app_entry(int flag, int flag2);
// What the launcher runs when Conics is left: a T range centred on 0 goes back to the defaults.
void conics_app_exit();
// The list of forms ("Select Equation") of the group (1 RECT, 2 POL, 3 PARAM) with `top` on the
// first visible entry and the cursor on text row *cursor_row (2, 4 or 6): runs until *state
// becomes non-zero (1 after EXE, with *code the highlighted form; 255 after MENU). F1..F3 switch
// the group, the arrows move and wrap, V-Window, SETUP and FORMAT open over the list.
void conics_form_select_screen(int* code, int* top, int* cursor_row, int* state, int* group);
// The coefficient screen of the form with the cursor on text row *cursor_row (3 ..): runs while
// *state is 1; F1 MODIFY, F6 DRAW, EXE and G<->T set *command (30, 34, 34, 35) and *state 2 when
// the coefficients are valid; EXIT and QUIT set *state 0, MENU 255. Answers the last key.
int conics_coef_screen(int* state, int* cursor_row, int code, int* command);
// One coefficient: the number input on the cursor's line after the prompt (" A="), new from *key
// (mode 1) or editing *value (mode 0). Accepted, the value's real part joined with *zero_imag
// (the zero imaginary part) is written to *result and stored into the letter's variable
// (letters[*cursor_row - 3]; an error value is not stored), the graph work records are discarded
// and the cursor moves down (not below *letter_count + 2). Answers the input's result.
int conics_coef_input(const char* prompt, CalcValue* value, int* cursor_row, int mode,
                      const char* letters, KeyCode* key, const BcdNumber* zero_imag,
                      CalcValue* result, int* letter_count);
// The list of forms of a group with `top` on the first visible entry and the cursor on text
// row cursor_row (2, 4 or 6).
void conics_draw_form_list(int entries, int top, int cursor_row, int group);
// The coefficient screen of form code with the cursor on text row cursor_row (3 ..).
void conics_coef_screen_draw(int code, int letter_count, int cursor_row, const char* letters);
