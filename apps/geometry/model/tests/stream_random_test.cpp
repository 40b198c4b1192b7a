// The stream reader fed random inputs with a fixed seed: raw bytes and edits of a well-formed
// stream (the entry the libFuzzer target uses). Every input must be answered, and nothing may
// stay on the heap. The target's seed corpus is the stream the model writes.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "apps/geometry/model/fuzz/geometry_fuzz.h"
#include "base/heap.h"
#include "testsupport/fuzz_corpus.h"

namespace {

TEST(GeometryStreamRandom, EveryInputIsAnswered) {
    std::mt19937 random(80);
    fuzz_geometry_stream(nullptr, 0);  // builds the template once
    const size_t blocks = heap_block_count();
    for (int i = 0; i < 800; ++i) {
        std::vector<uint8_t> input(random() % 300);
        for (uint8_t& b : input) b = static_cast<uint8_t>(random());
        if (!input.empty() && random() % 4 != 0) input[0] &= 0xFE;
        fuzz_geometry_stream(input.data(), input.size());
        ASSERT_EQ(heap_block_count(), blocks) << i;
    }
}

TEST(GeometryStreamRandom, TheSeedCorpusIsWhatTheModelWrites) {
    const FuzzSeeds seeds = fuzz_geometry_stream_seeds();
    fuzz_corpus_match(QEL_GEOMETRY_STREAM_FUZZ_CORPUS, seeds);
    for (const auto& [name, input] : seeds) fuzz_geometry_stream(input.data(), input.size());
}

}  // namespace
