// A cell's conditional format as stored: up to three conditions, each seven fields (the
// condition text, the format byte, the result, the type, the comparison kind and two value
// texts) followed by the byte 0xD8, the conditions joined by 0xFF, the record ended by a zero
// byte, kept as the cell's text with flag 0x10 in the condition store. This module owns the
// record's splitting into working arrays and its joining back, the shared record buffer, the
// questions which cells and columns have records, and the removal of a run of columns from the
// condition store. Not here: evaluating conditions and rewriting their references (the
// evaluator's spreadsheet part). Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/sheet/sheet_store.h"

constexpr int SHEET_CONDITIONS = 3;
constexpr uint8_t SHEET_COND_FIELD_END = 0xD8;
constexpr uint8_t SHEET_COND_NEXT = 0xFF;
constexpr uint8_t SHEET_COND_NO_FORMAT = 0xFB;
constexpr uint8_t SHEET_COND_MET = 1;
constexpr uint8_t SHEET_COND_NOT_MET = 2;
constexpr uint8_t SHEET_COND_EXPRESSION = 1;
constexpr uint8_t SHEET_COND_VALUE_OF_CELL = 2;
constexpr uint32_t SHEET_COND_TEXT_ROOM = 263;
constexpr uint32_t SHEET_COND_VALUE_ROOM = 256;
constexpr uint32_t SHEET_COND_RECORD_MAX = SHEET_COND_TEXT_MAX - 1;  // 767 bytes and the end

// The working arrays of a cell's three conditions. A one-byte field is its first byte.
struct SheetCondSet {
    uint8_t cond_text[SHEET_CONDITIONS][SHEET_COND_TEXT_ROOM];  // empty: the condition is unset
    uint8_t format[SHEET_CONDITIONS][2];                        // an attribute byte, 0xFB none
    uint8_t result[SHEET_CONDITIONS][2];                        // 1 met, 2 not met
    uint8_t cond_type[SHEET_CONDITIONS][2];                     // 1 Expression, 2 Value Of Cell
    uint8_t cmp_kind[SHEET_CONDITIONS][2];                      // comparison kind 1..8
    uint8_t value1[SHEET_CONDITIONS][SHEET_COND_VALUE_ROOM];
    uint8_t value2[SHEET_CONDITIONS][SHEET_COND_VALUE_ROOM];
};

// Every condition unset: texts and values empty, format 0xFB, result 2, type 2, kind 1.
void sheet_cond_set_preset(SheetCondSet& set);
// Splits a record (at most 767 bytes are read) into the set, which is preset first. A condition
// whose text is empty keeps its presets; a missing separator ends the split, the condition it
// is missing in and the later ones keeping their presets. 1 when a condition was read, else 0.
int sheet_cond_split(const uint8_t* record, SheetCondSet& set);
// Joins the set into a record (terminated) of at most 767 bytes: its length, or 0 when it does
// not fit.
uint32_t sheet_cond_join(const SheetCondSet& set, uint8_t* record);
// Offset inside a record of the result byte of condition which (0..2), -1 when the record does
// not reach it.
int sheet_cond_result_offset(const uint8_t* record, int which);

// Reads the cell's record from the condition store and splits it: 1 when at least one condition
// was read; 0 when the cell has none or the position is bad (the set is preset).
int sheet_cond_read(SheetCondSet& set, const char* name, int column, int row);
// The cell's record in a shared 768-byte buffer (its last byte 0), or null for a position
// outside the sheet or a cell without a record.
const uint8_t* sheet_cond_record_get(int column, int row, const char* name);
// Joins the set and writes it as the cell's record (flag 0x10) into the condition store: the
// write's code; 4 when the joined record would pass 767 bytes (nothing written).
[[nodiscard]] int sheet_cond_record_write(const SheetCondSet& set, int column, int row);
// 1 when the column has a text record in the condition store; 0 otherwise and outside 1..26.
int sheet_cond_column_used(int column);
// 1 when the cell has a non-empty entry with flag 0x10 in the condition store; 0 otherwise.
int sheet_cond_cell_used(int column, int row, const char* name);
// Removes a run of columns from the condition store: a first column below 1 becomes 1, a count
// below 1 becomes 1, a run past Z is cut at Z; nothing for a first column outside 1..26 or a
// count above 999. The later columns move left.
void sheet_cond_columns_delete(int count, int first_column,
                               SheetCondStore* store = &sheet_cond_store());
