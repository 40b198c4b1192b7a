// The 3D graph's readers of outside bytes driven by one input: its items of "@3DGRAPH" as a
// memory file or a restored main memory may bring them (SETUP, TYPE with TEMPLATE and the
// expressions, VWIN2 with the older V-Window items and the memories, a graph memory) and the
// picture file that the Background setting names. Every input must be answered: a damaged item
// reads as its defaults or is refused, a damaged picture gives an error code; main memory must
// pass its check afterwards, and nothing may stay on the heap. A crash, a sanitizer report or a
// hang is a finding.
//
// The first byte chooses the reader (its value % 5: SETUP, templates and expressions, V-Window
// items, graph memory, picture); the rest is the item's or the file's content. For a graph
// memory an even second byte stands for edits of a well-formed memory, given as (position high,
// position low, value) triples; for a picture the rest is shaped as storage_fuzz.h's readers of
// picture files shape it. The storage host must be attached (fuzz_storage_host_attach).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

void fuzz_graph3d_items(const uint8_t* data, size_t size);
// The seed corpus: every reader's items as the add-in writes them (a graph memory whole and
// edited, the picture edited), as (file name, input) pairs.
std::vector<std::pair<std::string, std::vector<uint8_t>>> fuzz_graph3d_seeds();
