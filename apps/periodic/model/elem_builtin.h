// The form of the built-in element table (elem_table.inc) and the layout of the periodic table's
// main grid, shared by the add-in and by its picture generator (tools/elemgen), which draws the
// table from the same data. Header-only, no state.
#pragma once

#include <cstdint>

// One element as elem_table.inc writes it: symbol, configuration (calculator text), group flags,
// kind flags, weight text.
struct ElemBuiltinSource {
    const char* symbol;
    const char* configuration;
    uint8_t group_flags;
    uint8_t kind_flags;
    const char* weight;
};

// The content of the main grid's cell of period row 1-7 and group column 1-18: an atomic number,
// 0 for an empty cell, -1 and -2 for the lanthanoid and actinoid markers of group 3 in periods 6
// and 7. The caller keeps row and column in range.
constexpr int elem_grid_cell(int row, int column) {
    switch (row) {
        case 1:
            return column == 1 ? 1 : column == 18 ? 2 : 0;
        case 2:
        case 3: {
            const int first = row == 2 ? 3 : 11;
            if (column <= 2) return first + column - 1;
            return column >= 13 ? first + column - 11 : 0;
        }
        case 4:
        case 5:
            return (row == 4 ? 18 : 36) + column;
        default: {  // periods 6 and 7
            const int first = row == 6 ? 55 : 87;
            if (column <= 2) return first + column - 1;
            if (column == 3) return row == 6 ? -1 : -2;
            return first + column + 13;  // 72-86 and 104-118 at groups 4-18
        }
    }
}
