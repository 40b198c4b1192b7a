// The spreadsheet's cell store: the packed layout in which a sheet keeps its cells (a 16-byte
// head, three tables of per-column record sizes, then the value records and the text records of
// the columns) and every operation on single cells, columns and rows of it.
//
// Two stores have this layout: the sheet itself (the body of an item of "@SSHEET", edited in
// place in main memory) and the condition store (a 102,400-byte working buffer that holds only
// the cells' conditional-format texts while the spreadsheet runs). Every operation takes the
// store first: null means the sheet item of the name the call carries (an empty name is the
// current sheet; the item is created when it is missing), otherwise the open condition store.
// Values (12-byte numbers) only ever live in the sheet item.
//
// Bad bytes: every operation checks the head and the record it touches against the store's
// size before it reads, and refuses a store whose lengths point outside it (the position code
// or 64 for the sheet item), changing nothing. sheet_check.h checks a whole item.
//
// Not here: the sheet items, names and packed parts (sheet_items.h), the conditional-format
// records (sheet_cond_record.h), anything that evaluates. Calculator thread only; addresses into
// the sheet item are valid only until the next change of main memory.
#pragma once

#include <cstdint>

#include "number/number_forms.h"

// ---- Layout --------------------------------------------------------------------------------

constexpr int SHEET_COLUMNS = 26;
constexpr int SHEET_ROWS = 999;
constexpr uint32_t SHEET_HEAD_SIZE = 16;
constexpr uint32_t SHEET_BITMAP_SIZE = 128;  // rows 1..1024, bit 7 of byte 0 is row 1
constexpr uint32_t SHEET_VALUE_SIZE = 12;
constexpr uint32_t SHEET_COND_CAPACITY = 102400;
constexpr uint32_t SHEET_TEXT_MAX = 255;       // a formula or string text before its terminator
constexpr uint32_t SHEET_COND_TEXT_MAX = 768;  // a conditional-format text with its terminator
constexpr uint32_t SHEET_EMPTY_ENTRY = 0x0000FFFF;
constexpr uint32_t SHEET_ENTRY_OFFSET_BIT16 = 1u << 23;

// The head of a store (host byte order while in memory).
struct SheetStoreHead {
    uint8_t mark;    // 1 in every sheet item, 0 in the condition store
    uint8_t packed;  // 1 when the sheet item ends with a trailer (sheet_items.h)
    int16_t values;  // entries of the value table
    int16_t reserved;
    int16_t texts;           // entries of the text table
    uint32_t value_area;     // bytes of all value records
    uint32_t reserved_area;  // always 0
};
static_assert(sizeof(SheetStoreHead) == SHEET_HEAD_SIZE);

// Table kinds of sheet_column_locate and sheet_column_records_delete.
constexpr int SHEET_KIND_VALUE = 0;
constexpr int SHEET_KIND_TEXT = 1;
constexpr int SHEET_KIND_RESERVED = 2;

// Flags of a cell entry (bits 24-31).
constexpr uint8_t SHEET_FLAG_VALUE = 0x01;  // only in sheet_cell_flags mode 1: a value is stored
constexpr uint8_t SHEET_FLAG_STRING = 0x02;
constexpr uint8_t SHEET_FLAG_FORMULA = 0x04;
constexpr uint8_t SHEET_FLAG_COND = 0x10;
constexpr uint8_t SHEET_FLAG_NOT_STORED = 0x80;  // a formula whose value could not be stored

// Evaluation states of a formula cell (entry bits 16-22).
constexpr uint8_t SHEET_STATE_NONE = 0x00;
constexpr uint8_t SHEET_STATE_IN_PROGRESS = 0x01;
constexpr uint8_t SHEET_STATE_DONE = 0x10;

