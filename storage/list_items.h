// List items (kind 5, folder main): their names, the element count, the sub-name in the header,
// and a copy of the element data into a temporary block for the evaluator's list operands.
// Layout of a list item: an 8-byte sub-name, a 16-bit element count, six zero bytes, then the
// 12-byte real parts of elements 1 to n and, for a complex list (16 + 24 n bytes), the
// imaginary parts in the same order. Whole lists are stored from a block and deleted with their
// attribute companions; not here yet: writing single elements, resizing and sorting lists.
#pragma once

#include <cstddef>
#include <cstdint>

#include "storage/block_slots.h"

constexpr uint16_t ITEM_LIST_MAX_ELEMENTS = 999;
constexpr size_t ITEM_LIST_HEADER = 16;
constexpr size_t ITEM_NAME_ROOM = 9;  // eight bytes and the terminator

// Name codes beside the list files 1 to 30.
constexpr int ITEM_LIST_CODE_CURRENT_FILE = 0;  // with number 0: the temporary list "0LIST0"
constexpr int ITEM_LIST_CODE_STAT = 255;        // "STAT" + number
constexpr int ITEM_LIST_CODE_STATV = 254;       // "STATV" + number
constexpr int ITEM_LIST_CODE_SSHEET = 253;      // "SSHEET0" + number
constexpr int ITEM_LIST_CODE_DCLIST = 252;      // "DCLIST" + number
constexpr int ITEM_LIST_CODE_APST = 251;        // "APST" + number
constexpr int ITEM_LIST_CODE_PGRAPH = 250;      // "PGRAPH" + number
constexpr int ITEM_LIST_CODE_DIST = 249;        // "DIST" + number

// The name of list number of the name code (the code's low byte; -1 .. -7 name 255 .. 249):
// codes 1 to 30 "<code>LIST<number>", code 0 the same with the current list file of the
// settings (the temporary list "0LIST0" for number 0), the others their prefix and the number;
// a name is cut to eight bytes.
void item_list_name(int code, int number, char* destination);
// The element count; 0 when the list is absent.
uint16_t item_list_length(int code, int number);
// The 8-byte sub-name (zero-padded, not terminated) into destination; answers the element
// count, 0 when the list is absent (destination then all zero).
uint16_t item_list_subname_get(uint8_t* destination, int code, int number);

// The attribute companion's name "C" + list name into destination: 0; 18 without a name, 19
// when it would be longer than eight bytes (a list name of eight bytes has no companion).
uint8_t item_attr_name(char* destination, const char* list_name);
// Deletes the list and its attribute companion (either may be absent).
void item_list_delete(int code, int number);
// Stores the elements held in a block slot (count real parts, then count imaginary parts when
// complex) as the list, its sub-name kept, and frees the block. When the list exists, free room
// plus its size must cover the new one, else 4 (the old list stays, the block is freed); the
// old list and its companion are then deleted. A failed store leaves no list and answers 4.
// 0 on success.
uint8_t item_list_from_block(McsHandle handle, uint16_t count, bool complex, int code, int number);
// Deletes the temporary statistics lists "STATV0" and "STATV1" with their attribute companions
// (the distribution commands do before each calculation).
void item_stat_temp_delete();

// Lists, matrices and vectors keep their elements alike behind a header: n real parts of 12
// bytes, then for a complex item n imaginary parts. True when an item of size bytes holds
// exactly that for elements > 0; complex tells which.
bool item_elements_fit(uint32_t size, size_t header, size_t elements, bool& complex);
// The element data of the item whose bytes begin at the area position data, copied into a new
// block; none when no block slot or heap room is left.
McsHandle item_elements_to_block(uint32_t data, size_t header, size_t elements, bool complex);

// Answers of item_list_copy_to_block and item_matrix_copy_to_block.
enum ItemCopyResult : uint8_t {
    ITEM_COPIED = 0,
    ITEM_ABSENT = 1,    // no such item, or one whose header does not fit its size
    ITEM_NO_BLOCK = 2,  // no block slot or heap room for the copy
};

// The element data of the list (count real parts, then count imaginary parts when complex) in a
// new temporary block; count, complex and handle receive what the list value needs.
ItemCopyResult item_list_copy_to_block(int code, int number, uint16_t& count, bool& complex,
                                       McsHandle& handle);
