// Block slots: up to 256 temporary heap blocks (lists and matrices under construction) reached
// by handle. A handle is a 32-bit number, never a host pointer: slot index + 1 for a block, or,
// with MCS_HANDLE_MAIN set, a data reference into the main-memory area. The block behind a
// handle may move when it is resized; the handle stays.
#pragma once

#include <cstddef>
#include <cstdint>

using McsHandle = uint32_t;

constexpr McsHandle MCS_HANDLE_NONE = 0;
constexpr int MCS_BLOCK_SLOTS = 256;
// Handles with this bit name item data that lies in main memory.
constexpr McsHandle MCS_HANDLE_MAIN = 0x80000000u;

// Size of the main-memory area in bytes.
constexpr size_t MCS_MAIN_AREA_SIZE = 64048;
// Number of main-memory data references that can be live at once.
constexpr int MCS_MAIN_REFS = 64;

// Answers of mcs_pointer_where.
enum McsWhere : int {
    MCS_WHERE_BLOCK = 0,
    MCS_WHERE_MAIN = 1,
    MCS_WHERE_ELSEWHERE = 2,
};

// A new block of size bytes in the first free slot; none when every slot is in use or the heap
// refuses the size.
[[nodiscard]] McsHandle mcs_block_alloc(size_t size);
// Resizes the block (its first bytes are kept). Sizes of 0x300000 bytes or more, and failed
// reallocations, free the block, clear the slot and answer none. A handle that names no live
// block (main-memory data included) is left alone and answered with none.
[[nodiscard]] McsHandle mcs_block_resize(size_t size, McsHandle handle);
// Frees a slot's block; none, and handles that name no slot (main-memory data), are left
// alone.
void mcs_block_free(McsHandle handle);
// Frees the blocks of all slots.
void mcs_block_free_all();
// MCS_WHERE_MAIN for a live main-memory data reference, MCS_WHERE_BLOCK for a live block,
// MCS_WHERE_ELSEWHERE for anything else (none, a free slot, a released reference).
int mcs_pointer_where(McsHandle handle);

// The data behind a handle, for the length of one operation (never to be stored); null when
// the handle names nothing. The size is the block's recorded size or the item data's size.
// Main-memory data belongs to its item: callers read it and never write it.
uint8_t* mcs_handle_data(McsHandle handle);
size_t mcs_handle_size(McsHandle handle);

// Number of slots in use.
int mcs_block_count();

// --- Main-memory data -----------------------------------------------------------------------
// The table of references through which list and matrix values use item data of the
// main-memory area (storage/mcs_area.h) in place. A reference holds the offset of the data in
// the area, never a pointer: every change that moves bytes of the area carries the references
// along (mcs_main_refs_opened, mcs_main_refs_closed, mcs_main_refs_moved), so a reference keeps
// naming the same bytes. A reference whose every byte was removed is orphaned: it names nothing
// (no data, size 0, MCS_WHERE_ELSEWHERE) but keeps its slot until its holder releases it, so a
// late release never ends someone else's reference.

// The 64,048 bytes of the area.
uint8_t* mcs_main_area();
// A reference to size bytes at offset of the area; none when they do not fit the area or every
// reference is in use.
[[nodiscard]] McsHandle mcs_main_ref_make(uint32_t offset, size_t size);
// Points a live reference at the data's new place; 0 on success, 1 when the handle names no
// live reference or the data would not fit the area.
[[nodiscard]] int mcs_main_ref_move(McsHandle handle, uint32_t offset, size_t size);
// Ends a reference (orphaned ones too); others are left alone.
void mcs_main_ref_release(McsHandle handle);

// The main-memory core reports its moves here. count bytes were inserted at place: references
// at or above it move up, and one that spans it grows.
void mcs_main_refs_opened(uint32_t place, uint32_t count);
// count bytes at place were removed: references above them move down, overlapping ones shrink,
// and one that loses every byte is orphaned.
void mcs_main_refs_closed(uint32_t place, uint32_t count);
// The bytes [begin, end) moved by delta: references that begin inside them move along.
void mcs_main_refs_moved(uint32_t begin, uint32_t end, int64_t delta);
// Every live reference is orphaned (main memory was cleared).
void mcs_main_refs_orphan_all();
// A count that changes whenever any reference may have changed (made, moved, released,
// orphaned, or carried along by a move of the area's bytes): while it stays the same, every
// reference names the same address as before, so a caller may keep what mcs_handle_data answered.
uint32_t mcs_main_refs_generation();

// Every slot freed and cleared, every main-memory reference released and the area zeroed, for
// tests.
void mcs_block_slots_reset();
