// Block slots: up to 256 temporary heap blocks (lists and matrices under construction) reached
// by handle. A handle is a 32-bit number, never a host pointer: it names a slot, or a data
// reference into main memory (high bit set). The block behind a handle may move when it is
// resized; the handle stays.
#pragma once

#include <cstddef>
#include <cstdint>

using McsHandle = uint32_t;

constexpr McsHandle MCS_HANDLE_NONE = 0;
constexpr int MCS_BLOCK_SLOTS = 256;
// Handles with this bit name item data that lies in main memory.
constexpr McsHandle MCS_HANDLE_MAIN = 0x80000000u;

// Answers of mcs_pointer_where.
enum McsWhere : int {
    MCS_WHERE_BLOCK = 0,
    MCS_WHERE_MAIN = 1,
    MCS_WHERE_ELSEWHERE = 2,
};

// A new block of size bytes in the first free slot; none when every slot is in use or the heap
// refuses the size.
McsHandle mcs_block_alloc(size_t size);
// Resizes the block (its first bytes are kept). Sizes of 0x300000 bytes or more, and failed
// reallocations, free the block, clear the slot and answer none.
McsHandle mcs_block_resize(size_t size, McsHandle handle);
// Frees a slot's block; none, and handles that name no slot, are left alone.
void mcs_block_free(McsHandle handle);
void mcs_block_free_all();
int mcs_pointer_where(McsHandle handle);

// The data behind a handle, for the length of one operation (never to be stored); null when
// the handle names nothing. The size is the block's recorded size or the item data's size.
uint8_t* mcs_handle_data(McsHandle handle);
size_t mcs_handle_size(McsHandle handle);

// Every slot cleared, for tests.
void mcs_block_slots_reset();
