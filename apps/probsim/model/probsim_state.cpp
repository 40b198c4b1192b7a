// The state record's defaults and the loading and saving of its items (see probsim_state.h).
#include "apps/probsim/model/probsim_state.h"

#include <cstring>
#include <initializer_list>

#include "apps/probsim/model/probsim_random.h"
#include "storage/app_folders.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"

namespace {

void setup(ProbSimState& s, int e, uint8_t count, uint8_t size, uint8_t range_end,
           uint16_t weight) {
    ProbExperimentSettings& set = s.settings[e];
    set = ProbExperimentSettings{};
    set.attempts = 1;
    set.count = count;
    set.size = size;
    set.range_end = range_end;
    set.replacement = 1;
    set.refresh = 1;
    set.max_scale = 0;
    set.animation = 1;
    for (uint16_t& w : s.weights[e].w) w = weight;
}

// Overwrites the item or creates it.
void save_item(const char* name, const void* bytes, uint32_t size) {
    uint32_t old = 0;
    if (mcs_find_in_folder(FOLDER_PROBSIM, name, old) == MCS_OK) {
        (void)mcs_write_current(size, bytes, 0);
    } else {
        (void)mcs_create_in_folder(FOLDER_PROBSIM, name, size, bytes);
    }
}

void ensure_folder() {
    int index = 0;
    (void)mcs_folder_create(FOLDER_PROBSIM, &index);
}

// What reading an item found.
enum ItemRead { ITEM_READ, ITEM_ABSENT };

// Reads at most size bytes of the item over the bytes already in the buffer, so that a short
// item leaves the rest as it was; ITEM_ABSENT when it is missing or cannot be read.
ItemRead load_item(const char* name, void* bytes, uint32_t size) {
    uint32_t have = 0;
    if (mcs_find_in_folder(FOLDER_PROBSIM, name, have) != MCS_OK) return ITEM_ABSENT;
    const uint32_t take = have < size ? have : size;
    if (take == 0) return ITEM_READ;
    return mcs_read_current(1, take, bytes) == MCS_OK ? ITEM_READ : ITEM_ABSENT;
}

// The record is some 14 KB: a second one for checking loaded values lives here, not on the
// calculator's stack.
ProbSimState& scratch_state() {
    static ProbSimState scratch;
    return scratch;
}

bool in_set(uint8_t v, std::initializer_list<uint8_t> allowed) {
    for (uint8_t a : allowed) {
        if (v == a) return true;
    }
    return false;
}

// The largest weight the advanced screen takes.
constexpr uint16_t MAX_WEIGHT = 999;
constexpr uint32_t MAX_ATTEMPTS = 999;

// How many weights of the experiment take part in its draws; 0 for those without weights.
int weighted_classes(int e, const ProbExperimentSettings& set) {
    switch (e) {
        case PROB_COIN:
            return 2;
        case PROB_DICE:
            return set.size;
        case PROB_SPINNER:
        case PROB_MARBLE:
            return set.count;
        default:
            return 0;
    }
}

bool counts_valid(int e, const ProbExperimentSettings& set) {
    switch (e) {
        case PROB_COIN:
            return set.count >= 1 && set.count <= 3;
        case PROB_DICE:
            return set.count >= 1 && set.count <= 3 && in_set(set.size, {4, 6, 8, 12, 20});
        case PROB_SPINNER:
            return set.count >= 2 && set.count <= 8;
        case PROB_MARBLE:
            return set.count >= 2 && set.count <= PROB_MARBLE_TYPES;
        case PROB_CARD:
            return set.count >= 1 && set.count <= PROB_DECKS && in_set(set.size, {32, 52});
        default:
            // Without repeats the range must hold every number of a trial, or the redraw
            // loop of a trial would never end.
            return set.count >= 1 && set.count <= 6 && set.size <= 98 && set.range_end >= 1 &&
                   set.range_end <= 99 && set.size <= set.range_end &&
                   (set.replacement == 1 || set.range_end - set.size + 1 >= set.count);
    }
}

// Loaded settings outside the ranges the settings screens keep (which would let a draw loop for
// ever or index past an array) take the defaults of their experiment, field by field: the count
// and sizes of an experiment together, since they bound each other, and the weights of its drawn
// classes together when they add up to nothing. defaults is a record of the defaults. true when
// something was changed.
bool settings_repair(ProbSimState& s, const ProbSimState& defaults) {
    bool changed = false;
    const auto take = [&changed](auto& field, const auto& value) {
        if (field == value) return;
        field = value;
        changed = true;
    };
    if (s.seed < 1 || s.seed > PROB_SEED_LIMIT) take(s.seed, defaults.seed);
    for (int e = PROB_COIN; e <= PROB_RANDOM; ++e) {
        ProbExperimentSettings& set = s.settings[e];
        const ProbExperimentSettings& d = defaults.settings[e];
        if (set.attempts < 1 || set.attempts > MAX_ATTEMPTS) take(set.attempts, d.attempts);
        if (set.replacement > 1) take(set.replacement, d.replacement);
        if (set.max_scale > 1) take(set.max_scale, d.max_scale);
        if (set.animation > 1) take(set.animation, d.animation);
        if (!in_set(set.refresh, {0, 1, 20, 50})) take(set.refresh, d.refresh);
        if (!counts_valid(e, set)) {
            take(set.count, d.count);
            take(set.size, d.size);
            take(set.range_end, d.range_end);
        }
        uint16_t* w = s.weights[e].w;
        const uint16_t* dw = defaults.weights[e].w;
        for (int k = 0; k < PROB_WEIGHTS; ++k) {
            if (w[k] > MAX_WEIGHT) take(w[k], dw[k]);
        }
        const int classes = weighted_classes(e, set);
        uint32_t total = 0;
        for (int k = 0; k < classes; ++k) total += w[k];
        if (classes > 0 && total == 0) {
            for (int k = 0; k < classes; ++k) take(w[k], dw[k]);
        }
    }
    return changed;
}

ProbLoadResult load_all(ProbSimState& s) {
    char version[PROB_VER_SIZE] = {};
    if (load_item(PROB_ITEM_VER, version, sizeof version) == ITEM_ABSENT) {
        return PROB_LOAD_DEFAULTS;
    }
    if (std::memcmp(version, PROB_VERSION, sizeof version) != 0) {
        (void)mcs_clear_folder(FOLDER_PROBSIM);
        return PROB_LOAD_DEFAULTS;
    }
    // The images start as the defaults' own, so that a short item keeps the rest.
    uint8_t seed[PROB_SEED_SIZE] = {};
    uint8_t set[PROB_SET_SIZE] = {};
    uint8_t adv[PROB_ADV_SIZE] = {};
    probsim_seed_to_item(s.seed, seed);
    probsim_set_to_item(s.settings, set);
    probsim_adv_to_item(s.weights, adv);
    BcdNumber rand = probsim_generator.state;
    if (load_item(PROB_ITEM_SEED, seed, sizeof seed) == ITEM_ABSENT ||
        load_item(PROB_ITEM_SET, set, sizeof set) == ITEM_ABSENT ||
        load_item(PROB_ITEM_ADV, adv, sizeof adv) == ITEM_ABSENT ||
        load_item(PROB_ITEM_RAND, rand.bytes, sizeof rand.bytes) == ITEM_ABSENT) {
        return PROB_LOAD_DEFAULTS;
    }
    ProbSimState& loaded = scratch_state();
    loaded = s;
    loaded.seed = probsim_seed_from_item(seed);
    probsim_set_from_item(set, loaded.settings);
    probsim_adv_from_item(adv, loaded.weights);
    const bool repaired = settings_repair(loaded, s);
    s = loaded;
    probsim_experiment_reset(s);  // the bag follows the loaded marble weights
    probsim_generator.state = rand;
    probsim_generator.last_seed = s.seed;
    return repaired ? PROB_LOAD_DAMAGED : PROB_LOAD_KEPT;
}

}  // namespace