// Codes of the operations (the others come from the item interface unchanged).
constexpr int SHEET_OK = 0;
constexpr int SHEET_ERR_MEMORY = 4;
constexpr int SHEET_ERR_TEXT_ROOM = 20;  // no room to lengthen a cell's texts
constexpr int SHEET_ERR_POSITION = 21;   // bad column or row (value operations)
constexpr int SHEET_ERR_ARGUMENT = 23;   // bad arguments of the column and row insertions
constexpr int SHEET_ERR_TEXT_POSITION = 24;
constexpr int SHEET_ERR_RANGE = 33;     // data would pass column Z or row 999
constexpr int SHEET_ERR_ROOM = 50;      // no room for a new record or entry
constexpr int SHEET_ERR_NO_SHEET = 64;  // the sheet item cannot be had (or is damaged)

// The working store of the cells' conditional formats while the spreadsheet runs.
struct SheetCondStore {
    uint8_t data[SHEET_COND_CAPACITY];  // a store of the layout above, mark 0
    uint32_t used;                      // bytes of data in use, 16 for the empty store
};
static_assert(sizeof(SheetCondStore) == 102404);

// The one condition store of the running spreadsheet.
SheetCondStore& sheet_cond_store();
// Clears all of it and sets its used length to 16 (the empty store).
void sheet_cond_store_clear(SheetCondStore& store);

// The 28-byte record of sheet_cell_info.
struct SheetCellInfo {
    int16_t column;  // given by the caller
    int16_t row;
    uint32_t value_size;     // 12 when the cell has a stored value, else 0
    uint32_t formula_size;   // padded size of the formula text, 0 when none
    uint32_t string_size;    // padded size of the string text, 0 when none
    int16_t values;          // A of the head
    int16_t texts;           // C of the head
    int16_t last_value_row;  // highest row of the column with a stored value, 0 none
    int16_t entry_count;     // n of the column's text record
    uint8_t state;           // entry bits 16-23
    uint8_t flags;           // entry bits 24-31
    int16_t last_entry_row;  // highest row of the column whose entry is not empty, 0 none
};
static_assert(sizeof(SheetCellInfo) == 28);

// The display window of sheet_window_read: 4 columns x 5 rows from a top-left cell, column by
// column, row by row. A host-side work record (its pointers point into main memory for the
// access at hand only), never stored.
constexpr int SHEET_WINDOW_COLUMNS = 4;
constexpr int SHEET_WINDOW_ROWS = 5;
constexpr int SHEET_WINDOW_CELLS = SHEET_WINDOW_COLUMNS * SHEET_WINDOW_ROWS;
struct SheetWindow {
    const uint8_t* values[SHEET_WINDOW_CELLS];
    const uint8_t* formulas[SHEET_WINDOW_CELLS];
    const uint8_t* strings[SHEET_WINDOW_CELLS];
    uint8_t flags[SHEET_WINDOW_CELLS];
};

// The parts of a cell entry: an empty entry (offset bits 0xFFFF, bit 23 clear) has no texts.
inline bool sheet_entry_empty(uint32_t entry) {
    return (entry & 0xFFFF) == 0xFFFF && (entry & SHEET_ENTRY_OFFSET_BIT16) == 0;
}
inline uint32_t sheet_entry_offset(uint32_t entry) {
    return (entry & 0xFFFF) | ((entry & SHEET_ENTRY_OFFSET_BIT16) != 0 ? 0x10000u : 0u);
}
inline uint8_t sheet_entry_flags(uint32_t entry) {
    return static_cast<uint8_t>(entry >> 24);
}
inline uint8_t sheet_entry_state(uint32_t entry) {
    return static_cast<uint8_t>((entry >> 16) & 0x7F);
}

// True for column 1..26 and row 1..999.
inline bool sheet_position_ok(int column, int row) {
    return column >= 1 && column <= SHEET_COLUMNS && row >= 1 && row <= SHEET_ROWS;
}
// The bytes a text of length characters takes in a store: length + 1 rounded up to 4.
inline uint32_t sheet_text_room(uint32_t length) {
    return (length + 1 + 3) & ~3u;
}

// ---- Locating --------------------------------------------------------------------------------

// The sheet item's data (the item is created with sheet_item_create and made current when
// missing); null when that fails or the item is damaged.
uint8_t* sheet_item_data(const char* name);
// Offset of the column's record of the kind from the store start, with the record's address in
// *record (may be null); 0 when the column lies beyond that table's count or has no record.
uint32_t sheet_column_locate(const char* name, int column, int kind, SheetCondStore* store,
                             uint8_t** record);
