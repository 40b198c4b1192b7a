// Python scripts kept as main-memory items (examination mode) driven by one input: the bytes as
// the item "fuzz.py" of "@PYTHON", as a damaged or older main memory may hold it. The item is read
// whole, opened and streamed in the import's pieces, positioned, written into and read again,
// loaded into the editor, written back whole and exported. What the whole read gives must lie
// inside the item and agree with the streamed bytes, the positions must stay inside the text,
// and main memory must pass its check. Any crash, sanitizer report or broken rule is a finding.
// The libFuzzer target beside this file calls it; the random-input test of the test build calls
// it with the seed corpus and its mutations.
#pragma once

#include <cstddef>
#include <cstdint>

void fuzz_python_items(const uint8_t* data, size_t size);
