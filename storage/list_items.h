// List items (kind 5, folder main): List 1 to 26 of the six list files, the temporary list, the
// statistics lists and the lists of the applications. Their names, element reads and writes,
// creating, filling, resizing, copying and deleting, the sub-name in the header, and the store
// of a list value from a temporary block. Every operation that changes the number of elements
// keeps the list's attribute companion (list_attrs.h) in step. Not here: the companions
// themselves and sorting (list_sort.h).
//
// Layout (ListItem), values in host order:
//   0   8 bytes   sub-name: calculator text, zero-padded, a two-byte character never split
//   8   16-bit    element count n (0 to 999)
//   10  6 bytes   zero
//   16  12 n      real parts of elements 1 to n
//   16 + 12 n     12 n imaginary parts, only in a complex list (16 + 24 n bytes)
//
// A list is named by (code, number): see item_list_name. Answers are item-interface codes
// (mcs_items.h) or the ItemListCode values; successful writes make the list the current item.
// Every read checks the header against the item's size before it trusts the count. Calculator
// thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "number/calc_value.h"
#include "storage/block_slots.h"
#include "storage/item_elements.h"

constexpr uint16_t ITEM_LIST_MAX_ELEMENTS = 999;
constexpr size_t ITEM_LIST_HEADER = ITEM_ELEMENTS_HEADER;
constexpr size_t ITEM_LIST_SUBNAME_BYTES = 8;
constexpr size_t ITEM_LIST_COUNT_OFFSET = 8;
// List 1 to 26 of a list file.
constexpr int ITEM_LIST_FILE_LISTS = 26;
// A count of item_lists_recreate: the list goes without a new one.
constexpr uint16_t ITEM_LIST_GONE = 0xFFFF;

// Name codes beside the list files 1 to 30.
constexpr int ITEM_LIST_CODE_CURRENT_FILE = 0;  // with number 0: the temporary list "0LIST0"
constexpr int ITEM_LIST_CODE_STAT = 255;        // "STAT" + number
constexpr int ITEM_LIST_CODE_STATV = 254;       // "STATV" + number
constexpr int ITEM_LIST_CODE_SSHEET = 253;      // "SSHEET0" + number
constexpr int ITEM_LIST_CODE_DCLIST = 252;      // "DCLIST" + number
constexpr int ITEM_LIST_CODE_APST = 251;        // "APST" + number
constexpr int ITEM_LIST_CODE_PGRAPH = 250;      // "PGRAPH" + number
constexpr int ITEM_LIST_CODE_DIST = 249;        // "DIST" + number

// Answers of the list operations beside the item-interface codes.
enum ItemListCode : uint8_t {
    ITEM_LIST_OK = 0,
    ITEM_LIST_NO_MEMORY = 4,          // not enough room (the memory error)
    ITEM_LIST_MISSING = 18,           // missing argument
    ITEM_LIST_BAD_ELEMENT = 19,       // element outside 1..999 or past the count; name too long
    ITEM_LIST_FULL = 20,              // a list of 999 elements cannot grow
    ITEM_LIST_SORT_FAILED = 22,       // sort failed
    ITEM_LIST_EXISTS = 36,            // list or companion to create exists
    ITEM_LIST_NO_ROOM_REMAKE = 48,    // not enough room to re-create the list
    ITEM_LIST_NO_ROOM_COPY = 51,      // not enough room to re-create or copy the list
    ITEM_LIST_ATTR_UNREACHABLE = 80,  // the companion cannot be reached as the current item
};

// ---- Names and reads --------------------------------------------------------------------------

