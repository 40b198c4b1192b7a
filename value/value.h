// Values: the 24-byte operand and result of every operation above the decimal numbers. A value
// is an error, a real or complex number, or a reference to a list or matrix whose elements lie
// in a temporary block or in a stored item.
#pragma once

#include <cstdint>
#include <cstring>

#include "number/number_complex.h"
#include "number/number_forms.h"
#include "storage/block_slots.h"

// Two 12-byte halves. A number: BcdNumber in the first half (complex: the real part with mark
// 0x80, the imaginary part in the second half). A list or matrix: a reference in the first half.
struct CalcValue {
    uint8_t bytes[24];
};
static_assert(sizeof(CalcValue) == 24);

// The first half of a list or matrix value.
struct ValueRef {
    uint8_t mark;     // 0x20 real list, 0xA0 complex list, 0x30 real matrix, 0xB0 complex matrix
    uint8_t error;    // 0
    uint16_t count;   // elements of a list, rows of a matrix
    uint16_t columns; // columns of a matrix; not used by lists
    uint16_t reserved;
    McsHandle handle; // where the element data lies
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

inline void value_set_ref(CalcValue& v, const ValueRef& r) { std::memcpy(v.bytes, &r, sizeof r); }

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

uint8_t value_error_code(const CalcValue& v);
int value_kind(const CalcValue& v);
uint8_t value_kind_byte(const CalcValue& v);
int value_complex_flag(const CalcValue& v);
int value_is_complex(const CalcValue& v);
int value_is_list_or_matrix(const CalcValue& v);
int value_is_nonnegative_real(const CalcValue& v);
int value_exact_form_info(const CalcValue& v);

// --- Complex values ------------------------------------------------------------------------

void value_split_complex(const CalcValue& v, CplxPair& pair);
uint16_t value_join_complex(const BcdNumber& real, const BcdNumber& imag, CalcValue& out);
void cplx_from_stored_b(const CalcValue& v, CplxWorkPair& pair);
void cplx_to_stored(const CplxWorkPair& pair, CalcValue& out);
uint16_t cplx_from_value(const CalcValue& list, uint8_t index, CplxWorkPair& pair);
uint16_t cplx_to_value(CalcValue& list, uint8_t index, const CplxWorkPair& pair);

// --- Numbers from and to integers ----------------------------------------------------------

uint16_t value_from_small_int(uint32_t n, CalcValue& out);
void value_from_int16(int16_t n, CalcValue& out);
int32_t value_to_int32(const CalcValue& v);
int32_t value_to_int32_checked(const CalcValue& v);
void value_pi(CalcValue& out);

// --- Storage operations on list and matrix values ------------------------------------------

// Element data of a list or matrix value for the length of one operation: N real parts, then
// (complex storage) N imaginary parts. Null when the handle names nothing.
BcdNumber* value_elements(const CalcValue& v);
// N: the count of a list, rows x columns of a matrix.
size_t value_element_count(const CalcValue& v);

uint16_t value_copy_alloc(const CalcValue& src, CalcValue& dst);
uint16_t value_convert_element_kind(CalcValue& v, int kind);
uint16_t value_list_resize(CalcValue& v, uint16_t count, int kind);
