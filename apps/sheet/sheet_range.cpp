// The range commands (see sheet_range.h).
#include "apps/sheet/sheet_range.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/busy.h"
#include "base/system_state.h"
#include "eval/sheet/sheet_eval.h"
#include "eval/sheet/sheet_range_link.h"
#include "number/number_dispatch.h"
#include "statlib/list_sort.h"
#include "storage/alpha.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "storage/mcs_area.h"
#include "storage/sheet/sheet_attrs.h"
#include "storage/sheet/sheet_items.h"
#include "storage/sheet/sheet_store.h"
#include "value/value.h"
#include "value/value_apply_binary.h"

namespace {

constexpr uint8_t MOVE_RIGHT = 1;
constexpr int kMaxDimension = 999;
// A complex element in a matrix recalled into the sheet.
constexpr int kErrComplexMatrix = 26;

const char* name() {
    return sheet_current.name;
}

struct Bounds {
    int c0, r0, c1, r1;
};

Bounds ordered(const CellRange& r) {
    return {std::min(r.first_column, r.last_column), std::min(r.first_row, r.last_row),
            std::max(r.first_column, r.last_column), std::max(r.first_row, r.last_row)};
}

// The cell's number as a value (0 for an empty cell or an error value).
CalcValue cell_value_or_zero(int column, int row) {
    CalcValue v{};
    BcdNumber n{};
    if (sheet_cell_value_get(name(), row, n, column) != 0 && !number_is_error(n)) {
        std::memcpy(v.bytes, n.bytes, sizeof n.bytes);
    }
    return v;
}

bool broken_off() {
    return busy_tick_check_break() != 0;
}

int store_value(int column, int row, const CalcValue& v) {
    sheet_cells_clear_content(column, row, column, row);
    sheet_attr_set(column, row, SHEET_ATTR_DEFAULT);
    return sheet_cell_store_value(row, name(), column, value_real_part(v)) != 0
               ? int{CALC_ERR_MEMORY}
               : 0;
}

int variable_code(int target) {
    if (target == 27) return ALPHA_CODE_R;
    if (target == 28) return ALPHA_CODE_THETA;
    return 'A' + target - 1;
}

// The range's cells in list order, each as cell_value_or_zero gives it, with busy polling:
// down each column, column after column, or with along_rows along each row, row after row.
// false on a break, before anything is stored.
bool range_values(const Bounds& b, std::vector<CalcValue>& values, bool along_rows = false) {
    values.clear();
    const int outer_first = along_rows ? b.r0 : b.c0;
    const int outer_last = along_rows ? b.r1 : b.c1;
    const int inner_first = along_rows ? b.c0 : b.r0;
    const int inner_last = along_rows ? b.c1 : b.r1;
    for (int o = outer_first; o <= outer_last; ++o) {
        for (int i = inner_first; i <= inner_last; ++i) {
            if (broken_off()) return false;
            values.push_back(along_rows ? cell_value_or_zero(i, o) : cell_value_or_zero(o, i));
        }
    }
    return true;
}

// Writes the values into the list made for them (count zero elements): real values overwrite in
// place, so no write needs room.
int list_fill(int file, int number, const CalcValue* values, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (item_list_write_element(file, number, static_cast<uint32_t>(i + 1), values[i]) != 0) {
            return CALC_ERR_MEMORY;
        }
    }
    return 0;
}

// Column i of the range (from 1, at most 26) becomes list i of list file `file`, its other lists
// gone: the old lists stay until the new ones fit in their place.
int store_list_file(const Bounds& b, int file) {
    const int lists = std::min(b.c1 - b.c0 + 1, ITEM_LIST_FILE_LISTS);
    const auto rows = static_cast<size_t>(b.r1 - b.r0 + 1);
    std::vector<CalcValue> values;
    if (!range_values({b.c0, b.r0, b.c0 + lists - 1, b.r1}, values)) return CALC_ERR_BREAK;
    int numbers[ITEM_LIST_FILE_LISTS] = {};
    uint16_t counts[ITEM_LIST_FILE_LISTS] = {};
    for (int n = 1; n <= ITEM_LIST_FILE_LISTS; ++n) {
        numbers[n - 1] = n;
        counts[n - 1] = n <= lists ? static_cast<uint16_t>(rows) : ITEM_LIST_GONE;
    }
    if (item_lists_recreate(file, numbers, counts, ITEM_LIST_FILE_LISTS) != 0) {
        return CALC_ERR_MEMORY;
    }
    for (int n = 1; n <= lists; ++n) {
        const int e = list_fill(file, n, values.data() + rows * static_cast<size_t>(n - 1), rows);
        if (e != 0) return e;
    }
    return 0;
}

