// Element access for the matrix algorithms: a matrix (or list) value opened on its element
// data for the length of one operation, elements read and written as 24-byte values, new
// element blocks, and the matrix reference itself. The layout is value.h's: N real parts, then
// for complex storage N imaginary parts; an element of complex storage is complex when its real
// part carries the complex mark. Not here: any arithmetic, and the ownership decisions, which
// the algorithms make by the rules of value.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "value/value.h"

// A list or matrix value opened on its data. The address is good until the block is resized
// or freed; callers open again after a resize.
struct MatBlock {
    uint8_t* data = nullptr;
    McsHandle handle = MCS_HANDLE_NONE;
    size_t count = 0;      // N
    uint16_t rows = 0;     // the count of a list
    uint16_t columns = 0;  // 1 for a list
    bool complex = false;  // complex storage
};

// Opens a list or matrix value; false when it is none, or its data lies in no known place or
// is shorter than its shape says (the operation then fails with Memory ERROR).
[[nodiscard]] bool mat_open(const CalcValue& v, MatBlock& block);

// Element i as a value: its real part, with the imaginary part when the element is complex.
CalcValue mat_get(const MatBlock& block, size_t i);
// Element (r, c), counted from 0.
inline CalcValue mat_get_at(const MatBlock& block, size_t r, size_t c) {
    return mat_get(block, r * block.columns + c);
}
// Stores v (a real or complex number) as element i. With real storage only the real part is
// written, without a complex mark; with complex storage the imaginary slot gets v's imaginary
// part, or zero bytes for a real v.
void mat_put(const MatBlock& block, size_t i, const CalcValue& v);
inline void mat_put_at(const MatBlock& block, size_t r, size_t c, const CalcValue& v) {
    mat_put(block, r * block.columns + c, v);
}
// The 12 bytes of the real part and of the imaginary slot of element i (the slot only with
// complex storage).
BcdNumber* mat_real_slot(const MatBlock& block, size_t i);
BcdNumber* mat_imag_slot(const MatBlock& block, size_t i);

// Bytes of n elements of the storage kind; false when the size does not fit.
[[nodiscard]] bool mat_bytes(size_t n, bool complex, size_t& bytes);
// A new temporary block for n elements; none when no slot or no heap room is left (or n
// elements would not fit a size at all).
McsHandle mat_block_new(size_t n, bool complex);
// A new temporary matrix of rows × columns of the storage kind, opened; false (nothing taken)
// when no block can be had.
[[nodiscard]] bool mat_new(uint16_t rows, uint16_t columns, bool complex, CalcValue& m,
                           MatBlock& block);
// 1 when the handle names a temporary block (never the data of a stored item).
bool mat_is_temporary(McsHandle handle);

// out = the matrix reference (mark 0x30, or 0xB0 for complex storage; the second half 0).
void mat_make_value(CalcValue& out, bool complex, McsHandle handle, uint16_t rows,
                    uint16_t columns);
// out = the list reference (mark 0x20 or 0xA0).
void mat_make_list(CalcValue& out, bool complex, McsHandle handle, uint16_t count);

// The stored numbers 0 (twelve zero bytes) and 1, and value forms of them.
BcdNumber mat_zero_number();
BcdNumber mat_one_number();
// 10^exponent, made as the number 1 scaled by it (the thresholds 1E-99 and 1E-10).
BcdNumber mat_power_of_ten(int16_t exponent);
CalcValue mat_number_value(const BcdNumber& n);
// v made the error value of code (only the two error bytes written); answers 0.
int mat_fail(CalcValue& v, uint16_t code);

// The break poll of the matrix algorithms: advances the busy indicator and answers true when
// AC/ON asked for a break.
[[nodiscard]] bool mat_break_requested();
