// The Python editor's loader driven by one input: the bytes as a script file opened in the
// editor. The libFuzzer target beside this file calls it; the random-input test of the test
// build calls it with the seed corpus and its mutations. A loaded text has at most 300 lines of at
// most 255 characters, turns back into bytes that load to the same lines, has a colour class for
// every character, and takes the editor's operations over its whole range (a copy and deletion of
// everything, a search, moves past both ends, typed text) without leaving those bounds. Any crash,
// sanitizer report or broken bound is a finding.
#pragma once

#include <cstddef>
#include <cstdint>

void fuzz_python_editor(const uint8_t* data, size_t size);
