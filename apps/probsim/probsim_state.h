// The probability simulation's one state record, which every screen of the application works
// on, its defaults and its five stored items in the application folder: the settings, the
// weights, the seed, the version text and the generator state survive between runs; the trial
// data lives only while one experiment screen stays open.
#pragma once

#include <cstdint>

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
inline constexpr int PROB_EXPERIMENTS = 7;

// The experiment screen's view: low byte 1 graph, 2 table, 3 split; PROB_VIEW_CURSOR while
// the graph cursor shows.
enum ProbViewMode : uint16_t {
    PROB_VIEW_GRAPH = 1,
    PROB_VIEW_TABLE = 2,
    PROB_VIEW_SPLIT = 3,
    PROB_VIEW_CURSOR = 0x100,
};

// One experiment's settings; also its stored form (Attempts big-endian there).
struct ProbExperimentSettings {
    uint32_t attempts;  // trials run by one press of the run key, 1..999
    uint8_t count;      // coins, dice, sections, marble types, decks or numbers generated
    uint8_t size;       // die sides, deck size, or the range start of random numbers
    uint8_t range_end;  // range end of random numbers
    uint8_t reserved;
    uint8_t replacement;  // Replacement (marbles, cards) or Repeat (random numbers)
    uint8_t refresh;      // redraw every 1, 20 or 50 trials; 0 only at the end of a run
    uint8_t max_scale;
    uint8_t animation;
};
static_assert(sizeof(ProbExperimentSettings) == 12);

inline constexpr int PROB_WEIGHTS = 20;
// The outcome weights of one experiment: coin [0] tails, [1] heads; dice face k+1; spinner
// section k+1; marbles of type k. Cards and random numbers hold zeros.
struct ProbWeightBlock {
    uint16_t w[PROB_WEIGHTS];
};
static_assert(sizeof(ProbWeightBlock) == 40);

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

// The stored items and their sizes.
inline constexpr char PROB_ITEM_SEED[] = "ProbSeed";
inline constexpr char PROB_ITEM_SET[] = "ProbSet";
inline constexpr char PROB_ITEM_ADV[] = "ProbAdv";
inline constexpr char PROB_ITEM_VER[] = "ProbVer";
inline constexpr char PROB_ITEM_RAND[] = "ProbRand";
inline constexpr uint32_t PROB_SET_SIZE = 12 * PROB_EXPERIMENTS;
inline constexpr uint32_t PROB_ADV_SIZE = 40 * PROB_EXPERIMENTS;
inline constexpr char PROB_VERSION[8] = "01.0000";
static_assert(PROB_SET_SIZE == 84 && PROB_ADV_SIZE == 280);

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

// Loads the items into the record and the generator. Missing, unreadable or damaged items, or
// another version, put defaults in their place and write them (another version empties the
// folder first). Returns true when the stored settings were taken.
bool probsim_settings_load(ProbSimState& s);
// Writes the seed, settings, weights and version items (write failures are ignored).
void probsim_settings_save(const ProbSimState& s);
// Writes the generator state.
void probsim_rand_save();
