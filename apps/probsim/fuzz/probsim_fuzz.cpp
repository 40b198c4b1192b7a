// The stored items of the probability simulation fed one input (see probsim_fuzz.h).
#include "apps/probsim/fuzz/probsim_fuzz.h"

#include <algorithm>
#include <iterator>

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

}  // namespace

void fuzz_probsim_items(const uint8_t* data, size_t size) {
    mcs_reset();
    probsim_generator = ProbGeneratorState{};
    int index = 0;
    (void)mcs_folder_create(FOLDER_PROBSIM, &index);
    ProbSimState& s = record();
    const char* const names[] = {PROB_ITEM_VER, PROB_ITEM_SEED, PROB_ITEM_SET, PROB_ITEM_ADV,
                                 PROB_ITEM_RAND};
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
