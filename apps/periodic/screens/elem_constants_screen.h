// The screens of the physical constants (data and items: elem_constants.h). Calculator thread
// only.
#pragma once

#include "apps/periodic/model/elem_constants.h"
#include "base/key_queue.h"

// The category list "Physical Constants": -1 after EXIT, -2 after QUIT, -1 when a constants list
// was left with QUIT.
int elem_constants_screen();
// The list of one category (6: My Drawer): -2 after EXIT, -1 after QUIT (also while editing).
int elem_constants_main(int category);
// Edits the value of the constant on its screen line from a first key (a character when
// first_is_char is 1): 0 when a value was stored (the record's value text then shows it), -2 for
// EXIT, -1 for QUIT, -6 when the first key starts no edit.
int elem_constant_edit(int first_is_char, KeyCode first_key, int line, ConstantRecord& record,
                       int category, int number);
// The detail popup of a constant: its three name lines, its symbol and unit.
void elem_constant_detail(const ConstantRecord& record);
// Stores the constant's value into a variable A-Z chosen by the user.
void elem_constant_input(const ConstantRecord& record);