void probsim_setup_coin(ProbSimState& s) {
    setup(s, PROB_COIN, 1, 0, 0, 1);
}
void probsim_setup_dice(ProbSimState& s) {
    setup(s, PROB_DICE, 1, 6, 0, 1);
}
void probsim_setup_spinner(ProbSimState& s) {
    setup(s, PROB_SPINNER, 4, 0, 0, 1);
}
void probsim_setup_marble(ProbSimState& s) {
    setup(s, PROB_MARBLE, 5, 0, 0, 10);
    for (int k = 0; k < PROB_MARBLE_TYPES; ++k) s.marbles_left[k] = 10;
}
void probsim_setup_card(ProbSimState& s) {
    setup(s, PROB_CARD, 1, 52, 0, 0);
    std::memset(s.card_present, 1, sizeof s.card_present);
}
void probsim_setup_random(ProbSimState& s) {
    setup(s, PROB_RANDOM, 6, 1, 40, 0);
}

void probsim_defaults(ProbSimState& s) {
    s.seed = 1;
    s.trials = 0;
    s.screen = PROB_MENU;
    s.view = 0;
    s.settings[0] = ProbExperimentSettings{};
    s.weights[0] = ProbWeightBlock{};
    probsim_setup_coin(s);
    probsim_setup_dice(s);
    probsim_setup_spinner(s);
    probsim_setup_marble(s);
    probsim_setup_card(s);
    probsim_setup_random(s);
    probsim_experiment_reset(s);
}

