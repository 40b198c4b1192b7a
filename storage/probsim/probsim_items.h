// The probability simulation's stored items in folder "@PROBSIM": the layouts of the settings
// record and the weight block of one experiment, the five item names and sizes, the version
// text, and the moves between the records and the items' bytes.
//
// The items hold their values big-endian, the form a memory file carries: the memory-file
// conversion has no layout for this folder and keeps its items byte for byte, so the item bytes
// are already the file's. What the application does with the values (defaults, range checks,
// the generator) is not here. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "storage/app_folders.h"

// Per-experiment arrays are indexed by the experiment number 1..6; index 0 exists and is unused.
inline constexpr int PROB_EXPERIMENTS = 7;
inline constexpr int PROB_WEIGHTS = 20;

// One experiment's settings, as the record holds it (host order). Stored as 12 bytes with the
// Attempts word big-endian.
struct ProbExperimentSettings {
    uint32_t attempts;    // trials run by one press of the run key, 1..999
    uint8_t count;        // coins, dice, sections, marble types, decks or numbers generated
    uint8_t size;         // die sides, deck size, or the range start of random numbers
    uint8_t range_end;    // range end of random numbers
    uint8_t reserved;     // 0
    uint8_t replacement;  // Replacement (marbles, cards) or Repeat (random numbers): 1 On
    uint8_t refresh;      // redraw every 1, 20 or 50 trials; 0 only at the end of a run
    uint8_t max_scale;    // 1: the largest frequency shown by the graph
    uint8_t animation;    // 1: the first trial of a run is animated
};
static_assert(sizeof(ProbExperimentSettings) == 12);
static_assert(offsetof(ProbExperimentSettings, count) == 4);
static_assert(offsetof(ProbExperimentSettings, replacement) == 8);
static_assert(offsetof(ProbExperimentSettings, animation) == 11);

// The outcome weights of one experiment: coin [0] tails, [1] heads; dice face k + 1; spinner
// section k + 1; marbles of type k. Cards and random numbers hold zeros. Stored as 20
// big-endian words.
struct ProbWeightBlock {
    uint16_t w[PROB_WEIGHTS];
};
static_assert(sizeof(ProbWeightBlock) == 40);

inline constexpr char PROB_ITEM_SEED[] = "ProbSeed";
inline constexpr char PROB_ITEM_SET[] = "ProbSet";
inline constexpr char PROB_ITEM_ADV[] = "ProbAdv";
inline constexpr char PROB_ITEM_VER[] = "ProbVer";
inline constexpr char PROB_ITEM_RAND[] = "ProbRand";

inline constexpr uint32_t PROB_SEED_SIZE = 4;
inline constexpr uint32_t PROB_SET_SIZE = sizeof(ProbExperimentSettings) * PROB_EXPERIMENTS;
inline constexpr uint32_t PROB_ADV_SIZE = sizeof(ProbWeightBlock) * PROB_EXPERIMENTS;
inline constexpr uint32_t PROB_VER_SIZE = 8;
inline constexpr uint32_t PROB_RAND_SIZE = 12;  // a stored decimal number, byte for byte
static_assert(PROB_SET_SIZE == 84 && PROB_ADV_SIZE == 280);

// "01.0000" with its terminating zero.
inline constexpr char PROB_VERSION[PROB_VER_SIZE] = "01.0000";

// The seed item's bytes and back.
void probsim_seed_to_item(uint32_t seed, uint8_t* item);
uint32_t probsim_seed_from_item(const uint8_t* item);

// The settings item: records 0..6 in order, record 0 written as zeros and ignored when read
// (settings[0] is left as it is).
void probsim_set_to_item(const ProbExperimentSettings* settings, uint8_t* item);
void probsim_set_from_item(const uint8_t* item, ProbExperimentSettings* settings);

// The weights item: blocks 0..6, block 0 written as zeros and ignored when read.
void probsim_adv_to_item(const ProbWeightBlock* weights, uint8_t* item);
void probsim_adv_from_item(const uint8_t* item, ProbWeightBlock* weights);
