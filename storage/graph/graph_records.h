// Reading and writing the graph engine's fixed-size records in main memory (V-Windows, work
// records, colour records, memories): one overwrite-or-create and one bounded read over the
// item interface. Calculator thread only.
#pragma once

#include <cstdint>

// Writes length bytes at offset of the item (kind, name); a missing item is created first with
// size bytes from initial (zeros when null). 0, or 4 (Memory ERROR).
[[nodiscard]] int graph_record_write(int kind, const char* name, uint32_t size, const void* initial,
                                     uint32_t offset, uint32_t length, const void* bytes);
// The whole record: graph_record_write of size bytes at offset 0, created from the same bytes.
[[nodiscard]] int graph_record_put(int kind, const char* name, const void* bytes, uint32_t size);
// Copies length bytes from offset; false when the item is missing or shorter.
[[nodiscard]] bool graph_record_read(int kind, const char* name, uint32_t offset, uint32_t length,
                                     void* out);
// True when the item exists.
bool graph_record_exists(int kind, const char* name);
