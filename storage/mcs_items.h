// The item interface: how the applications reach main memory. Items are named by a kind and a
// name (the kind picks the folder and the type byte) or by a folder name and a name. The last
// item found or made is the current item, so that later reads, writes, inserts and cuts need
// no name. Sizes handed in are exact; the room taken is rounded up to a multiple of 4 and the
// padding is hidden. Failures of the main-memory core are mapped to one-byte interface codes.
//
// Owns the kinds, the current item and the code map; not the area, folders and directories
// (mcs_area.h), the alpha-variable slots (alpha.h) or the block slots (block_slots.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "storage/block_slots.h"

// --- Kinds ----------------------------------------------------------------------------------

// The kind of an item, an 8-bit code. Callers may pass 255 and 254 as -1 and -2, so the kind
// parameters are ints reduced to their low 8 bits.
using McsKind = uint8_t;

constexpr McsKind MCS_KIND_ALPHA = 0;        // the alpha-variable slots, never an item
constexpr McsKind MCS_KIND_PROGRAM = 1;      // folder system, type 0xC7
constexpr McsKind MCS_KIND_GRAPH_FUNC = 2;   // main, 0xC8
constexpr McsKind MCS_KIND_SYSTEM_APP = 3;   // main, 0xD5
constexpr McsKind MCS_KIND_TEXT = 4;         // main, 0x85: strings, function memories, links
constexpr McsKind MCS_KIND_LIST = 5;         // main, 0x8A: lists and V-Window records
constexpr McsKind MCS_KIND_MATRIX = 6;       // main, 0x8C: matrices and vectors
constexpr McsKind MCS_KIND_MAIN_CE = 7;      // main, 0xCE
constexpr McsKind MCS_KIND_REV2 = 10;        // @REV2, 0xCD: the clipboard and others
constexpr McsKind MCS_KIND_NONE = 128;       // a type byte of no kind; no current item
constexpr McsKind MCS_KIND_IN_FOLDER = 254;  // made through the named-folder operations, 0xD4
constexpr McsKind MCS_KIND_APPL_WORK = 255;  // @APLWORK, 0xD3

// The type byte stored for a kind: 0 for kinds 8, 9 and above 10 (other than 254 and 255).
uint8_t mcs_kind_to_type_byte(int kind);
// The kind of a type byte; MCS_KIND_NONE for a type byte of no kind (0 included).
McsKind mcs_type_byte_to_kind(uint8_t type_byte);
// The folder of the kind operations: "system", "main", "@REV2" or "@APLWORK"; null for kind 0.
const char* mcs_kind_folder(int kind);

// --- Interface codes ------------------------------------------------------------------------

// Success. The writes also answer MCS_WRITE_AT_END and MCS_WRITE_GREW as success.
constexpr uint8_t MCS_OK = 0x00;
constexpr uint8_t MCS_WRITE_AT_END = 0x01;    // the bytes ended exactly at the item's end
constexpr uint8_t MCS_WRITE_GREW = 0x02;      // the item grew to take them
constexpr uint8_t MCS_ERR_ALPHA_KIND = 0x10;  // kind 0 where an item is needed
constexpr uint8_t MCS_ERR_NO_FOLDER_NAME = 0x11;
constexpr uint8_t MCS_ERR_NO_ITEM_NAME = 0x12;
constexpr uint8_t MCS_ERR_SIZE = 0x13;        // size not a multiple of 4 (or 0) in the core
constexpr uint8_t MCS_ERR_ITEM_SHORT = 0x15;  // overwrite: item shorter than the length
constexpr uint8_t MCS_ERR_CUT_LENGTH = 0x16;
constexpr uint8_t MCS_ERR_INSERT_OFFSET = 0x17;
constexpr uint8_t MCS_ERR_WRITE_OFFSET = 0x18;
constexpr uint8_t MCS_ERR_CUT_OFFSET = 0x19;
constexpr uint8_t MCS_ERR_READ_RANGE = 0x1A;
constexpr uint8_t MCS_ERR_FOLDER_EMPTY = 0x23;   // folder to clear is empty
constexpr uint8_t MCS_ERR_KIND_EXISTS = 0x24;    // create by kind: the item exists
constexpr uint8_t MCS_ERR_FOLDER_EXISTS = 0x25;  // create in folder: the item exists
constexpr uint8_t MCS_ERR_NO_ROOM_CREATE = 0x30;
constexpr uint8_t MCS_ERR_WRITE_RANGE = 0x33;
constexpr uint8_t MCS_NOT_FOUND = 0x40;        // not found, or any other core failure
constexpr uint8_t MCS_ERR_FIRST_EMPTY = 0x41;  // find first: the folder holds no items
constexpr uint8_t MCS_ERR_NO_CURRENT = 0x50;   // no current item
constexpr uint8_t MCS_ERR_NO_ROOM_GROW = 0x51;
constexpr uint8_t MCS_ERR_INSERT_ALPHA = 0x55;  // insert into an alpha slot or no current item
constexpr uint8_t MCS_ERR_CUT_ALPHA = 0x56;     // cut of an alpha slot or no current item
constexpr uint8_t MCS_ERR_STEP_NONE = 0x57;     // step without a current item of a folder
constexpr uint8_t MCS_ERR_INTERNAL = 0xFF;      // the area is inconsistent

