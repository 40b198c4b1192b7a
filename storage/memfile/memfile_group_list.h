// Which memory group an item belongs to, and the list of group entries that the Memory Manager
// shows (with group headers) and that the main-memory backup and mirror walk (flat). The groups'
// own item iteration is memfile_groups.h.
//
// Calculator thread only.
#pragma once

#include <cstdint>

// One entry of the list (28 bytes): the word packs the size as six decimal digits (bits 0-23,
// units first, 0xF a leading blank, six 0xA digits for 1,000,000 or more) and the flags below;
// group and entry name are zero-padded, without an end byte when 12 long.
struct MemGroupEntry {
    uint32_t word;
    char group[12];
    char name[12];
};
static_assert(sizeof(MemGroupEntry) == 28);

constexpr uint32_t MEMFILE_ENTRY_MEMBER = 1u << 24;  // the entry name differs from the group
constexpr uint32_t MEMFILE_ENTRY_HEADER = 1u << 25;  // a group header
constexpr uint32_t MEMFILE_ENTRY_MARKED = 1u << 26;  // marked by the Memory Manager
constexpr uint32_t MEMFILE_ENTRY_BASE_PROGRAM = 1u << 29;
constexpr uint32_t MEMFILE_ENTRY_PROGRAM_HEAD = 1u << 30;  // a program whose first head byte is set

// The size digits of an entry word. Get answers -1 for "too large" (six 0xA digits).
void memfile_entry_size_set(MemGroupEntry& entry, uint32_t size);
int32_t memfile_entry_size_get(const MemGroupEntry& entry);

// The group of an item (at most 12 characters) and its entry name, in buffers of their own that
// the next call overwrites; null when the item belongs to no group.
const char* memfile_item_group(const char* folder, const char* item);
const char* memfile_item_entry_name(const char* folder, const char* item);

// Fills list (room for capacity entries): SETUP (200) and ALPHA MEM (696) first, then one entry
// per classified item from folder "system" down to "main" (size + 20 each), an extra "LIST n"
// entry for each item of the current list file. flat 1: merged in walking order (callers sort);
// flat 0: sorted by group, merged, with group headers. → the number of entries.
int memfile_group_list_items(int capacity, MemGroupEntry* list, int flat);
// An upper bound of the entries memfile_group_list_items gives.
int memfile_group_count();
// Orders two entries by group name (fls_name_collate): <0, 0, >0.
int memfile_entry_compare(const MemGroupEntry& a, const MemGroupEntry& b);
// Within each run of equal group names: sorted by entry name, equal names merged into the first
// (sizes summed, "too large" counting 0), the list closed up and its freed end zeroed. → the
// new count.
int memfile_entries_merge(MemGroupEntry* list, int count);
// Inserts the group headers of the header form. → the new count.
int memfile_entries_add_headers(MemGroupEntry* list, int count, int capacity);
// The flat list sorted and merged: the list of the backup and the mirror.
int memfile_mirror_list(int capacity, MemGroupEntry* list);

// The entry's group and name as texts (13 bytes each).
void memfile_entry_group(const MemGroupEntry& entry, char* group);
void memfile_entry_name(const MemGroupEntry& entry, char* name);
