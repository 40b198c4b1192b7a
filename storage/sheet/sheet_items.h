// The spreadsheet's items in main memory: every sheet is an item of "@SSHEET" named by the sheet
// (its cells in the cell store's layout, sheet_store.h, followed by the packed attribute and
// condition parts and a trailer when they were saved), "@SNAME" names the current sheet, and
// "@APLWORK"/"SHEET" is the backup copy that guards bulk edits. This module owns the item
// format, the current-sheet bookkeeping, the creation, naming and deletion of sheets, the
// packing of the attribute array and of the condition store into the sheet item and their
// unpacking, and the backup.
//
// Packed parts: a 16-byte part head {1, P, 1, 0} and P bytes (a zlib stream, level 6, window
// bits 11, memory level 5, padded to 4); the attribute part lies in front of the condition
// part; the item's last 16 bytes are the trailer {attribute flag, condition flag, attribute
// part size, condition part size} (sizes with their part heads).
//
// Not here: the cells themselves (sheet_store.h) and the meaning of attribute bytes
// (sheet_attrs.h). Calculator thread only; the packing buffer is shared by both packings.
#pragma once

#include <cstdint>

#include "storage/app_folders.h"
#include "storage/sheet/sheet_store.h"

constexpr char SHEET_NAME_ITEM[] = "@SNAME";
constexpr char SHEET_DEFAULT_NAME[] = "SHEET";
constexpr char SHEET_BACKUP_NAME[] = "SHEET";
constexpr uint32_t SHEET_NAME_ITEM_SIZE = 11;
constexpr uint32_t SHEET_TRAILER_SIZE = 16;
constexpr uint32_t SHEET_PART_HEAD_SIZE = 16;
constexpr int SHEET_COPY_NO_ROOM = 48;

// The trailer of a sheet item with packed parts (host byte order in memory).
struct SheetItemTrailer {
    uint32_t attrs;       // 1 when an attribute part is present
    uint32_t conds;       // 1 when a condition part is present
    uint32_t attrs_size;  // 16 + P of the attribute part, 0 when absent
    uint32_t conds_size;  // 16 + P of the condition part, 0 when absent
};
static_assert(sizeof(SheetItemTrailer) == SHEET_TRAILER_SIZE);

// The head of a packed part.
struct SheetPartHead {
    uint32_t one;
    uint32_t packed;  // P: the packed bytes that follow, a multiple of 4
    uint32_t one2;
    uint32_t zero;
};
static_assert(sizeof(SheetPartHead) == SHEET_PART_HEAD_SIZE);

// "@SNAME".
struct SheetNameItem {
    uint8_t one[2];  // u16 1
    char name[8];    // zero-filled
    uint8_t zero;
};
static_assert(sizeof(SheetNameItem) == SHEET_NAME_ITEM_SIZE);

// The current-sheet record: the name of the sheet the spreadsheet works on and whether its
// conditions and attributes are in use (the packings do nothing while their flag is 0).
struct SheetCurrent {
    char name[9];
    uint8_t conds_in_use;
    uint8_t attrs_in_use;
};
extern SheetCurrent sheet_current;

// The spreadsheet's working state as at program start: condition store empty, attributes all
// 0xF0, no current sheet selected.
void sheet_store_reset();

// The trailer of an item of size bytes (base its data): false when the item is too short or
// the trailer's flags and sizes do not fit it.
bool sheet_trailer_read(const uint8_t* base, uint32_t size, SheetItemTrailer& trailer);
// Bytes of the packed parts and the trailer together.
uint32_t sheet_trailer_parts_size(const SheetItemTrailer& trailer);

// Creates the 16-byte sheet item {1, 0, ...} under the name when it has 1 to 8 characters, else
// under "SHEET" (which is then put into name, room for 9 bytes); the condition store's used
// length becomes 16. 1 when the item was created or already existed, 0 otherwise.
int sheet_item_create(char* name);
// 1 when the item cannot be found or its head read, 0 when its mark is 1, 2 otherwise.
int sheet_item_state(const char* name);
// Reads "@SNAME" into out (11 bytes); when it cannot be found it is created again empty first.
// The item interface's code.
[[nodiscard]] int sheet_name_item_read(SheetNameItem& out);
// Deletes and creates "@SNAME" empty (u16 1, no name).
void sheet_name_item_reset();
// The current sheet's name from "@SNAME" (room for 9 bytes); empty when it cannot be read.
void sheet_current_name(char* out);
// 2 when the name's item is no sheet; 0 for a name starting with "@" or when "@SNAME" cannot
// be had; else the first 8 characters go into "@SNAME" and 1.
int sheet_current_name_set(const char* name);
// Copies the name into the current-sheet record (null: empty).
void sheet_current_select(const char* name);
// Deletes the sheet; when it was the current one, "SHEET" becomes current if it exists, else
// the empty name.
void sheet_delete(const char* name);

// Packs the attribute array (sheet_attrs.h) into the current sheet's attribute part, or the
// condition store into its condition part: 0 done (nothing to do while the in-use flag is 0),
// 4 failure (memory and item then agree: the array or store holds the last saved part, or the
// empty state).
[[nodiscard]] int sheet_attr_save();
[[nodiscard]] int sheet_cond_save();
// Unpacks a condition part's packed bytes into the condition store, sets its used length and
// converts it to machine order: 0, or 4 for bytes that do not unpack into a whole store (the
// store is then cleared, used length 16).
[[nodiscard]] int sheet_cond_restore(const uint8_t* packed, uint32_t length);
// Converts the condition store in place: direction 1 to file order, 0 back to machine order.
// false when its counts or records do not fit it (what was converted before stays).
bool sheet_cond_byte_order(int direction);
// The same on any store image of size bytes (the memory-file conversion of a packed condition
// part uses it).
bool sheet_cond_image_byte_order(uint8_t* data, uint32_t size, int direction);
// Loads the current sheet's parts as at the spreadsheet's start: attribute array all 0xF0 and
// condition store cleared first, then the parts the trailer names, each unpacked and its in-use
// flag set. 0, or 4 when the item cannot be read or is damaged (sheet_check.h); a part that does
// not unpack leaves its array or store empty and its flag 0.
[[nodiscard]] int sheet_parts_load();
// Rebuilds the condition store from the current sheet item's condition part (cleared when there
// is none): what was not packed is lost.
void sheet_cond_reload();

// Replaces the destination item by a copy of the source: 0 done (also when both are the same
// item), 48 when the destination exists and free room plus its size is below the source's
// size, else the item interface's code (0x30, also 48, when there is no room for the copy).
[[nodiscard]] int sheet_item_copy_over(const char* destination_folder, const char* destination_name,
                                       const char* source_folder, const char* source_name);
// Copies the sheet to the backup "@APLWORK"/"SHEET": 0, or the copy's code.
[[nodiscard]] int sheet_backup_begin(const char* name);
// After a bulk edit: for code 1 or 4 the backup is copied over the sheet, deleted, the current
// name read again and the sheet's parts reloaded (1); for any other code the backup is only
// deleted (0).
int sheet_backup_end(const char* name, int code);
