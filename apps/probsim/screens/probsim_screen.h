// The experiment screen of the probability simulation (screens 1..6): it runs trials on a key,
// shows the result table and the frequency graph in one of three views (split, table, graph),
// and leads to the settings screen and the export screen. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/probsim/model/probsim_state.h"
#include "sysui/fkey_menu.h"

// The control codes of the screen's function keys.
enum ProbScreenCode : int32_t {
    PROB_CODE_EXPORT = 17,
    PROB_CODE_TABLE_VIEW = 18,
    PROB_CODE_GRAPH_VIEW = 19,
    PROB_CODE_CLEAR = 22,
    PROB_CODE_GRAPH_CURSOR = 23,
    PROB_CODE_RUN_COIN = 25,
    PROB_CODE_RUN_DICE = 26,
    PROB_CODE_RUN_MARBLE = 27,
    PROB_CODE_RUN_SPINNER = 28,
    PROB_CODE_RUN_CARD = 43,
    PROB_CODE_RUN_RANDOM = 44,
    PROB_CODE_RUN_N = 46,
    PROB_CODE_SPLIT_VIEW = 53,
};

// The kinds of the screen's function-key bar.
enum ProbMenuKind : int {
    PROB_MENU_SPLIT = 0,
    PROB_MENU_TABLE = 1,
    PROB_MENU_GRAPH = 2,
    PROB_MENU_GRAPH_SHIFT = 3,
    PROB_MENU_CURSOR = 4,
};

// The most trials the data holds.
inline constexpr int32_t PROB_MAX_TRIALS = 9999;

// Runs the screen of s.screen until it is left: PROB_ANSWER_EXIT after EXIT, PROB_ANSWER_QUIT
// after QUIT (or when a sub-screen was left with QUIT). Before it returns, previous_screen and
// previous_view take the current ones and screen and view become 0.
int probsim_experiment_screen(ProbSimState& s);

// Runs n trials. *last holds the first word of the trial before (-1 for none) and receives that
// of the last trial drawn, or -1 when nothing is left to draw. Answers probsim_any_left (after
// the notice of an empty bag or pack).
int probsim_run_trials(ProbSimState& s, int32_t n, ProbOutcome& outcome, int16_t* last);

// Passes 0, an arrow key or PROB_CODE_GRAPH_CURSOR to the table and the graph of the current
// view.
void probsim_view_key(ProbSimState& s, int32_t key);
// Draws the table and the graph of the current view; data_only after a whole drawing in the same
// run, when only the rows and the bars changed.
void probsim_draw_views(ProbSimState& s, bool data_only = false);

// The bar of a kind for the open experiment.
FkeyMenu probsim_screen_menu(const ProbSimState& s, int kind);
