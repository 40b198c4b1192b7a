// The cells' attribute bytes (see sheet_attrs.h).
#include "storage/sheet/sheet_attrs.h"

#include <algorithm>
#include <cstring>

// Keeps one format byte per cell in a single array laid out row by row, so a whole row moves with
// one copy while a column move has to touch every row. The insert and delete functions clamp their
// count to the sheet, shift the surviving bytes and then fill the gap. The block functions go
// through the single-cell get and set, which answer a position outside the sheet with the default
// byte or with no write. All of them work directly on the shared array.
uint8_t sheet_attr_array[SHEET_ATTR_COUNT];

namespace {

uint8_t* row_start(int row) {
    return sheet_attr_array + sheet_attr_index(1, row);
}

// Returns the field shifted down to a small number: for 0xF0 the text is 0, the background 7 and
// the style 1.
uint32_t field(uint8_t attr, int which) {
    switch (which) {
        case 0:
            return attr & SHEET_ATTR_TEXT_MASK;
        case 1:
            return (attr & SHEET_ATTR_BACK_MASK) >> 4;
        default:
            return (attr & SHEET_ATTR_CHECKER) != 0 ? 1 : 0;
    }
}

}  // namespace

uint8_t sheet_attr_get(int column, int row) {
    if (!sheet_position_ok(column, row)) return SHEET_ATTR_DEFAULT;
    return sheet_attr_array[sheet_attr_index(column, row)];
}

void sheet_attr_set(int column, int row, uint8_t attr) {
    if (sheet_position_ok(column, row)) sheet_attr_array[sheet_attr_index(column, row)] = attr;
}

void sheet_attrs_reset() {
    std::memset(sheet_attr_array, SHEET_ATTR_DEFAULT, sizeof sheet_attr_array);
}

void sheet_attrs_insert_rows(int first_row, int count) {
    if (first_row < 1 || first_row > SHEET_ROWS || count < 1) return;
    // The clamp keeps the fill below inside the array: first row 998 with count 5 becomes 2. When
    // the gap reaches the last row, the move loop has nothing to do.
    count = std::min(count, SHEET_ROWS - first_row + 1);
    // Rows first_row .. 999 - count move down by count.
    for (int row = SHEET_ROWS; row >= first_row + count; --row) {
        // Going from the bottom up reads each source row before it is overwritten: inserting 2
        // rows at 3 copies 997 to 999 first and 3 to 5 last.
        std::memcpy(row_start(row), row_start(row - count), SHEET_COLUMNS);
    }
    for (int row = first_row; row < first_row + count; ++row) {
        if (first_row == 1) {
            std::memset(row_start(row), SHEET_ATTR_DEFAULT, SHEET_COLUMNS);
        } else {
            // The row above the gap lies outside the moved range, so it still holds its own bytes.
            std::memcpy(row_start(row), row_start(first_row - 1), SHEET_COLUMNS);
        }
    }
}

void sheet_attrs_delete_rows(int first_row, int count) {
    if (first_row < 1 || first_row > SHEET_ROWS || count < 1) return;
    count = std::min(count, SHEET_ROWS - first_row + 1);
    // The order is top down here because the sources lie below: deleting 2 rows at 3 copies 5 to 3
    // first and 999 to 997 last, leaving 998 and 999 to be reset.
    for (int row = first_row; row + count <= SHEET_ROWS; ++row) {
        std::memcpy(row_start(row), row_start(row + count), SHEET_COLUMNS);
    }
    for (int row = SHEET_ROWS - count + 1; row <= SHEET_ROWS; ++row) {
        std::memset(row_start(row), SHEET_ATTR_DEFAULT, SHEET_COLUMNS);
    }
}

