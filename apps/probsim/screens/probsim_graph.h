// The frequency graph of the open experiment: one vertical bar per outcome class (heads of the
// coin toss, sums of the dice, sections of the spinner, marble types), drawn from frequency,
// graph_first_bar, graph_cursor_bar and trials of the state record. It fills the right half of
// the display in the split view and the full width in the graph view, where a graph cursor can
// pick a bar and show its frequency and relative frequency. The card draw and the random
// numbers have no graph. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/probsim/model/probsim_state.h"

// Key of probsim_draw that shows the graph cursor.
inline constexpr int32_t PROB_KEY_GRAPH_CURSOR = 23;

// The graph cursor's place for graph_cursor_show.
struct ProbCursorPlace {
    int32_t x;
    int32_t y;
    int32_t shown;  // 1 when the cursor is to be shown
};

// The five numbers of one layout: first bar x, bar width, step, first label x, label step.
struct ProbGraphLayout {
    int32_t first_x;
    int32_t width;
    int32_t step;
    int32_t label_x;
    int32_t label_step;
};

// The number of bar classes of the open experiment (0 for the card draw and random numbers).
int32_t probsim_bar_count(const ProbSimState& s);
// The layout of w visible bars (2..13 in the graph view, 2..6 in the split view).
ProbGraphLayout probsim_graph_layout(int32_t w, bool split);
// A bar's height for the tallest frequency: frequency x 106 / tallest, at least 1 for a
// non-zero frequency.
int32_t probsim_bar_height(int32_t frequency, int32_t tallest);
// The relative frequency as the cursor line shows it: "0." and seven decimals (trailing zeros
// blank), "0" or "1".
void probsim_relative_text(int32_t frequency, int32_t trials, uint8_t* buffer);

// Key 0 redraws and hides the graph cursor; PROB_KEY_DATA_ONLY (probsim_table.h) redraws the
// bars over the labels and marks already on screen; PROB_KEY_GRAPH_CURSOR shows the cursor;
// KEY_CTRL_LEFT and KEY_CTRL_RIGHT move the cursor, or scroll without it. Answers 0 for the card
// draw and the random numbers (nothing drawn), else 1; with the cursor shown, cursor_out (when
// given) takes its place.
int probsim_draw(ProbSimState& s, int32_t key, ProbCursorPlace* cursor_out);

// The painters the graph is made of.
void probsim_graph_axes(bool split);
void probsim_graph_bar(int32_t x, int32_t width, int32_t height);
void probsim_graph_label_heads(const ProbSimState& s, int32_t bar, int32_t x);
void probsim_graph_label_number(int32_t number, int32_t x);
void probsim_graph_label_marble(int32_t type, int32_t x);
void probsim_graph_cursor_info(const ProbSimState& s, int32_t bar);
