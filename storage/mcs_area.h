// Main memory: the one 64,048-byte area that holds 147 folders of named items, its header, its
// folder table, each folder's sorted directory, the operations on items, the work pages taken
// from the top of the area and the consistency check. It knows nothing of what items hold; the
// item interface by kind stands on top of it. Folder lookup and the folder operations are in
// storage/mcs_folders.h.
//
// The area is a stored format (memory files and the notebook work file carry its bytes as they
// stand): every record below keeps its exact size and field offsets, fields are in host byte
// order, and every position inside the area is a 32-bit byte offset from its start.
//
// Positions handed to callers are offsets too, never pointers: item data moves whenever an item
// before it grows or shrinks, so callers keep the offset only until the next change and turn it
// into a pointer with mcs_at() for the access at hand. Main-memory data references of the block
// slots (mcs_main_ref_make) follow the bytes they name through every change made here.
//
// Calculator thread only; no locks.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// --- Layout -----------------------------------------------------------------------------------

constexpr uint32_t MCS_AREA_SIZE = 64048;
constexpr uint32_t MCS_HEADER_SIZE = 256;
constexpr int MCS_FOLDER_COUNT = 147;
constexpr uint32_t MCS_FOLDER_ENTRY_SIZE = 16;
// End of the folder table, where the first folder's bytes begin; the top of used of an empty
// main memory.
constexpr uint32_t MCS_FOLDERS_START = 2608;
constexpr uint32_t MCS_DIR_ENTRY_SIZE = 20;
constexpr uint32_t MCS_PAGE_SIZE = 32024;
constexpr uint32_t MCS_PAGE_ENTRY_SIZE = 8;
constexpr uint32_t MCS_MAX_ITEMS = 65535;
constexpr size_t MCS_KEY_SIZE = 8;

// Folder indexes (1 to 147). Index i's entry lies at 2,608 - 16 x i.
constexpr int MCS_FOLDER_APLWORK = 1;
constexpr int MCS_FOLDER_MAIN = 2;
constexpr int MCS_FOLDER_USER_FIRST = 3;
constexpr int MCS_FOLDER_USER_LAST = 102;
constexpr int MCS_FOLDER_LOCAL_FIRST = 103;  // "@LOCAL1"; "@LOCAL40" is 142
constexpr int MCS_FOLDER_REV1 = 143;
constexpr int MCS_FOLDER_REV2 = 144;
constexpr int MCS_FOLDER_REV3 = 145;
constexpr int MCS_FOLDER_LIBRARY = 146;
constexpr int MCS_FOLDER_SYSTEM = 147;

// McsFolderEntry::flags
constexpr uint8_t MCS_FOLDER_PROTECTED = 0x01;
// McsDirEntry::type: an item that an overwrite by mcs_item_write refuses.
constexpr uint8_t MCS_TYPE_NO_OVERWRITE = 0x40;
// McsDirEntry::flags
constexpr uint8_t MCS_ITEM_LOCKED = 0x01;
constexpr uint8_t MCS_ITEM_IN_USE = 0x06;  // bits 1 and 2

// An 8-byte name key: the name's first bytes, never splitting a two-byte character, padded with
// zero bytes. A key whose first byte is zero names nothing (a free folder slot).
struct McsKey {
    uint8_t bytes[MCS_KEY_SIZE];
};
static_assert(sizeof(McsKey) == 8);

struct McsHeader {
    uint32_t top_of_used;       // end of the last folder's bytes; 2,608 when empty
    uint32_t current_folder;    // position of the current folder's entry
    uint32_t page_zone_bottom;  // start of the lowest work page; 64,048 when none
    uint32_t page_table_start;  // lowest page-table entry; 64,048 when none
    uint32_t reserved16;
    uint8_t reserved20;
    uint8_t zero21[3];
    uint32_t change_words[4];  // all-ones once directories or item data changed
    uint8_t zero40[216];
};
static_assert(sizeof(McsHeader) == MCS_HEADER_SIZE);

struct McsFolderEntry {
    McsKey key;          // all zero for a free slot
    uint32_t dir_pos;    // where this folder's directory begins
    uint16_t count;      // items in the folder
    uint8_t flags;       // MCS_FOLDER_PROTECTED
    uint8_t reserved15;  // zero
};
static_assert(sizeof(McsFolderEntry) == MCS_FOLDER_ENTRY_SIZE);

