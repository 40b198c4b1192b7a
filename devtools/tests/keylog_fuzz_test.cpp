// The key-log readers fed random inputs with a fixed seed (the libFuzzer targets' entries): raw
// bytes, text made of the key log's own words, and lists of logs. Every input must end; the
// sanitizers of the test build report any memory fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "devtools/fuzz/keylog_fuzz_entry.h"
#include "testsupport/calc_state.h"
#include "testsupport/fuzz_corpus.h"

namespace {

std::vector<uint8_t> random_input(std::mt19937& random) {
    static const char* const kWords[] = {"1",
                                         "+",
                                         "EXE",
                                         "[Cap.Ans.0001]",
                                         "[Cap.Screen.0002]*(0,a)",
                                         "#loop 3",
                                         "#loopend",
                                         "#call x",
                                         "#stop",
                                         "/*",
                                         "*/",
                                         "//",
                                         "\r\n",
                                         "\n",
                                         "[Cap.Other.0003]**",
                                         "#break",
                                         "[@RUNMAT]",
                                         "\t",
                                         "#pass",
                                         "[Cap.Ans.12",
                                         "#loop -1",
                                         "#call fuzz.log",
                                         "ZR",
                                         "03",
                                         "10"};
    std::vector<uint8_t> input;
    if (random() % 3 == 0) {
        input.resize(random() % 300);
        for (uint8_t& b : input) b = static_cast<uint8_t>(random());
        return input;
    }
    const uint32_t words = random() % 40;
    for (uint32_t i = 0; i < words; ++i) {
        const std::string w = kWords[random() % std::size(kWords)];
        input.insert(input.end(), w.begin(), w.end());
        if (random() % 2 == 0) input.push_back('\n');
    }
    return input;
}

TEST(KeyLogReadersRandom, EveryInputEnds) {
    std::mt19937 random(20250607);
    for (int i = 0; i < 150; ++i) {
        const std::vector<uint8_t> input = random_input(random);
        fuzz_keylog(input.data(), input.size());
    }
    reset_calculator_state();
}

// The seed corpus the libFuzzer target starts from, and edits of each seed.
TEST(KeyLogReadersRandom, SeedCorpusAndItsEdits) {
    fuzz_corpus_run(std::filesystem::path(QEL_DEVTOOLS_FUZZ_CORPUS) / "keylog", fuzz_keylog, 20);
    reset_calculator_state();
}

// The list target's seed corpus, and edits of each seed.
TEST(KeyLogReadersRandom, ListSeedCorpusAndItsEdits) {
    fuzz_corpus_run(std::filesystem::path(QEL_DEVTOOLS_FUZZ_CORPUS) / "keylog_list",
                    fuzz_keylog_list, 30);
    reset_calculator_state();
}

}  // namespace
