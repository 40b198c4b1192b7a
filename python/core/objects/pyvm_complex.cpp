// The complex record and its printing.
#include "python/core/objects/pyvm_complex.h"

#include <cmath>

#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_print.h"
#include "python/core/objects/pyvm_types.h"

PyVmObj pyvm_type_complex = PYVM_NULL;

namespace {

// A real part of 0 prints "%sj"; otherwise "(%s", "+" unless the imaginary part's sign bit is
// set (NaN always gets it), "%sj)". Both parts with the 16-digit float form.
void complex_print(const PyVmPrint* print, PyVmObj self, uint32_t /*kind*/) {
    const auto* c = pyvm_ptr<const PyVmComplex>(self);
    if (c->real == 0) {
        pyvm_print_float(print, c->imag, 'g', 0, ' ', 0, 16);
        pyvm_print_str(print, "j");
        return;
    }
    pyvm_print_str(print, "(");
    pyvm_print_float(print, c->real, 'g', 0, ' ', 0, 16);
    if (!std::signbit(c->imag) || std::isnan(c->imag)) pyvm_print_str(print, "+");
    pyvm_print_float(print, c->imag, 'g', 0, ' ', 0, 16);
    pyvm_print_str(print, "j)");
}

}  // namespace

void pyvm_complex_type_build() {
    pyvm_ptr<PyVmType>(pyvm_type_complex)->print = pyvm_fn(complex_print);
}

PyVmObj pyvm_complex_new(double real, double imag) {
    auto* c = static_cast<PyVmComplex*>(pyvm_alloc(sizeof(PyVmComplex)));
    c->type = pyvm_type_complex;
    c->real = real;
    c->imag = imag;
    return pyvm_heap_word(c);
}

bool pyvm_is_complex(PyVmObj o) {
    return pyvm_is_ptr(o) && pyvm_type_of(o) == pyvm_type_complex;
}

void pyvm_complex_get(PyVmObj o, double* real, double* imag) {
    const auto* c = pyvm_ptr<const PyVmComplex>(o);
    *real = c->real;
    *imag = c->imag;
}