// True for the three answers of a successful write (MCS_OK, MCS_WRITE_AT_END, MCS_WRITE_GREW).
inline bool mcs_write_ok(uint8_t code) {
    return code == MCS_OK || code == MCS_WRITE_AT_END || code == MCS_WRITE_GREW;
}

// The interface code of a core code (0 stays 0; unlisted codes give MCS_NOT_FOUND).
uint8_t mcs_error_to_api(int core_code);

// --- Current item ---------------------------------------------------------------------------

// The last item found or made. Names are kept as text (at most 8 significant bytes) and looked
// up again by every current-item operation, so the current item survives moves of the area.
struct McsCurrentItem {
    char folder[9];          // folder name; empty when there is no current item
    char name[9];            // item name; an alpha variable's one-byte code
    uint8_t kind;            // kind used to reach the item; MCS_KIND_NONE when there is none
    uint8_t last_core_code;  // core code of the last core call made by this interface
};
static_assert(sizeof(McsCurrentItem) == 20);

extern McsCurrentItem mcs_current;

// The alpha slot of code becomes current (folder main, kind 0).
void mcs_current_set_alpha(uint8_t code);
// No current item.
void mcs_current_clear();
// What a delete by kind that finds nothing in an existing folder leaves: no current item and a
// last core code of 0. For a caller that learnt from mcs_has_numbered that a whole family of
// names is absent and so skips the deletes.
void mcs_current_clear_as_missed();

// --- Finding --------------------------------------------------------------------------------

// Data positions are byte offsets into the main-memory area (mcs_at turns one into a pointer);
// they stay valid until the next operation that changes the area. Every successful find makes
// the item current.

// The item's size; current with the kind passed. Kind 0 answers MCS_ERR_ALPHA_KIND.
[[nodiscard]] uint8_t mcs_find_by_kind(int kind, const char* name, uint32_t& size);
// The same in a named folder (kind 254).
[[nodiscard]] uint8_t mcs_find_in_folder(const char* folder, const char* name, uint32_t& size);
// Size and data position; the item becomes current.
[[nodiscard]] uint8_t mcs_data_by_kind(int kind, const char* name, uint32_t& size, uint32_t& data);
[[nodiscard]] uint8_t mcs_data_in_folder(const char* folder, const char* name, uint32_t& size,
                                         uint32_t& data);