// The name of list number of the name code (the code's low byte; -1 .. -7 name 255 .. 249):
// codes 1 to 30 "<code>LIST<number>", code 0 the same with the current list file of the
// settings (the temporary list "0LIST0" for number 0), the others their prefix and the number;
// a name is cut to eight bytes. destination takes ITEM_NAME_ROOM bytes.
void item_list_name(int code, int number, char* destination);
// The element count; 0 when the list is absent.
uint16_t item_list_length(int code, int number);
// 1 when the list has no imaginary parts or is absent, else 0.
int item_list_is_real(int code, int number);
// Element position (1-based) of the only element of the current list whose real part carries
// the complex mark, among its first count elements; 0 when none or more than one does, or the
// current item is no list.
uint16_t item_list_any_complex(uint16_t count);
// Bytes that list number of the current file and its companion take in main memory, 20 per
// directory entry included; 0 when the list is absent.
uint32_t item_list_memory_size(int number);
// The 24-byte value of element (1-based), the imaginary part zero for a real list, adjusted as
// read (item_element_read_adjust). ITEM_LIST_BAD_ELEMENT past the count (or for 0);
// MCS_NOT_FOUND when the list is absent.
[[nodiscard]] uint8_t item_list_read_pair(CalcValue& destination, int code, int number,
                                          uint32_t element);
// Up to `wanted` 24-byte values from element `first` (1-based) on, each adjusted as read.
// → how many were read; -1 when the list is absent or first lies past its count.
[[nodiscard]] int32_t item_list_read_range(CalcValue* destination, uint32_t wanted, int code,
                                           int number, uint32_t first);
// The 8-byte sub-name (zero-padded, not terminated) into destination; answers the element
// count, 0 when the list is absent (destination then all zero).
uint16_t item_list_subname_get(uint8_t* destination, int code, int number);
// 1 when one of List 1 to 26 of the current file has that sub-name (8 bytes, zero-padded).
int item_list_find_by_subname(const uint8_t* name);
// The number (1 to 26) of the first list of the current file with that sub-name; 0 for none.
int item_list_number_by_subname(const uint8_t* name);

// ---- Writes -----------------------------------------------------------------------------------

// Writes element (1..n overwrites in place; 0 or past the end appends element n + 1). A
// complex value makes a real list complex first; an overwrite that leaves no complex element
// makes the list real again. An appended element grows the companion by one zero attribute.
// → 0; MCS_NOT_FOUND when the list is absent; ITEM_LIST_FULL when 999 elements cannot grow;
// ITEM_LIST_NO_MEMORY when free room does not cover the change (nothing changed).
[[nodiscard]] uint8_t item_list_write_element(int code, int number, uint32_t element,
                                              const CalcValue& value);
// item_list_write_element with the list looked up once, for a store that refuses an element
// past the end: count receives the element count before the write. An element past count + 1
// writes nothing and answers ITEM_LIST_BAD_ELEMENT; an absent list, or one of no elements,
// is left as it is with count 0 and the answer MCS_NOT_FOUND.
[[nodiscard]] uint8_t item_list_write_element_upto(int code, int number, uint32_t element,
                                                   const CalcValue& value, uint16_t& count);
// Inserts value (null: zero) before element (1..n; 0 or past the end appends), creating the
// list with the value as its only element when it is absent. The companion's attributes move
// with the elements and the new element takes the attribute of the one before it.
// → 0; ITEM_LIST_FULL for 999 elements; ITEM_LIST_NO_MEMORY without room (nothing changed).
[[nodiscard]] uint8_t item_list_write_value(const CalcValue* value, int code, int number,
                                            uint32_t element);
// Writes length bytes of room at offset of the current item (mcs_write_current without
// source); the answers "at the end" and "grew" are given as 0.
[[nodiscard]] uint8_t item_write_current_quiet(uint32_t offset, uint32_t length);

// ---- Creating, resizing, copying, deleting ------------------------------------------------

// A new list of count zero elements with an empty sub-name; ITEM_LIST_EXISTS when it exists.
// A create that fails part way deletes the list.
[[nodiscard]] uint8_t item_list_create(int code, int number, uint16_t count);
// The list as count copies of the value (complex value: a complex list), replacing an
// existing list and its companion; ITEM_LIST_NO_ROOM_REMAKE when the room the old list frees
// and free room do not cover the new one (nothing changed).
[[nodiscard]] uint8_t item_list_create_filled(const CalcValue& value, int code, int number,
                                              uint16_t count);
