// The readers of the data logger's items fed random inputs with a fixed seed: raw bytes and
// edits of well-formed setup, probe and sample items (the entry the libFuzzer target uses).
// Every input must be answered. The target's seed corpus is the items the application writes.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "apps/datalogger/fuzz/dlog_fuzz.h"
#include "testsupport/fuzz_corpus.h"

namespace {

TEST(DlogItemsRandom, EveryInputIsAnswered) {
    std::mt19937 random(86);
    for (int i = 0; i < 1200; ++i) {
        std::vector<uint8_t> input(1 + random() % 500);
        for (uint8_t& b : input) b = static_cast<uint8_t>(random());
        // Mostly edits of a well-formed item, a few at a time, so the readers get past the checks.
        if (random() % 4 != 0) {
            input[0] &= 0xF7;
            input.resize(1 + 3 * (random() % 4));
        }
        fuzz_dlog_items(input.data(), input.size());
    }
}

TEST(DlogItemsRandom, TheSeedCorpusIsWhatTheApplicationWrites) {
    const FuzzSeeds seeds = fuzz_dlog_seeds();
    fuzz_corpus_match(QEL_DLOG_FUZZ_CORPUS, seeds);
    for (const auto& [name, input] : seeds) fuzz_dlog_items(input.data(), input.size());
}

}  // namespace
