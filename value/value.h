// Values: the 24-byte operand and result of every operation above the decimal numbers. A value
// is an error, a real or complex number, or a reference to a list or matrix whose elements lie
// in a temporary block or in a stored item.
#pragma once

#include <cstdint>
#include <cstring>

#include "number/calc_value.h"
#include "number/number_complex.h"
#include "number/number_forms.h"
#include "storage/block_slots.h"

// The first half of a list or matrix value.
struct ValueRef {
    uint8_t mark;      // 0x20 real list, 0xA0 complex list, 0x30 real matrix, 0xB0 complex matrix
    uint8_t error;     // 0
    uint16_t count;    // elements of a list, rows of a matrix
    uint16_t columns;  // columns of a matrix; not used by lists
    uint16_t reserved;
    McsHandle handle;  // where the element data lies
};
static_assert(sizeof(ValueRef) == 12);

constexpr uint8_t VALUE_MARK_LIST = 0x20;
constexpr uint8_t VALUE_MARK_MATRIX = 0x30;
constexpr uint8_t VALUE_MARK_COMPLEX = 0x80;

// Answers of value_kind.
enum ValueKind : int {
    VALUE_KIND_ERROR = -1,
    VALUE_KIND_NUMBER = 1,
    VALUE_KIND_LIST = 2,
    VALUE_KIND_MATRIX = 3,
};

inline ValueRef value_ref(const CalcValue& v) {
    ValueRef r;
    std::memcpy(&r, v.bytes, sizeof r);
    return r;
}

inline void value_set_ref(CalcValue& v, const ValueRef& r) {
    std::memcpy(v.bytes, &r, sizeof r);
}

inline BcdNumber value_real_part(const CalcValue& v) {
    BcdNumber n;
    std::memcpy(n.bytes, v.bytes, 12);
    return n;
}

inline BcdNumber value_imag_part(const CalcValue& v) {
    BcdNumber n;
    std::memcpy(n.bytes, v.bytes + 12, 12);
    return n;
}

// Writes the error form (first byte 0xF0, second byte the code); the other bytes are kept.
inline void value_set_error(CalcValue& v, uint16_t code) {
    v.bytes[0] = 0xF0;
    v.bytes[1] = static_cast<uint8_t>(code);
}

// --- Kind tests (none changes the value) ---------------------------------------------------

// An error is a first byte of 0xF0 or more with a non-zero second byte; then a list or matrix
// (first byte & 0x70 is 0x20 or 0x30, second byte 0), whatever the complex bit; else a number.

// The second byte when the first byte is 0xF0 or more, else 0.
uint8_t value_error_code(const CalcValue& v);
// VALUE_KIND_ERROR, _NUMBER, _LIST or _MATRIX. Inline: every operation asks it of its operands.
inline int value_kind(const CalcValue& v) {
    if (v.bytes[0] >= 0xF0 && v.bytes[1] != 0) return VALUE_KIND_ERROR;
    if (v.bytes[1] == 0 && (v.bytes[0] & 0x70) == VALUE_MARK_LIST) return VALUE_KIND_LIST;
    if (v.bytes[1] == 0 && (v.bytes[0] & 0x70) == VALUE_MARK_MATRIX) return VALUE_KIND_MATRIX;
    return VALUE_KIND_NUMBER;
}
// 255 error, 1 number, 2 list, 3 matrix.
uint8_t value_kind_byte(const CalcValue& v);
// -1 error, else the complex bit (0x80) of the first byte.
int value_complex_flag(const CalcValue& v);
// 0 error, else the complex bit: a complex number, or a list or matrix with complex storage.
int value_is_complex(const CalcValue& v);
// Inline, as value_kind. A second byte of 0 is never an error.
inline int value_is_list_or_matrix(const CalcValue& v) {
    return (v.bytes[0] & 0x60) == 0x20 && v.bytes[1] == 0 ? 1 : 0;
}
// 1 for a real number not below zero; 0 for anything else (a first byte of 0xF0 or more too).
int value_is_nonnegative_real(const CalcValue& v);
// 1 when a number's real or imaginary part is an exact form; 0 for errors, lists, matrices.
int value_exact_form_info(const CalcValue& v);