struct McsDirEntry {
    McsKey key;
    uint32_t data_offset;  // from the folder's directory position
    uint32_t size;         // non-zero multiple of 4
    uint8_t type;          // the item's kind byte; MCS_TYPE_NO_OVERWRITE
    uint8_t flags;         // MCS_ITEM_LOCKED, MCS_ITEM_IN_USE
    uint8_t zero18;
    uint8_t folder;  // index of the folder that holds the item
};
static_assert(sizeof(McsDirEntry) == MCS_DIR_ENTRY_SIZE);

struct McsPageEntry {
    uint32_t pos;   // zero for a free entry
    uint32_t size;  // MCS_PAGE_SIZE
};
static_assert(sizeof(McsPageEntry) == MCS_PAGE_ENTRY_SIZE);

struct McsArea {
    McsHeader header;
    // Slot 0 is folder index 147, slot 146 folder index 1: use mcs_folder_by_index.
    McsFolderEntry folders[MCS_FOLDER_COUNT];
    // Directories, item data, free room, work pages and page table, reached by position.
    uint8_t body[MCS_AREA_SIZE - MCS_FOLDERS_START];
};
static_assert(sizeof(McsArea) == MCS_AREA_SIZE);
static_assert(offsetof(McsArea, folders) == MCS_HEADER_SIZE);
static_assert(offsetof(McsArea, body) == MCS_FOLDERS_START);

// --- Core codes -------------------------------------------------------------------------------
// 0 is success. The item interface maps these to its own one-byte codes.

constexpr int MCS_CODE_SIZE_ALIGN = 16;        // size or count not a multiple of 4, or size 0
constexpr int MCS_CODE_NO_ROOM_GROW = 17;      // grow or insert: free room below the count
constexpr int MCS_CODE_INSERT_OFFSET = 18;     // insert offset beyond the size
constexpr int MCS_CODE_OVERWRITE_SHORT = 19;   // overwrite: item shorter than the count
constexpr int MCS_CODE_OVERWRITE_RANGE = 20;   // overwrite: range past the end
constexpr int MCS_CODE_OVERWRITE_OFFSET = 21;  // overwrite: offset at or past the size
constexpr int MCS_CODE_CUT_ALIGN = 22;         // cut: count not a multiple of 4
constexpr int MCS_CODE_CUT_RANGE = 23;         // cut: range past the end
constexpr int MCS_CODE_CUT_OFFSET = 24;        // cut: offset beyond the size
constexpr int MCS_CODE_READ_SHORT = 25;        // notebook read: item shorter than the count
constexpr int MCS_CODE_READ_RANGE = 26;        // notebook read: range past the end
constexpr int MCS_CODE_READ_OFFSET = 27;       // notebook read: offset at or past the size
constexpr int MCS_CODE_ITEM_NOT_FOUND = 48;
constexpr int MCS_CODE_ITEM_EXISTS = 49;  // rename: the new name is taken
constexpr int MCS_CODE_ITEM_LOCKED = 50;
constexpr int MCS_CODE_ITEM_IN_USE = 52;
constexpr int MCS_CODE_NO_OVERWRITE = 53;  // the type byte has MCS_TYPE_NO_OVERWRITE
constexpr int MCS_CODE_FOLDER_NOT_FOUND = 64;
constexpr int MCS_CODE_FOLDER_EXISTS = 66;
constexpr int MCS_CODE_FOLDER_TABLE_FULL = 67;
constexpr int MCS_CODE_FOLDER_INDEX = 68;  // outside 1 to 147
constexpr int MCS_CODE_FOLDER_NOT_EMPTY = 69;
constexpr int MCS_CODE_NOT_USER_FOLDER = 70;  // outside 3 to 102; or main misplaced at init
constexpr int MCS_CODE_FOLDER_PROTECTED = 71;
constexpr int MCS_CODE_FOLDER_CURRENT = 72;
constexpr int MCS_CODE_FOLDER_ITEM_IN_USE = 73;
constexpr int MCS_CODE_NO_ROOM_CREATE = 80;  // free room below size + 20
constexpr int MCS_CODE_DIR_FULL = 83;        // 65,535 items
constexpr int MCS_CODE_NO_ROOM_MOVE = 95;    // free room below size + 20
constexpr int MCS_CODE_NO_NAME = 240;        // empty or missing name
constexpr int MCS_CODE_INTERNAL = 255;       // inconsistency found while shifting; copy source lost

