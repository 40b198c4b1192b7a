// Matrix and vector items (kind 6, folder main): Mat A to Z and Ans, the work matrices of the
// equation, graph and recursion applications, and Vct A to Z and Ans. Matrices and vectors
// share one layout and differ only in their names; every operation takes a flag, 1 for the
// matrix name of the code and 0 for the vector name. Here: names, dimensions, element reads
// and writes, creating and re-creating, inserting and deleting rows and columns, copies between
// matrices and vectors, the answer items, and the backup of the simultaneous-equation result
// around notebook packing.
//
// Layout, values in host order:
//   0   8 bytes   zero
//   8   16-bit    rows r
//   10  16-bit    columns c
//   12  4 bytes   zero
//   16  12 r c    real parts, row after row: element (i, j) at 16 + 12 (c (i - 1) + j - 1)
//   16 + 12 r c   12 r c imaginary parts in the same order, only in a complex item
// The item is complex exactly when it is larger than 16 + 12 r c bytes. Rows and columns are
// numbered from 1; a vector has one row or one column.
//
// Answers are item-interface codes (mcs_items.h) or ItemMatrixCode values; a creation that
// fails part way deletes the item. Every read checks the header against the item's size.
// Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "number/calc_value.h"
#include "storage/list_items.h"

constexpr size_t ITEM_MATRIX_HEADER = ITEM_ELEMENTS_HEADER;

// Codes of the names beside A to Z (1 to 26).
constexpr int ITEM_MATRIX_ANS = 0;
constexpr int ITEM_MATRIX_LETTER_X = 80;  // taken as 24, Mat X
constexpr int ITEM_MATRIX_POLYCOEF = 30;
constexpr int ITEM_MATRIX_POLYRSLT = 31;
constexpr int ITEM_MATRIX_SIMLCOEF = 32;
constexpr int ITEM_MATRIX_SIMLRSLT = 33;
constexpr int ITEM_MATRIX_POLYMULT = 34;
constexpr int ITEM_MATRIX_GRAPHTBL = 35;
constexpr int ITEM_MATRIX_RECURTBL = 36;
constexpr int ITEM_MATRIX_SIMLRBAK = 37;

// The flag of every operation.
constexpr int ITEM_VECTOR = 0;
constexpr int ITEM_MATRIX = 1;

enum ItemMatrixCode : uint8_t {
    ITEM_MATRIX_OK = 0,
    ITEM_MATRIX_OUTSIDE = 21,       // element outside the dimensions; no room to make it complex
    ITEM_MATRIX_LAST_LINE = 22,     // the last row or column cannot be deleted
    ITEM_MATRIX_PAST_END = 25,      // row or column past the end
    ITEM_MATRIX_EXISTS = 36,        // item to create exists
    ITEM_MATRIX_NO_ROOM_LINE = 50,  // no room to insert a row or column
    ITEM_MATRIX_NO_ROOM = 51,       // no room to create or copy the item
    ITEM_MATRIX_NOT_VECTOR = 255,   // a vector needs one dimension of 1
};

// ---- Names ------------------------------------------------------------------------------------

// "MAT_ANS" (0), "MAT_" and the letter (1 to 26; 80 is X), the work matrices 30 to 37
// ("POLYCOEF", "POLYRSLT", "SIMLCOEF", "SIMLRSLT", "POLYMULT", "GRAPHTBL", "RECURTBL",
// "SIMLRBAK"), else "MAT_" and the decimal value of (code - 40) modulo 256.
void item_matrix_name(int code, char* destination);
// "VCT_ANS" (0), "VCT_" and the letter (1 to 26; 80 is X), else "VCT_" and (code - 40) mod 256.
void item_vector_name(int code, char* destination);
// item_matrix_name when matrix is 1, item_vector_name when 0.
void item_matrix_or_vector_name(int code, int matrix, char* destination);

// ---- Reads ------------------------------------------------------------------------------------

// Rows and columns of the item; both 0 when it is absent. Answers 0, or 1 when absent.
uint8_t item_matrix_dims(int code, uint16_t& rows, uint16_t& columns, int matrix);
// Bytes that the item takes with its 20-byte directory entry; 0 when absent.
uint32_t item_matrix_bytes(int code, int matrix);
// item_matrix_bytes of MAT_ANS (matrix 1) or VCT_ANS (0).
uint32_t item_ans_matrix_bytes(int matrix);
// The 24-byte value of element (row, column), the imaginary part 0 for a real item, adjusted
// as read (item_element_read_adjust). ITEM_MATRIX_OUTSIDE outside the dimensions;
// MCS_NOT_FOUND when the item is absent.
[[nodiscard]] uint8_t item_matrix_read_element(int code, CalcValue& destination, uint32_t row,
                                               uint32_t column, int matrix);
