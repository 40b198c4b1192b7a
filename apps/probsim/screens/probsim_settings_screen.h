// The settings screen of the probability simulation (SETUP on an experiment screen): a list of
// rows, each a label, a value at column 14 and a function-key menu of its own, over a working
// copy of the open experiment's settings, its weights (through the advanced screen) and the
// random seed. Every experiment has its own table of rows; a row is a painter and an editor.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/probsim/model/probsim_state.h"
#include "base/key_queue.h"

// The control codes of the rows' menus.
enum ProbSettingsCode : int32_t {
    PROB_SET_ON = 13,
    PROB_SET_OFF = 14,
    PROB_SET_DEFAULTS = 15,
    PROB_SET_EDIT = 21,
    PROB_SET_VALUE_1 = 29,  // 29..36: the counts 1..8 (sides 4, 6 and 8 are 32, 34 and 36)
    PROB_SET_SIDES_12 = 37,
    PROB_SET_SIDES_20 = 38,  // also Refresh Freq 20
    PROB_SET_REFRESH_50 = 39,
    PROB_SET_DECK_32 = 40,
    PROB_SET_DECK_52 = 41,
    PROB_SET_ADVANCED = 42,
    PROB_SET_REFRESH_LAST = 45,
};

// What a row's editor answers.
enum ProbEditAnswer : int {
    PROB_EDIT_NOT_MINE = 0,
    PROB_EDIT_CHANGED = 1,
    PROB_EDIT_REFUSED = -1,  // the Out-of-Domain notice follows
};

// The rows a settings list can have.
enum ProbSettingsRow : int {
    PROB_ROW_TITLE,
    PROB_ROW_ATTEMPTS,
    PROB_ROW_COUNT,
    PROB_ROW_SIDES,
    PROB_ROW_DECK_SIZE,
    PROB_ROW_RANGE_START,
    PROB_ROW_RANGE_END,
    PROB_ROW_REPLACEMENT,
    PROB_ROW_REPEAT,
    PROB_ROW_MAX_SCALE,
    PROB_ROW_ANIMATION,
    PROB_ROW_REFRESH,
    PROB_ROW_SEED,
};

// The working copies the rows edit: the experiment's settings and the seed (the weights,
// marbles_left and card_present are edited in the state, their backups kept here).
struct ProbSettingsWork {
    ProbExperimentSettings settings;
    uint32_t seed;
    ProbWeightBlock weights_backup;
    uint16_t marbles_backup[PROB_MARBLE_TYPES];
    uint8_t cards_backup[PROB_DECKS][4][13];
};

// The rows of an experiment after the title, in order; answers their number.
int probsim_settings_rows(int experiment, ProbSettingsRow* rows);

// A row's editor: a key (a digit as a character when is_char, else a control code) on the
// working copies. Digits and PROB_SET_EDIT of the number rows open their number popup.
int probsim_settings_edit(ProbSimState& s, ProbSettingsWork& work, ProbSettingsRow row, KeyCode key,
                          int is_char);

// PROB_ANSWER_EXIT when left without change or with the changes discarded,
// PROB_ANSWER_CONFIRMED when changes were confirmed, PROB_ANSWER_QUIT when left with QUIT (or
// when the advanced screen was left with QUIT). The settings items are written on every way out.
int probsim_settings_screen(ProbSimState& s);
