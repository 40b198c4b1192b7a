// One input of the byte-order fuzzing, shared by the libFuzzer target and the random-input test
// of the test build: the first two bytes choose the conversion kind, the third the direction,
// the swap flag and whether the rest is one item or a packed block of items, the rest is the
// item. Any break of the conversion's promises ends the process: a refused item must be left as
// it was, and an accepted one must come back to its bytes when converted the other way.
#pragma once

#include <cstddef>
#include <cstdint>

void byte_order_fuzz_one(const uint8_t* data, size_t size);
