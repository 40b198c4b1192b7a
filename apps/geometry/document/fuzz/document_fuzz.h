// The reader of Geometry document items driven by one input: the bytes, as the item "@IMAGE",
// are read as the application reads its work item. Every input must be answered: a damaged item
// gives no document and leaves nothing of what was read; reading changes nothing in main
// memory; a document that was read is written again and destroyed; any crash, sanitizer report
// or hang is a finding.
//
// An input whose first byte is even stands for edits of a well-formed item of a document that
// holds every class a document writes (with an animation and a trace): the rest is read as
// (position high, position low, value) triples written over it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class GeometryDocument;

void fuzz_geometry_item(const uint8_t* data, size_t size);
// The item an input stands for, as the entry stores it.
std::vector<uint8_t> fuzz_geometry_item_input(const uint8_t* data, size_t size);
// The seed corpus: the every-class document's item as the application writes it, whole and
// edited (fuzz_geometry_seeds_of), and the inputs of fuzz_geometry_item_cycles, as (file name,
// input) pairs.
std::vector<std::pair<std::string, std::vector<uint8_t>>> fuzz_geometry_item_seeds();
// Inputs the target found: edits of the every-class item that make objects depend on
// themselves (an ellipse on its own axis segment, a circle and an arc on each other, a segment
// on itself through others), whose next save went round the cycle for ever. The reader
// refuses them. They edit the item as it was when they were found, kept as fuzz/cycle_base.bin:
// over the item of a document that has gained objects since, they are edits like any other.
std::vector<std::pair<std::string, std::vector<uint8_t>>> fuzz_geometry_item_cycles();
// A new document with one object of every class a document writes, at coordinates drawn from
// the seed, with an animation and a trace; the caller owns it.
GeometryDocument* geo_fuzz_every_class_document(uint32_t seed);
