// Graph-function items: the twenty functions of the graph applications, each an item named by
// its number in decimal (folder main, kind 2) holding a 4-byte header {type word, select flags,
// line style} and a token text. Reading the header and text, and the shared writers of a text
// and a type behind the header. Not here: the editors, the graph work records that writes of
// the editors discard, drawing.
#pragma once

#include <cstdint>

#include "storage/graph_items.h"

// The type word of function n; 0 when the item is missing (or n is out of range).
uint16_t gfunc_type_read(int n);
// The item's size; 0 when missing.
uint32_t gfunc_item_size(int n);
// The expression inside main memory (item data + 4), valid until the next change of main
// memory; null when missing.
const uint8_t* gfunc_item_ptr(int n);
// Copies the expression and its zero byte into out (GFUNC_TEXT_MAX bytes); an empty text when
// the item is missing, its size is only 4 or it exceeds 260.
void gfunc_expr_copy(int n, uint8_t* out);

// Writes the text behind the header of the item (kind, name). With whole, the whole text; else
// only its first statement, whose end byte is stored as 0x00. A missing item is created with
// style 2. An empty text writes nothing. 0, or 4 when main memory has no room.
int gfunc_text_item_write(const uint8_t* text, int kind, const char* name, int whole);
// Writes the type word; a missing item is created as 4 zero bytes with style 2. 0, or 4.
int gfunc_type_write_item(const char* name, int kind, uint16_t type);

// The item name of function n ("1" .. "20"); name needs room for 3 bytes.
void gfunc_item_name(int n, char* name);
