// The cells' formats: one attribute byte per cell of the sheet (text colour in bits 0-3,
// background colour in bits 4-6, bit 7 a checker pattern of the background over white instead
// of a solid fill), 0xF0 for a cell never formatted. The array is the spreadsheet's working copy;
// sheet_items.h packs it into the sheet item. This module owns the array, the moves of its rows
// and columns under insertion and deletion, and the common value and the writing of the format
// over a block of cells. Not here: drawing (the cell display) and the style popup.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/sheet/sheet_store.h"

constexpr uint32_t SHEET_ATTR_COUNT = SHEET_COLUMNS * SHEET_ROWS;  // 25,974
constexpr uint8_t SHEET_ATTR_DEFAULT = 0xF0;
constexpr uint8_t SHEET_ATTR_TEXT_MASK = 0x0F;
constexpr uint8_t SHEET_ATTR_BACK_MASK = 0x70;
constexpr uint8_t SHEET_ATTR_CHECKER = 0x80;
// The mixed values of the format items: the cells differ in that field.
constexpr uint32_t SHEET_FORMAT_MIXED_COLOUR = 252;
constexpr uint32_t SHEET_FORMAT_MIXED_STYLE = 2;
// A text colour item that asks to keep each cell's text colour (one cell only).
constexpr uint32_t SHEET_FORMAT_KEEP_TEXT = 255;

// The attribute array of the running spreadsheet.
extern uint8_t sheet_attr_array[SHEET_ATTR_COUNT];

// Index of cell (column, row) in the array.
inline uint32_t sheet_attr_index(int column, int row) {
    return static_cast<uint32_t>(row - 1) * SHEET_COLUMNS + static_cast<uint32_t>(column - 1);
}
// The cell's byte; 0xF0 for a position outside the sheet.
uint8_t sheet_attr_get(int column, int row);
void sheet_attr_set(int column, int row, uint8_t attr);
// Every byte back to 0xF0.
void sheet_attrs_reset();

// Rows from the first row on move down by count (rows pushed past 999 are lost); each inserted
// row takes the bytes of the row above it (0xF0 when the first row is 1).
void sheet_attrs_insert_rows(int first_row, int count);
// Rows below the deleted ones move up; the last count rows become 0xF0.
void sheet_attrs_delete_rows(int first_row, int count);
// In every row, columns from the first column on move right by count (columns pushed past Z are
// lost); each inserted column takes the byte of the column to its left (0xF0 at column A).
void sheet_attrs_insert_columns(int first_column, int count);
// In every row the columns right of the deleted ones move left; the last count become 0xF0.
void sheet_attrs_delete_columns(int first_column, int count);

// A block of cells a format acts on: columns and rows, both ranges inclusive and ordered.
struct SheetCellBlock {
    int16_t first_column;
    int16_t first_row;
    int16_t last_column;
    int16_t last_row;
};

// The three fields of a format: text colour, background colour, paint style (0 solid, 1
// checker); the mixed values name a field whose cells differ.
struct SheetFormat {
    uint32_t text;
    uint32_t back;
    uint32_t style;
};

// Each field's common value over the block, or the mixed value when the cells differ in it
// (the comparison of a field stops at its first difference).
SheetFormat sheet_format_common(const SheetCellBlock& block);
// Writes the fields of format into every cell of the block, except those holding the mixed
// value; for a single cell, a text colour of 255 keeps the cell's own.
void sheet_format_apply(const SheetCellBlock& block, const SheetFormat& format);
