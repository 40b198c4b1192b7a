// Ranges of the statistics link (see sheet_range_link.h).
#include "eval/sheet/sheet_range_link.h"

#include <algorithm>
#include <cstring>

#include "base/busy.h"
#include "eval/sheet/sheet_condfmt.h"
#include "eval/sheet/sheet_eval.h"
#include "eval/sheet/sheet_transfer.h"
#include "storage/list_attrs.h"
#include "storage/list_items.h"
#include "storage/mcs_area.h"
#include "storage/sheet/sheet_attrs.h"
#include "storage/sheet/sheet_items.h"
#include "storage/sheet/sheet_store.h"
#include "value/value.h"

// Carries one-line cell ranges into lists and a result list back into cells. Going out,
// sheet_range_list_transfer puts the cells through cell_element, which applies the policy, and
// writes the accepted values as consecutive elements; colours_store adds the cell colours at the
// end when asked. Coming back, sheet_range_pair_check tests shape, length, overlap and memory
// first, because sheet_range_write_list then clears and overwrites cells as it goes. The marks
// array is cleared by the next transfer that accepts its range, so it must be read before then; it
// is indexed by row or column number.
uint8_t sheet_range_row_marks[1000];

namespace {

// Answers a policy field can hold. Other values skip an empty or unreadable cell and make a string
// repeat the value before it; for a formula, kStop is the one answer that is tested.
constexpr int kStop = 1;
constexpr int kZero = 2;
constexpr int kStatResultList = 10;
constexpr uint32_t kCellGrowth = SHEET_VALUE_SIZE;
// The item interface's answer when main memory has no room for a new item.
constexpr uint8_t kNoRoom = 48;
constexpr int kCompanionFailed = 22;
constexpr uint32_t kTableSlot = 4;
// A new column's value record: its row bitmap and the size word in front of it.
constexpr uint32_t kValueRecordHead = SHEET_BITMAP_SIZE + 4;

const char* name() {
    return sheet_eval_name();
}

// The room a cell's text of the kind takes (0 without one).
uint32_t text_room(int column, int row, int kind) {
    const uint8_t* text = kind == SHEET_FLAG_FORMULA ? sheet_cell_formula_fetch(column, name(), row)
                                                     : sheet_cell_string_fetch(column, name(), row);
    if (text == nullptr) return 0;
    return sheet_text_room(static_cast<uint32_t>(std::strlen(reinterpret_cast<const char*>(text))));
}

// The policy packs a 4-bit answer for each kind of cell: strings at shift 0, formulas at 4, empty
// cells at 8, values that cannot be read at 12. With 0x0201, shift 8 gives 2, a zero for empty
// cells, and shift 0 gives 1, a stop at strings.
int field(RangePolicy policy, int shift) {
    return (policy >> shift) & 0xF;
}

// A single cell passes, being both a row and a column.
bool one_line(const CellRange& r) {
    return r.first_column == r.last_column || r.first_row == r.last_row;
}

// What one cell gives: 1 a value in out, 0 skip, otherwise -code (stop).
int cell_element(int column, int row, RangePolicy policy, BcdNumber& out, BcdNumber held) {
    const int flags = sheet_cell_flags(column, name(), row, 0, 1);
    const bool has_value = (flags & SHEET_FLAG_VALUE) != 0;
    // Formulas are tested before strings, so one with a string result and no number is skipped and
    // never reaches the string rule. Its number is answered with 1 and not 2, which keeps it out
    // of the row marks.
    if ((flags & SHEET_FLAG_FORMULA) != 0) {
        if (sheet_cell_mark(column, name(), row, 3) == 1) return -CALC_ERR_SYNTAX;
        const int rule = field(policy, 4);
        if (rule == kStop) return -CALC_ERR_SYNTAX;
        if (!has_value) return 0;
        if (sheet_cell_value_get(name(), row, out, column) == 0) return 0;
        if (number_is_error(out) && out.bytes[1] != 0) return -CALC_ERR_SYNTAX;
        return 1;
    }
    if ((flags & SHEET_FLAG_STRING) != 0 && !has_value) {
        const int rule = field(policy, 0);
        if (rule == kStop) return -CALC_ERR_SYNTAX;
        // held is the last value that went into the list, or zero before the first. Under the
        // repeat rule the cells 5, "x", 7 give 5, 5, 7.
        out = rule == kZero ? BcdNumber{} : held;
        return 1;
    }
    if (!has_value) {
        const int rule = field(policy, 8);
        if (rule == kStop) return -SHEET_ERR_NO_DATA;
        if (rule == kZero) {
            out = BcdNumber{};
            return 1;
        }
        return 0;
    }
    // The flags announced a value but the read gave none; the policy's last field decides.
    if (sheet_cell_value_get(name(), row, out, column) == 0) {
        const int rule = field(policy, 12);
        if (rule == kStop) return -CALC_ERR_MEMORY;
        if (rule == kZero) {
            out = BcdNumber{};
            return 1;
        }
        return 0;
    }
    return 2;  // a stored value: marked
}

}  // namespace

