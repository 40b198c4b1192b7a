// Attribute companions of lists and the DCLIST items: one 4-bit attribute per list element (the
// list editor's per-cell marks) in a second item of folder main (kind 5) named "C" followed by
// the list's name, and in the items "DCLIST" + 0 to 77, which have the same layout and belong
// to no list. The list operations (list_items.h) keep a companion in step with its list; the
// meaning of the flag byte and of the attribute values belongs to the list editor.
//
// Layout, values in host order:
//   0  8-bit   flag byte
//   1  8-bit   zero
//   2  16-bit  number of elements covered
//   4  ceil(count / 2) bytes: element k (1 to 999) in byte 4 + (k - 1) / 2, the high nibble for
//      odd k, the low nibble for even k
// The size is ceil(count / 2) + 4 rounded up to a multiple of 4; new companions are all zero.
//
// Answers are ItemListCode values (list_items.h) or item-interface codes. Calculator thread only.
#pragma once

#include <cstdint>

constexpr uint32_t ITEM_ATTR_HEADER = 4;
constexpr int ITEM_DCLIST_COUNT = 78;

// Bytes of a companion covering count elements.
uint32_t item_attr_bytes(uint32_t count);

// "C" + the list name into destination (ITEM_NAME_ROOM bytes). ITEM_LIST_MISSING without a
// name; ITEM_LIST_BAD_ELEMENT when the whole name would be longer than 8 bytes.
uint8_t item_attr_name(char* destination, const char* list_name);

// ---- Companions of lists, by list name ------------------------------------------------------

// Sets found to 1 when the companion exists (it becomes the current item), else 0. → 0, or
// ITEM_LIST_BAD_ELEMENT / ITEM_LIST_MISSING from the name.
uint8_t item_list_attr_find(int& found, const char* list_name);
// A new zero companion covering count elements; ITEM_LIST_EXISTS when it exists.
uint8_t item_list_attr_create(const char* list_name, uint32_t count);
// The attribute of element (1..999, at most the covered count) into attribute;
// ITEM_LIST_BAD_ELEMENT otherwise; MCS_NOT_FOUND without a companion.
uint8_t item_list_attr_get(const char* list_name, uint32_t element, uint8_t& attribute);
uint8_t item_list_attr_set(const char* list_name, uint32_t element, uint8_t attribute);
// The extra bytes the companion needs to cover `added` more elements into extra (0 when it has
// room or there is no companion); with grow set those zero bytes are appended as well.
uint8_t item_list_attr_extend(const char* list_name, uint32_t added, int grow, uint32_t& extra);
// Deletes "C" + the name. → the delete's interface code.
uint8_t item_list_attr_delete(const char* list_name);
// Deletes the companion of list (code, number); ITEM_LIST_BAD_ELEMENT for a name too long.
uint8_t item_list_attr_drop(int code, int number);
// Copies the companion of one list to another, replacing the destination's; an absent source
// companion deletes the destination's. ITEM_LIST_BAD_ELEMENT when a name is too long,
// ITEM_LIST_NO_ROOM_COPY without room.
uint8_t item_list_copy_attrs(int src_code, int src_number, int dst_code, int dst_number);

// ---- Companions of the lists of the current list file, by number --------------------------

// Size of the companion of list number; 0 when absent.
uint32_t item_list_attr_size(int number);
// Every covered element of list number gets the attribute.
uint8_t item_list_attr_fill(int number, uint8_t attribute);
// The companion's flag byte of list number becomes value; ITEM_LIST_ATTR_UNREACHABLE when the
// companion cannot be reached.
uint8_t item_list_attr_reset(int number, uint8_t value);

// ---- Companion bytes in place ---------------------------------------------------------------
// `companion` is a companion's data of `size` bytes, for the length of one operation. Elements
// past the covered count or past the bytes are refused.

// Byte position (4 + (k - 1) / 2), whether the high nibble holds it, and the attribute; false
// for an element outside 1..999, past the covered count or past the bytes.
bool item_attr_locate(const uint8_t* companion, uint32_t size, uint32_t element, uint32_t& position,
                      bool& high, uint8_t& attribute);
// Sets the element's nibble; false as for item_attr_locate.
bool item_attr_put(uint8_t* companion, uint32_t size, uint8_t attribute, uint32_t element);
// Moves the attributes of elements first .. covered count by distance: down (towards lower
// elements, after elements were removed) when direction is 1, up otherwise (making room for
// inserted elements; attributes past the bytes are dropped). The covered count is not changed.
void item_attr_shift(uint32_t first, uint8_t* companion, uint32_t size, uint32_t distance,
                     int direction);

// ---- DCLIST items ---------------------------------------------------------------------------

uint8_t item_dclist_attr_find(int& found, int number);
uint8_t item_dclist_attr_create(int number, uint32_t count);
uint8_t item_dclist_attr_get(int number, uint32_t element, uint8_t& attribute);
uint8_t item_dclist_attr_set(int number, uint32_t element, uint8_t attribute);
// Deletes DCLIST0 to DCLIST77.
void item_dclist_delete_all();

// ---- What the list operations use ---------------------------------------------------------

// Keeps the companion of the list (when there is one) in step with an insert of one element
// before element (count + 1 appends): attributes from element on move up one place, element
// takes the attribute of the one before it when inherit is set (0 for element 1) and 0
// otherwise, the covered count grows by one and the companion grows when its bytes are too
// few. → a core code.
int item_attr_insert_element(const char* list_name, uint32_t element, bool inherit);
// The same for the removal of element: later attributes move down, the covered count falls by
// one and a last byte no longer needed is cut. → a core code.
int item_attr_remove_element(const char* list_name, uint32_t element);
// Bytes the companion of the list must grow by to cover one more element (0 without one).
uint32_t item_attr_growth_for_one(const char* list_name);
