// Builders of the graph engine's stored items, for tests of the layers below it (the
// evaluator's Y= calls read them back through the graph engine's hooks).
#pragma once

#include <cstdint>

// Writes graph function n (1..20) as the graph engine stores it: the zero-terminated token
// text behind a header with the type word (storage/graph_items.h). 0, or 4 when main memory has
// no room.
[[nodiscard]] int store_graph_function(const uint8_t* text, uint16_t type, int n);
