// The readers of outside bytes of the developer tools, driven by one input: the input is played
// as a key log (with itself as the recorded answers, other data and captures, so that the
// comparisons read it too), read as a key-name file by both readers, walked as a capture file
// and decoded as a PNG image; or the input is played as a list of key logs (".lst") in a folder
// that holds a few logs, a list, a subfolder and a file outside the logs' folder. Every input must
// end without a crash, a sanitizer report or a hang. The libFuzzer targets call one each; the test
// build's random-input test calls them too.
#pragma once

#include <cstddef>
#include <cstdint>

void fuzz_keylog(const uint8_t* data, size_t size);
// The bytes as a dropped list: every log it names that the run keeps must lie inside the user
// folder, and the listed logs play as far as the step limit.
void fuzz_keylog_list(const uint8_t* data, size_t size);
