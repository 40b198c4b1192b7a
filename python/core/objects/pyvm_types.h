// The core's built-in types and constant objects, and the generic object operations the
// runtime and every object module use (type of a word, truth, equality, integer conversion,
// length, printing an object, the subclass test).
//
// Static records (pyvm_static.h), built once by pyvm_types_build in this order: the `type`
// type (its own type), None, False, True, Ellipsis (a type named by the empty string), then
// int, str and bytes, tuple, list, float, the polymorphic iterator, the checked method, the
// exception types. Comparisons and truth tests return the pyvm_true / pyvm_false records; code
// compares against them by word.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_obj.h"

// Type words.
extern PyVmObj pyvm_type_type;
extern PyVmObj pyvm_type_none;
extern PyVmObj pyvm_type_bool;
extern PyVmObj pyvm_type_ellipsis;
extern PyVmObj pyvm_type_int;
extern PyVmObj pyvm_type_str;
extern PyVmObj pyvm_type_bytes;
extern PyVmObj pyvm_type_tuple;
extern PyVmObj pyvm_type_list;
extern PyVmObj pyvm_type_float;
extern PyVmObj pyvm_type_poly_iter;
extern PyVmObj pyvm_type_checked_method;

// Constant objects.
extern PyVmObj pyvm_none;
extern PyVmObj pyvm_false;
extern PyVmObj pyvm_true;
extern PyVmObj pyvm_ellipsis;

// Builds every static type and constant of the core (pyvm_static_init calls it once).
void pyvm_types_build();

inline PyVmObj pyvm_bool(bool b) {
    return b ? pyvm_true : pyvm_false;
}

// The binary operations on two small ints that allocate nothing and cannot fail: the
// comparisons, and sums and differences (also in place) that stay small. False for every other
// case, which goes the long way (pyvm_binary_op). Inline: the virtual machine's fast path.
inline bool pyvm_small_binary_quick(uint32_t op, int32_t a, int32_t b, PyVmObj* out) {
    switch (op) {
        case PYVM_BINARY_ADD:
        case PYVM_BINARY_INPLACE_ADD:
        case PYVM_BINARY_SUBTRACT:
        case PYVM_BINARY_INPLACE_SUBTRACT: {
            bool add = op == PYVM_BINARY_ADD || op == PYVM_BINARY_INPLACE_ADD;
            int32_t x = add ? a + b : a - b;  // both within 31 bits: no overflow
            if (!pyvm_small_fits(x)) return false;
            *out = pyvm_small(x);
            return true;
        }
        case PYVM_BINARY_LESS:
            *out = pyvm_bool(a < b);
            return true;
        case PYVM_BINARY_MORE:
            *out = pyvm_bool(a > b);
            return true;
        case PYVM_BINARY_LESS_EQUAL:
            *out = pyvm_bool(a <= b);
            return true;
        case PYVM_BINARY_MORE_EQUAL:
            *out = pyvm_bool(a >= b);
            return true;
        case PYVM_BINARY_EQUAL:
            *out = pyvm_bool(a == b);
            return true;
        case PYVM_BINARY_NOT_EQUAL:
            *out = pyvm_bool(a != b);
            return true;
        default:
            return false;
    }
}

// ---- Generic operations ----------------------------------------------------------------------
// The type word of any object word (small int: int; interned string: str; pointer: its first
// word), its record and its name id.
[[noreturn]] void pyvm_type_of_null();
inline PyVmObj pyvm_type_of(PyVmObj o) {
    if (pyvm_is_small(o)) return pyvm_type_int;
    if (pyvm_is_istr(o)) return pyvm_type_str;
    if (!pyvm_is_ptr(o)) pyvm_type_of_null();
    return *pyvm_ptr<PyVmObj>(o);
}
inline const PyVmType* pyvm_type_rec(PyVmObj type) {
    return pyvm_ptr<const PyVmType>(type);
}
uint32_t pyvm_type_name(PyVmObj o);
const char* pyvm_type_name_str(PyVmObj o);
bool pyvm_is_type(PyVmObj o);
// type is sub or one of its bases (parent chains, tuples of bases searched in order).
bool pyvm_is_subclass(PyVmObj sub, PyVmObj type);

// Truth: None and False false, small int 0 false, otherwise the unary slot's bool or len, and
// true without one.
bool pyvm_is_true(PyVmObj o);
// Equality: identical words are equal (except floats); None equals only itself; a small int
// and another object swap roles; strings compare only with strings (pyvm_str_equal);
// otherwise the left type's binary slot with equal, false when it declines.
bool pyvm_equal(PyVmObj a, PyVmObj b);

// Machine integer of False, True, a small int or a big int (with the overflow check); other
// objects raise TypeError "can't convert %s to int".
int32_t pyvm_get_int(PyVmObj o);
// The same without raising for other objects: false when o is not an integer.
bool pyvm_get_int_maybe(PyVmObj o, int32_t* out);
// The object can be called: its type has a call slot (for instances of classes: the class or
// its native part answers __call__), or it is a type.
bool pyvm_is_callable(PyVmObj o);
// The double of False, True, an int or a float: false for other objects (no raise).
bool pyvm_get_float_maybe(PyVmObj o, double* out);
// The same; other objects raise TypeError "can't convert %s to float".
double pyvm_get_float(PyVmObj o);
// The length of o when its type answers len, else PYVM_NULL (no raise for absence).
PyVmObj pyvm_len_maybe(PyVmObj o);
// The unary slot of functions, generators, types, plain objects and None: hash is the object's
// address as a small int (wrapping to the small-int width); every other operation is declined.
PyVmObj pyvm_generic_unary_op(uint32_t op, PyVmObj o);
// Is o a str or bytes (interned or heap)?
bool pyvm_is_str_or_bytes(PyVmObj o);

struct PyVmPrint;
// Prints o through its type's print slot in the kind; a type without one prints "<NAME>".
// The machine-stack check runs first.
void pyvm_print_obj(const PyVmPrint* print, PyVmObj o, uint32_t kind);
// The read view of o's bytes through its buffer slot; false when it has none.
bool pyvm_get_buffer(PyVmObj o, PyVmBufferInfo* info);

// ---- Slices and the polymorphic iterator ---------------------------------------------------
extern PyVmObj pyvm_type_slice;
struct PyVmSlice {
    PyVmObj type;
    PyVmObj start;  // None when absent
    PyVmObj stop;
    PyVmObj step;
};
static_assert(sizeof(PyVmSlice) == 16);
PyVmObj pyvm_slice_new(PyVmObj start, PyVmObj stop, PyVmObj step);
bool pyvm_is_slice(PyVmObj o);

// The 4-word iterator that fits the caller's iterator buffer: its type's iter_next calls the
// next function stored in it, with obj and index as its state.
using PyVmPolyNextFn = PyVmObj (*)(PyVmObj self);
struct PyVmPolyIter {
    PyVmObj type;
    uint32_t next;  // slot number of the next function
    PyVmObj obj;
    uint32_t index;
};
static_assert(sizeof(PyVmPolyIter) == 16);
// Fills buffer (a word of 4 words, or null for a new heap block) and answers its word.
PyVmObj pyvm_poly_iter_new(PyVmObj buffer, PyVmPolyNextFn next, PyVmObj obj);
