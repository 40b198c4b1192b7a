// Matrix and vector items: names, element reads and writes, creation, rows and columns, copies
// and the answer items. Each change checks the room it needs first; the bytes move through the
// main-memory core on folder main and the item becomes current at the end.
#include "storage/matrix_items.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "storage/mcs_area.h"
#include "storage/mcs_items.h"

namespace {

// Folder given to the core calls that address an item by folder and name, while the calls by kind
// take MCS_KIND_MATRIX instead. Both routes have to reach the same item.
const char FOLDER_MAIN[] = "main";
// Bytes of one stored part. A real element takes one part and a complex element two, the second in
// a separate block behind all the real parts.
constexpr size_t NUMBER = ITEM_NUMBER_BYTES;
// The row count stands here as 16 bits, with the column count in the next 16 bits.
constexpr size_t ROWS_OFFSET = 8;
constexpr int LETTER_X = 24;
constexpr int LETTERS = 26;
// Codes outside the letters are named by their distance from this base: 41 gives the suffix 1.
constexpr int NUMBERED_BASE = 40;
// Indexed by code minus ITEM_MATRIX_POLYCOEF, so the order here must follow the consecutive codes
// up to ITEM_MATRIX_SIMLRBAK. A new entry needs its code at the same place in that run.
const char* const kWorkMatrices[] = {"POLYCOEF", "POLYRSLT", "SIMLCOEF", "SIMLRSLT",
                                     "POLYMULT", "GRAPHTBL", "RECURTBL", "SIMLRBAK"};

// The rows and columns the simultaneous-equation backup carries.
constexpr uint32_t SIMUL_ROWS = 6;
constexpr uint32_t SIMUL_COLUMNS = 7;

// Wraps the character array so that a name can be returned by value. In name_of(...).text the
// temporary lives until the end of the full expression, which covers a call's argument; the
// pointer must not be kept beyond that.
struct Name {
    char text[ITEM_NAME_ROOM] = {};
};

// A nonzero matrix argument picks the matrix name and 0 the vector name. Vectors are stored as
// items of the same kind and differ in their name prefix.
Name name_of(int code, int matrix) {
    Name n;
    item_matrix_or_vector_name(code, matrix, n.text);
    return n;
}

// Snapshot of an item's place and shape. It describes the item as it was when opened: after bytes
// are inserted or cut, the offsets hold just for the parts that have not moved, which is why the
// functions below work from the back of the item to the front.
struct MatrixAt {
    uint32_t data = 0;
    uint32_t size = 0;
    uint16_t rows = 0;
    uint16_t columns = 0;
    bool complex = false;

    // Widened before multiplying, because 65535 times 65535 does not fit an int.
    size_t count() const { return size_t{rows} * columns; }
    // Offset of a real part from the item's start, for 1-based row and column, stored row by row.
    // With 3 columns, row 2, column 3 is the sixth element: 16 + 12 * (3 * 1 + 2) = 76. The 16
    // must agree with ITEM_MATRIX_HEADER.
    uint32_t real_at(uint32_t i, uint32_t j) const {
        return static_cast<uint32_t>(16 + NUMBER * (size_t{columns} * (i - 1) + j - 1));
    }
    // The imaginary block repeats the order of the real one, a whole block further on. In a 2 by 3
    // matrix the element with its real part at 76 has its imaginary part at 76 + 72 = 148.
    uint32_t imag_at(uint32_t i, uint32_t j) const {
        return static_cast<uint32_t>(real_at(i, j) + NUMBER * count());
    }
};

// Nothing in the header says whether the item is complex: item_elements_fit derives that from the
// size and the element count. The header length is tested before the dimensions are read, and m is
// written only when the shape fits.
bool matrix_shape(uint32_t data, uint32_t size, MatrixAt& m) {
    if (size < ITEM_MATRIX_HEADER) return false;
    uint16_t dims[2] = {};
    std::memcpy(dims, mcs_at(data) + ROWS_OFFSET, sizeof dims);
    bool complex = false;
    if (!item_elements_fit(size, ITEM_MATRIX_HEADER, size_t{dims[0]} * dims[1], complex))
        return false;
    m = MatrixAt{data, size, dims[0], dims[1], complex};
    return true;
}

// The item of that name (it becomes current); false when absent or its header does not fit.
bool matrix_open(const char* name, MatrixAt& m) {
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_data_by_kind(MCS_KIND_MATRIX, name, size, data) != MCS_OK) return false;
    return matrix_shape(data, size, m);
}

