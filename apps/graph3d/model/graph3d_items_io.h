// Items of folder "@3DGRAPH" by name: the few operations of the main-memory item interface
// (storage/mcs_items.h) that the 3D graph's readers and writers share, with its answers folded
// into the application's statuses (0 done, 4 the memory error). Calculator thread only.
#pragma once

#include <cstdint>

// The item's data and size; null when it is missing. Valid until main memory next changes.
const uint8_t* g3d_item_data(const char* name, uint32_t& size);
// Overwrites the item from offset 0 with size bytes (growing it when they pass its end), or
// creates it with them: 0, or 4 when it cannot be made or grown.
[[nodiscard]] int g3d_item_write(const char* name, const void* data, uint32_t size);
// Writes length bytes at offset into an existing item (growing it when they pass its end): 0,
// or 4 when the item is missing or cannot grow.
[[nodiscard]] int g3d_item_write_at(const char* name, uint32_t offset, const void* data,
                                    uint32_t length);
// Deletes the item; a missing item is no error.
void g3d_item_delete(const char* name);
// The free bytes of main memory.
uint32_t g3d_free_bytes();