// --- Complex values ------------------------------------------------------------------------

// pair = real part without the complex mark, imaginary part (0 for a real number; an error is
// followed by 0).
void value_split_complex(const CalcValue& v, CplxPair& pair);
// out = real + imag·i, the complex mark set only when imag is not 0. An error part (the real one
// first) goes into out's first half instead and its code is returned; else 0. The parts may lie
// inside out.
uint16_t value_join_complex(const BcdNumber& real, const BcdNumber& imag, CalcValue& out);
// Split, both parts in working form B.
void cplx_from_stored_b(const CalcValue& v, CplxWorkPair& pair);
// Both parts to stored numbers, joined.
void cplx_to_stored(const CplxWorkPair& pair, CalcValue& out);
// Element index of a list or one-column matrix as a working pair (imaginary part 0 for a real
// element). 9 for no list or matrix, more than one column or an index not below the count, 4
// for data in no known place; the code is then also an error in pair.re.
uint16_t cplx_from_value(const CalcValue& list, uint8_t index, CplxWorkPair& pair);
// Stores pair into element index of a list or one-column matrix. In order: the pair's own
// error; 9 as for cplx_from_value; 17 for a complex pair into real storage; the error of the
// stored parts (nothing written: elements are never errors); 4 when the data is not a
// temporary block (item data in main memory is never written). Else 0.
[[nodiscard]] uint16_t cplx_to_value(CalcValue& list, uint8_t index, const CplxWorkPair& pair);

// --- Numbers from and to integers ----------------------------------------------------------

// The first half of out = the number n for n = 0..10; above 10 error 16 (returned).
uint16_t value_from_small_int(uint32_t n, CalcValue& out);
// The first half of out = n.
void value_from_int16(int16_t n, CalcValue& out);
// The integer part (towards zero) of v in plain decimal; 0 when v lies outside -32768..32767
// or is no number.
int32_t value_to_int32(const CalcValue& v);
// The 32-bit pattern of Int(v) for 0 <= v < 2^32 (2^31 and above come out negative); 0 outside
// that range or for no number.
int32_t value_to_int32_checked(const CalcValue& v);
// The exact form 1·π while exact results are on, else 3.1415926535898; second half 0.
void value_pi(CalcValue& out);

// --- Storage operations on list and matrix values ------------------------------------------

// Ownership: item data in main memory (mcs_pointer_where answers 1) is only read; data in no
// known place (2) is error 4; only temporary blocks (0) are written, resized and freed.

// Element data of a list or matrix value for the length of one operation: N real parts, then
// (complex storage) N imaginary parts. Null when v is no list or matrix, or its handle names
// no data of N x 12 (x 2 for complex storage) bytes.
BcdNumber* value_elements(const CalcValue& v);
// N: the count of a list, rows x columns of a matrix; 0 for anything else.
size_t value_element_count(const CalcValue& v);

// dst = src in new storage: numbers and errors are copied, the same value is left alone; a
// list or matrix gets a new block with its elements. When none can be had (or src's data is in
// no known place) dst's own block is freed (unless it is src's), dst becomes error 4 and 4 is
// returned; else 0.
uint16_t value_copy_alloc(const CalcValue& src, CalcValue& dst);
// kind 1 real storage, 2 complex storage (new imaginary parts 0; going real drops them and the
// complex marks). No change for other values or the present kind. A block that cannot be
// resized, or data that is no temporary block, makes v error 4 (its block freed); 4 returned.
uint16_t value_convert_element_kind(CalcValue& v, int kind);
// v becomes a list, or one-column matrix, of count elements of the given storage kind. Callers
// shorten: the block keeps room for the present elements, and for complex storage the
// imaginary parts of the first count elements move behind the first count real parts. Asking
// for more elements appends zeros. Failures as value_convert_element_kind.
uint16_t value_list_resize(CalcValue& v, uint16_t count, int kind);
// out = a new real list of count elements in a temporary block: the numbers at elements, or
// zero bytes for null. 0, or 4 with out error 4 when no block can be had.
uint16_t value_new_list(const BcdNumber* elements, size_t count, CalcValue& out);
