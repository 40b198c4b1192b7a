// The calculator heap: a 3 MiB budget of at most 0x40000 blocks. All memory the calculator side
// takes for itself comes from here, so that emptying the heap at an application start releases
// everything an application left behind.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t HEAP_LIMIT = 0x300000;
constexpr size_t HEAP_SLOTS = 0x40000;

// A new block of size bytes; null for a size of HEAP_LIMIT or more, when the total would pass
// HEAP_LIMIT, or when every slot is in use. A size of 0 gives a distinct, empty block.
[[nodiscard]] void* heap_alloc(size_t size);
// Resizes a block of the heap (its first bytes are kept) and answers its new address; null,
// with the block and the total unchanged, when the block is not the heap's or the new total
// would pass HEAP_LIMIT.
[[nodiscard]] void* heap_realloc(void* block, size_t size);
// Frees a block of the heap; null and blocks the heap does not hold are left alone.
void heap_free(void* block);
// Frees a block taken while heap_generation() answered generation. A block of a heap emptied
// since went with it and is left alone (its address may be another block's by now): a holder
// that outlives an application start, as one in a frame that a restart unwinds only after the
// start has emptied the heap, gives back nothing of the new heap.
void heap_free_taken_in(void* block, uint32_t generation);
// Frees every block: at the calculator side's start, at each application start and return to
// the main menu. Raises heap_generation().
void heap_free_all();
// 1 when the address lies in a live block (from its first byte to one past its end, both
// included) or within HEAP_LIMIT bytes of the caller's stack position on either side, else 0.
// The Python collector uses it to tell possible pointers.
int heap_contains_pointer(const void* address);
// Sum of the sizes of all live blocks.
size_t heap_total();
// Number of live blocks.
size_t heap_block_count();
// Raised by every heap_free_all, so that holders of block addresses (the block slots) can tell
// that their blocks are gone.
uint32_t heap_generation();
// The heap_free calls so far that were given a block the heap does not hold (null aside): a
// holder giving back a block of a heap emptied since, for tests.
uint64_t heap_stray_free_count();
// heap_free_all, for tests.
void heap_reset();
