// The small built-in types: range (pyvm_type_range in pyvm_builtins.h) and its iterator, the
// lazy map and zip iterators, the attributes of slice objects, and the operator methods that
// the dict and set method tables list.
#pragma once

#include "python/core/engine/pyvm_obj.h"

extern PyVmObj pyvm_type_map;
extern PyVmObj pyvm_type_zip;
void pyvm_small_types_build();

// The operator methods (__getitem__, __setitem__, __delitem__, __contains__): the subscription
// or containment operation of the runtime on self.
PyVmObj pyvm_op_getitem(PyVmObj self, PyVmObj index);
PyVmObj pyvm_op_setitem(PyVmObj self, PyVmObj index, PyVmObj value);
PyVmObj pyvm_op_delitem(PyVmObj self, PyVmObj index);
PyVmObj pyvm_op_contains(PyVmObj self, PyVmObj item);
