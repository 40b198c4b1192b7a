// The Conics application: its launcher entry, the list of equation forms and the coefficient
// screen of the chosen form.
#pragma once

#include <cstdint>

// Launcher entry of "@CONICS"; returns 1 when the application is left.
int conics_app_entry(int flag, int flag2);
// The list of forms of a group with `top` on the first visible entry and the cursor on text
// row cursor_row (2, 4 or 6).
void conics_draw_form_list(int entries, int top, int cursor_row, int group);
// The coefficient screen of form code with the cursor on text row cursor_row (3 ..).
void conics_coef_screen_draw(int code, int letter_count, int cursor_row, const char* letters);
