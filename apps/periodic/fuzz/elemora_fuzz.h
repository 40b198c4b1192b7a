// The readers of the periodic table's stored items driven by one input: the bytes become one item
// of "@ELEMORA" ("Periodic", a category item of the constants or "User"), then every element's
// record, every page of every constants list and the drawer are read and a few values written
// as the screens write them. A damaged item must be discarded (every element and constant then
// shows its built-in values) or read within its bounds; any crash, sanitizer report, hang or
// main memory failing its check is a finding.
//
// The first byte chooses the item; an even second byte stands for edits of a well-formed item of
// that kind (the rest read as (position high, position low, value) triples written over it),
// any other for the raw bytes that follow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

void fuzz_elemora_items(const uint8_t* data, size_t size);
// The seed corpus: an item of every kind as the screens write it, whole and edited, as (file
// name, input) pairs.
std::vector<std::pair<std::string, std::vector<uint8_t>>> fuzz_elemora_seeds();
