// The result table of the open experiment: one line per trial, five lines at a time, drawn from
// the rows, table_top and trials of the state record. It fills the left half of the display in
// the split view and the full width in the table view, and always the full width for the card
// draw and the random numbers; each experiment has a header painter and a row painter.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/probsim/model/probsim_state.h"

inline constexpr int PROB_TABLE_LINES = 5;

// The key of a redraw during a run, after a whole one: only the data changed, so the header
// (of the table) and the labels and marks (of the graph) stay as they are on screen.
inline constexpr int32_t PROB_KEY_DATA_ONLY = -1;

// Key 0 redraws; PROB_KEY_DATA_ONLY redraws the rows; KEY_CTRL_UP and KEY_CTRL_DOWN scroll by one
// line first (wrapping at both ends, only while more than five rows are held). Answers 0 when an
// arrow key meets an empty table, else 1.
int probsim_table_draw(ProbSimState& s, int32_t key);

// Fonts of probsim_draw_number_px.
enum ProbNumberFont : int {
    PROB_FONT_SMALL = 0,   // 12-pixel cells
    PROB_FONT_NORMAL = 1,  // 18-pixel cells
};
// An integer right-aligned in a field of width digits from content x at content y.
void probsim_draw_number_px(int32_t width, int32_t value, int32_t x, int32_t y, int font);

// The number a shown line carries: stored row r is trial r + 1, plus trials - 999 once more
// than 999 trials were run.
int32_t probsim_table_trial_number(const ProbSimState& s, int32_t row);
// True while the table fills the left half only.
bool probsim_table_is_split(const ProbSimState& s);
