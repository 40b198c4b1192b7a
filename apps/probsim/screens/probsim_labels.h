// The probability simulation's function-key labels: two sets of label pictures of its own (the
// experiment set and the settings set, each with a Chinese variant), drawn from their captions
// and registered as user labels of the function-key bar when a menu that names them is built.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "sysui/fkey_menu.h"

enum ProbLabelSet : int {
    PROB_LABELS_EXPERIMENT = 0,  // 1..6 TOSS ROLL GRAB SPIN DRAW TRY, 7 +n, 8..13 reversed
    PROB_LABELS_SETTINGS = 1,    // 1 ADV (reversed), 2 Last, 3..10 1..8, 11 12, 12 20, 13 50,
                                 // 14 32, 15 52
};

// User labels of the experiment set.
enum ProbExperimentLabel : int16_t {
    PL_TOSS = -1,
    PL_ROLL = -2,
    PL_GRAB = -3,
    PL_SPIN = -4,
    PL_DRAW = -5,
    PL_TRY = -6,
    PL_PLUS_N = -7,
    PL_MENU_TOSS = -8,
    PL_MENU_ROLL = -9,
    PL_MENU_SPIN = -10,
    PL_MENU_GRAB = -11,
    PL_MENU_DRAW = -12,
    PL_MENU_RAND = -13,
};
// User labels of the settings set.
enum ProbSettingsLabel : int16_t {
    PL_ADV = -1,
    PL_LAST = -2,
    PL_DIGIT_1 = -3,  // -3 .. -10: the digits 1 .. 8
    PL_12 = -11,
    PL_20 = -12,
    PL_50 = -13,
    PL_32 = -14,
    PL_52 = -15,
};
// The label of digit d (1..8) of the settings set.
constexpr int16_t probsim_digit_label(int d) {
    return static_cast<int16_t>(PL_DIGIT_1 - (d - 1));
}

// The caption of user label n (1..) of a set in the current language's variant; null when the
// set has no such label. Reversed labels answer true in reversed.
const char* probsim_label_caption(ProbLabelSet set, int32_t n, bool* reversed, uint32_t* code_page);
// Draws the picture of user label n of a set into out (FKEY_LABEL_BYTES); false when there is
// none (out then empty).
bool probsim_label_picture(ProbLabelSet set, int32_t n, uint8_t* out);

// An F-key without an item (its own code passes through), one that gives a control code, and a
// menu of six empty keys.
constexpr FkeyMenuItem probsim_item_empty() {
    return FkeyMenuItem{FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};
}
constexpr FkeyMenuItem probsim_item(int16_t label, int32_t code) {
    return FkeyMenuItem{label, FKEY_KIND_CONTROL, code};
}
FkeyMenu probsim_blank_menu();

// A screen's own level over application menu 0: the application menus 0 and 1 kept, the menu
// prepared into storage (which the menu table keeps pointing at) and registered, a level opened
// on it and the bar drawn; probsim_menu_level_close puts the level and the menus back (the
// menus, kept from where the record is made, also come back on any other way out of its scope).
struct ProbMenuLevel {
    FkeyMenusKept kept{0, 1, FkeyKept::app_menus};
};
void probsim_menu_level_open(ProbMenuLevel& level, const FkeyMenu& menu, ProbLabelSet set,
                             FkeyMenu& storage);
void probsim_menu_level_close(ProbMenuLevel& level);

// Copies a six-item menu into out and registers the picture of every user label it names (a
// negative label code) from the set. Answers the first next-page item of the menu, or null
// when it has none.
const FkeyMenuItem* probsim_menu_prepare(const FkeyMenu& menu, ProbLabelSet set, FkeyMenu& out);
