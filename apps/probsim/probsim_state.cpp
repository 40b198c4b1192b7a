/*
 * Fills the state record with defaults, clears its trial data, and carries the seed, settings,
 * weights and generator state to and from items in the application folder. Loading starts from the
 * defaults, checks the version, reads the other items and tests the values; only when all of that
 * succeeds do the record and the shared probsim_generator change. Otherwise defaults are written
 * out and the generator is restarted from the default seed. Saving is split in two, so that the
 * generator state can be stored after a draw without rewriting the settings.
 */
#include "apps/probsim/probsim_state.h"

#include <cstring>
#include <initializer_list>

#include "apps/probsim/probsim_random.h"
#include "storage/app_folders.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"

namespace {

// The meaning of size depends on the experiment: the sides of a die, the cards in a deck, or the
// lowest random number. The weight goes to every class, including those the experiment does not
// use.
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

// Stored words have their high byte first, whatever the processor's own order: 999 is stored as 0,
// 0, 3, 231.
void put_be32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}
uint32_t get_be32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Overwrites the item or creates it.
void save_item(const char* name, const void* bytes, uint32_t size) {
    uint32_t old = 0;
    // The write takes no name and so depends on this find coming directly before it.
    if (mcs_find_in_folder(FOLDER_PROBSIM, name, old) == MCS_OK) {
        (void)mcs_write_current(size, bytes, 0);
    } else {
        (void)mcs_create_in_folder(FOLDER_PROBSIM, name, size, bytes);
    }
}

// Runs ahead of each save; the result is ignored, as the folder usually exists already.
void ensure_folder() {
    int index = 0;
    (void)mcs_folder_create(FOLDER_PROBSIM, &index);
}

// Reads exactly size bytes of the item; false when it is missing or shorter.
bool load_item(const char* name, void* bytes, uint32_t size) {
    // A longer item is accepted too, but no more than size bytes are read, so the buffer cannot
    // overflow.
    uint32_t have = 0;
    if (mcs_find_in_folder(FOLDER_PROBSIM, name, have) != MCS_OK || have < size) return false;
    return mcs_read_current(1, size, bytes) == MCS_OK;
}

bool in_set(uint8_t v, std::initializer_list<uint8_t> allowed) {
    for (uint8_t a : allowed) {
        if (v == a) return true;
    }
    return false;
}

// The loaded settings lie within the ranges the settings screens keep, so that no draw can
// loop forever or index past an array: a damaged item is refused as a whole.
bool settings_valid(const ProbSimState& s) {
    if (s.seed < 1 || s.seed > PROB_SEED_LIMIT) return false;
    // Entry 0 belongs to the menu and is not checked.
    for (int e = PROB_COIN; e <= PROB_RANDOM; ++e) {
        const ProbExperimentSettings& set = s.settings[e];
        if (set.attempts < 1 || set.attempts > 999 || set.replacement > 1 || set.max_scale > 1 ||
            set.animation > 1 || !in_set(set.refresh, {0, 1, 20, 50})) {
            return false;
        }
        // How many weights the draws of this experiment use; 0 skips the weight test. A coin has
        // two whatever the number of coins.
        int weighted = 0;
        switch (e) {
            case PROB_COIN:
                weighted = 2;
                break;
            case PROB_DICE:
                weighted = set.size;
                break;
            case PROB_SPINNER:
                weighted = set.count;
                break;
            case PROB_MARBLE:
                weighted = set.count;
                break;
            default:
                break;
        }
        // The ranges are tested before the weights are added up, because weighted comes from the
        // loaded count or size and bounds that loop.
        bool ok = true;
        switch (e) {
            case PROB_COIN:
                ok = set.count >= 1 && set.count <= 3;
                break;
            case PROB_DICE:
                ok = set.count >= 1 && set.count <= 3 && in_set(set.size, {4, 6, 8, 12, 20});
                break;
            case PROB_SPINNER:
                ok = set.count >= 2 && set.count <= 8;
                break;
            case PROB_MARBLE:
                ok = set.count >= 2 && set.count <= PROB_MARBLE_TYPES;
                break;
            case PROB_CARD:
                ok = set.count >= 1 && set.count <= PROB_DECKS && in_set(set.size, {32, 52});
                break;
            default:
                // Six numbers and their sum are what a table row can hold. Without repeats the
                // range must supply a whole trial: 36..40 has 5 numbers, so a count of 6 is
                // refused.
                ok = set.count >= 1 && set.count <= 6 && set.size <= 98 && set.range_end >= 1 &&
                     set.range_end <= 99 && set.size < set.range_end &&
                     (set.replacement == 1 || set.range_end - set.size + 1 >= set.count);
                break;
        }
        if (!ok) return false;
        if (weighted > 0) {
            uint32_t total = 0;
            for (int k = 0; k < weighted; ++k) total += s.weights[e].w[k];
            if (total == 0) return false;
        }
    }
    return true;
}

