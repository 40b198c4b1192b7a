// The data logger's readers of its stored items driven by one input: the bytes stand for a
// setup (current slot and setup memory), a custom probe, or sample data (a memory entry, a
// current-data item, manual-sampling data with its time numbers, a first-version header), and
// are read and used the way the application's screens use them. Every input must be answered:
// a damaged item reads as missing; any crash, sanitizer report or hang is a finding.
//
// The first byte chooses: bits 0-2 the kind (0-1 setup, 2 probe, 3-6 sample data, 7 sample
// data whose header says first version); bit 3 set: the rest is the item itself; clear: the
// rest is read as (position, value) pairs written over a well-formed item of that kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

void fuzz_dlog_items(const uint8_t* data, size_t size);
// The seed corpus: every kind as an item the application writes (whole) and as one edit of it,
// as (file name, input) pairs.
std::vector<std::pair<std::string, std::vector<uint8_t>>> fuzz_dlog_seeds();
// The bytes of sample memory number (1 on) as the application stores six samples, of a manual
// sampling with its time numbers when manual; main memory is emptied first.
std::vector<uint8_t> fuzz_dlog_sample_memory_item(int number, bool manual);