// Position of the only complex element of the current item (a matrix or vector) into row and
// column; false when none or more than one element is complex, or the current item is none.
bool item_find_single_complex(uint16_t& row, uint16_t& column);

// ---- Writes -----------------------------------------------------------------------------------

// Writes one element. A complex value makes a real item complex first (ITEM_MATRIX_OUTSIDE
// when free room does not cover the imaginary block); a real value over the only complex
// element makes the item real again.
[[nodiscard]] uint8_t item_matrix_write_element(int code, uint32_t row, uint32_t column,
                                                const CalcValue& value, int matrix);
// A zero item of rows × columns; ITEM_MATRIX_EXISTS when it exists.
[[nodiscard]] uint8_t item_matrix_create(int code, uint16_t rows, uint16_t columns, int matrix);
// Deletes and creates the item anew; ITEM_MATRIX_NO_ROOM when free room and the old item's
// room do not cover the new one (nothing changed).
[[nodiscard]] uint8_t item_matrix_recreate(int code, uint16_t rows, uint16_t columns, int matrix);
// A zero vector when one dimension is 1; ITEM_MATRIX_NOT_VECTOR otherwise.
[[nodiscard]] uint8_t item_vector_create(uint16_t rows, uint16_t columns, int code);
// Inserts a zero row before row (0 or past the end appends); ITEM_MATRIX_NO_ROOM_LINE without
// room (nothing changed).
[[nodiscard]] uint8_t item_matrix_insert_row(int code, uint32_t row, int matrix);
[[nodiscard]] uint8_t item_matrix_insert_column(int code, uint32_t column, int matrix);
// Removes row (0: the last); ITEM_MATRIX_PAST_END past the end, ITEM_MATRIX_LAST_LINE when it
// is the only one. An item left without complex elements becomes real.
[[nodiscard]] uint8_t item_matrix_delete_row(int code, uint32_t row, int matrix);
[[nodiscard]] uint8_t item_matrix_delete_column(int code, uint32_t column, int matrix);
// Rewrites the header of the current item with rows and columns (its size must already hold
// them) and cuts its imaginary block when no element is complex any more.
[[nodiscard]] uint8_t item_matrix_set_header(uint16_t columns, uint16_t rows);

// ---- Copies and deletes -----------------------------------------------------------------------

// Copies one matrix or vector item into another, replacing it; an absent source deletes the
// destination. ITEM_MATRIX_NO_ROOM without room.
[[nodiscard]] uint8_t item_matrix_vector_convert(int src_code, int dst_code, int src_matrix,
                                                 int dst_matrix);
// Copies MAT_ANS into VCT_ANS when it has one row or one column; ITEM_MATRIX_NOT_VECTOR
// otherwise.
[[nodiscard]] uint8_t item_ans_to_vector();
[[nodiscard]] uint8_t item_matrix_delete(int code);
[[nodiscard]] uint8_t item_vector_delete(int code);
// Deletes VCT_ANS and MAT_ANS.
void item_ans_matrices_delete();
// Re-creates MAT_ANS of rows × columns, and VCT_ANS too when one dimension is 1 (MAT_ANS is
// deleted again when the vector cannot be made, and the vector's code is answered).
[[nodiscard]] uint8_t item_ans_matrix_prepare(uint16_t columns, uint16_t rows);

// ---- The simultaneous-equation result --------------------------------------------------------

// 0 when the pair is main / SIMLRSLT and that matrix has more than one row and more than one
// column; 1 otherwise.
int item_is_simul_result(const char* folder, const char* item);
// Flag set: moves SIMLRSLT into SIMLRBAK; clear: moves it back when SIMLRSLT is absent (when it
// exists SIMLRBAK is deleted). Only rows 1 to 6 and columns 1 to 7 are carried; a source of
// fewer than 2 rows or columns is left alone. → 0 when moved, 1 when there was nothing to move.
int item_simul_result_backup(int flag);

// ---- Copies into temporary blocks for the evaluator ---------------------------------------

// The element data of the item (rows × columns real parts, then as many imaginary parts when
// complex) in a new temporary block.
[[nodiscard]] ItemCopyResult item_matrix_copy_to_block(int code, int matrix, uint16_t& rows,
                                                       uint16_t& columns, bool& complex,
                                                       McsHandle& handle);