int store_matrix(const Bounds& b, int letter, int matrix) {
    const int rows = b.r1 - b.r0 + 1;
    const int columns = b.c1 - b.c0 + 1;
    if (rows > kMaxDimension || columns > kMaxDimension) return CALC_ERR_DIMENSION;
    if (matrix == ITEM_VECTOR && rows > 1 && columns > 1) return CALC_ERR_RANGE;
    // The old item goes only when the new one fits in its place.
    if (item_matrix_recreate(letter, static_cast<uint16_t>(rows), static_cast<uint16_t>(columns),
                             matrix) != 0) {
        return CALC_ERR_MEMORY;
    }
    for (int r = b.r0; r <= b.r1; ++r) {
        for (int c = b.c0; c <= b.c1; ++c) {
            if (item_matrix_write_element(letter, static_cast<uint32_t>(r - b.r0 + 1),
                                          static_cast<uint32_t>(c - b.c0 + 1),
                                          cell_value_or_zero(c, r), matrix) != 0) {
                return CALC_ERR_MEMORY;
            }
        }
    }
    return 0;
}

// The cells of a one-row or one-column range of length cells from (column, row).
CellRange line_range(int column, int row, int length, bool along) {
    const int last = (along ? column : row) + length - 1;
    return CellRange{static_cast<uint16_t>(column), static_cast<uint16_t>(row),
                     static_cast<uint16_t>(along ? last : column),
                     static_cast<uint16_t>(along ? row : last)};
}

// Main memory holds what writing the lines adds, counting what their cells give back.
bool lines_fit(const CellRange* lines, int count) {
    uint64_t adds = 0;
    uint64_t frees = 0;
    for (int i = 0; i < count; ++i) {
        uint32_t a = 0;
        uint32_t f = 0;
        sheet_range_memory_need(lines[i], &a, &f);
        adds += a;
        frees += f;
    }
    return uint64_t{mcs_free_room()} + frees >= adds;
}

// Writes the list's elements into the line of cells from (column, row), down or along, the
// cells' colours back to the default: 0 or a code.
int write_line(int code, int number, int column, int row, int length, bool along) {
    const int first = along ? column : row;
    return sheet_range_write_list(code, number, first, first + length - 1, along ? row : column,
                                  along ? 1 : 0);
}

// The list's elements into cells from (column, row), down or along: 33 when its end would
// pass the sheet, 25 a complex list, 77 an empty one, 4 memory; else 0.
int recall_list(int code, int number, int column, int row, bool along) {
    const int length = item_list_length(code, number);
    if ((along ? column : row) + length - 1 > (along ? SHEET_COLUMNS : SHEET_ROWS)) {
        return SHEET_ERR_RANGE;
    }
    if (item_list_is_real(code, number) == 0) return CALC_ERR_COMPLEX_IN_LIST;
    if (length == 0) return CALC_ERR_NO_DATA;
    const CellRange line = line_range(column, row, length, along);
    if (!lines_fit(&line, 1)) return CALC_ERR_MEMORY;
    return write_line(code, number, column, row, length, along);
}

