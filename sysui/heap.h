// The calculator heap: a 3 MiB budget of at most 0x40000 blocks. All memory the calculator side
// takes for itself comes from here.
#pragma once

#include <cstddef>

constexpr size_t HEAP_LIMIT = 0x300000;
constexpr size_t HEAP_SLOTS = 0x40000;

// Null for a size of HEAP_LIMIT or more, or when the total would pass HEAP_LIMIT.
void* heap_alloc(size_t size);
void* heap_realloc(void* block, size_t size);
// Blocks the heap does not hold are left alone.
void heap_free(void* block);
size_t heap_total();
// Frees everything, for tests and application starts.
void heap_reset();