// The column's text record and the row's entry: 0 found (*count its n, *entry the entry, and
// *record the record's address), 2 the column has a record but n < row, 1 no text record.
int sheet_cell_find(const char* name, int column, int row, uint32_t* count, uint32_t* entry,
                    SheetCondStore* store, uint8_t** record);
// The address of a row's stored value inside a column's value record; null when its bit is
// clear (or the record is shorter than the bitmap says).
const uint8_t* sheet_column_row_ptr(const uint8_t* record, int row);
// The same over a record of record_size bytes, checked against that size.
const uint8_t* sheet_column_row_ptr_checked(const uint8_t* record, uint32_t record_size, int row);

// ---- Values (sheet item only) ----------------------------------------------------------------

// 1 with the 12 bytes copied when the row's bit is set; 0 otherwise.
int sheet_cell_value_get(const char* name, int row, BcdNumber& out, int column);
// The same into a 24-byte value: the real part in the first 12 bytes (the complex mark
// cleared); the other 12 bytes are zero.
int sheet_cell_value_read(const char* name, int row, uint8_t* out24, int column);
// Stores the value (a complex value that is no error as its real part): 0, 21 bad position, 64
// no sheet item, 50 no room for a new value record, or the item interface's code.
[[nodiscard]] int sheet_cell_store_value(int row, const char* name, int column,
                                         const BcdNumber& value);
// Removes the stored values of count rows from the first row (nothing for count < 1, a bad
// column or first row, a last row above 999 or no value there).
void sheet_cell_values_delete(const char* name, int count, int column, int first_row);
// Highest row of the column with a stored value; 0 when none.
int sheet_column_last_value_row(int column, const char* name);
// Occupied cells of the column (bits set in its row bitmap); 0 when the column or the sheet is
// missing.
int sheet_column_cell_count(int column, const char* name);

// ---- Texts -----------------------------------------------------------------------------------

// Writes the cell's text of the flag (SHEET_FLAG_FORMULA, _STRING or _COND): 0, 24 bad
// position, 64 no sheet item, 50 no room for a new entry or record, 20 no room to lengthen the
// cell's texts, or the item interface's code. The entry's state becomes 0 and its 0x80 mark
// goes.
[[nodiscard]] int sheet_cell_write(SheetCondStore* store, const char* name, int column, int row,
                                   const uint8_t* text, uint8_t flag);
// 1 with the text copied when the cell holds it (kind 4: the main text, at most 255 bytes; the
// destination's 256th byte must already be 0; kind 2: 256 bytes of the string text); else 0.
int sheet_cell_text_get(int column, const char* name, int row, uint8_t* destination, int kind);
// sheet_cell_text_get into a shared 256-byte buffer of its own (kind 4, kind 2) whose last byte
// is 0 after every fetch; the buffer, or null when the cell has no such text.
const uint8_t* sheet_cell_formula_fetch(int column, const char* name, int row);
const uint8_t* sheet_cell_string_fetch(int column, const char* name, int row);
// Mode 1 removes the cell's texts of the kind (2 string, 4 formula, 16 condition); mode 0
// removes the row's entry, so the rows below move up by one. 1 done or nothing to do, 0 bad
// position or store failure.
int sheet_cell_texts_delete(SheetCondStore* store, const char* name, int column, int row, int mode,
                            int kind);
// Mode-1 deletion of the string (formula) texts of count rows, stopping at the first failure.
void sheet_cells_strings_clear(int column, int first_row, const char* name, int count);
void sheet_cells_formulas_clear(int column, int first_row, const char* name, int count);
// Highest row not above the start row (all rows when it is below 1 or above n) whose entry is
// not empty, with n in *count; 0 when none; -1 when the column has no text record.
int sheet_column_last_entry(SheetCondStore* store, int column, const char* name, int start_row,
                            uint32_t* count);
