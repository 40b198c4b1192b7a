// The Recursion application's settings screens: the "Select Type" screen
// (which form of recurrence the formulas define), the "Table Setting" screen (R Start, R End, the
// start values a0/a1/a2 … and the start points of the web graph, all in the item RECRG), the form
// of the current type, and the "Delete Formula?" confirmation.
//
// The stored values themselves belong to storage (storage/graph/recur_values.h), the table to
// recur_table.h, the list screens to recur_app.h. Content coordinates; calculator thread only.
#pragma once

// The three forms of recurrence, by the term the formulas define: an (type 0, explicit in n),
// an+1 (types 1 and 2) and an+2 (types 3 and 4).
constexpr int RECUR_FORM_AN = 0;
constexpr int RECUR_FORM_AN1 = 1;
constexpr int RECUR_FORM_AN2 = 2;

// The form of the current recursion type (SystemState byte 48). The type itself is set by form
// with recur_set_type (storage/graph/recur_values.h).
int recur_current_form();

// "Select Type": F1, F2, F3 choose form 0, 1 or 2 (into form) and leave with exit_flag 0; EXIT
// and QUIT leave with exit_flag 1 and form untouched; a SETUP change that switches the input mode
// also leaves with exit_flag 1. V-Window and SETUP open over it. The caller's menus and key mask
// are put back.
void recur_type_screen(int& exit_flag, int& form);

// "Table Setting": the range and start values of the current type, edited in place. Answers 1
// when a value or the start choice (F1 a0 / F2 a1) changed, else 0; 1 at once after the Memory
// ERROR box when RECRG cannot be read.
int recur_table_setting_screen();

// "Delete Formula?": 0 after F1 (Yes), -2 after EXIT, F6 or QUIT; other keys are ignored.
int recur_delete_confirm();
