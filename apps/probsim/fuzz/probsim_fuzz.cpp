// The stored items of the probability simulation fed one input (see probsim_fuzz.h).
#include "apps/probsim/fuzz/probsim_fuzz.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "apps/probsim/model/probsim_random.h"
#include "apps/probsim/model/probsim_state.h"
#include "apps/probsim/model/probsim_trial.h"
#include "storage/app_folders.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"

namespace {

constexpr int TRIALS_EACH = 10;

ProbSimState& record() {
    static ProbSimState s;
    return s;
}

const char* const kItems[] = {PROB_ITEM_VER, PROB_ITEM_SEED, PROB_ITEM_SET, PROB_ITEM_ADV,
                              PROB_ITEM_RAND};
constexpr size_t kLengthLimit = 255;  // one length byte an item

// The five items as the input of their own bytes: each after its length byte (cut to 255).
std::vector<uint8_t> stored_items_input() {
    std::vector<uint8_t> input{0};
    for (const char* name : kItems) {
        uint32_t size = 0;
        uint32_t data = 0;
        const uint8_t* bytes = nullptr;
        if (mcs_item_find(FOLDER_PROBSIM, name, &size, nullptr, nullptr, &data) == 0) {
            bytes = mcs_at(data);
        }
        const size_t length = bytes == nullptr ? 0 : std::min<size_t>(size, kLengthLimit);
        input.push_back(static_cast<uint8_t>(length));
        if (length != 0) input.insert(input.end(), bytes, bytes + length);
    }
    return input;
}

}  // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> fuzz_probsim_seeds() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
    mcs_reset();
    probsim_generator = ProbGeneratorState{};
    int index = 0;
    (void)mcs_folder_create(FOLDER_PROBSIM, &index);
    ProbSimState& s = record();
    (void)probsim_settings_load(s);  // a first start writes the defaults
    seeds.emplace_back("first_start", stored_items_input());
    // After some use: another seed, trials drawn, and the items saved as the screens save them.
    s.seed = 12345;
    for (int e = PROB_COIN; e <= PROB_RANDOM; ++e) {
        s.screen = static_cast<uint16_t>(e);
        for (int i = 0; i < TRIALS_EACH; ++i) {
            ProbOutcome outcome{};
            if (probsim_run_one(s, outcome) == -1) break;
            ++s.trials;
            (void)probsim_record_trial(s, outcome);
        }
    }
    probsim_settings_save(s);
    probsim_rand_save();
    seeds.emplace_back("after_trials", stored_items_input());
    seeds.emplace_back("first_start_edited", std::vector<uint8_t>{1, 2, 0, 0x7F});
    return seeds;
}

void fuzz_probsim_items(const uint8_t* data, size_t size) {
    mcs_reset();
    probsim_generator = ProbGeneratorState{};
    int index = 0;
    (void)mcs_folder_create(FOLDER_PROBSIM, &index);
    ProbSimState& s = record();
    const auto& names = kItems;
    if (size > 0 && (data[0] & 1) != 0) {
        // Edits of the items a first start writes, so that they reach the checks behind the
        // version text: (item, offset, byte) triples.
        (void)probsim_settings_load(s);
        for (size_t at = 1; at + 3 <= size; at += 3) {
            const char* name = names[data[at] % std::size(names)];
            (void)mcs_write_in_folder(1, FOLDER_PROBSIM, name, &data[at + 2], data[at + 1]);
        }
    } else {
        // Items of the input's own bytes, each after its length byte.
        size_t at = size > 0 ? 1 : 0;
        for (const char* name : names) {
            if (at >= size) break;
            const size_t wanted = data[at];
            ++at;
            const size_t length = std::min(wanted, size - at);
            if (length == 0) continue;
            (void)mcs_create_in_folder(FOLDER_PROBSIM, name, static_cast<uint32_t>(length),
                                       data + at);
            at += length;
        }
    }
    (void)probsim_settings_load(s);
    for (int e = PROB_COIN; e <= PROB_RANDOM; ++e) {
        s.screen = static_cast<uint16_t>(e);
        probsim_experiment_reset(s);
        for (int i = 0; i < TRIALS_EACH; ++i) {
            ProbOutcome outcome{};
            if (probsim_run_one(s, outcome) == -1) break;
            ++s.trials;
            (void)probsim_record_trial(s, outcome);
        }
    }
}
