// The probability simulation's one state record, which every screen of the application works
// on, its defaults and its five stored items in the application folder: the settings, the
// weights, the seed, the version text and the generator state survive between runs; the trial
// data lives only while one experiment screen stays open.
#pragma once

#include <cstdint>

#include "storage/probsim/probsim_items.h"

// The screens, and the index of every per-experiment array (index 0 exists and is unused).
enum ProbExperiment : uint16_t {
    PROB_MENU = 0,
    PROB_COIN = 1,
    PROB_DICE = 2,
    PROB_SPINNER = 3,
    PROB_MARBLE = 4,
    PROB_CARD = 5,
    PROB_RANDOM = 6,
};

// The experiment screen's view: low byte 1 graph, 2 table, 3 split; PROB_VIEW_CURSOR while
// the graph cursor shows.
enum ProbViewMode : uint16_t {
    PROB_VIEW_GRAPH = 1,
    PROB_VIEW_TABLE = 2,
    PROB_VIEW_SPLIT = 3,
    PROB_VIEW_CURSOR = 0x100,
};

// One recorded trial (see probsim_record_trial for the words of each experiment).
struct ProbTrialRow {
    uint16_t w[7];
};
static_assert(sizeof(ProbTrialRow) == 14);

// What one trial draws before it is recorded.
struct ProbOutcome {
    int16_t v[6];
};

inline constexpr int PROB_ROWS = 999;
inline constexpr int PROB_BARS = 60;
inline constexpr int PROB_LIST_COLUMNS = 8;
inline constexpr int PROB_MARBLE_TYPES = 5;
inline constexpr int PROB_DECKS = 3;

struct ProbSimState {
    uint32_t seed;   // 1..99999
    int32_t trials;  // since the data was last cleared, 0..9999
    uint16_t screen;
    uint16_t view;
    uint16_t previous_screen;
    uint16_t previous_view;
    ProbExperimentSettings settings[PROB_EXPERIMENTS];
    ProbWeightBlock weights[PROB_EXPERIMENTS];
    int16_t graph_first_bar;
    int16_t graph_cursor_bar;
    uint16_t frequency[PROB_BARS];
    int16_t table_top;
    int16_t table_cursor;
    uint16_t list_of_column[PROB_EXPERIMENTS][PROB_LIST_COLUMNS];
    ProbTrialRow rows[PROB_ROWS];
    uint16_t marbles_left[PROB_MARBLE_TYPES];
    uint8_t card_present[PROB_DECKS][4][13];
};

// The default settings and weights of each experiment.
void probsim_setup_coin(ProbSimState& s);
void probsim_setup_dice(ProbSimState& s);
void probsim_setup_spinner(ProbSimState& s);
void probsim_setup_marble(ProbSimState& s);
void probsim_setup_card(ProbSimState& s);
void probsim_setup_random(ProbSimState& s);
// Seed 1, no trials, the menu, every experiment's defaults, and the data cleared.
void probsim_defaults(ProbSimState& s);
// Clears the simulation data: trials, graph, table, export columns, bag and pack.
void probsim_experiment_reset(ProbSimState& s);

// What loading found.
enum ProbLoadResult : int {
    PROB_LOAD_KEPT = 0,      // the stored settings and generator state were taken
    PROB_LOAD_DEFAULTS = 1,  // an item was missing, or another version: defaults written
    PROB_LOAD_DAMAGED = 2,   // values outside their ranges took their defaults, written back
};
// Loads the items into the record and the generator. Missing items or another version put the
// defaults in their place and write them (another version empties the folder first). A value
// outside the ranges the screens keep, which would let a draw index past its arrays or never
// end, takes its default (an experiment's count and sizes together, its drawn weights together
// when they add up to nothing); the rest is kept and the repaired settings are written back.
// Shows nothing: the entry shows the box of a damaged item.
[[nodiscard]] ProbLoadResult probsim_settings_load(ProbSimState& s);
// Writes the seed, settings, weights and version items (write failures are ignored).
void probsim_settings_save(const ProbSimState& s);
// Writes the generator state.
void probsim_rand_save();
