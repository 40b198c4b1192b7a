// The Recursion application's front: the launcher entry, the formula list (three formulas an,
// bn, cn of the current recursion type, in natural display or in linear input as SETUP says),
// the editing of a formula on its row, and the keys that lead to the type, Table Setting, table
// and graph screens.
//
// The formulas are the items "AN", "BN", "CN" (storage/graph/graph_funcs.h); the type and the
// settings screens are recur_settings.h; the table is the graph engine's recur_table.h; the table
// and graph screens are recur_graph_screen.h. Content coordinates; calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_queue.h"

// The launcher entry: takes the graph work areas and shows the list in the input mode of the
// moment, switching between the two lists when the input mode changes. Does not return while the
// application runs (the MENU key leaves through the launcher).
void recur_app_entry(int mode, uint16_t sub_index);

// Converts the texts of the three formulas to natural (natural 1) or linear form, with their
// open brackets closed; a formula without text is left alone.
void recur_formulas_convert(int natural);

// The menu id of the term menu of the form, which the lists register and the editors show.
constexpr int32_t RECUR_MENU_EDIT = 6;

// The formula text (a 256-byte buffer) with its open brackets closed; a text without room for
// them stays as it is.
void recur_formula_close_brackets(uint8_t* text);

// Where the list of the natural screen stands: the cursor formula (1..3) and the screen row of
// the top of its row (24..167).
struct RecurListState {
    int formula = 1;
    int32_t top = 24;
};

// The natural-display editor of the cursor formula, started by first_key (a character or token
// when is_char, else LEFT, RIGHT or PASTE). The item follows the line after every key. Answers
// the key with which the list goes on: 12297 after a stored EXE (the next formula), EXIT or QUIT.
int recur_formula_edit(KeyCode first_key, int is_char, RecurListState& state);

// The two list screens; each answers 1 when the input mode changed, so that the entry shows the
// other one.
int recur_list_screen_math();
int recur_list_screen_linear();