// Mode 1: the flags byte, with SHEET_FLAG_VALUE added when a value is stored; mode 2: the
// flags byte; mode 3: the state bits when the flags byte is not 0, else 0; modes 4 to 7: sets
// the state bits to value (bit 23 kept) when the flags byte is not 0, result 1.
int sheet_cell_flags(int column, const char* name, int row, int value, int mode);
// Sets the state bits of an entry whose flags byte is not 0: 1 done, 0 otherwise.
int sheet_cell_state_set(int column, const char* name, int row, int state);
// In every entry of the sheet item, state bits &= mask (bit 23 kept).
void sheet_states_clear(int mask, const char* name);
// On flag 0x80 of a formula cell: mode 1 sets, 3 tests, other modes clear; 1 done (or the mark
// for the test), 0 otherwise.
int sheet_cell_mark(int column, const char* name, int row, int mode);
int sheet_cell_mark_set(int column, const char* name, int row);

// ---- Reading many cells ----------------------------------------------------------------------

// Fills count records (their column and row set by the caller); all zero without a sheet item.
void sheet_cell_info(const char* name, int count, SheetCellInfo* records);
// Fills the window from the top-left cell; all zero on a bad position or without a sheet item.
void sheet_window_read(SheetWindow& window, const char* name, int column, int row);
// The next formula cell whose state is 0, column by column and row by row from the cell (after
// it when resume is set; after row 999 at row 1 of the next column), with its main text copied
// into a shared 256-byte buffer: 1 found (*text the buffer), 0 none (*text null).
int sheet_next_pending_formula(const char* name, int& column, int& row, int resume,
                               const uint8_t** text);

// ---- Columns and rows ------------------------------------------------------------------------

// Inserts count empty columns before the column: 0, 23 bad arguments, 4 no room, 33 columns
// would pass Z. The condition store never refuses: its last columns go first.
[[nodiscard]] int sheet_columns_insert(int count, int column, const char* name,
                                       SheetCondStore* store = nullptr);
// Removes the columns; later columns move left.
void sheet_columns_delete(int first_column, const char* name, int count,
                          SheetCondStore* store = nullptr);
// Removes every record of the columns; positions stay.
void sheet_columns_clear(const char* name, int count, int first_column);
// Removes that kind's records of count columns from the first and trims the table: 0 or the
// item interface's code.
[[nodiscard]] int sheet_column_records_delete(SheetCondStore* store, int first_column,
                                              const char* name, int count, int kind);
// Moves the value bits of the rows from the first row on down by count: 0, 23 bad position,
// 33 a value would pass row 999.
[[nodiscard]] int sheet_column_values_shift_down(const char* name, int column, int first_row,
                                                 int count);
// Inserts count empty entries at the row: 0 done or nothing to do, 33 an entry would pass row
// 999 (sheet item; the condition store deletes those conditions instead), 4 no room.
[[nodiscard]] int sheet_column_texts_insert_rows(const char* name, int column, int row, int count,
                                                 SheetCondStore* store);
// Removes the values of count rows and moves the value bits below them up.
void sheet_column_values_delete_rows(const char* name, int count, int column, int first_row);
// sheet_column_values_delete_rows, then mode-0 text deletion count times at the first row.
void sheet_column_delete_rows(const char* name, int first_row, int column, int count);
// Writes the elements of the temporary list "SSHEET0" + "0" into cells from the cell, down the
// column (or along the row when the Move setting is 1), then deletes the list: 0, 21 bad
// position, or the first store failure.
[[nodiscard]] int sheet_list_to_cells(const char* name, int first_row, int column);

// ---- Primitives ------------------------------------------------------------------------------

// Inserts count bytes (source null: zero bytes) at the offset of the store (null: the sheet item
// of the name), or cuts them: 0 or the item interface's code (the condition store is not
// checked against its capacity here; callers check room first).
[[nodiscard]] int sheet_store_insert(SheetCondStore* store, const char* name, uint32_t count,
                                     uint32_t offset, const void* source);
[[nodiscard]] int sheet_store_cut(SheetCondStore* store, const char* name, uint32_t count,
                                  uint32_t offset);
