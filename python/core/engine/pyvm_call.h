// Calls with *args and **kwargs, and the checked built-in methods reached through a class.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_obj.h"

// The argument block of a star call, as the caller lays it out: the function, self when
// has_self, n_args positional words, n_kw (name, value) pairs, then the `*` object and the
// `**` object (null where the call has none). packed: n_args in bits 0-7, n_kw in bits 8-15.
struct PyVmStarArgs {
    uint32_t n_args;  // positional words in args (self included)
    uint32_t n_kw;    // (name, value) pairs after them
    PyVmObj* args;    // on the Python stack; released with pyvm_pystack_free
};

// Builds the flat argument array on the Python stack: self, the positional words, the items of
// the `*` object, the call's keyword pairs, then the pairs of the `**` object (a dict's entries
// in slot order with str keys interned; any other object through its keys() and
// __getitem__). Raises what iterating and the look-ups raise.
void pyvm_call_prepare_star_args(uint32_t packed, bool has_self, const PyVmObj* block,
                                 PyVmStarArgs* out);
// Prepares, calls the function and releases the array.
PyVmObj pyvm_call_star_args(uint32_t packed, bool has_self, const PyVmObj* block);

// The checked wrapper of a built-in method reached through its class (12 bytes: type, the
// declared type, the function): a first argument of another type raises TypeError "argument
// should be a '%q' not a '%q'".
struct PyVmCheckedMethod {
    PyVmObj type;
    PyVmObj declared;
    PyVmObj function;
};
static_assert(sizeof(PyVmCheckedMethod) == 12);
PyVmObj pyvm_checked_method_new(PyVmObj declared, PyVmObj function);
PyVmObj pyvm_call_method_checked(PyVmObj wrapper, uint32_t n_args, uint32_t n_kw,
                                 const PyVmObj* args);