// The lookup is made for its side effect of selecting the item; the size it reports is dropped.
void make_current(const char* name) {
    uint32_t size = 0;
    (void)mcs_find_by_kind(MCS_KIND_MATRIX, name, size);
}

// Rewrites the two counts in one write and leaves the elements alone. Callers that change the
// shape do this after the bytes have moved, since the size and the dimensions must agree again at
// the end.
int set_dims(const char* name, uint16_t rows, uint16_t columns) {
    const uint16_t dims[2] = {rows, columns};
    return mcs_item_overwrite_bytes(FOLDER_MAIN, name, ROWS_OFFSET, sizeof dims, dims);
}

// Two sets of codes meet here. The calls by folder and name answer core codes as int, with 0 for
// success, and these must pass through here before they leave as interface codes. The calls by
// kind answer interface codes already.
uint8_t api(int core_code) {
    return mcs_error_to_api(core_code);
}

// Codes 1 to 26 become letters, so 3 gives the suffix C. ITEM_MATRIX_LETTER_X is mapped to 24
// first and shares the name of letter X. Other codes give a number, kept to 0 to 255 by the mask.
void lettered_name(const char* prefix, int code, char* destination) {
    if (code == ITEM_MATRIX_LETTER_X) code = LETTER_X;
    if (code >= 1 && code <= LETTERS) {
        std::snprintf(destination, ITEM_NAME_ROOM, "%s%c", prefix, 'A' + code - 1);
    } else {
        std::snprintf(destination, ITEM_NAME_ROOM, "%s%d", prefix, (code - NUMBERED_BASE) & 0xFF);
    }
}

// A zero item; the caller has made sure none exists. → an interface code.
uint8_t create_zero(const char* name, uint16_t rows, uint16_t columns) {
    // Computed in 64 bits because the largest dimensions need over 51 thousand million bytes. The
    // comparison with the area size comes before the cast to 32 bits, which would otherwise cut
    // the value to a plausible small size.
    const uint64_t size = ITEM_MATRIX_HEADER + uint64_t{NUMBER} * rows * columns;
    if (size > MCS_AREA_SIZE) return MCS_ERR_NO_ROOM_CREATE;
    const uint8_t rc =
        mcs_create_by_kind(MCS_KIND_MATRIX, name, static_cast<uint32_t>(size), nullptr);
    if (rc != MCS_OK) return rc;
    const int written = set_dims(name, rows, columns);
    // The item exists but its header lacks the dimensions, so it is deleted rather than left with
    // a shape that does not match its size.
    if (written != 0) {
        (void)mcs_delete_by_kind(MCS_KIND_MATRIX, name);
        return api(written);
    }
    make_current(name);
    return ITEM_MATRIX_OK;
}

// Replaces an item, or creates it when absent. The room the old item gives back counts as free,
// and the check comes before the delete, so a refusal for lack of room leaves the old item in
// place. A 3 by 3 matrix needs its header, 108 bytes of elements and a directory entry.
uint8_t recreate(const char* name, uint16_t rows, uint16_t columns) {
    const uint64_t need =
        ITEM_MATRIX_HEADER + uint64_t{NUMBER} * rows * columns + MCS_DIR_ENTRY_SIZE;
    if (mcs_free_room() + uint64_t{item_main_footprint(name)} < need) return ITEM_MATRIX_NO_ROOM;
    (void)mcs_delete_by_kind(MCS_KIND_MATRIX, name);
    return create_zero(name, rows, columns);
}

