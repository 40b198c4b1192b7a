// CSV targets over list and matrix items (see csv_item_targets.h).
#include "storage/csv_item_targets.h"

#include <algorithm>
#include <cstring>

#include "number/number_utils.h"
#include "storage/files/csv_transfer.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "storage/sheet/sheet_store.h"

namespace {

// Gives the CSV transfer one set of three functions per target kind, so that the same calls work
// on lists, a matrix or the current sheet. csv_item_access picks the set by kind. Its lengths
// function fills target.lengths with one entry per column, and its fetch and store functions each
// move a single cell named by row and column. Values are read as a pair of numbers, while a store
// takes one real number.
CplxPair pair_of(const CalcValue& value) {
    CplxPair pair{};
    static_assert(sizeof pair == sizeof value.bytes);
    std::memcpy(&pair, value.bytes, sizeof pair);
    return pair;
}

// List c is column c and its length goes to lengths[c - 1], so List 3 fills lengths[2]. The lists
// may differ in length.
int32_t list_lengths(CsvTarget& target) {
    for (int number = 1; number <= ITEM_LIST_FILE_LISTS; ++number) {
        target.lengths[number - 1] = item_list_length(target.code, number);
    }
    return 0;
}

// Whatever nonzero code the list reader answers becomes 1 here, and value is then left as it was.
int32_t list_fetch(const CsvTarget& target, int32_t row, int32_t column, CplxPair& value) {
    CalcValue element{};
    if (item_list_read_pair(element, target.code, column, static_cast<uint32_t>(row)) != 0) {
        return 1;
    }
    value = pair_of(element);
    return 0;
}

// The list calls take the list number (the column) before the element number (the row); the matrix
// calls take the row first. The writer's own code is passed on unchanged.
int32_t list_store(const CsvTarget& target, int32_t row, int32_t column, const BcdNumber& value) {
    return item_list_write_element(target.code, column, static_cast<uint32_t>(row),
                                   number_value_of(value));
}

// Every column of a matrix holds all its rows; an absent matrix has no size.
int32_t matrix_lengths(CsvTarget& target) {
    uint16_t rows = 0;
    uint16_t columns = 0;
    const uint8_t code = item_matrix_dims(target.code, rows, columns, ITEM_MATRIX);
    if (code != 0) return code;
    // The fill stops at CSV_MAX_CELLS entries however many columns there are. A matrix of 3 rows
    // and 2 columns sets lengths[0] and lengths[1] to 3 and leaves the later entries alone.
    std::fill_n(target.lengths, std::min<int32_t>(columns, CSV_MAX_CELLS), rows);
    return 0;
}

int32_t matrix_fetch(const CsvTarget& target, int32_t row, int32_t column, CplxPair& value) {
    CalcValue element{};
    if (item_matrix_read_element(target.code, element, static_cast<uint32_t>(row),
                                 static_cast<uint32_t>(column), ITEM_MATRIX) != 0) {
        return 1;
    }
    value = pair_of(element);
    return 0;
}

int32_t matrix_store(const CsvTarget& target, int32_t row, int32_t column, const BcdNumber& value) {
    return item_matrix_write_element(target.code, static_cast<uint32_t>(row),
                                     static_cast<uint32_t>(column), number_value_of(value),
                                     ITEM_MATRIX);
}

// The current sheet: each column's length is its number of occupied cells.
int32_t sheet_lengths(CsvTarget& target) {
    for (int column = 1; column <= SHEET_COLUMNS; ++column) {
        target.lengths[column - 1] = sheet_column_cell_count(column, "");
    }
    return 0;
}

int32_t sheet_fetch(const CsvTarget&, int32_t row, int32_t column, CplxPair& value) {
    uint8_t pair[sizeof value] = {};
    // This reader answers 0 when it has no value to give, the reverse of the list and matrix
    // readers, so the test is turned round to keep 1 as the failure answer.
    if (sheet_cell_value_read("", row, pair, column) == 0) return 1;
    std::memcpy(&value, pair, sizeof value);
    return 0;
}

int32_t sheet_store(const CsvTarget&, int32_t row, int32_t column, const BcdNumber& value) {
    return sheet_cell_store_value(row, "", column, value);
}

// The initializers follow the member order lengths, fetch, store. The tables have static lifetime,
// so a pointer handed out by csv_item_access stays valid.
const CsvTargetAccess LIST_ACCESS = {list_lengths, list_fetch, list_store};
const CsvTargetAccess MATRIX_ACCESS = {matrix_lengths, matrix_fetch, matrix_store};
const CsvTargetAccess SHEET_ACCESS = {sheet_lengths, sheet_fetch, sheet_store};

}  // namespace

const CsvTargetAccess* csv_item_access(int32_t kind) {
    switch (kind) {
        case CSV_TARGET_LISTS:
            return &LIST_ACCESS;
        case CSV_TARGET_MATRIX:
            return &MATRIX_ACCESS;
        case CSV_TARGET_SHEET:
            return &SHEET_ACCESS;
        default:
            return nullptr;
    }
}
