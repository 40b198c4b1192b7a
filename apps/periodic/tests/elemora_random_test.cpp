// The readers of the add-in's items fed random inputs with a fixed seed, raw bytes and edits of
// well-formed items of each kind (the entry the libFuzzer target uses): every input is
// answered, main memory passes its check, and nothing stays on the heap. The target's seed
// corpus is the items the application writes.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "apps/periodic/fuzz/elemora_fuzz.h"
#include "apps/periodic/model/elem_data.h"
#include "base/heap.h"
#include "testsupport/fuzz_corpus.h"

namespace {

TEST(ElemoraItemsRandom, EveryInputIsAnswered) {
    std::mt19937 random(88);
    const size_t blocks = heap_block_count();
    for (int i = 0; i < 700; ++i) {
        std::vector<uint8_t> input(2 + random() % 400);
        for (uint8_t& b : input) b = static_cast<uint8_t>(random());
        input[0] = static_cast<uint8_t>(i % 7);
        if (random() % 3 != 0) input[1] &= 0xFE;  // mostly edits of a good item
        fuzz_elemora_items(input.data(), input.size());
        ASSERT_EQ(heap_block_count(), blocks) << i;
    }
}

// A "Periodic" item of the right version whose weight texts have no terminator reads within its
// fields, and one cut short is discarded.
TEST(ElemoraItemsRandom, DamagedWeightItem) {
    std::vector<uint8_t> input = {0, 1};
    const uint8_t version[8] = {'V', 'e', 'r', '1', '.', '1', ' ', 0};
    input.insert(input.end(), version, version + 8);
    input.resize(2 + sizeof(PeriodicItem), 'X');
    fuzz_elemora_items(input.data(), input.size());
    input.resize(2 + 8 + 20 * 10);
    fuzz_elemora_items(input.data(), input.size());
}

TEST(ElemoraItemsRandom, TheSeedCorpusIsWhatTheApplicationWrites) {
    const FuzzSeeds seeds = fuzz_elemora_seeds();
    fuzz_corpus_match(QEL_ELEMORA_FUZZ_CORPUS, seeds);
    for (const auto& [name, input] : seeds) fuzz_elemora_items(input.data(), input.size());
}

}  // namespace