// The header gets the new dimensions; an item left without complex elements becomes real.
int finish_header(const char* name, uint16_t rows, uint16_t columns) {
    // The dimensions must be written before the shape is read back, because complexity follows
    // from size and count. A complex 2 by 3 item that lost a row has 88 bytes: with the old
    // dimensions that would fit six real elements, with 1 by 3 it is three complex ones.
    int rc = set_dims(name, rows, columns);
    MatrixAt m;
    uint32_t size = 0;
    uint32_t data = 0;
    if (rc != 0 || mcs_item_find(FOLDER_MAIN, name, &size, nullptr, nullptr, &data) != 0 ||
        !matrix_shape(data, size, m)) {
        return rc;
    }
    bool any = false;
    // The complex mark sits in the real part, so scanning the real block is enough. The scan stops
    // at the first marked element, and a real item skips it altogether.
    for (size_t i = 0; m.complex && i < m.count() && !any; ++i) {
        any = item_value_is_complex(mcs_at(m.data) + ITEM_MATRIX_HEADER + NUMBER * i) != 0;
    }
    if (m.complex && !any) rc = item_elements_cut_imaginary(name, m.count());
    return rc;
}

// Copies the source item over the destination (deleted first); an absent source deletes the
// destination.
uint8_t copy_item(const char* src, const char* dst) {
    // Without this test, copying an item onto itself would delete the source before the copy.
    if (std::strcmp(src, dst) == 0) return ITEM_MATRIX_OK;
    const uint32_t source = item_main_footprint(src);
    if (source == 0) {
        (void)mcs_delete_by_kind(MCS_KIND_MATRIX, dst);
        return ITEM_MATRIX_OK;
    }
    // The old destination counts as free room because it is deleted before the copy. Testing first
    // keeps it when the source would not fit.
    if (mcs_free_room() + uint64_t{item_main_footprint(dst)} < source) return ITEM_MATRIX_NO_ROOM;
    (void)mcs_delete_by_kind(MCS_KIND_MATRIX, dst);
    const int rc = mcs_item_copy(FOLDER_MAIN, src, FOLDER_MAIN, dst);
    if (rc != 0) return api(rc);
    make_current(dst);
    return ITEM_MATRIX_OK;
}

}  // namespace

// ---- Names -------------------------------------------------------------------------------------