// What a find by kind answered, kept by a caller that makes the same find again and again (a
// store in a loop): while mcs_main_refs_generation stays the same, no item was made, deleted,
// resized or moved, so the name still names the same bytes, or still names nothing.
struct McsKeptFind {
    bool valid = false;
    McsKind kind = MCS_KIND_NONE;
    uint8_t answer = 0;     // what the find answered
    uint8_t core_code = 0;  // the core code it recorded
    uint32_t generation = 0;
    uint32_t size = 0;
    uint32_t data = 0;
    uint32_t entry = 0;  // the directory entry's position
    char name[9] = {};
    McsCurrentItem current{};  // the current item the find left
};
// mcs_data_by_kind, answered from keep when keep holds a find of the same kind and name made at
// the present generation (the current item and the last core code are then set as the find
// sets them); otherwise found anew and kept.
[[nodiscard]] uint8_t mcs_data_by_kind_kept(int kind, const char* name, uint32_t& size,
                                            uint32_t& data, McsKeptFind& keep);
// Size and data position of the current item (MCS_ERR_NO_CURRENT for none or an alpha slot).
[[nodiscard]] uint8_t mcs_current_data(uint32_t& size, uint32_t& data);
// Kind (from the type byte) and size of the current item; an alpha slot gives kind 0 and 24.
[[nodiscard]] uint8_t mcs_current_type(McsKind& kind, uint32_t& size);
// Copies the current item's name (room for 9 bytes); MCS_ERR_NO_CURRENT when there is none.
[[nodiscard]] uint8_t mcs_current_name(char* destination);
// The first (direction > 0) or last item of the kind in the kind's folder whose name begins
// with the prefix (null or empty: any); it becomes current. MCS_ERR_FIRST_EMPTY for an empty
// folder, MCS_NOT_FOUND when nothing matches.
[[nodiscard]] uint8_t mcs_find_first_by_kind(int kind, const char* prefix, int direction);
// The same over all items of a named folder (kind 254).
[[nodiscard]] uint8_t mcs_find_first_in_folder(const char* folder, const char* prefix,
                                               int direction);
// Whether the folder holds an item, of any kind, named prefix (1 to 7 bytes) followed by a
// decimal digit and anything after it: a member of a numbered family such as STAT0 .. STAT99.
// One binary search of the sorted directory. True too when the folder is absent or its
// directory cannot be searched: false means surely none. The current item stays.
[[nodiscard]] bool mcs_has_numbered(const char* folder, const char* prefix);
// The same for several families at once, the folder found once: true when any of the count
// prefixes has a member.
[[nodiscard]] bool mcs_has_numbered_any(const char* folder, const char* const* prefixes,
                                        size_t count);
// The next (direction > 0) or previous item of the current kind in the current folder becomes
// current; MCS_NOT_FOUND at the end (the current item stays).
[[nodiscard]] uint8_t mcs_step_current(int direction);

// --- Reading and writing --------------------------------------------------------------------

// Copies bytes of the current item (or of the current alpha slot, 24 bytes). The offset is
// 1-based; offset 0 copies the whole item whatever the length. MCS_ERR_READ_RANGE when
// offset + length - 1 passes the size.
[[nodiscard]] uint8_t mcs_read_current(uint32_t offset, uint32_t length, void* destination);
// Overwrites length bytes from the 0-based offset, growing the item when they pass its end:
// MCS_OK inside the item, MCS_WRITE_AT_END exactly to its end, MCS_WRITE_GREW when it grew.
// Without source the bytes are left as they are (grown bytes are zero). Any failure leaves
// the item as it was. An alpha slot is written with mcs_alpha_store, never here.
[[nodiscard]] uint8_t mcs_write_current(uint32_t length, const void* source, uint32_t offset);
[[nodiscard]] uint8_t mcs_write_by_kind(uint32_t length, int kind, const char* name,
                                        const void* source, uint32_t offset);
[[nodiscard]] uint8_t mcs_write_in_folder(uint32_t length, const char* folder, const char* name,
                                          const void* source, uint32_t offset);

// --- Creating, inserting, cutting, deleting -------------------------------------------------

// A new item in the kind's folder with the kind's type byte and size rounded up to 4; without
// source its bytes are zero. MCS_ERR_KIND_EXISTS when an item of the name exists (any kind).
[[nodiscard]] uint8_t mcs_create_by_kind(int kind, const char* name, uint32_t size,
                                         const void* source);