void probsim_experiment_reset(ProbSimState& s) {
    s.trials = 0;
    s.graph_first_bar = 0;
    s.graph_cursor_bar = 0;
    std::memset(s.frequency, 0, sizeof s.frequency);
    s.table_top = 0;
    s.table_cursor = 0;
    std::memset(s.rows, 0, sizeof s.rows);
    for (auto& columns : s.list_of_column) {
        for (int i = 0; i < PROB_LIST_COLUMNS; ++i) columns[i] = static_cast<uint16_t>(i + 1);
    }
    for (int k = 0; k < PROB_MARBLE_TYPES; ++k) s.marbles_left[k] = s.weights[PROB_MARBLE].w[k];
    std::memset(s.card_present, 1, sizeof s.card_present);
    for (ProbExperimentSettings& set : s.settings) set.reserved = 0;
}

ProbLoadResult probsim_settings_load(ProbSimState& s) {
    probsim_defaults(s);
    const ProbLoadResult result = load_all(s);
    if (result == PROB_LOAD_KEPT) return result;
    if (result == PROB_LOAD_DAMAGED) {
        // The repaired settings replace the damaged ones; the generator goes on as it was.
        probsim_settings_save(s);
        return result;
    }
    probsim_defaults(s);
    probsim_settings_save(s);
    probsim_reseed(s.seed);
    probsim_rand_save();
    return result;
}

void probsim_settings_save(const ProbSimState& s) {
    ensure_folder();
    uint8_t seed[PROB_SEED_SIZE];
    uint8_t set[PROB_SET_SIZE];
    uint8_t adv[PROB_ADV_SIZE];
    probsim_seed_to_item(s.seed, seed);
    probsim_set_to_item(s.settings, set);
    probsim_adv_to_item(s.weights, adv);
    save_item(PROB_ITEM_SEED, seed, sizeof seed);
    save_item(PROB_ITEM_SET, set, sizeof set);
    save_item(PROB_ITEM_ADV, adv, sizeof adv);
    save_item(PROB_ITEM_VER, PROB_VERSION, sizeof PROB_VERSION);
}

void probsim_rand_save() {
    ensure_folder();
    save_item(PROB_ITEM_RAND, probsim_generator.state.bytes, sizeof probsim_generator.state.bytes);
}
