// The command catalogue of the French model's calculation application: the OPTN key there opens
// a full-screen list of eight command categories, each a scrollable list of commands shown by
// their descriptions. Choosing a command types its token into the current line; the entries
// "Matrix Editor" and "Vector Editor" open the matrix and vector editor instead. The catalogue
// is two constant tables of 12-byte rows. Calculator thread only.
#pragma once

#include <cstdint>

// A row of the command table.
struct CatalogEntry {
    uint32_t mask;     // category bit 1, 2, 4, ... 128
    uint32_t message;  // description message, 0: the token's own text is shown
    uint16_t token;    // one byte, or lead byte << 8 | byte; 0 for the two editor entries
    uint16_t zero;
};
static_assert(sizeof(CatalogEntry) == 12);

// A row of the availability table: an entry is offered only when its token is found here.
struct CatalogAvailEntry {
    uint16_t token;
    uint16_t zero;
    uint32_t mask;
    uint32_t alternative;  // alternative message, 0 for entries without a description
};
static_assert(sizeof(CatalogAvailEntry) == 12);

constexpr int32_t CALCAPP_CATALOG_ROWS = 103;  // rows before the end row
constexpr uint16_t CALCAPP_CATALOG_END = 0xFFFF;
constexpr int32_t CALCAPP_CATALOG_EMPTY_LINE = 104;  // a list line that shows no entry
constexpr int32_t CALCAPP_CATALOG_LINES = 6;
constexpr int32_t CALCAPP_CATALOG_MATRIX_EDITOR = 0x10000;
constexpr int32_t CALCAPP_CATALOG_VECTOR_EDITOR = 0x10001;

// The command table (CALCAPP_CATALOG_ROWS rows and the end row).
const CatalogEntry* calcapp_catalog_table();

// OPTN in the line-document editor of "@SIMCALC": 1 with the chosen token in *key_io; 0 with
// *key_io 0 when nothing was chosen (also after the matrix or vector editor ran).
int calcapp_catalog_run(int32_t* key_io);
// The category screen: 0 (nothing chosen, or too little stack), CALCAPP_CATALOG_MATRIX_EDITOR,
// CALCAPP_CATALOG_VECTOR_EDITOR, or the chosen token.
int32_t calcapp_catalog();
// The entry list of one category (mask): 1 when an entry was chosen (its description message in
// *msg_out, its token in *key_out); 0 with the key that left it in *key_out. filter 1 offers
// only tokens of the availability table.
int calcapp_catalog_loop(uint32_t* msg_out, uint32_t mask, int32_t* key_out, int filter);
// Draws one page from table row `top` with the cursor on line 1..6 and records the table rows
// the lines show (CALCAPP_CATALOG_EMPTY_LINE for an empty line).
void calcapp_catalog_draw(int32_t* rows_out, uint32_t mask, int32_t top, int32_t cursor,
                          int filter);
// 1 when the token is in the availability table, its alternative message in *msg_out.
int calcapp_catalog_find(const CatalogAvailEntry** out, uint32_t* msg_out, uint16_t token);
// The last offered entry of the category at or before table row index (0-based); -1 when none.
int32_t calcapp_catalog_prev(int32_t index, uint32_t mask, int filter);
// The table rows the last drawn page showed (tests and the key loop).
const int32_t* calcapp_catalog_shown();
