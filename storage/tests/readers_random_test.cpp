// The storage readers of outside bytes fed random inputs with a fixed seed: raw bytes and edits
// of well-formed files (the same entries the libFuzzer targets use). Every input must be
// answered; the sanitizers of the test build report any memory fault, and nothing may stay
// open or on the heap.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <vector>

#include "base/heap.h"
#include "flash_folder_fixture.h"
#include "storage/fuzz/byte_order_entry.h"
#include "storage/fuzz/storage_fuzz.h"
#include "testsupport/fuzz_corpus.h"

namespace {

using ReadersRandom = FlashFolderTest;

std::vector<uint8_t> random_input(std::mt19937& random) {
    std::vector<uint8_t> input(random() % 400);
    for (uint8_t& b : input) b = static_cast<uint8_t>(random());
    // Mostly edits of the well-formed file, sometimes raw bytes, sometimes text-like bytes.
    if (!input.empty()) {
        const uint32_t mode = random() % 4;
        if (mode < 2) input[0] &= 0xFE;
        if (mode == 3) {
            static const char CHARS[] = "0123456789.,;E-+=/\"' \r\n\tx";
            for (size_t i = 1; i < input.size(); ++i)
                input[i] = CHARS[input[i] % (sizeof CHARS - 1)];
        }
    }
    return input;
}

TEST_F(ReadersRandom, EveryInputIsAnswered) {
    heap_reset();
    std::mt19937 random(20250101);
    for (int i = 0; i < 600; ++i) {
        const std::vector<uint8_t> input = random_input(random);
        fuzz_container_header(input.data(), input.size());
        fuzz_csv(input.data(), input.size());
        fuzz_picture(input.data(), input.size());
        fuzz_zip(input.data(), input.size());
        fuzz_memfile(input.data(), input.size());
        fuzz_notebook(input.data(), input.size());
        fuzz_sheet(input.data(), input.size());
    }
    EXPECT_EQ(heap_block_count(), 0u);
}

// The seed corpora the libFuzzer targets start from, and edits of each seed.
TEST_F(ReadersRandom, SeedCorporaAndTheirEdits) {
    heap_reset();
    const std::filesystem::path corpus(QEL_STORAGE_FUZZ_CORPUS);
    const struct {
        const char* name;
        FuzzEntry entry;
    } readers[] = {
        {"container", fuzz_container_header},
        {"csv", fuzz_csv},
        {"picture", fuzz_picture},
        {"zip", fuzz_zip},
        {"memfile", fuzz_memfile},
        {"notebook", fuzz_notebook},
        {"sheet", fuzz_sheet},
        {"byte_order", byte_order_fuzz_one},
    };
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.name);
        fuzz_corpus_run(corpus / reader.name, reader.entry, 20);
    }
    EXPECT_EQ(heap_block_count(), 0u);
}

}  // namespace
