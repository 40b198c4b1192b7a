// The byte order of items: main memory holds every 16- and 32-bit field of an item in the
// host's order, memory files, notebook files and the items packed into documents hold them
// big-endian. Every item that crosses is converted in place according to its conversion kind
// (item_conv_kind.h). The 12-byte decimal numbers keep their digits; only the binary counts and
// block positions of the list and matrix references among them change. This module owns the
// conversion and with it the stored layout of every converted item; the layouts of line
// documents, strips, notebook files and sheets are in the files beside it.
//
// Every walk takes its counts, sizes and offsets from the item itself and is bounded by the
// item's size, which every caller passes. An item is converted only when the conversion back
// is sure to restore it: a copy is converted there and back first (in a scratch area the size
// of main memory). An item whose own counts or offsets reach past its end, or whose parts
// overlap so that the way back would differ (as a damaged file can bring), is refused whole:
// it is left exactly as it was and the context's flagged word is set to 1.
//
// Calculator thread only (items are converted in place in main memory, and the scratch area is
// one); no allocation.
#pragma once

#include <cstdint>

#include "number/calc_value.h"
#include "number/number_forms.h"
#include "storage/memfile/item_conv_kind.h"

// Flags of a conversion context.
constexpr uint32_t ITEM_CONV_SWAP = 0x1;         // swap the byte order
constexpr uint32_t ITEM_CONV_MEASURE = 0x20000;  // measure natural-display lines again

// Directions.
constexpr int ITEM_CONV_TO_MEMORY = 0;  // from file order to memory order
constexpr int ITEM_CONV_TO_FILE = 1;    // from memory order to file order

// The context of one conversion, passed by address (a work record, never stored).
// The natural-display layout that a measuring conversion (flag ITEM_CONV_MEASURE) runs: it
// belongs to the expression and line-document layers above, so the line-document code that asks
// for the measuring passes it in the context. A missing member leaves those stored sizes as they
// are.
struct ItemConvMeasure {
    // Lays the token text out in natural display (width limit 360 dots) and gives its width
    // (377 when it exceeds 376) and height.
    void (*measure_text)(const uint8_t* text, uint16_t& width, uint16_t& height);
    // Lays out the result value of a result record (the record's bytes, of record_size) and
    // refreshes its stored display block.
    void (*refresh_result)(uint8_t* record, uint32_t record_size);
};

struct ItemConvContext {
    uint32_t flags = ITEM_CONV_SWAP;
    // Set to 1 by the checks of the conversion: an item refused because a count, size or offset
    // of its own reaches outside it.
    uint32_t flagged = 0;
    // 1 for this model's item layouts, 0 for the older layouts of graph memories; the notebook
    // conversion sets it per strip.
    uint8_t layout = 1;
    // The layout services of a measuring context (null: no sizes are measured again).
    const ItemConvMeasure* measure = nullptr;
};

// Converts the item of `size` bytes at data in place, as its kind says, in the direction
// (ITEM_CONV_TO_MEMORY or ITEM_CONV_TO_FILE). → the context's flagged word (1 when the item was
// refused and left unchanged).
uint32_t memfile_convert_item(uint8_t* data, uint32_t size, ItemConvKind kind, int direction,
                              ItemConvContext& context);
// The same with a fresh plain context (swap, layout 1). → 1 when the item was refused.
uint32_t memfile_convert_item_at(uint8_t* data, uint32_t size, ItemConvKind kind, int direction);

// ---- Numbers (no bounds: the caller passes whole numbers) --------------------------------------

// One 12-byte number: a plain number or an error value stays; a list reference (bits 4 to 6 of
// byte 0 reading 2) has its count at bytes 2-3 and its block position at 8-11 swapped, a matrix
// reference (3) its rows at 2-3, columns at 4-5 and block position at 8-11. Its own inverse.
void memfile_number_swap(BcdNumber& number);
// A 24-byte complex value: its first 12 bytes as a number, the other 12 unchanged.
void memfile_complex_swap(CalcValue& value);
// count numbers (12 bytes apart) or complex values (24 bytes apart), each converted when the
// context swaps. → true when one of them carries the complex mark without being an error value.
bool memfile_convert_reals(uint8_t* data, const ItemConvContext& context, uint32_t count);
bool memfile_convert_complexes(uint8_t* data, const ItemConvContext& context, uint32_t count);
// Every 16- or 32-bit word of an array swapped.
void memfile_swap16_array(uint8_t* data, uint32_t count);
void memfile_swap32_array(uint8_t* data, uint32_t count);

// ---- Notebook files -----------------------------------------------------------------------------

// The 16-byte packing record of a notebook file: the 32-bit words at 0 and 4 and the 16-bit
// words at 8, 10 and 14 swapped (bytes 12-13 stay). Its own inverse.
void nbpack_record_swap(uint8_t* record);
// Converts the items of a packed block (the 16-byte record, the settings snapshot and the folder
// records) of `size` bytes in place with a plain context; the record itself is not converted
// (nbpack_record_swap does that). → 1 when the block was refused and left unchanged.
uint32_t nbpack_items_convert(uint8_t* block, uint32_t size, int direction);
// The same walk with the caller's context.
uint32_t nbpack_items_walk(uint8_t* block, uint32_t size, int direction, ItemConvContext& context);