// Sets every element of the list to the value where it stands: the sub-name and the element
// attributes stay; a complex value makes a real list complex first, a real value a complex list
// real. → 0; MCS_NOT_FOUND when the list is absent or has no elements; ITEM_LIST_NO_MEMORY
// without room for the imaginary parts (nothing changed).
[[nodiscard]] uint8_t item_list_fill(const CalcValue& value, int code, int number);
// Re-creates the list with count zero elements (its companion deleted); a list that does not
// exist is created. ITEM_LIST_NO_ROOM_COPY without room (nothing changed).
[[nodiscard]] uint8_t item_list_ensure(uint16_t count, int code, int number);
// Lists numbers[0 .. n - 1] of name code `code` anew, as deleting them all with their companions
// and creating list numbers[i] with counts[i] zero elements (ITEM_LIST_GONE: no new list) would
// leave them (a number named twice is made once, with its last count). ITEM_LIST_NO_ROOM_COPY when
// the room the old lists and companions free and free room do not cover the new lists,
// ITEM_LIST_FULL for a count above 999: both with nothing changed.
[[nodiscard]] uint8_t item_lists_recreate(int code, const int* numbers, const uint16_t* counts,
                                          int n);
// Removes element (0 or past the end: the last). A one-element list is deleted with its
// companion and the DCLIST items. A failure part way deletes the list, its companion and the
// DCLIST items.
[[nodiscard]] uint8_t item_list_remove_element(int code, int number, uint32_t element);
// Deletes the list and its companion. → the list delete's interface code.
[[nodiscard]] uint8_t item_list_delete(int code, int number);
// Deletes list number of the current file; number 0 shows the box of the memory error instead
// (the error-box hook of storage_hooks.h) and answers ITEM_LIST_NO_MEMORY.
[[nodiscard]] uint8_t item_list_delete_checked(int number);
// Copies a list into list dst_number of the current file, replacing it and its companion (and
// the DCLIST items when with_companion is set, which also copies the source's companion). An
// absent source deletes the destination. ITEM_LIST_NO_ROOM_COPY without room.
[[nodiscard]] uint8_t item_list_copy(int src_code, int src_number, int dst_number,
                                     int with_companion);
// Stores the list value (its elements in a temporary block) as the list, keeping the old
// list's sub-name; the old list and its companion are replaced. The block is freed whatever
// the outcome. → 0, or ITEM_LIST_NO_MEMORY (the half-made list deleted).
[[nodiscard]] uint8_t item_list_from_block(const CalcValue& list, int code, int number);

// ---- Sub-names --------------------------------------------------------------------------------

// Sets the sub-name (at most 8 bytes, stopping before a two-byte character that would not fit
// whole), creating a one-element list when the list is absent.
[[nodiscard]] uint8_t item_list_subname_set(int code, int number, const uint8_t* name);
// List number of the current file: its companion's flag byte 0 and its sub-name empty.
[[nodiscard]] uint8_t item_list_clear_header(int number);
// Copies "0LIST0" over "STATV1" when both exist with the same size; MCS_ERR_ITEM_SHORT when the
// sizes differ; MCS_NOT_FOUND when one is missing.
[[nodiscard]] uint8_t item_statv_copy_list0();

// ---- Copies into temporary blocks for the evaluator ---------------------------------------

// Answers of item_list_copy_to_block and item_matrix_copy_to_block.
enum ItemCopyResult : uint8_t {
    ITEM_COPIED = 0,
    ITEM_ABSENT = 1,    // no such item, or no element
    ITEM_NO_BLOCK = 2,  // no block slot or heap room for the copy
    ITEM_DAMAGED = 3,   // an item whose header does not fit its size: it cannot be read
};

// The element data of the list (count real parts, then count imaginary parts when complex) in a
// new temporary block; count, complex and handle receive what the list value needs.
[[nodiscard]] ItemCopyResult item_list_copy_to_block(int code, int number, uint16_t& count,
                                                     bool& complex, McsHandle& handle);