// The same in a named folder, type byte 0xD4; MCS_ERR_FOLDER_EXISTS when the item exists.
[[nodiscard]] uint8_t mcs_create_in_folder(const char* folder, const char* name, uint32_t size,
                                           const void* source);
// Replaces the item of the kind and name by a new one of size bytes (zeros without source), as a
// delete and a create would, but with the room checked first: the old item goes only when free
// room and the room it gives back hold the new one. Without room, MCS_ERR_NO_ROOM_CREATE and
// nothing changed: the old item stays whole. An item of the name of another kind answers
// MCS_ERR_KIND_EXISTS, and one that cannot be deleted (locked, in use) the delete's code, both
// with nothing changed. An absent item is created. The new item becomes current. A source inside
// main memory is taken along before anything moves.
[[nodiscard]] uint8_t mcs_replace_by_kind(int kind, const char* name, uint32_t size,
                                          const void* source);
// The same in a named folder, type byte 0xD4, whatever the kind of the old item.
[[nodiscard]] uint8_t mcs_replace_in_folder(const char* folder, const char* name, uint32_t size,
                                            const void* source);
// Inserts exactly length bytes at the 0-based offset; the padding stays at the item's end.
// Text items (programs, and kind 4 through mcs_insert_current) use the slack after their text
// first, so small inserts need no move of main memory.
[[nodiscard]] uint8_t mcs_insert_system(uint32_t offset, const char* name, uint32_t length,
                                        const void* source);
[[nodiscard]] uint8_t mcs_insert_in_folder(const void* source, uint32_t offset, const char* folder,
                                           const char* name, uint32_t length);
[[nodiscard]] uint8_t mcs_insert_current(uint32_t offset, uint32_t length, const void* source);
// Removes exactly length bytes at the offset (the last bytes of the item are then stale).
// Cutting a whole item leaves it with 4 zero bytes (text items disappear); a text item's
// slack of 4 bytes or more is given back.
[[nodiscard]] uint8_t mcs_cut_by_kind(int kind, const char* name, uint32_t length, uint32_t offset);
[[nodiscard]] uint8_t mcs_cut_in_folder(const char* folder, const char* name, uint32_t length);
[[nodiscard]] uint8_t mcs_cut_current(uint32_t length, uint32_t offset);
// Deletes the item of the kind and name; MCS_NOT_FOUND when there is none.
[[nodiscard]] uint8_t mcs_delete_by_kind(int kind, const char* name);
// Deletes the item of the name whatever its kind; MCS_NOT_FOUND when there is none.
[[nodiscard]] uint8_t mcs_delete_in_folder(const char* folder, const char* name);
// Deletes every item of the folder; MCS_ERR_FOLDER_EMPTY when it holds none.
[[nodiscard]] uint8_t mcs_clear_folder(const char* folder);
// Deletes every item of the folder whose type byte maps to no kind (work items an interrupted
// application left behind); when the folder holds items, also forgets the current item.
// Answers MCS_OK, or the folder lookup's error.
[[nodiscard]] uint8_t mcs_delete_unknown_kinds(const char* folder);

// --- Main memory as a whole and blocks ------------------------------------------------------

// Total 64,048 bytes, used and free room.
void mcs_usage(uint32_t& total, uint32_t& used, uint32_t& free_room);
// Main memory and the interface back to their initial state: every block freed and its slot
// cleared, no current item, every alpha variable 0, the area initialised.
void mcs_reset();
// Stores the block behind handle as an item of the kind (behind head_length bytes from
// head_source) and frees the block whatever the outcome; the item becomes current. A handle
// that names no block answers MCS_NOT_FOUND; a block that does not fit main memory
// MCS_ERR_NO_ROOM_CREATE.
[[nodiscard]] uint8_t mcs_store_block(uint32_t head_length, int kind, const char* name,
                                      McsHandle handle, const void* head_source);

// No current item, for tests (the area and the slots have resets of their own).
void mcs_items_reset();
