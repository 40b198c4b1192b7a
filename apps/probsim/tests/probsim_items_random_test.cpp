// The reader of the stored items fed random inputs with a fixed seed: raw bytes and edits of the
// items of a first start (the entry the libFuzzer target uses). Every input must be answered
// with settings the draws can use. The target's seed corpus is the items the application writes.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "apps/probsim/fuzz/probsim_fuzz.h"
#include "testsupport/calc_state.h"
#include "testsupport/fuzz_corpus.h"

namespace {

TEST(ProbItemsRandom, EveryInputIsAnswered) {
    reset_calculator_state();
    std::mt19937 random(89);
    for (int i = 0; i < 400; ++i) {
        std::vector<uint8_t> input(random() % 420);
        for (uint8_t& b : input) b = static_cast<uint8_t>(random());
        if (!input.empty() && random() % 2 == 0) input[0] |= 1;  // edits of well-formed items
        fuzz_probsim_items(input.data(), input.size());
    }
}

TEST(ProbItemsRandom, TheSeedCorpusIsWhatTheApplicationWrites) {
    reset_calculator_state();
    const FuzzSeeds seeds = fuzz_probsim_seeds();
    fuzz_corpus_match(QEL_PROBSIM_FUZZ_CORPUS, seeds);
    for (const auto& [name, input] : seeds) fuzz_probsim_items(input.data(), input.size());
}

}  // namespace
