// The set type: a mutable collection of hashable objects over the hash set of pyvm_map.h;
// printing, iteration, the operators and the methods. There is no frozenset; a set is not
// hashable. Calculator thread only; failures raise.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_map.h"
#include "python/core/engine/pyvm_obj.h"

struct PyVmSetObj {
    PyVmObj type;
    PyVmSet set;
};
static_assert(sizeof(PyVmSetObj) == 16);

extern PyVmObj pyvm_type_set;
void pyvm_set_type_build();
// A new set whose table has n slots, holding the n items when items is not null (duplicates
// collapse).
PyVmObj pyvm_setobj_new(uint32_t n, const PyVmObj* items);
void pyvm_set_add(PyVmObj set, PyVmObj item);
bool pyvm_is_set(PyVmObj o);