// Sorts and counts along the running direction only: A5:A2 becomes A2:A5 with 4 cells. A block
// with several rows and columns is counted by its columns, so callers that need a line test it
// with one_line. Working on a copy lets out be the range itself.
int sheet_range_length(const CellRange& range, CellRange* out) {
    CellRange r = range;
    int count = 0;
    if (r.first_column == r.last_column) {
        if (r.first_row > r.last_row) std::swap(r.first_row, r.last_row);
        count = r.last_row - r.first_row + 1;
    } else {
        if (r.first_column > r.last_column) std::swap(r.first_column, r.last_column);
        count = r.last_column - r.first_column + 1;
    }
    if (out != nullptr) *out = r;
    return count;
}

int sheet_range_is_empty(const CellRange& range) {
    return cell_range_unset(range) ? 1 : 0;
}

// Empty means flags of 0, so a cell with just a string or a formula does not count. An unset range
// answers 0.
int sheet_range_has_empty_cell(const CellRange& range) {
    if (cell_range_unset(range)) return 0;
    const int c0 = std::min(range.first_column, range.last_column);
    const int c1 = std::max(range.first_column, range.last_column);
    const int r0 = std::min(range.first_row, range.last_row);
    const int r1 = std::max(range.first_row, range.last_row);
    for (int c = c0; c <= c1; ++c) {
        for (int r = r0; r <= r1; ++r) {
            if (sheet_cell_flags(c, name(), r, 0, 1) == 0) return 1;
        }
    }
    return 0;
}

int sheet_ranges_overlap(const CellRange& a, const CellRange& b) {
    CellRange x{};
    CellRange y{};
    (void)sheet_range_length(a, &x);
    (void)sheet_range_length(b, &y);
    // sheet_range_length sorts one axis, so the other still needs min and max here.
    const int xc0 = std::min(x.first_column, x.last_column),
              xc1 = std::max(x.first_column, x.last_column);
    const int xr0 = std::min(x.first_row, x.last_row), xr1 = std::max(x.first_row, x.last_row);
    const int yc0 = std::min(y.first_column, y.last_column),
              yc1 = std::max(y.first_column, y.last_column);
    const int yr0 = std::min(y.first_row, y.last_row), yr1 = std::max(y.first_row, y.last_row);
    // Edges count as shared: A1:A5 and A5:A9 overlap in row 5, since 1 <= 9 and 5 <= 5.
    return xc0 <= yc1 && yc0 <= xc1 && xr0 <= yr1 && yr0 <= xr1 ? 1 : 0;
}

// The cells' colours as the attributes of the list's companion, made for the count elements:
// each element takes the text colour the cell is drawn with (its first met condition's format,
// else its own attribute byte). 0 (also for a list whose name leaves no room for the companion's),
// 4 without room for the companion, 22 another failure.
int colours_store(int code, int number, const SheetCell* cells, uint32_t count) {
    char name[ITEM_NAME_ROOM] = {};
    item_list_name(code, number, name);
    // A list whose name leaves no room for "C" has no companion.
    char companion[ITEM_NAME_ROOM] = {};
    if (item_attr_name(companion, name) != 0) return 0;
    (void)item_list_attr_delete(name);
    const uint8_t made = item_list_attr_create(name, count);
    if (made == kNoRoom || made == ITEM_LIST_NO_MEMORY) return CALC_ERR_MEMORY;
    if (made != 0) return kCompanionFailed;
    for (uint32_t e = 0; e < count; ++e) {
        // The low four bits are kept as the element's colour. Elements count from 1 while the
        // cells array counts from 0, hence e + 1 below.
        const uint8_t colour = sheet_cell_colour(cells[e].column, cells[e].row) & 0x0F;
        if (item_list_attr_set(name, e + 1, colour) != 0) return kCompanionFailed;
    }
    return 0;
}