void item_matrix_name(int code, char* destination) {
    // The range test below and the table index both rest on the work matrix codes being
    // consecutive from here.
    const int first = ITEM_MATRIX_POLYCOEF;
    if (code == ITEM_MATRIX_ANS) {
        std::snprintf(destination, ITEM_NAME_ROOM, "MAT_ANS");
    } else if (code >= first && code <= ITEM_MATRIX_SIMLRBAK) {
        std::snprintf(destination, ITEM_NAME_ROOM, "%s", kWorkMatrices[code - first]);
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

// ---- Reads -------------------------------------------------------------------------------------

uint8_t item_matrix_dims(int code, uint16_t& rows, uint16_t& columns, int matrix) {
    // The outputs are zeroed first, so callers that ignore the answer, such as item_ans_to_vector,
    // see 0 by 0 for an absent item. The answer is 0 for success and 1 for failure, not a truth
    // value.
    MatrixAt m;
    rows = 0;
    columns = 0;
    if (!matrix_open(name_of(code, matrix).text, m)) return 1;
    rows = m.rows;
    columns = m.columns;
    return 0;
}

uint32_t item_matrix_bytes(int code, int matrix) {
    return item_main_footprint(name_of(code, matrix).text);
}

uint32_t item_ans_matrix_bytes(int matrix) {
    return item_matrix_bytes(ITEM_MATRIX_ANS, matrix);
}

uint8_t item_matrix_read_element(int code, CalcValue& destination, uint32_t row, uint32_t column,
                                 int matrix) {
    MatrixAt m;
    if (!matrix_open(name_of(code, matrix).text, m)) return MCS_NOT_FOUND;
    if (row == 0 || column == 0 || row > m.rows || column > m.columns) return ITEM_MATRIX_OUTSIDE;
    const uint8_t* b = mcs_at(m.data);
    // A real matrix has no imaginary block, so a null pointer is passed instead of an offset that
    // would lie past the item's end.
    destination = item_element_value(b + m.real_at(row, column),
                                     m.complex ? b + m.imag_at(row, column) : nullptr);
    return ITEM_MATRIX_OK;
}

// Works on the current item, whatever its name, and therefore checks its kind first. The outputs
// are written only when the answer is true.
bool item_find_single_complex(uint16_t& row, uint16_t& column) {
    uint32_t size = 0;
    uint32_t data = 0;
    McsKind kind = MCS_KIND_NONE;
    MatrixAt m;
    // The test for zero columns protects the division and remainder below.
    if (mcs_current_type(kind, size) != MCS_OK || kind != MCS_KIND_MATRIX ||
        mcs_current_data(size, data) != MCS_OK || !matrix_shape(data, size, m) || m.columns == 0) {
        return false;
    }
    const int32_t at = item_single_complex(mcs_at(m.data) + ITEM_MATRIX_HEADER, m.count());
    if (at < 0) return false;
    // Turns the 0-based index back into a 1-based place: with 3 columns, index 5 is row 5 / 3 + 1
    // = 2 and column 5 % 3 + 1 = 3.
    row = static_cast<uint16_t>(at / m.columns + 1);
    column = static_cast<uint16_t>(at % m.columns + 1);
    return true;
}

// ---- Writes ------------------------------------------------------------------------------------

uint8_t item_matrix_write_element(int code, uint32_t row, uint32_t column, const CalcValue& value,
                                  int matrix) {
    const Name name = name_of(code, matrix);
    MatrixAt m;
    if (!matrix_open(name.text, m)) return MCS_NOT_FOUND;
    if (row == 0 || column == 0 || row > m.rows || column > m.columns) return ITEM_MATRIX_OUTSIDE;
    const bool complex_value = item_value_is_complex(value) != 0;
    const bool make_complex = complex_value && !m.complex;
    if (make_complex && uint64_t{NUMBER} * m.count() > mcs_free_room()) {
        return ITEM_MATRIX_OUTSIDE;
    }
    const size_t index = size_t{m.columns} * (row - 1) + column - 1;
    // True when the element about to be overwritten by a real value is the sole complex one. It
    // has to be decided before the write, which removes the mark that item_single_complex looks
    // for.
    const bool make_real = m.complex && !complex_value &&
                           item_single_complex(mcs_at(m.data) + ITEM_MATRIX_HEADER, m.count()) ==
                               static_cast<int32_t>(index);
    int rc = 0;
    // The two changes exclude each other: one needs a real matrix, the other a complex one. Both
    // act behind the real block, so the offsets from m stay valid for the writes that follow.
    if (make_complex) rc = item_elements_add_imaginary(name.text, m.count());
    if (make_real) rc = item_elements_cut_imaginary(name.text, m.count());
    if (rc == 0) {
        rc = mcs_item_overwrite_bytes(FOLDER_MAIN, name.text, m.real_at(row, column), NUMBER,
                                      value.bytes);
    }
    // Runs when the item has an imaginary block at this point. A real value stored in a matrix
    // that stays complex gets a zero imaginary part, so that the old one does not remain.
    if (rc == 0 && (m.complex || make_complex) && !make_real) {
        static const uint8_t zero[NUMBER] = {};
        rc = mcs_item_overwrite_bytes(FOLDER_MAIN, name.text, m.imag_at(row, column), NUMBER,
                                      complex_value ? value.bytes + NUMBER : zero);
    }
    if (rc != 0) return api(rc);
    make_current(name.text);
    return ITEM_MATRIX_OK;
}

uint8_t item_matrix_create(int code, uint16_t rows, uint16_t columns, int matrix) {
    const Name name = name_of(code, matrix);
    // A footprint of 0 stands for an absent item. This gives create_zero the guarantee it asks
    // for.
    if (item_main_footprint(name.text) != 0) return ITEM_MATRIX_EXISTS;
    return create_zero(name.text, rows, columns);
}

uint8_t item_matrix_recreate(int code, uint16_t rows, uint16_t columns, int matrix) {
    return recreate(name_of(code, matrix).text, rows, columns);
}

// One dimension must be exactly 1; a 1 by 1 vector passes.
uint8_t item_vector_create(uint16_t rows, uint16_t columns, int code) {
    if (rows != 1 && columns != 1) return ITEM_MATRIX_NOT_VECTOR;
    return item_matrix_create(code, rows, columns, ITEM_VECTOR);
}

uint8_t item_matrix_insert_row(int code, uint32_t row, int matrix) {
    const Name name = name_of(code, matrix);
    MatrixAt m;
    if (!matrix_open(name.text, m)) return MCS_NOT_FOUND;
    // Row 0 or a row past the end means appending, which is the same as inserting before row rows
    // + 1.
    const uint32_t b = row == 0 || row > m.rows ? m.rows + 1u : row;
    const auto bytes = static_cast<uint32_t>(NUMBER * m.columns);
    // A complex matrix needs the line twice. A row count of 65535 is refused with the same code,
    // because one more would wrap to 0 in the 16-bit header.
    if (uint64_t{bytes} * (m.complex ? 2 : 1) > mcs_free_room() || m.rows == UINT16_MAX) {
        return ITEM_MATRIX_NO_ROOM_LINE;
    }
    int rc = 0;
    if (m.complex) {
        // The imaginary row goes in first, while the real block still has its old length. For a
        // complex 2 by 2 matrix and row 2 the places are 16 + 12 * (4 + 2) = 88 and then 40; the
        // other order would shift the first place by 24 bytes.
        const auto at =
            static_cast<uint32_t>(16 + NUMBER * (m.count() + size_t{m.columns} * (b - 1)));
        rc = mcs_item_insert_bytes(FOLDER_MAIN, name.text, at, bytes, nullptr);
    }
    if (rc == 0) {
        const auto at = static_cast<uint32_t>(16 + NUMBER * size_t{m.columns} * (b - 1));
        rc = mcs_item_insert_bytes(FOLDER_MAIN, name.text, at, bytes, nullptr);
    }
    if (rc == 0) rc = set_dims(name.text, static_cast<uint16_t>(m.rows + 1), m.columns);
    if (rc != 0) return api(rc);
    make_current(name.text);
    return ITEM_MATRIX_OK;
}

uint8_t item_matrix_insert_column(int code, uint32_t column, int matrix) {
    const Name name = name_of(code, matrix);
    MatrixAt m;
    if (!matrix_open(name.text, m)) return MCS_NOT_FOUND;
    // As for rows, 0 or a column past the end appends a column.
    const uint32_t b = column == 0 || column > m.columns ? m.columns + 1u : column;
    if (uint64_t{NUMBER} * m.rows * (m.complex ? 2 : 1) > mcs_free_room() ||
        m.columns == UINT16_MAX) {
        return ITEM_MATRIX_NO_ROOM_LINE;
    }
    // Last row first, so that the places of the rows still to do do not move; the imaginary
    // block before the real one, whose growth would move it.
    int rc = 0;
    const size_t c = m.columns;
    for (int part = m.complex ? 1 : 0; part >= 0 && rc == 0; --part) {
        const size_t block = part == 1 ? m.count() : 0;
        for (uint32_t i = m.rows; i >= 1 && rc == 0; --i) {
            // The row stride is the old column count, which holds because the rows before this one
            // have not grown yet. Appending to a real 2 by 2 matrix inserts at 64, the end of the
            // item, and then at 40.
            const auto at = static_cast<uint32_t>(16 + NUMBER * (block + c * (i - 1) + b - 1));
            rc = mcs_item_insert_bytes(FOLDER_MAIN, name.text, at, NUMBER, nullptr);
        }
    }
    if (rc == 0) rc = set_dims(name.text, m.rows, static_cast<uint16_t>(m.columns + 1));
    if (rc != 0) return api(rc);
    make_current(name.text);
    return ITEM_MATRIX_OK;
}

uint8_t item_matrix_delete_row(int code, uint32_t row, int matrix) {
    const Name name = name_of(code, matrix);
    MatrixAt m;
    if (!matrix_open(name.text, m)) return MCS_NOT_FOUND;
    // Row 0 means the last row. Unlike the insert, a row past the end is refused.
    const uint32_t b = row == 0 ? m.rows : row;
    if (b > m.rows) return ITEM_MATRIX_PAST_END;
    // The last remaining row is not removed, so this function does not produce a matrix without
    // rows.
    if (m.rows <= 1) return ITEM_MATRIX_LAST_LINE;
    const auto bytes = static_cast<uint32_t>(NUMBER * m.columns);
    int rc = 0;
    // Imaginary part first, since cutting the real row would pull the imaginary block forward and
    // make its offset wrong.
    if (m.complex) rc = mcs_item_cut_bytes(FOLDER_MAIN, name.text, m.imag_at(b, 1), bytes);
    if (rc == 0) rc = mcs_item_cut_bytes(FOLDER_MAIN, name.text, m.real_at(b, 1), bytes);
    // The row cut may have held the last complex elements, so the header is finished with the scan
    // that can turn the matrix real.
    if (rc == 0) rc = finish_header(name.text, static_cast<uint16_t>(m.rows - 1), m.columns);
    if (rc != 0) return api(rc);
    make_current(name.text);
    return ITEM_MATRIX_OK;
}

uint8_t item_matrix_delete_column(int code, uint32_t column, int matrix) {
    const Name name = name_of(code, matrix);
    MatrixAt m;
    if (!matrix_open(name.text, m)) return MCS_NOT_FOUND;
    const uint32_t b = column == 0 ? m.columns : column;
    if (b > m.columns) return ITEM_MATRIX_PAST_END;
    if (m.columns <= 1) return ITEM_MATRIX_LAST_LINE;
    int rc = 0;
    // Goes from the item's end to its start, imaginary block before real block and last row before
    // first. Each cut then moves only bytes already dealt with, and the offsets from m remain
    // right.
    for (int part = m.complex ? 1 : 0; part >= 0 && rc == 0; --part) {
        for (uint32_t i = m.rows; i >= 1 && rc == 0; --i) {
            const uint32_t at = part == 1 ? m.imag_at(i, b) : m.real_at(i, b);
            rc = mcs_item_cut_bytes(FOLDER_MAIN, name.text, at, NUMBER);
        }
    }
    if (rc == 0) rc = finish_header(name.text, m.rows, static_cast<uint16_t>(m.columns - 1));
    if (rc != 0) return api(rc);
    make_current(name.text);
    return ITEM_MATRIX_OK;
}

// Gives the current matrix new dimensions without moving elements, so a 2 by 3 matrix can become 3
// by 2 with the same six elements in storage order. Columns come first in the arguments, the
// reverse of the create functions.
uint8_t item_matrix_set_header(uint16_t columns, uint16_t rows) {
    char name[ITEM_NAME_ROOM] = {};
    McsKind kind = MCS_KIND_NONE;
    uint32_t size = 0;
    if (mcs_current_type(kind, size) != MCS_OK || kind != MCS_KIND_MATRIX ||
        mcs_current_name(name) != MCS_OK) {
        return MCS_ERR_NO_CURRENT;
    }
    bool complex = false;
    // Checked before the header is touched: dimensions that do not match the item's size are
    // refused and the old ones stay.
    if (!item_elements_fit(size, ITEM_MATRIX_HEADER, size_t{rows} * columns, complex)) {
        return MCS_ERR_ITEM_SHORT;
    }
    const int rc = finish_header(name, rows, columns);
    if (rc != 0) return api(rc);
    make_current(name);
    return ITEM_MATRIX_OK;
}

// ---- Copies and deletes ------------------------------------------------------------------------

uint8_t item_matrix_vector_convert(int src_code, int dst_code, int src_matrix, int dst_matrix) {
    return copy_item(name_of(src_code, src_matrix).text, name_of(dst_code, dst_matrix).text);
}

uint8_t item_ans_to_vector() {
    uint16_t rows = 0;
    uint16_t columns = 0;
    (void)item_matrix_dims(ITEM_MATRIX_ANS, rows, columns, ITEM_MATRIX);
    // An absent answer matrix has left 0 by 0 here and is refused as well.
    if (rows != 1 && columns != 1) return ITEM_MATRIX_NOT_VECTOR;
    return item_matrix_vector_convert(ITEM_MATRIX_ANS, ITEM_MATRIX_ANS, ITEM_MATRIX, ITEM_VECTOR);
}

uint8_t item_matrix_delete(int code) {
    return mcs_delete_by_kind(MCS_KIND_MATRIX, name_of(code, ITEM_MATRIX).text);
}

uint8_t item_vector_delete(int code) {
    return mcs_delete_by_kind(MCS_KIND_MATRIX, name_of(code, ITEM_VECTOR).text);
}

// Both answers are ignored, so it does not matter whether one or both items are absent.
void item_ans_matrices_delete() {
    (void)item_vector_delete(ITEM_MATRIX_ANS);
    (void)item_matrix_delete(ITEM_MATRIX_ANS);
}

// Columns come first in the arguments. A result with more than one row and column needs just the
// matrix, and the vector answer is left as it is; any other shape is made as both matrix and
// vector.
uint8_t item_ans_matrix_prepare(uint16_t columns, uint16_t rows) {
    const Name matrix = name_of(ITEM_MATRIX_ANS, ITEM_MATRIX);
    if (rows > 1 && columns > 1) return recreate(matrix.text, rows, columns);
    const Name vector = name_of(ITEM_MATRIX_ANS, ITEM_VECTOR);
    // Both items of the complex size, with their entries and headers.
    const uint64_t need = uint64_t{rows} * columns * 2 * NUMBER + 2 * (ITEM_MATRIX_HEADER + 2);
    if (mcs_free_room() + uint64_t{item_main_footprint(matrix.text)} +
            item_main_footprint(vector.text) <
        need) {
        return ITEM_MATRIX_NO_ROOM;
    }
    uint8_t rc = recreate(matrix.text, rows, columns);
    if (rc != ITEM_MATRIX_OK) return rc;
    rc = recreate(vector.text, rows, columns);
    // The matrix just made is withdrawn when the vector cannot be made, so a failure does not
    // leave one new answer without its partner.
    if (rc != ITEM_MATRIX_OK) (void)mcs_delete_by_kind(MCS_KIND_MATRIX, matrix.text);
    return rc;
}

// ---- The simultaneous-equation result ----------------------------------------------------------

int item_is_simul_result(const char* folder, const char* item) {
    // Answers 0 for a match and 1 for anything else, so the result must not be used as a truth
    // value. The null tests come before the string comparisons, which need real strings.
    if (folder == nullptr || item == nullptr || std::strcmp(folder, FOLDER_MAIN) != 0 ||
        std::strcmp(item, kWorkMatrices[ITEM_MATRIX_SIMLRSLT - ITEM_MATRIX_POLYCOEF]) != 0) {
        return 1;
    }
    uint16_t rows = 0;
    uint16_t columns = 0;
    (void)item_matrix_dims(ITEM_MATRIX_SIMLRSLT, rows, columns, ITEM_MATRIX);
    return rows > 1 && columns > 1 ? 0 : 1;
}

// Moves the result to the backup for a nonzero flag and back again for 0. Answers 0 when the move
// was made and 1 otherwise. The old backup is deleted at the start of a backup, even if no usable
// result is then found.
int item_simul_result_backup(int flag) {
    int source = ITEM_MATRIX_SIMLRSLT;
    int destination = ITEM_MATRIX_SIMLRBAK;
    if (flag != 0) {
        (void)item_matrix_delete(ITEM_MATRIX_SIMLRBAK);
    } else {
        uint16_t r = 0;
        uint16_t c = 0;
        // A result that still exists takes precedence over the backup: the backup is dropped and
        // nothing is restored.
        if (item_matrix_dims(ITEM_MATRIX_SIMLRSLT, r, c, ITEM_MATRIX) == 0) {
            (void)item_matrix_delete(ITEM_MATRIX_SIMLRBAK);
            return 1;
        }
        std::swap(source, destination);
    }
    const Name src = name_of(source, ITEM_MATRIX);
    MatrixAt m;
    if (!matrix_open(src.text, m) || m.rows < 2 || m.columns < 2) return 1;
    // The carried elements as stored, the others zero.
    CalcValue kept[SIMUL_ROWS][SIMUL_COLUMNS] = {};
    // Points into the main-memory area, so the elements must be copied out before the source is
    // deleted.
    const uint8_t* b = mcs_at(m.data);
    for (uint32_t i = 1; i <= std::min<uint32_t>(m.rows, SIMUL_ROWS); ++i) {
        for (uint32_t j = 1; j <= std::min<uint32_t>(m.columns, SIMUL_COLUMNS); ++j) {
            CalcValue& v = kept[i - 1][j - 1];
            std::memcpy(v.bytes, b + m.real_at(i, j), NUMBER);
            if (m.complex) std::memcpy(v.bytes + NUMBER, b + m.imag_at(i, j), NUMBER);
        }
    }
    // The destination keeps the full dimensions, while at most 6 by 7 elements are carried over.
    // The source is deleted before the create, so its room can be used again.
    const uint16_t rows = m.rows;
    const uint16_t columns = m.columns;
    (void)item_matrix_delete(source);
    if (item_matrix_create(destination, rows, columns, ITEM_MATRIX) != ITEM_MATRIX_OK) return 1;
    // The destination starts out real. The first complex value written makes
    // item_matrix_write_element add the imaginary block.
    for (uint32_t i = 1; i <= SIMUL_ROWS; ++i) {
        for (uint32_t j = 1; j <= SIMUL_COLUMNS; ++j) {
            // Elements outside the destination are refused and skipped.
            (void)item_matrix_write_element(destination, i, j, kept[i - 1][j - 1], ITEM_MATRIX);
        }
    }
    return 0;
}

// ---- Copies into temporary blocks --------------------------------------------------------------

ItemCopyResult item_matrix_copy_to_block(int code, int matrix, uint16_t& rows, uint16_t& columns,
                                         bool& complex, McsHandle& handle) {
    uint32_t size = 0;
    uint32_t data = 0;
    // The lookup and the shape test are kept apart here, unlike in matrix_open, so that an absent
    // item and one with a header that does not fit get different answers.
    if (mcs_data_by_kind(MCS_KIND_MATRIX, name_of(code, matrix).text, size, data) != MCS_OK) {
        return ITEM_ABSENT;
    }
    MatrixAt m;
    if (!matrix_shape(data, size, m)) return ITEM_DAMAGED;
    if (m.count() == 0) return ITEM_ABSENT;
    handle = item_elements_to_block(m.data, ITEM_MATRIX_HEADER, m.count(), m.complex);
    if (handle == MCS_HANDLE_NONE) return ITEM_NO_BLOCK;
    // Set after the block exists; on the failure paths above, the caller's rows, columns and
    // complex keep their values.
    rows = m.rows;
    columns = m.columns;
    complex = m.complex;
    return ITEM_COPIED;
}