// Consistency check failures (mcs_folder_check, mcs_check).
constexpr int MCS_CHECK_FOLDER_BYTES = 192;   // sum of size + 20 differs from the folder's bytes
constexpr int MCS_CHECK_EMPTY_FOLDER = 194;   // empty folder whose bytes are not empty
constexpr int MCS_CHECK_FOLDER_ORDER = 195;   // directory positions decrease in table order
constexpr int MCS_CHECK_FOLDER_ALIGN = 196;   // directory positions differ by a non-multiple of 4
constexpr int MCS_CHECK_LAST_ITEM_END = 197;  // the last item does not reach the folder's end
constexpr int MCS_CHECK_ZERO_SIZE = 198;
constexpr int MCS_CHECK_SIZE_ALIGN = 199;
constexpr int MCS_CHECK_OFFSET_ORDER = 200;  // data offsets decrease
constexpr int MCS_CHECK_PAGE_SIZE_ZERO = 201;
constexpr int MCS_CHECK_PAGE_SIZE_ALIGN = 202;
constexpr int MCS_CHECK_PAGE_ZONE_SIZE = 203;
constexpr int MCS_CHECK_PAGE_PLACE = 204;
constexpr int MCS_CHECK_FREE_ROOM = 205;
constexpr int MCS_CHECK_OFFSET_ALIGN = 206;
constexpr int MCS_CHECK_START_ALIGN = 207;
constexpr int MCS_CHECK_END_ALIGN = 208;
constexpr int MCS_CHECK_OFFSET_CHAIN = 209;  // an offset is not the previous offset plus size
constexpr int MCS_CHECK_TOP_OF_USED = 210;

// --- The area ---------------------------------------------------------------------------------

// The area itself (header and folder table as records; the body by position).
McsArea& mcs_area();
// Pointer to the byte at pos, for the access at hand only: any change to directories or data
// may move what it points at. Null when pos lies outside the area.
uint8_t* mcs_at(uint32_t pos);
// Page-zone bottom minus top of used: the only room from which items grow.
uint32_t mcs_free_room();

// Clears the whole area and builds the initial header and folder table (47 named fixed folders,
// 100 free user slots, no items, current folder main). Every main-memory data reference is
// orphaned: the data it named is gone. → 0, or MCS_CODE_NOT_USER_FOLDER when main is misplaced.
[[nodiscard]] int mcs_init();