// Lists 1..26 of the list file into consecutive columns from (column, row): 25 a complex list,
// 77 no data at all, 28 a list that would pass row 999 or column Z, 4 memory, 1 Break.
int recall_file(int file, int column, int row) {
    int last = 0;
    for (int n = 1; n <= ITEM_LIST_FILE_LISTS; ++n) {
        if (item_list_is_real(file, n) == 0) return CALC_ERR_COMPLEX_IN_LIST;
        if (item_list_length(file, n) > 0) last = n;
    }
    if (last == 0) return CALC_ERR_NO_DATA;
    if (column + last - 1 > SHEET_COLUMNS) return CALC_ERR_RANGE;
    CellRange lines[ITEM_LIST_FILE_LISTS] = {};
    int count = 0;
    for (int n = 1; n <= last; ++n) {
        const int length = item_list_length(file, n);
        if (length == 0) continue;
        if (row + length - 1 > SHEET_ROWS) return CALC_ERR_RANGE;
        lines[count++] = line_range(column + n - 1, row, length, false);
    }
    if (!lines_fit(lines, count)) return CALC_ERR_MEMORY;
    for (int n = 1; n <= last; ++n) {
        if (broken_off()) return CALC_ERR_BREAK;
        const int length = item_list_length(file, n);
        if (length == 0) continue;
        const int e = write_line(file, n, column + n - 1, row, length, false);
        if (e != 0) return e;
    }
    return 0;
}

int recall_matrix(int letter, int column, int row, int matrix) {
    uint16_t rows = 0;
    uint16_t columns = 0;
    if (item_matrix_dims(letter, rows, columns, matrix) != 0 || rows == 0 || columns == 0) {
        return CALC_ERR_NO_DATA;
    }
    for (uint32_t r = 1; r <= rows; ++r) {
        for (uint32_t c = 1; c <= columns; ++c) {
            CalcValue v{};
            if (item_matrix_read_element(letter, v, r, c, matrix) != 0) return CALC_ERR_MEMORY;
            if (value_is_complex(v) != 0) {
                return matrix == ITEM_MATRIX ? kErrComplexMatrix : int{CALC_ERR_COMPLEX_IN_MATRIX};
            }
        }
    }
    if (column + columns - 1 > SHEET_COLUMNS || row + rows - 1 > SHEET_ROWS) {
        return SHEET_ERR_RANGE;
    }
    sheet_cells_clear_content(column, row, column + columns - 1, row + rows - 1);
    for (uint32_t r = 1; r <= rows; ++r) {
        if (broken_off()) return CALC_ERR_BREAK;
        for (uint32_t c = 1; c <= columns; ++c) {
            CalcValue v{};
            if (item_matrix_read_element(letter, v, r, c, matrix) != 0) return CALC_ERR_MEMORY;
            const int e =
                store_value(column + static_cast<int>(c) - 1, row + static_cast<int>(r) - 1, v);
            if (e != 0) return e;
        }
    }
    return 0;
}

// The order of the index sort of the statistics (direction 0 ascending, 1 descending) over the
// keys: order[1..n] the 1-based positions in sorted order. 0, 1 Break, 3 a failed comparison,
// 4 no room.
int sort_order(const std::vector<BcdNumber>& keys, int direction, std::vector<uint16_t>& order) {
    CalcValue list{};
    if (value_new_list(keys.data(), keys.size(), list) != 0) return CALC_ERR_MEMORY;
    const auto n = static_cast<int32_t>(keys.size());
    const int code = direction == 0 ? lstat_sort_ascending(order.data(), n, 0, list)
                                    : lstat_sort_descending(order.data(), n, 0, list);
    value_free(list);
    return code;
}

}  // namespace

