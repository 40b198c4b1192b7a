// The big-number library behind big ints: sign and magnitude, 16-bit digits least
// significant first, schoolbook algorithms (long products by Karatsuba's). Digit arrays are heap
// blocks addressed by words; a fixed number (flag bit 1) uses a buffer it must not grow (the two
// scratch numbers below).
//
// Every operation computes into a temporary and moves the result into r, so r may alias an
// operand. Results are normalised (top digit non-zero; zero has length 0). Calculator thread.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_obj.h"

struct PyVmBigNum {
    uint32_t flags;  // bit 0 negative, bit 1 fixed, bits 2-31 capacity in digits
    uint32_t len;    // digits in use
    PyVmObj digits;  // word of the digit array
};
static_assert(sizeof(PyVmBigNum) == 12);

constexpr uint32_t PYVM_BN_NEG = 1;
constexpr uint32_t PYVM_BN_FIXED = 2;

inline bool pyvm_bn_is_neg(const PyVmBigNum* b) {
    return (b->flags & PYVM_BN_NEG) != 0 && b->len != 0;
}
inline uint32_t pyvm_bn_capacity(const PyVmBigNum* b) {
    return b->flags >> 2;
}
inline uint16_t* pyvm_bn_digits(const PyVmBigNum* b) {
    return b->digits == PYVM_NULL ? nullptr : pyvm_ptr<uint16_t>(b->digits);
}

// An empty number (zero) with room for capacity digits (at least 2).
void pyvm_bn_init(PyVmBigNum* b, uint32_t capacity);
// Zero without a digit array, for a number that an operation's result fills (every
// operation moves its result's array in): one allocation fewer than pyvm_bn_init.
inline void pyvm_bn_init_empty(PyVmBigNum* b) {
    *b = PyVmBigNum{0, 0, PYVM_NULL};
}
// Frees the digits of a number that is not fixed.
void pyvm_bn_free(PyVmBigNum* b);
// Raises the capacity to exactly n digits (at least 2); a fixed number raises AssertionError.
void pyvm_bn_ensure(PyVmBigNum* b, uint32_t n);

// A fixed scratch number holding a machine value (index 0 or 1: left and right operand of
// one operation).
PyVmBigNum* pyvm_bn_scratch(uint32_t index, int64_t v);

void pyvm_bn_set_i64(PyVmBigNum* r, int64_t v);
void pyvm_bn_set_u64(PyVmBigNum* r, uint64_t v, bool negative);
// The truncated value of a finite double.
void pyvm_bn_set_double(PyVmBigNum* r, double x);
// Digits of base 2..36 from text; the number of characters used.
uint32_t pyvm_bn_set_text(PyVmBigNum* r, const char* text, uint32_t len, uint32_t base);
// Unsigned bytes, little- or big-endian.
void pyvm_bn_set_bytes(PyVmBigNum* r, const uint8_t* bytes, uint32_t len, bool big_endian);
void pyvm_bn_copy(PyVmBigNum* r, const PyVmBigNum* a);
void pyvm_bn_neg(PyVmBigNum* r, const PyVmBigNum* a);
void pyvm_bn_abs(PyVmBigNum* r, const PyVmBigNum* a);

// -1, 0, 1 for a < b, a == b, a > b.
int pyvm_bn_cmp(const PyVmBigNum* a, const PyVmBigNum* b);
void pyvm_bn_add(PyVmBigNum* r, const PyVmBigNum* a, const PyVmBigNum* b);
void pyvm_bn_sub(PyVmBigNum* r, const PyVmBigNum* a, const PyVmBigNum* b);
void pyvm_bn_mul(PyVmBigNum* r, const PyVmBigNum* a, const PyVmBigNum* b);
// Floor quotient and remainder (the remainder takes the divisor's sign); either output may
// be null. A zero divisor raises AssertionError (callers test first).
void pyvm_bn_divmod(PyVmBigNum* q, PyVmBigNum* m, const PyVmBigNum* a, const PyVmBigNum* b);
// a ** n for n >= 0.
void pyvm_bn_pow(PyVmBigNum* r, const PyVmBigNum* a, uint32_t n);
void pyvm_bn_shl(PyVmBigNum* r, const PyVmBigNum* a, uint32_t n);
// Rounds toward minus infinity.
void pyvm_bn_shr(PyVmBigNum* r, const PyVmBigNum* a, uint32_t n);
// Two's complement and, or, xor.
void pyvm_bn_and(PyVmBigNum* r, const PyVmBigNum* a, const PyVmBigNum* b);
void pyvm_bn_or(PyVmBigNum* r, const PyVmBigNum* a, const PyVmBigNum* b);
void pyvm_bn_xor(PyVmBigNum* r, const PyVmBigNum* a, const PyVmBigNum* b);
// -(a + 1).
void pyvm_bn_invert(PyVmBigNum* r, const PyVmBigNum* a);

// Digits accumulated from the top into a 32-bit word, negated for negatives.
int32_t pyvm_bn_hash(const PyVmBigNum* a);
// The two's complement form in len bytes.
void pyvm_bn_as_bytes(const PyVmBigNum* a, bool big_endian, uint32_t len, uint8_t* out);
double pyvm_bn_as_double(const PyVmBigNum* a);
// The magnitude's value when it fits 64 bits (fits set), with the sign applied by the caller.
uint64_t pyvm_bn_magnitude_u64(const PyVmBigNum* a, bool* fits);
// The text in base 2..32 with separator, prefix and sign, written backwards from the end of
// out (size bytes); its start. The caller sizes out (pyvm_int_formatted).
char* pyvm_bn_as_text(const PyVmBigNum* a, uint32_t base, const char* prefix, char base_char,
                      char comma, char* out, uint32_t size);
