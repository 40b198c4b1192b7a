// The 3D graph's readers of items and pictures fed random inputs with a fixed seed (the entry the
// libFuzzer target uses): raw bytes and edits of a well-formed graph memory and picture file.
// Every input must be answered; main memory must pass its check and nothing may stay on the
// heap (the entry traps otherwise). The target's seed corpus is the items the add-in writes.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "apps/graph3d/fuzz/graph3d_fuzz.h"
#include "storage/fuzz/storage_fuzz.h"
#include "testsupport/fuzz_corpus.h"

namespace {

TEST(Graph3dReadersRandom, EveryInputIsAnswered) {
    fuzz_storage_host_attach();
    std::mt19937 random(84);
    for (int i = 0; i < 1500; ++i) {
        std::vector<uint8_t> input(1 + random() % 1800);
        for (uint8_t& b : input) b = static_cast<uint8_t>(random());
        // Edits of the well-formed graph memory and picture half of the time.
        if (input.size() > 1 && random() % 2 == 0) input[1] &= 0xFE;
        fuzz_graph3d_items(input.data(), input.size());
    }
}

TEST(Graph3dReadersRandom, TheSeedCorpusIsWhatTheAddInWrites) {
    fuzz_storage_host_attach();
    const FuzzSeeds seeds = fuzz_graph3d_seeds();
    fuzz_corpus_match(QEL_GRAPH3D_FUZZ_CORPUS, seeds);
    for (const auto& [name, input] : seeds) fuzz_graph3d_items(input.data(), input.size());
}

}  // namespace
