// The readers of outside bytes of the developer tools, driven by one input: the input is played
// as a key log (with itself as the recorded answers, other data and captures, so that the
// comparisons read it too), read as a key-name file by both readers, walked as a capture file
// and decoded as a PNG image. Every input must end without a crash, a sanitizer report or a hang.
// The libFuzzer target calls it; the test build's random-input test calls it too.
#pragma once

#include <cstddef>
#include <cstdint>

void fuzz_keylog(const uint8_t* data, size_t size);
