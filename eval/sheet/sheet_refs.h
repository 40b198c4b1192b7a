// Cell references inside token texts: reading them (A1, $B$2, the "?" of a reference that left
// the sheet) and rewriting them so that they keep naming the same cells when cells are copied,
// moved or filled, and when rows or columns are inserted or deleted. Formula texts and
// condition texts have their own rewrites because the two kinds treat "$" and "?" a little
// differently; nothing between quote characters is ever a reference. Texts hold at most 255
// bytes: a rewrite that would pass that fails and writes nothing the caller may use.
//
// Not here: evaluating references (sheet_eval.h) and writing the rewritten texts back (the
// commands that move cells). Calculator thread only.
#pragma once

#include <cstdint>

// A cell position: column 1..26, row 1..999 (packed as two signed 16-bit words).
struct SheetCell {
    int16_t column;
    int16_t row;
};
static_assert(sizeof(SheetCell) == 4);

// Modes of sheet_refs_shift_formula and sheet_refs_shift_text.
enum SheetShiftMode : int {
    SHEET_SHIFT_COPY = 0,    // every part moves unless it is absolute
    SHEET_SHIFT_MOVE = 1,    // the parts inside the moved block move, absolute or not
    SHEET_SHIFT_INSDEL = 2,  // rows or columns were inserted or deleted
};

// Modes of sheet_refs_shift_rows and sheet_refs_shift_columns.
constexpr int SHEET_REFS_INSERT = 0;
constexpr int SHEET_REFS_DELETE = 1;

// Absolute marks of sheet_ref_read.
constexpr int SHEET_REF_COLUMN_ABSOLUTE = 0x01;
constexpr int SHEET_REF_ROW_ABSOLUTE = 0x02;

constexpr uint32_t SHEET_FORMULA_MAX = 255;
constexpr uint32_t SHEET_TEXT_BUFFER = 256;

// The walker under the formula and condition rewrites. current and previous are token buffers
// (one or two bytes and a terminator); a walk starts with current "1" so that the first fetch
// never looks like a reference. Nothing happens once current is empty. Otherwise current moves
// into previous and the next token is read into current (empty at the end of the text); a '$'
// in front of it is skipped: 1 when there was one, else 0.
int sheet_tok_fetch(const uint8_t*& cursor, uint8_t* current, uint8_t* previous);
// The same for condition texts: outside flips at every quote token moved into previous, and a
// '$' counts as a mark only while outside is set (inside a string it is a token like any other).
int sheet_tok_fetch_q(const uint8_t*& cursor, uint8_t* current, uint8_t* previous, int& outside);

// The row number as one to three digits (zero-terminated) into out; out.
char* sheet_row_text(int row, char* out);
// The cell name: the column letter and the row (A1, Z999) into out (room for 5 bytes); out.
char* sheet_cell_name(int row, char* out, int column);

// When a cell reference ([$]letter[$]digits) starts at the cursor: 1 with its column, row and
// absolute marks, the cursor behind it. Else 0 with the cursor unchanged.
int sheet_ref_read(int& flags, const uint8_t*& cursor, SheetCell& cell);
// The decimal number of the digits at the cursor, the cursor moved behind them.
int sheet_ref_digits(const uint8_t*& cursor);

// Rewrites the references of a formula text (source, with its leading "=") for rows inserted
// (mode 0: the rows from first_row on move down by count; a row pushed past 999 becomes "??")
// or deleted (mode 1: references into the deleted rows become "??", later rows move up) into
// destination (256 bytes). The cell the formula belongs to: a cell whose stored value is the
// Syntax ERROR value keeps its text. 0 done, 4 the text would reach 256 bytes, 1 Break.
[[nodiscard]] int sheet_refs_shift_rows(const uint8_t* source, uint8_t* destination, int first_row,
                                        int mode, int count, int column, int row);
// The same for columns (a column passing Z, or deleted, becomes "??"); 0 or 1.
[[nodiscard]] int sheet_refs_shift_columns(const uint8_t* source, uint8_t* destination,
                                           int first_column, int mode, int count, int column,
                                           int row);

// Rewrites a formula text for a copy (each part moves by dcol, drow unless absolute) or a move
// (the references into the block first..last move, absolute or not) into out (256 bytes). A
// part that leaves the sheet becomes "?". 1 done, 0 too long. cell: the formula's own cell.
int sheet_refs_shift_formula(const uint8_t* source, uint8_t* out, SheetCell first, SheetCell last,
                             int mode, int dcol, int drow, SheetCell cell);
// The same for a condition text, with the insert/delete mode: deleting (dcol or drow negative,
// the run ending just before first) turns a reference into the deleted run into "??" and moves
// the later ones; inserting (the run starting at first) moves the parts at or after it, or,
// with fill_new, every part that is not absolute (a condition carried into inserted cells).
int sheet_refs_shift_text(const uint8_t* source, uint8_t* out, SheetCell first, SheetCell last,
                          int mode, int dcol, int drow, SheetCell cell, int fill_new);
// The rows-only insert/delete rewrite of a condition carried into moved rows: a relative row at
// or after first moves by drow; an absolute row only when the insertion starts at row 1.
int sheet_refs_shift_rows_insert(const uint8_t* source, uint8_t* out, SheetCell first,
                                 SheetCell last, int drow, SheetCell cell);
// The entries that order the block corners first: move mode for formulas and texts, and the
// insert/delete mode for texts.
int sheet_refs_move_formula(const uint8_t* source, uint8_t* out, SheetCell a, SheetCell b, int dcol,
                            int drow, SheetCell cell);
int sheet_refs_move_text(const uint8_t* source, uint8_t* out, SheetCell a, SheetCell b, int dcol,
                         int drow, SheetCell cell);
int sheet_refs_insdel_text(const uint8_t* source, uint8_t* out, SheetCell a, SheetCell b, int dcol,
                           int drow, SheetCell cell, int fill_new);
