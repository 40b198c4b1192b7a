// Tuples: PyVmTuple (type, item count, the item words). The empty tuple is one static record
// that every operation with no items returns.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_obj.h"

struct PyVmTuple {
    PyVmObj type;
    uint32_t len;
    PyVmObj items[];
};
static_assert(sizeof(PyVmTuple) == 8);

extern PyVmObj pyvm_empty_tuple;

void pyvm_tuple_type_build();
// The method table (count, index).
void pyvm_tuple_methods_build();
// A new tuple of n items copied from items (null: left for the caller to fill).
PyVmObj pyvm_tuple_new(uint32_t n, const PyVmObj* items);
inline PyVmTuple* pyvm_tuple_rec(PyVmObj t) {
    return pyvm_ptr<PyVmTuple>(t);
}
bool pyvm_is_tuple(PyVmObj o);
// Items and count of a tuple or a list (the two sequences the runtime copies directly); false
// for other objects.
bool pyvm_get_array(PyVmObj o, uint32_t* len, PyVmObj** items);
// The same for an argument that must be one of them: TypeError "object '%s' is not a tuple or
// list" for any other object.
void pyvm_get_array_checked(PyVmObj o, uint32_t* len, PyVmObj** items);

PyVmObj pyvm_tuple_construct(PyVmObj type, uint32_t n_args, uint32_t n_kw, const PyVmObj* args);
PyVmObj pyvm_tuple_unary(uint32_t op, PyVmObj self);
PyVmObj pyvm_tuple_binary(uint32_t op, PyVmObj lhs, PyVmObj rhs);
PyVmObj pyvm_tuple_subscript(PyVmObj self, PyVmObj index, PyVmObj value);
// t.count(x) and t.index(x[, start[, end]]); args[0] the tuple.
PyVmObj pyvm_tuple_count(uint32_t n_args, const PyVmObj* args);
PyVmObj pyvm_tuple_index(uint32_t n_args, const PyVmObj* args);
