// The float record and the arithmetic the runtime needs for mixed int and float operands.
// Printing uses the %g form with 16 significant digits until the float formatter is built.
#include <cmath>

#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_print.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_int.h"
#include "python/core/objects/pyvm_types.h"

namespace {

void float_print(const PyVmPrint* print, PyVmObj self, uint32_t /*kind*/) {
    pyvm_print_float(print, pyvm_float_value(self), 'g', 0, ' ', 0, 16);
}

PyVmObj float_binary(uint32_t op, PyVmObj lhs, PyVmObj rhs) {
    return pyvm_float_binary_op(op, pyvm_float_value(lhs), rhs);
}

}  // namespace

bool pyvm_is_float(PyVmObj o) {
    return pyvm_is_ptr(o) && pyvm_type_of(o) == pyvm_type_float;
}

PyVmObj pyvm_float_new(double x) {
    auto* f = static_cast<PyVmFloat*>(pyvm_alloc(sizeof(PyVmFloat)));
    f->type = pyvm_type_float;
    f->value = x;
    return pyvm_heap_word(f);
}

PyVmObj pyvm_float_binary_op(uint32_t op, double a, PyVmObj rhs) {
    double b;
    if (pyvm_is_float(rhs))
        b = pyvm_float_value(rhs);
    else if (pyvm_is_int(rhs))
        b = pyvm_int_as_float(rhs);
    else if (rhs == pyvm_false || rhs == pyvm_true)
        b = rhs == pyvm_true ? 1 : 0;
    else
        return PYVM_NULL;
    switch (pyvm_binary_plain(op)) {
        case PYVM_BINARY_LESS:
            return pyvm_bool(a < b);
        case PYVM_BINARY_MORE:
            return pyvm_bool(a > b);
        case PYVM_BINARY_EQUAL:
            return pyvm_bool(a == b);
        case PYVM_BINARY_LESS_EQUAL:
            return pyvm_bool(a <= b);
        case PYVM_BINARY_MORE_EQUAL:
            return pyvm_bool(a >= b);
        case PYVM_BINARY_ADD:
            return pyvm_float_new(a + b);
        case PYVM_BINARY_SUBTRACT:
            return pyvm_float_new(a - b);
        case PYVM_BINARY_MULTIPLY:
            return pyvm_float_new(a * b);
        case PYVM_BINARY_TRUE_DIVIDE:
            if (b == 0) pyvm_raise_msg(pyvm_exc.ZeroDivisionError, "division by zero");
            return pyvm_float_new(a / b);
        case PYVM_BINARY_FLOOR_DIVIDE:
            if (b == 0) pyvm_raise_msg(pyvm_exc.ZeroDivisionError, "division by zero");
            return pyvm_float_new(std::floor(a / b));
        case PYVM_BINARY_MODULO: {
            if (b == 0) pyvm_raise_msg(pyvm_exc.ZeroDivisionError, "division by zero");
            double m = std::fmod(a, b);
            if (m != 0 && ((m < 0) != (b < 0))) m += b;
            return pyvm_float_new(m);
        }
        case PYVM_BINARY_POWER:
            if (a == 0 && b < 0)
                pyvm_raise_msg(pyvm_exc.ZeroDivisionError, "0.0 to a negative power");
            return pyvm_float_new(std::pow(a, b));
        default:
            return PYVM_NULL;
    }
}

void pyvm_float_type_build() {
    PyVmType* t = pyvm_ptr<PyVmType>(pyvm_type_float);
    t->print = pyvm_fn(float_print);
    t->binary = pyvm_fn(float_binary);
}
