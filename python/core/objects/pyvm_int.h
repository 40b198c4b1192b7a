// Python's int: small ints are immediate words (pyvm_obj.h); big ints are heap objects of the
// `int` type (type word, then an embedded PyVmBigNum). Results of big-int operations are
// always new big ints, also when they would fit a small int; equality, ordering and hashing
// treat both forms alike. This module also holds the conversions between ints, machine
// integers, doubles and text, and the `int` type's slots and methods.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_obj.h"
#include "python/core/objects/pyvm_bignum.h"

struct PyVmBigInt {
    PyVmObj type;
    PyVmBigNum num;
};
static_assert(sizeof(PyVmBigInt) == 16);

void pyvm_int_type_build();
// The locals table (from_bytes, to_bytes), once the function types exist.
void pyvm_int_methods_build();

// A small int or an object of the int type.
bool pyvm_is_int(PyVmObj o);
// A new big int of value 0 with room for capacity digits.
PyVmObj pyvm_int_new_big(uint32_t capacity);
inline PyVmBigNum* pyvm_int_num(PyVmObj big) {
    return &pyvm_ptr<PyVmBigInt>(big)->num;
}
// A small int or big int x as a number: big ints their own, small ints a scratch number
// (index 0 or 1, valid until the next use of that index).
const PyVmBigNum* pyvm_int_as_num(PyVmObj x, uint32_t scratch_index);

PyVmObj pyvm_int_from_machine(int32_t v);
PyVmObj pyvm_int_from_ll(int64_t v);
PyVmObj pyvm_int_from_ull(uint64_t v);
// OverflowError "can't convert inf to int", ValueError "can't convert NaN to int".
PyVmObj pyvm_int_from_float(double x);
// A small int when the value fits, else a new big int (for parsing and conversions).
PyVmObj pyvm_int_from_i64_fit(int64_t v);
// Magnitudes up to 2^31 - 1; OverflowError "overflow converting long int to machine word".
int32_t pyvm_int_get_checked(PyVmObj x);
int32_t pyvm_int_get_truncated(PyVmObj x);
double pyvm_int_as_float(PyVmObj x);
int pyvm_int_sign(PyVmObj x);
// The text of x in base 2..16 with prefix and separator; buf/size the caller's buffer, a
// larger one is allocated on the heap and handed back in *heap_buf (the caller frees it).
// A big int whose estimate passes 765 bytes raises MemoryError without arguments.
const char* pyvm_int_formatted(char* buf, uint32_t size, void** heap_buf, uint32_t* len, PyVmObj x,
                               uint32_t base, const char* prefix, char base_char, char comma);

// The int type's slots, used by the runtime for mixed operations.
PyVmObj pyvm_int_unary(uint32_t op, PyVmObj x);
PyVmObj pyvm_int_binary(uint32_t op, PyVmObj lhs, PyVmObj rhs);
PyVmObj pyvm_int_construct(PyVmObj type, uint32_t n_args, uint32_t n_kw, const PyVmObj* args);
// int.from_bytes(bytes, byteorder[, signed]) with args after the class; x.to_bytes(length,
// byteorder[, signed]) with args[0] the int.
PyVmObj pyvm_int_from_bytes(uint32_t n_args, const PyVmObj* args);
PyVmObj pyvm_int_to_bytes(uint32_t n_args, const PyVmObj* args);

// ---- Floats (the record and the few operations the runtime needs) --------------------------
struct PyVmFloat {
    PyVmObj type;
    uint32_t pad;
    double value;
};
static_assert(sizeof(PyVmFloat) == 16);
PyVmObj pyvm_float_new(double x);
bool pyvm_is_float(PyVmObj o);
inline double pyvm_float_value(PyVmObj o) {
    return pyvm_ptr<PyVmFloat>(o)->value;
}
// The hash word of a float or of a complex number's part: the value truncated toward zero to a
// 64-bit integer, its low word (0 for NaN and for values beyond the 64-bit range).
uint32_t pyvm_float_hash_word(double v);
// The float binary operation with lhs a double (rhs a float, small int or big int).
PyVmObj pyvm_float_binary_op(uint32_t op, double lhs, PyVmObj rhs);
void pyvm_float_type_build();