// Expects s to hold the defaults already, as whatever the items do not carry is kept from it. On
// false, s and the generator are unchanged.
bool load_all(ProbSimState& s) {
    char version[sizeof PROB_VERSION] = {};
    uint32_t size = 0;
    if (mcs_find_in_folder(FOLDER_PROBSIM, PROB_ITEM_VER, size) != MCS_OK) return false;
    if (size < sizeof version || mcs_read_current(1, sizeof version, version) != MCS_OK) {
        return false;
    }
    // Items of another version may be laid out differently, so the folder is emptied before any of
    // them is read.
    if (std::memcmp(version, PROB_VERSION, sizeof version) != 0) {
        (void)mcs_clear_folder(FOLDER_PROBSIM);
        return false;
    }
    uint8_t seed[4] = {};
    uint8_t set[PROB_SET_SIZE] = {};
    uint8_t adv[PROB_ADV_SIZE] = {};
    BcdNumber rand{};
    if (!load_item(PROB_ITEM_SEED, seed, sizeof seed) ||
        !load_item(PROB_ITEM_SET, set, sizeof set) || !load_item(PROB_ITEM_ADV, adv, sizeof adv) ||
        !load_item(PROB_ITEM_RAND, rand.bytes, sizeof rand.bytes)) {
        return false;
    }
    // The values go into a copy, so that a refusal further down leaves s as it was.
    ProbSimState loaded = s;
    loaded.seed = get_be32(seed);
    for (int e = PROB_COIN; e < PROB_EXPERIMENTS; ++e) {
        // Each experiment takes 12 bytes in the settings image. They are copied as they stand,
        // then attempts is set again from the first four, which are stored high byte first.
        std::memcpy(&loaded.settings[e], set + 12 * e, 12);
        loaded.settings[e].attempts = get_be32(set + 12 * e);
        for (int k = 0; k < PROB_WEIGHTS; ++k) {
            // Each experiment takes 40 bytes of weights, two per weight with the high byte first:
            // 0, 10 reads as 10.
            const uint8_t* p = adv + 40 * e + 2 * k;
            loaded.weights[e].w[k] = static_cast<uint16_t>(p[0] << 8 | p[1]);
        }
    }
    if (!settings_valid(loaded)) return false;
    s = loaded;
    probsim_experiment_reset(s);  // the bag follows the loaded marble weights
    probsim_generator.state = rand;
    // The stored items do not include last_seed. It is set to the loaded seed because
    // probsim_rand_int draws with the last seed.
    probsim_generator.last_seed = s.seed;
    return true;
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
// Cards are drawn evenly from the pack, so their weights stay 0.
void probsim_setup_card(ProbSimState& s) {
    setup(s, PROB_CARD, 1, 52, 0, 0);
    std::memset(s.card_present, 1, sizeof s.card_present);
}
// Six numbers from 1 to 40, repeats allowed.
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
    // Has to follow the setups, since it fills the bag from the marble weights.
    probsim_experiment_reset(s);
}

// Leaves seed, weights, screen and view alone, so an experiment can be started afresh with its
// settings kept.
void probsim_experiment_reset(ProbSimState& s) {
    s.trials = 0;
    s.graph_first_bar = 0;
    s.graph_cursor_bar = 0;
    std::memset(s.frequency, 0, sizeof s.frequency);
    s.table_top = 0;
    s.table_cursor = 0;
    std::memset(s.rows, 0, sizeof s.rows);
    // Every experiment's export columns go back to lists 1 to 8 in order.
    for (auto& columns : s.list_of_column) {
        for (int i = 0; i < PROB_LIST_COLUMNS; ++i) columns[i] = static_cast<uint16_t>(i + 1);
    }
    for (int k = 0; k < PROB_MARBLE_TYPES; ++k) s.marbles_left[k] = s.weights[PROB_MARBLE].w[k];
    std::memset(s.card_present, 1, sizeof s.card_present);
    for (ProbExperimentSettings& set : s.settings) set.reserved = 0;
}

// True when the stored items were taken, false when defaults replaced them.
bool probsim_settings_load(ProbSimState& s) {
    probsim_defaults(s);
    if (load_all(s)) return true;
    probsim_defaults(s);
    probsim_settings_save(s);
    // The restart changes the generator state, so probsim_rand_save has to come after it.
    probsim_reseed(s.seed);
    probsim_rand_save();
    return false;
}

// Builds the same images load_all takes apart, so a change of layout must be made in both. The
// generator state is not written here.
void probsim_settings_save(const ProbSimState& s) {
    ensure_folder();
    uint8_t seed[4];
    put_be32(seed, s.seed);
    uint8_t set[PROB_SET_SIZE] = {};
    uint8_t adv[PROB_ADV_SIZE] = {};
    // Slot 0 is skipped and stays zero in both images.
    for (int e = PROB_COIN; e < PROB_EXPERIMENTS; ++e) {
        std::memcpy(set + 12 * e, &s.settings[e], 12);
        put_be32(set + 12 * e, s.settings[e].attempts);
        for (int k = 0; k < PROB_WEIGHTS; ++k) {
            adv[40 * e + 2 * k] = static_cast<uint8_t>(s.weights[e].w[k] >> 8);
            adv[40 * e + 2 * k + 1] = static_cast<uint8_t>(s.weights[e].w[k]);
        }
    }
    save_item(PROB_ITEM_SEED, seed, sizeof seed);
    save_item(PROB_ITEM_SET, set, sizeof set);
    save_item(PROB_ITEM_ADV, adv, sizeof adv);
    // The version goes last: in a new folder, a save cut short leaves no version item, and
    // load_all then falls back to the defaults.
    save_item(PROB_ITEM_VER, PROB_VERSION, sizeof PROB_VERSION);
}

void probsim_rand_save() {
    ensure_folder();
    save_item(PROB_ITEM_RAND, probsim_generator.state.bytes, sizeof probsim_generator.state.bytes);
}