// Leaves range sorted for the caller. Once the shape is accepted the old list is deleted, so a
// later failure leaves no list at all, neither the old one nor a partial new one.
int sheet_range_list_transfer(CellRange& range, int code, int number, RangePolicy policy,
                              int colour) {
    // The cell of each element, for the colours.
    static SheetCell element_cells[SHEET_ROWS + 1];
    if (!one_line(range)) return SHEET_ERR_RANGE;
    (void)sheet_range_length(range, &range);
    std::memset(sheet_range_row_marks, 0, sizeof sheet_range_row_marks);
    (void)item_list_delete(code, number);
    const bool column = range.first_column == range.last_column;
    const int first = column ? range.first_row : range.first_column;
    const int last = std::min<int>(column ? range.last_row : range.last_column, SHEET_ROWS);
    busy_arm_break();
    int result = 0;
    uint32_t element = 1;
    BcdNumber held{};
    for (int p = first; p <= last; ++p) {
        if (busy_tick_check_break() != 0) {
            result = CALC_ERR_BREAK;
            break;
        }
        const int c = column ? range.first_column : p;
        const int r = column ? p : range.first_row;
        BcdNumber value{};
        const int got = cell_element(c, r, policy, value, held);
        if (got < 0) {
            result = -got;
            break;
        }
        // A skipped cell does not advance element, so the list closes up: 5, empty, 7 become
        // elements 1 and 2.
        if (got == 0) continue;
        if (got == 2) {
            // p is the row in a column range and the column in a row range.
            sheet_range_row_marks[p] = 1;
            result = number_is_error(value) ? value.bytes[1] : 0;
        }
        held = value;
        CalcValue v{};
        // The number fills the first half of v; the rest stays zero.
        std::memcpy(v.bytes, value.bytes, sizeof value.bytes);
        if (item_list_write_value(&v, code, number, element) != 0) {
            result = CALC_ERR_MEMORY;
            break;
        }
        // Kept because, after skipped cells, an element's number no longer tells which cell it
        // came from.
        element_cells[element - 1] = SheetCell{static_cast<int16_t>(c), static_cast<int16_t>(r)};
        ++element;
    }
    // element is one past the last one written, so above 1 means there is something to colour.
    if (result == 0 && colour != 0 && element > 1) {
        result = colours_store(code, number, element_cells, element - 1);
    }
    if (result != 0) (void)item_list_delete(code, number);
    return result;
}

// Keeps the real part alone. A number still recognised as an error after the top bit is cleared is
// stored as 0, so the error does not reach the cell.
int sheet_range_store_value(const CalcValue& value, int column, const char* sheet, int row) {
    if (!sheet_position_ok(column, row)) return SHEET_ERR_RANGE;
    BcdNumber n = value_real_part(value);
    n.bytes[0] &= 0x7F;
    if (number_is_error(n)) n = BcdNumber{};
    return sheet_cell_store_value(row, sheet, column, n) == 0 ? 0 : int{CALC_ERR_MEMORY};
}

