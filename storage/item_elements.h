// What list items and matrix items share: elements of 12-byte real parts behind a 16-byte
// header, followed for a complex item by as many 12-byte imaginary parts in the same order; an
// element is complex when its real part carries the complex mark. Here: the size test of that
// layout, the search for complex elements, turning an item complex or real by adding or cutting
// its imaginary block, the copy of the elements into a temporary block, and the adjustment of
// an element value as it is read. Not here: names, headers and the operations of either kind
// (list_items.h, matrix_items.h).
//
// Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "number/calc_value.h"
#include "storage/block_slots.h"

constexpr size_t ITEM_NUMBER_BYTES = 12;
constexpr size_t ITEM_ELEMENTS_HEADER = 16;
constexpr size_t ITEM_NAME_ROOM = 9;  // eight bytes and the terminator

// The complex mark of a stored number's first byte, and the error form (first byte 0xF0 or more
// with a non-zero second byte).
constexpr uint8_t ITEM_COMPLEX_MARK = 0x80;
constexpr uint8_t ITEM_ERROR_MARK = 0xF0;

// 1 when the 12 or 24 bytes begin a complex number: the complex mark set and no error value.
int item_value_is_complex(const uint8_t* value);
inline int item_value_is_complex(const CalcValue& value) {
    return item_value_is_complex(value.bytes);
}

// True when an item of size bytes holds exactly `elements` elements behind a header of
// `header` bytes, real (header + 12 n) or complex (header + 24 n); complex tells which. An item
// of no elements fits only as the bare header.
bool item_elements_fit(uint32_t size, size_t header, size_t elements, bool& complex);

// Index (0-based) of the only element among the n real parts at `reals` that carries the
// complex mark; -1 when none or more than one does.
int32_t item_single_complex(const uint8_t* reals, size_t n);

// Size of the item of folder main with the 20 bytes of its directory entry: the room deleting
// it gives back; 0 when it is absent.
uint32_t item_main_footprint(const char* name);

// The element data of the item whose bytes begin at the area position data, copied into a new
// block; none when no block slot or heap room is left.
McsHandle item_elements_to_block(uint32_t data, size_t header, size_t elements, bool complex);

// Appends n zero imaginary parts to the item of folder main (header + 12 n bytes, real), which
// becomes complex. → a core code (0 on success).
int item_elements_add_imaginary(const char* name, size_t n);
// Cuts the n imaginary parts of the complex item; it becomes real. → a core code.
int item_elements_cut_imaginary(const char* name, size_t n);

// Applied to every list or matrix element value as it is read: simplified with its fractions
// made mixed while simplification is automatic. The value layer installs it at start-up
// (value_install_hooks); without it elements read as stored.
using ItemElementReadAdjust = void (*)(CalcValue& value);
void item_set_element_read_adjust(ItemElementReadAdjust adjust);
void item_element_read_adjust(CalcValue& value);

// An element value from its real part and, for a complex item, its imaginary part (null: real),
// adjusted as read.
CalcValue item_element_value(const uint8_t* real, const uint8_t* imag);
