// Matrix and vector items: names, dimensions and the copy of the element data into a block.
// Every read checks the header against the item's size before it trusts the dimensions.
#include "storage/matrix_items.h"

#include <cstdio>
#include <cstring>

#include "storage/mcs_area.h"
#include "storage/mcs_items.h"

namespace {

constexpr size_t ROWS_OFFSET = 8;
constexpr size_t COLUMNS_OFFSET = 10;
constexpr int LETTER_X = 24;
constexpr int LETTERS = 26;

const char* const kWorkMatrices[] = {"POLYCOEF", "POLYRSLT", "SIMLCOEF", "SIMLRSLT",
                                     "POLYMULT", "GRAPHTBL", "RECURTBL", "SIMLRBAK"};
constexpr int WORK_FIRST = 30;
constexpr int NUMBERED_BASE = 40;

struct MatrixData {
    uint32_t data;
    uint16_t rows;
    uint16_t columns;
    bool complex;
};

// The item's header and kind; false when it is absent, holds no element or its size is neither
// 16 + 12 r c nor 16 + 24 r c bytes.
bool find_matrix(int code, int matrix, MatrixData& m) {
    char name[ITEM_NAME_ROOM] = {};
    item_matrix_or_vector_name(code, matrix, name);
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_data_by_kind(MCS_KIND_MATRIX, name, size, data) != MCS_OK ||
        size < ITEM_MATRIX_HEADER) {
        return false;
    }
    uint16_t rows = 0;
    uint16_t columns = 0;
    std::memcpy(&rows, mcs_at(data) + ROWS_OFFSET, sizeof rows);
    std::memcpy(&columns, mcs_at(data) + COLUMNS_OFFSET, sizeof columns);
    bool complex = false;
    if (!item_elements_fit(size, ITEM_MATRIX_HEADER, static_cast<size_t>(rows) * columns,
                           complex)) {
        return false;
    }
    m = MatrixData{data, rows, columns, complex};
    return true;
}

void lettered_name(const char* prefix, int code, char* destination) {
    if (code == ITEM_MATRIX_LETTER_X) code = LETTER_X;
    if (code >= 1 && code <= LETTERS) {
        std::snprintf(destination, ITEM_NAME_ROOM, "%s%c", prefix, 'A' + code - 1);
    } else {
        std::snprintf(destination, ITEM_NAME_ROOM, "%s%d", prefix, (code - NUMBERED_BASE) & 0xFF);
    }
}

}  // namespace

void item_matrix_name(int code, char* destination) {
    if (code == ITEM_MATRIX_ANS) {
        std::snprintf(destination, ITEM_NAME_ROOM, "MAT_ANS");
    } else if (code >= WORK_FIRST && code < WORK_FIRST + 8) {
        std::snprintf(destination, ITEM_NAME_ROOM, "%s", kWorkMatrices[code - WORK_FIRST]);
    } else {
        lettered_name("MAT_", code, destination);
    }
}

void item_vector_name(int code, char* destination) {
    if (code == ITEM_MATRIX_ANS) {
        std::snprintf(destination, ITEM_NAME_ROOM, "VCT_ANS");
    } else {
        lettered_name("VCT_", code, destination);
    }
}

void item_matrix_or_vector_name(int code, int matrix, char* destination) {
    if (matrix != 0) {
        item_matrix_name(code, destination);
    } else {
        item_vector_name(code, destination);
    }
}

uint8_t item_matrix_dims(int code, uint16_t& rows, uint16_t& columns, int matrix) {
    MatrixData m{};
    rows = 0;
    columns = 0;
    if (!find_matrix(code, matrix, m)) return 1;
    rows = m.rows;
    columns = m.columns;
    return 0;
}

uint8_t item_matrix_read_element(int code, BcdNumber& out, uint32_t row, uint32_t column,
                                 int matrix) {
    MatrixData m{};
    out = BcdNumber{};
    out.bytes[0] = 0xF0;
    if (!find_matrix(code, matrix, m)) {
        out.bytes[1] = CALC_ERR_NO_DATA;
        return 1;
    }
    if (row < 1 || column < 1 || row > m.rows || column > m.columns) {
        out.bytes[1] = CALC_ERR_DOMAIN;
        return 1;
    }
    const size_t index = static_cast<size_t>(row - 1) * m.columns + (column - 1);
    std::memcpy(out.bytes, mcs_at(m.data) + ITEM_MATRIX_HEADER + index * sizeof out.bytes,
                sizeof out.bytes);
    return 0;
}

ItemCopyResult item_matrix_copy_to_block(int code, int matrix, uint16_t& rows, uint16_t& columns,
                                         bool& complex, McsHandle& handle) {
    MatrixData m{};
    if (!find_matrix(code, matrix, m)) return ITEM_ABSENT;
    handle = item_elements_to_block(m.data, ITEM_MATRIX_HEADER,
                                    static_cast<size_t>(m.rows) * m.columns, m.complex);
    if (handle == MCS_HANDLE_NONE) return ITEM_NO_BLOCK;
    rows = m.rows;
    columns = m.columns;
    complex = m.complex;
    return ITEM_COPIED;
}