// fixed is the row when direction is 1 and the column otherwise. Elements the list lacks or that
// cannot be read are written as 0: a range of 5 cells and a list of 3 end in two zeros. The answer
// of the break poll is dropped, so a break does not leave the range half written.
int sheet_range_write_list(int code, int number, int first, int last, int fixed, int direction) {
    const bool along_row = direction == 1;
    // A column is cleared in one call before the loop; a row is cleared cell by cell inside it.
    if (!along_row) sheet_cells_clear_content(fixed, first, fixed, std::min(last, SHEET_ROWS));
    const int length = item_list_length(code, number);
    for (int p = first, e = 1; p <= last; ++p, ++e) {
        (void)busy_tick_check_break();
        const int c = along_row ? p : fixed;
        const int r = along_row ? fixed : p;
        // Cells written before the edge of the sheet was reached keep their new values.
        if (c > SHEET_COLUMNS || r > SHEET_ROWS) return SHEET_ERR_RANGE;
        if (along_row) sheet_cells_clear_content(c, r, c, r);
        CalcValue v{};
        if (e <= length && item_list_read_pair(v, code, number, static_cast<uint32_t>(e)) != 0) {
            v = CalcValue{};
        }
        const int stored = sheet_range_store_value(v, c, name(), r);
        if (stored != 0) return stored;
        sheet_attr_set(c, r, SHEET_ATTR_DEFAULT);
    }
    return 0;
}

// Gives two figures that belong together: adds counts every cell as if it were new, and frees
// counts the values and texts the write replaces. Comparing adds alone with the free room would
// refuse writes that fit.
void sheet_range_memory_need(const CellRange& range, uint32_t* adds, uint32_t* frees) {
    CellRange r{};
    const int count = sheet_range_length(range, &r);
    // Room for one value more than the range has: 5 cells count as 6.
    uint32_t grow = kCellGrowth * static_cast<uint32_t>(count + 1);
    uint32_t give = 0;
    const uint8_t* data = sheet_item_data(name());
    int slots = 0;
    if (data != nullptr) {
        SheetStoreHead head{};
        std::memcpy(&head, data, sizeof head);
        slots = head.values;
    }
    const int c0 = std::min(r.first_column, r.last_column);
    const int c1 = std::max(r.first_column, r.last_column);
    const int r0 = std::min(r.first_row, r.last_row);
    const int r1 = std::max(r.first_row, r.last_row);
    // Columns beyond the sheet's table need new slots: with 2 slots and a range reaching column 6,
    // (6 - 2) * 4 = 16 bytes.
    if (c1 > slots) grow += kTableSlot * static_cast<uint32_t>(c1 - slots);
    for (int c = c0; c <= c1 && c <= SHEET_COLUMNS; ++c) {
        // A column without a value record also needs the record's head, once for the column and
        // not for each cell.
        if (sheet_column_locate(name(), c, SHEET_KIND_VALUE, nullptr, nullptr) == 0) {
            grow += kValueRecordHead;
        }
        for (int row = r0; row <= r1 && row <= SHEET_ROWS; ++row) {
            BcdNumber v{};
            if (sheet_cell_value_get(name(), row, v, c) != 0) give += kCellGrowth;
            give += text_room(c, row, SHEET_FLAG_FORMULA) + text_room(c, row, SHEET_FLAG_STRING);
        }
    }
    *adds = grow;
    *frees = give;
}

// An unset result range is a success with nothing written. The tests come before the write because
// it destroys the old contents. Only b must match the result's length; c is tested for its shape
// and for overlap.
int sheet_range_pair_check(const CellRange& result, const CellRange& b, const CellRange& c) {
    if (cell_range_unset(result)) return 0;
    if (!one_line(result) || !one_line(b) || !one_line(c)) return SHEET_ERR_RANGE;
    CellRange r{};
    const int count = sheet_range_length(result, &r);
    if (count != sheet_range_length(b, nullptr)) return CALC_ERR_DIMENSION;
    if (sheet_ranges_overlap(result, c) != 0 || sheet_ranges_overlap(result, b) != 0) {
        return SHEET_ERR_OVERLAP;
    }
    uint32_t adds = 0;
    uint32_t frees = 0;
    sheet_range_memory_need(result, &adds, &frees);
    // The sum is made in 64 bits so that it cannot wrap, and adding frees to the room avoids a
    // subtraction that could fall below zero.
    if (uint64_t{mcs_free_room()} + frees < adds) return CALC_ERR_MEMORY;
    const bool column = r.first_column == r.last_column;
    // A single cell counts as a column, so it is written with direction 0.
    return sheet_range_write_list(
        ITEM_LIST_CODE_STAT, kStatResultList, column ? r.first_row : r.first_column,
        column ? r.last_row : r.last_column, column ? r.first_column : r.first_row, column ? 0 : 1);
}
