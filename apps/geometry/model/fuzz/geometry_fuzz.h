// The reader of Geometry document streams driven by one input: the bytes, as an item of
// "@GEOM", are read object by object as a document's lists are. Every input must be answered:
// a damaged stream fails with an error code and every object it made is destroyed; reading
// changes nothing in the item; any crash, sanitizer report or hang is a finding.
//
// An input whose first byte is even stands for edits of a well-formed stream that holds every
// class the model writes (figures, transforms, derived objects, relations, congruence marks, an
// annotation, measurements with a selection and with both angle-mark behaviours, an expression):
// the rest is read as (position high, position low, value) triples written over it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

void fuzz_geometry_stream(const uint8_t* data, size_t size);

// What the readers of Geometry items share: the bytes of an item of "@GEOM" (empty when there
// is none), and an input as the bytes to read: the input itself when its first byte is odd (or
// there is no template), else the template with the input's (position high, position low,
// value) triples written over it.
std::vector<uint8_t> fuzz_geometry_item_bytes(const char* name);
std::vector<uint8_t> fuzz_geometry_shaped(const uint8_t* data, size_t size,
                                          const std::vector<uint8_t>& base);
// Seed corpora, as (file name, input) pairs: of an item as the model writes it (the item whole
// where an odd first byte lets it be read whole, and single edits of it), and those of the
// well-formed stream (also read as of the first version).
std::vector<std::pair<std::string, std::vector<uint8_t>>> fuzz_geometry_seeds_of(
    const std::vector<uint8_t>& item);
std::vector<std::pair<std::string, std::vector<uint8_t>>> fuzz_geometry_stream_seeds();
