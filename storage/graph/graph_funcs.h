// Graph-function items and recursion formula items: the twenty functions of the graph
// applications, items "1".."20" (folder main, kind 2), and the formulas "AN", "BN", "CN", each a
// 4-byte header {16-bit type, select flags, line style} and a token text ended by 0x00
// (storage/graph_items.h). Reading the header and the text, the writers, and the discard of the
// graph work records that every change of what a graph shows runs first: the full kind
// (graph_work_reset, GRAPHTBL deleted, graph_work_reset) for confirmed changes, the keep kind
// (only the stored points) while an editor types.
//
// Every read is bounded by the item's end. A text is at most GFUNC_TEXT_MAX bytes with its zero:
// the writers refuse a longer one with 4 (nothing changes), and a longer item from outside
// (a memory file) reads back as an error, never as an empty function.
//
// Not here: the editors, the function list, drawing. Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/graph_items.h"

// Select bits of the flags byte, by application family.
constexpr uint8_t GFUNC_SELECT_GRAPH = 0x80;
constexpr uint8_t GFUNC_SELECT_RIGHT = 0x40;  // the right-hand graph of the dual screen
constexpr uint8_t GFUNC_SELECT_TABLE = 0x20;
constexpr uint8_t GFUNC_SELECT_DYNA = 0x10;  // Dyna, Recursion
constexpr uint8_t GFUNC_SELECT_STAT = 0x08;  // STAT, Spreadsheet, Zurevoz Azod, data logger
constexpr uint8_t GFUNC_SELECT_CAS = 0x04;

constexpr uint16_t GFUNC_TYPE_PASTED = 260;  // a graph pasted as a recorded command
constexpr uint16_t GFUNC_TYPE_RECURSION = 2308;
constexpr uint8_t GFUNC_STYLE_NORMAL = 2;

// The item name of function n ("1" .. "20"); room for 3 bytes.
void gfunc_item_name(int n, char* name);

// ---- Reading (a missing item gives 0, an empty text or null) ----------------------------------

uint16_t gfunc_type_read(int n);
// Item size - 4: the text with its zero and the fill bytes.
uint32_t gfunc_expr_length(int n);
// Copies the expression and its zero into out (room for GFUNC_TEXT_MAX bytes); an empty text
// when the item is missing or holds only the header. 0, or 43 (Data ERROR) with an empty text
// when the stored text does not fit.
[[nodiscard]] int gfunc_expr_copy(int n, uint8_t* out);
uint8_t gfunc_style_read(int n);
// The 4 header bytes {type, flags, style}; 1, or 0 with zeros when the item is missing.
int gfunc_header_read(int n, uint8_t out[4]);
// 1 when every given bit is set in the flags byte, else 0.
int gfunc_flag_test(int n, uint8_t bits);
// The expression inside main memory, valid until main memory changes; null when missing.
const uint8_t* gfunc_item_ptr(int n);
uint32_t gfunc_item_size(int n);

// ---- Writing (0, or 4 Memory ERROR) ----------------------------------------------------------

// Discards, then stores the whole text (an empty text changes nothing).
[[nodiscard]] int gfunc_expr_write(const uint8_t* text, int n);
[[nodiscard]] int gfunc_expr_write_keep(const uint8_t* text, int n);
// Discards, then writes the type word (a missing item is made with style 2).
[[nodiscard]] int gfunc_type_write(int n, uint16_t type);
[[nodiscard]] int gfunc_type_write_keep(int n, uint16_t type);
// Discards; sets (on) or clears the bits of an existing item's flags. 0 also when missing.
[[nodiscard]] int gfunc_flag_set(int n, int on, uint8_t bits);
[[nodiscard]] int gfunc_flag_set_keep(int n, int on, uint8_t bits);
// Discards when discard is 1; a missing item is made as 4 zero bytes; writes the style.
[[nodiscard]] int gfunc_style_write(int n, uint8_t style, int discard);
// Discards; deletes the item. 0, or the delete's code.
int gfunc_delete(int n);
int gfunc_delete_keep(int n);
// Discards; stores the first statement of the text and then the 4 header bytes (a function
// recalled from a graph memory).
[[nodiscard]] int gfunc_item_restore(const uint8_t* text, int n, const uint8_t header[4]);

// Shared by functions, formulas and recorded commands (kind and name given). Writes the text
// behind the header: with whole the whole text, else its first statement, whose end byte is
// stored as 0x00. A missing item is made with style 2. An empty text writes nothing.
[[nodiscard]] int gfunc_text_item_write(const uint8_t* text, int kind, const char* name, int whole);
// Writes the type word; a missing item is made as 4 zero bytes with style 2.
[[nodiscard]] int gfunc_type_write_item(const char* name, int kind, uint16_t type);
// Writes the style byte; a missing item is made as 4 zero bytes.
[[nodiscard]] int gfunc_style_write_item(int kind, uint8_t style, const char* name);

// ---- Recursion formulas (index 1..3: "AN", "BN", "CN") ---------------------------------------

// An empty text does nothing; a missing item gets the text, type 2308 and the select bit 0x10.
[[nodiscard]] int recur_formula_write(int index, const uint8_t* text);
[[nodiscard]] int recur_formula_flag_set(int index, int on);
// The same after graph_work_reset only (programs keep the recursion table).
[[nodiscard]] int recur_formula_flag_set_prog(int index, int on);
[[nodiscard]] int recur_formula_style_write(int index, uint8_t style, int discard);
int recur_formula_delete(int index);
uint32_t recur_formula_length(int index);
[[nodiscard]] int recur_formula_copy(int index, uint8_t* out);
// At most 50 tokens of the text, ended by 0x00 (out: room for 101 bytes).
void recur_formula_copy_short(int index, uint8_t* out);
uint8_t recur_formula_style_read(int index);
int recur_formula_selected(int index);
const uint8_t* recur_formula_ptr(int index);
// Before a memory file is written: ORs recursion type + 1 into every formula's flags.
void recur_formulas_select_by_type();
// After it is written or read: takes the type back from bits 0-2 ("CN", "BN", "AN") into the
// setup and clears them.
void recur_formulas_flags_fix();
// Delete "RECURTBL" or "GRAPHTBL", then graph_work_reset.
void recur_table_delete();
void graph_table_delete();
