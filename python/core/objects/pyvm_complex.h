// The complex record (type, then the real and imaginary parts as doubles) and what the number
// parser and the printers need of it: making one, reading its parts, printing. The arithmetic
// and the constructor complete the type where the other number operations are built.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_obj.h"

struct PyVmComplex {
    PyVmObj type;
    uint32_t pad;
    double real;
    double imag;
};
static_assert(sizeof(PyVmComplex) == 24);

extern PyVmObj pyvm_type_complex;
void pyvm_complex_type_build();

// MemoryError when it cannot be allocated.
PyVmObj pyvm_complex_new(double real, double imag);
bool pyvm_is_complex(PyVmObj o);
// The parts of a complex object (which the caller has checked).
void pyvm_complex_get(PyVmObj o, double* real, double* imag);
// The complex arithmetic of (re, im) with rhs (any number); null when not supported.
PyVmObj pyvm_complex_binary_op(uint32_t op, double re, double im, PyVmObj rhs);