void sheet_attrs_insert_columns(int first_column, int count) {
    if (first_column < 1 || first_column > SHEET_COLUMNS || count < 1) return;
    count = std::min(count, SHEET_COLUMNS - first_column + 1);
    for (int row = 1; row <= SHEET_ROWS; ++row) {
        uint8_t* r = row_start(row);
        // Column c sits at r[c - 1]. Running from the right keeps each source intact until it has
        // been copied.
        for (int c = SHEET_COLUMNS; c >= first_column + count; --c) r[c - 1] = r[c - 1 - count];
        // Index first_column - 2 is the column to the left of the gap, which the shift does not
        // write.
        const uint8_t left = first_column == 1 ? SHEET_ATTR_DEFAULT : r[first_column - 2];
        for (int c = first_column; c < first_column + count; ++c) r[c - 1] = left;
    }
}

void sheet_attrs_delete_columns(int first_column, int count) {
    if (first_column < 1 || first_column > SHEET_COLUMNS || count < 1) return;
    count = std::min(count, SHEET_COLUMNS - first_column + 1);
    for (int row = 1; row <= SHEET_ROWS; ++row) {
        uint8_t* r = row_start(row);
        for (int c = first_column; c + count <= SHEET_COLUMNS; ++c) r[c - 1] = r[c - 1 + count];
        for (int c = SHEET_COLUMNS - count + 1; c <= SHEET_COLUMNS; ++c)
            r[c - 1] = SHEET_ATTR_DEFAULT;
    }
}

SheetFormat sheet_format_common(const SheetCellBlock& block) {
    const uint8_t first = sheet_attr_get(block.first_column, block.first_row);
    uint32_t common[3] = {field(first, 0), field(first, 1), field(first, 2)};
    // The mixed values cannot be mistaken for real ones: text goes up to 15, background up to 7
    // and style up to 1.
    const uint32_t mixed[3] = {SHEET_FORMAT_MIXED_COLOUR, SHEET_FORMAT_MIXED_COLOUR,
                               SHEET_FORMAT_MIXED_STYLE};
    for (int which = 0; which < 3; ++which) {
        bool differs = false;
        for (int c = block.first_column; c <= block.last_column && !differs; ++c) {
            for (int r = block.first_row; r <= block.last_row; ++r) {
                if (field(sheet_attr_get(c, r), which) != common[which]) {
                    differs = true;
                    break;
                }
            }
        }
        if (differs) common[which] = mixed[which];
    }
    return SheetFormat{common[0], common[1], common[2]};
}

void sheet_format_apply(const SheetCellBlock& block, const SheetFormat& format) {
    const bool single =
        block.first_column == block.last_column && block.first_row == block.last_row;
    for (int c = block.first_column; c <= block.last_column; ++c) {
        for (int r = block.first_row; r <= block.last_row; ++r) {
            if (!sheet_position_ok(c, r)) continue;
            // The fields are replaced one after another: 0xF0 given text 3, background 2 and style
            // 0 becomes 0xF3, then 0xA3, then 0x23.
            uint8_t a = sheet_attr_get(c, r);
            const bool keep_text = format.text == SHEET_FORMAT_MIXED_COLOUR ||
                                   (single && format.text == SHEET_FORMAT_KEEP_TEXT);
            // Values above 15 write no text colour, so they cannot spill into the background bits.
            if (!keep_text && format.text <= SHEET_ATTR_TEXT_MASK) {
                a = static_cast<uint8_t>((a & ~SHEET_ATTR_TEXT_MASK) | format.text);
            }
            if (format.back != SHEET_FORMAT_MIXED_COLOUR && format.back <= 7) {
                a = static_cast<uint8_t>((a & ~SHEET_ATTR_BACK_MASK) | (format.back << 4));
            }
            // Any style other than 0 and the mixed value 2 sets the checker bit.
            if (format.style != SHEET_FORMAT_MIXED_STYLE) {
                a = static_cast<uint8_t>((a & ~SHEET_ATTR_CHECKER) |
                                         (format.style != 0 ? SHEET_ATTR_CHECKER : 0));
            }
            sheet_attr_set(c, r, a);
        }
    }
}
