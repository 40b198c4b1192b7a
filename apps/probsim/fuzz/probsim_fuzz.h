// The reader of the probability simulation's stored items driven by one input: the bytes are cut
// into the five items of "@PROBSIM" (each prefixed by a length byte) and loaded as the application
// loads them at its start; then a few trials of every experiment are drawn and recorded from
// what was loaded. Every input must be answered: damaged items give the defaults, and no trial
// may index past its arrays or draw for ever; any crash, sanitizer report or hang is a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

void fuzz_probsim_items(const uint8_t* data, size_t size);
// The seed corpus: the items of a first start and of a start after trials, as the application
// writes them, and an edit of the first, as (file name, input) pairs.
std::vector<std::pair<std::string, std::vector<uint8_t>>> fuzz_probsim_seeds();
