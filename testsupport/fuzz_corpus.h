// Runs a reader's fuzz entry on its checked-in seed corpus and on random edits of each seed (a
// few bytes changed, a piece cut off, or bytes added), for the random-input tests of the test
// build. The edits come from a fixed seed, so a run is the same every time. Also the check that
// a checked-in seed corpus is what its application writes. Test-only, header-only.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

using FuzzEntry = void (*)(const uint8_t*, size_t);

// The files of the folder, in name order.
inline std::vector<std::vector<uint8_t>> fuzz_corpus_read(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<std::vector<uint8_t>> out;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return out;
}

inline void fuzz_corpus_run(const std::filesystem::path& dir, FuzzEntry entry, int edits) {
    const auto corpus = fuzz_corpus_read(dir);
    ASSERT_FALSE(corpus.empty()) << dir;
    std::mt19937 random(20240601);
    for (const auto& seed : corpus) {
        entry(seed.data(), seed.size());
        for (int i = 0; i < edits; ++i) {
            std::vector<uint8_t> bytes = seed;
            switch (random() % 3) {
                case 0:
                    for (int k = 0; k < 4 && !bytes.empty(); ++k) {
                        bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
                    }
                    break;
                case 1:
                    bytes.resize(bytes.empty() ? 0 : random() % bytes.size());
                    break;
                default:
                    for (int k = 0; k < 16; ++k) bytes.push_back(static_cast<uint8_t>(random()));
                    break;
            }
            entry(bytes.data(), bytes.size());
        }
    }
}

// A fuzz target's seeds as its application writes them: (file name, input) pairs.
using FuzzSeeds = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// The checked-in seed corpus in dir must be the seeds, file for file and byte for byte: they
// are written by the application's own code, and a change of its stored layout shows here. With
// QEL_WRITE_FUZZ_CORPUS set in the environment the folder is written anew from the seeds
// instead (then checked in).
inline void fuzz_corpus_match(const std::filesystem::path& dir, const FuzzSeeds& seeds) {
    ASSERT_FALSE(seeds.empty());
    if (std::getenv("QEL_WRITE_FUZZ_CORPUS") != nullptr) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        for (const auto& [name, bytes] : seeds) {
            std::ofstream out(dir / name, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
    }
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, seeds.size()) << dir;
    for (const auto& [name, bytes] : seeds) {
        std::ifstream in(dir / name, std::ios::binary);
        const std::vector<uint8_t> stored((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
        EXPECT_EQ(stored, bytes) << dir / name
                                 << ": run the test with QEL_WRITE_FUZZ_CORPUS=1 to write it anew";
    }
}
