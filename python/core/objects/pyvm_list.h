// The list record and the few list operations the core needs (new, append, print); the list
// type's full slots and methods are built on this record. PyVmList: type, allocated slots,
// length, word of the item array.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_obj.h"

struct PyVmList {
    PyVmObj type;
    uint32_t alloc;
    uint32_t len;
    PyVmObj items;
};
static_assert(sizeof(PyVmList) == 16);

void pyvm_list_type_build();
// The method table (built after the dict type, whose records it uses).
void pyvm_list_methods_build();
// A new empty list with room for capacity items (at least 4).
PyVmObj pyvm_list_new(uint32_t capacity);
void pyvm_list_append(PyVmObj list, PyVmObj item);
inline PyVmList* pyvm_list_rec(PyVmObj list) {
    return pyvm_ptr<PyVmList>(list);
}
inline PyVmObj* pyvm_list_items(PyVmObj list) {
    return pyvm_ptr<PyVmObj>(pyvm_list_rec(list)->items);
}
bool pyvm_is_list(PyVmObj o);
// Appends every item of an iterable (a list or tuple in one step).
void pyvm_list_extend(PyVmObj list, PyVmObj iterable);
// A new list of the items of an iterable.
PyVmObj pyvm_list_from_iterable(PyVmObj iterable);
// Sorts in place (stable), by the key function's results when key_fn is neither null nor None.
void pyvm_list_sort(PyVmObj list, PyVmObj key_fn, bool reverse);