int sheet_sort_range(const CellRange& range, int direction) {
    const Bounds b = ordered(range);
    if (b.c0 != b.c1 && b.r0 != b.r1) return CALC_ERR_RANGE;
    const bool column = b.c0 == b.c1;
    const int count = column ? b.r1 - b.r0 + 1 : b.c1 - b.c0 + 1;
    struct Entry {
        BcdNumber value;
        uint8_t attr;
    };
    std::vector<Entry> values;
    std::vector<uint8_t> empty_attrs;
    for (int i = 0; i < count; ++i) {
        const int c = column ? b.c0 : b.c0 + i;
        const int r = column ? b.r0 + i : b.r0;
        const int flags = sheet_cell_flags(c, name(), r, 0, 1);
        if ((flags & (SHEET_FLAG_STRING | SHEET_FLAG_FORMULA)) != 0) return CALC_ERR_SYNTAX;
        BcdNumber n{};
        if (sheet_cell_value_get(name(), r, n, c) != 0) {
            values.push_back({n, sheet_attr_get(c, r)});
        } else {
            empty_attrs.push_back(sheet_attr_get(c, r));
        }
    }
    // The values go in the order of the statistics' index sort, the one the list sorts use, so
    // that equal values (and the colours that travel with them) land where a list sort puts
    // them.
    std::vector<Entry> sorted;
    if (!values.empty()) {
        std::vector<BcdNumber> keys;
        for (const Entry& e : values) keys.push_back(e.value);
        std::vector<uint16_t> order(values.size() + 1);
        if (const int code = sort_order(keys, direction, order)) return code;
        for (size_t i = 1; i <= values.size(); ++i) sorted.push_back(values[order[i] - 1u]);
    }
    values = sorted;
    for (int i = 0; i < count; ++i) {
        const int c = column ? b.c0 : b.c0 + i;
        const int r = column ? b.r0 + i : b.r0;
        sheet_cell_values_delete(name(), 1, c, r);
        if (i < static_cast<int>(values.size())) {
            sheet_attr_set(c, r, values[static_cast<size_t>(i)].attr);
            if (sheet_cell_store_value(r, name(), c, values[static_cast<size_t>(i)].value) != 0) {
                return CALC_ERR_MEMORY;
            }
        } else {
            sheet_attr_set(c, r, empty_attrs[static_cast<size_t>(i) - values.size()]);
        }
    }
    sheet_current.attrs_in_use = 1;
    return 0;
}

int sheet_cells_to_list(const CellRange& range, int file, int number, int direction) {
    const Bounds b = ordered(range);
    std::vector<CalcValue> values;
    if (!range_values(b, values, direction == 1)) return CALC_ERR_BREAK;
    // The old list and its companion go only when the new list fits in their place.
    if (item_list_ensure(static_cast<uint16_t>(values.size()), file, number) != 0) {
        return CALC_ERR_MEMORY;
    }
    return list_fill(file, number, values.data(), values.size());
}

int sheet_store_cells(const CellRange& range, int target, int kind) {
    const Bounds b = ordered(range);
    switch (kind) {
        case SHEET_TARGET_VARIABLE: {
            BcdNumber n{};
            if (sheet_cell_value_get(name(), b.r0, n, b.c0) == 0 || number_is_error(n)) {
                return CALC_ERR_SYNTAX;
            }
            CalcValue v{};
            std::memcpy(v.bytes, n.bytes, sizeof n.bytes);
            return mcs_alpha_store(v, static_cast<uint8_t>(variable_code(target))) != 0
                       ? int{CALC_ERR_MEMORY}
                       : 0;
        }
        case SHEET_TARGET_LIST:
            if (b.c0 != b.c1 && b.r0 != b.r1) return SHEET_ERR_RANGE;
            return sheet_cells_to_list(range, ITEM_LIST_CODE_CURRENT_FILE, target,
                                       b.c0 == b.c1 ? 0 : 1);
        case SHEET_TARGET_FILE:
            return store_list_file(b, target);
        case SHEET_TARGET_MATRIX:
            return store_matrix(b, target, ITEM_MATRIX);
        case SHEET_TARGET_VECTOR:
            return store_matrix(b, target, ITEM_VECTOR);
        default:
            return CALC_ERR_ARGUMENT;
    }
}

int sheet_recall_cells(SheetCell first, int source, int kind) {
    busy_arm_break();
    busy_show_first_frame();
    int code = 0;
    switch (kind) {
        case SHEET_TARGET_LIST: {
            const bool along = system_state.sheet_move == MOVE_RIGHT;
            code = recall_list(ITEM_LIST_CODE_CURRENT_FILE, source, first.column, first.row, along);
            break;
        }
        case SHEET_TARGET_FILE:
            code = recall_file(source, first.column, first.row);
            break;
        case SHEET_TARGET_MATRIX:
            code = recall_matrix(source, first.column, first.row, ITEM_MATRIX);
            break;
        case SHEET_TARGET_VECTOR:
            code = recall_matrix(source, first.column, first.row, ITEM_VECTOR);
            break;
        default:
            code = CALC_ERR_ARGUMENT;
            break;
    }
    busy_state_reset();
    return code;
}