// The key of a name (calculator text ended by a zero byte). → 0, or MCS_CODE_NO_NAME for a
// null or empty name (the key is then all zero).
[[nodiscard]] int mcs_name_key(const char* name, McsKey* key);
// Byte-wise comparison of two keys as unsigned bytes: <0, 0 or >0. Every lookup compares keys
// several times: the eight bytes are compared at once, as one big-endian number.
inline int mcs_key_compare(const McsKey& a, const McsKey& b) {
    uint64_t x = 0;
    uint64_t y = 0;
    std::memcpy(&x, a.bytes, sizeof x);
    std::memcpy(&y, b.bytes, sizeof y);
    if constexpr (std::endian::native == std::endian::little) {
        x = __builtin_bswap64(x);
        y = __builtin_bswap64(y);
    }
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Directory entries, by the position of the entry (folder dir_pos + 20 x index).
McsDirEntry mcs_dir_entry_read(uint32_t pos);
void mcs_dir_entry_write(uint32_t pos, const McsDirEntry& entry);
// Position of entry `index` of the folder's directory.
uint32_t mcs_dir_entry_pos(const McsFolderEntry* folder, uint32_t index);

// Binary search of the folder's directory for the key. → 0 with *index the entry's index when
// found; MCS_CODE_ITEM_NOT_FOUND with *index the index at which the key belongs.
[[nodiscard]] int mcs_dir_search(const McsFolderEntry* folder, const McsKey& key, uint32_t* index);
// Whether the folder's directory holds a key from low to high (both included) in key order:
// one binary search, the keys being sorted. Also true for a directory that cannot be searched,
// so that a caller that skips work on false never skips work that was due.
[[nodiscard]] bool mcs_dir_has_key_between(const McsFolderEntry* folder, const McsKey& low,
                                           const McsKey& high);

// Looks an item up. Every result pointer may be null. *dir_entry and *data are positions.
// → 0; MCS_CODE_NO_NAME, MCS_CODE_FOLDER_NOT_FOUND or MCS_CODE_ITEM_NOT_FOUND.
[[nodiscard]] int mcs_item_find(const char* folder, const char* item, uint32_t* size,
                                uint32_t* dir_entry, uint8_t* type, uint32_t* data);

// Creates the item, or resizes and overwrites an existing one (whose data keeps its start).
// size must be a non-zero multiple of 4. Without a source the item gets room only: its bytes are
// unspecified until the caller writes them. The source must not lie inside the area.
[[nodiscard]] int mcs_item_write(const char* folder, const char* item, uint8_t type, uint32_t size,
                                 const void* source);
// Copies data and type byte; an existing destination is resized and overwritten.
[[nodiscard]] int mcs_item_copy(const char* src_folder, const char* src_item,
                                const char* dst_folder, const char* dst_item);
// Copy, then delete the source.
[[nodiscard]] int mcs_item_move(const char* src_folder, const char* item, const char* dst_folder,
                                const char* dst_item);
// Removes the entry and the data and closes the gap.
[[nodiscard]] int mcs_item_delete(const char* folder, const char* item);
// Moves the item to "@APLWORK" as "val_ren" and back under the new name (so it takes its sorted
// place); replaces any "val_ren" already there.
[[nodiscard]] int mcs_item_rename(const char* folder, const char* old_item, const char* new_item);
// Inserts n zero bytes at the start of the item's data.
[[nodiscard]] int mcs_item_grow(const char* folder, const char* item, uint32_t n);
// Inserts n bytes copied from the source at the offset (offset == size appends). The source
// must not lie inside the area.
[[nodiscard]] int mcs_item_insert_bytes(const char* folder, const char* item, uint32_t offset,
                                        uint32_t n, const void* source);
// Overwrites n bytes in place.
[[nodiscard]] int mcs_item_overwrite_bytes(const char* folder, const char* item, uint32_t offset,
                                           uint32_t n, const void* source);
// mcs_item_overwrite_bytes on the item whose directory entry lies at entry and whose data at
// data, as a find by name answered them with nothing moved since (mcs_main_refs_generation the
// same): the same checks and answers without the search.
[[nodiscard]] int mcs_entry_overwrite_bytes(uint32_t entry, uint32_t data, uint32_t offset,
                                            uint32_t n, const void* source);
// Removes n bytes at the offset; all bytes at offset 0 delete the item.
[[nodiscard]] int mcs_item_cut_bytes(const char* folder, const char* item, uint32_t offset,
                                     uint32_t n);
// Copies n bytes of an item of folder "@FOLV" out.
[[nodiscard]] int mcs_notebook_read_bytes(const char* item, uint32_t offset, uint32_t n,
                                          void* destination);

// Moves count bytes inside the area (overlap handled). A range outside the area moves nothing.
// A raw move: nothing else is repaired.
void mcs_move_bytes(uint32_t destination, uint32_t source, uint32_t count);

// Takes one zero-filled 32,024-byte work page from the top of the area. → the position of its
// page-table entry, or 0 when free room is below 32,032 bytes.
[[nodiscard]] uint32_t mcs_page_alloc();
// Gives every page back at once (zero-filled), as the notebook strip host does.
void mcs_page_release_all();

// Checks the whole area. → 0, or the first failure's code with *failed_folder its folder index
// (0 when the failure is not one folder's); failed_folder may be null.
[[nodiscard]] int mcs_check(int* failed_folder);
// Checks one folder. → 0 or a failure code; item_count and byte_count may be null.
[[nodiscard]] int mcs_folder_check(int index, uint32_t* item_count, uint32_t* byte_count);
