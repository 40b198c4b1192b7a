// The float record and the arithmetic the runtime needs for mixed int and float operands.
#include <cmath>
#include <cstring>

#include "python/core/engine/pyvm_args.h"
#include "python/core/engine/pyvm_fmtfloat.h"
#include "python/core/engine/pyvm_vstr.h"
#include "python/core/front/pyvm_parsenum.h"

#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_print.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/objects/pyvm_complex.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_int.h"
#include "python/core/objects/pyvm_tuple.h"
#include "python/core/objects/pyvm_types.h"

namespace {

// Prints, builds and calculates with floats. The slots set by pyvm_float_type_build lead here:
// float_binary unwraps its left operand and passes it to pyvm_float_binary_op, which takes a plain
// double so that a left operand of another numeric type can use it too. Operands that are complex,
// or powers whose result is complex, move on to the complex code. Results are new records from
// pyvm_float_new, and a null result means that the operation is not supported for these operands.
void float_print(const PyVmPrint* print, PyVmObj self, uint32_t /*kind*/) {
    // Two spare bytes for the ".0" that may be appended.
    char buf[PYVM_FLOAT_BUF + 2];
    int n = pyvm_format_float_repr(buf, pyvm_float_value(self));
    // A point, an exponent or the n of inf and nan already marks the text as a float. Plain digits
    // do not: 1 becomes 1.0. The NUL is overwritten then, so the write below goes by n.
    if (std::strpbrk(buf, ".en") == nullptr) {
        buf[n++] = '.';
        buf[n++] = '0';
    }
    print->write(print->data, buf, static_cast<uint32_t>(n));
}

PyVmObj float_construct(PyVmObj /*type*/, uint32_t n_args, uint32_t n_kw, const PyVmObj* args) {
    pyvm_arg_check_num(0, 1, n_args, n_kw, false);
    if (n_args == 0) return pyvm_float_new(0.0);
    PyVmObj x = args[0];
    // Floats are immutable, so the same object is returned instead of a copy.
    if (pyvm_is_float(x)) return x;
    PyVmBufferInfo info;
    if (pyvm_get_buffer(x, &info)) {
        // The text as a number literal (spaces around it allowed), without an imaginary part.
        uint32_t a = 0, b = info.len;
        while (a < b && pyvm_char_is_space(info.data[a])) ++a;
        while (b > a && pyvm_char_is_space(info.data[b - 1])) --b;
        PyVmObj v = pyvm_parse_number(reinterpret_cast<const char*>(info.data + a), b - a, false,
                                      false, nullptr);
        if (pyvm_is_float(v)) return v;
        // Text such as " 12 " holds an integer literal, whose value is converted here.
        return pyvm_float_new(pyvm_get_float(v));
    }
    return pyvm_float_new(pyvm_get_float(x));
}

// Positive returns the object itself, and a null result reports an operator that floats do not
// have.
PyVmObj float_unary(uint32_t op, PyVmObj self) {
    double v = pyvm_float_value(self);
    switch (op) {
        case PYVM_UNARY_POSITIVE:
            return self;
        case PYVM_UNARY_NEGATIVE:
            return pyvm_float_new(-v);
        case PYVM_UNARY_ABS:
            return v < 0 ? pyvm_float_new(-v) : self;
        case PYVM_UNARY_BOOL:
            // NaN compares unequal to 0 and therefore counts as true.
            return pyvm_bool(v != 0);
        case PYVM_UNARY_HASH: {
            uint32_t t = pyvm_float_hash_word(v);
            // Drops the top bit and copies bit 30 into its place, which brings the hash into the
            // 31-bit range of a small int. 0xFFFFFFFF gives -1 and 0x40000000 gives -1073741824.
            return pyvm_small(static_cast<int32_t>(t << 1) >> 1);
        }
        default:
            return PYVM_NULL;
    }
}

PyVmObj float_binary(uint32_t op, PyVmObj lhs, PyVmObj rhs) {
    return pyvm_float_binary_op(op, pyvm_float_value(lhs), rhs);
}

}  // namespace

uint32_t pyvm_float_hash_word(double v) {
    // -2^63 itself fits; 2^63 does not (NaN fails both tests).
    if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0)) return 0;
    // The cast drops the fraction and keeps the low 32 bits: 2.0 gives 2, 4294967297.0 gives 1.
    // The range test comes first because converting a double outside the int64 range is undefined;
    // infinities and NaN hash to 0.
    return static_cast<uint32_t>(static_cast<int64_t>(v));
}

// Tests for the exact type, so an instance of a subclass of float is not accepted.
bool pyvm_is_float(PyVmObj o) {
    return pyvm_is_ptr(o) && pyvm_type_of(o) == pyvm_type_float;
}

PyVmObj pyvm_float_new(double x) {
    auto* f = static_cast<PyVmFloat*>(pyvm_alloc(sizeof(PyVmFloat)));
    f->type = pyvm_type_float;
    f->value = x;
    return pyvm_heap_word(f);
}

namespace {

// The float divmod of x by y (y not 0): the quotient and the remainder with y's sign.
void float_divmod(double x, double y, double* q_out, double* m_out) {
    // fmod gives the remainder the sign of x, while Python wants that of y. For -7 and 2, m is -1
    // and d is -3; the correction below makes them 1 and -4.
    double m = std::fmod(x, y);
    double d = (x - m) / y;
    if (m == 0) {
        // A zero remainder still carries the sign of y.
        m = std::copysign(0.0, y);
    } else if ((m < 0) != (y < 0)) {
        m += y;
        d -= 1;
    }
    double q;
    if (d == 0) {
        // A zero quotient takes the sign of the true quotient, so 0.0 by -2.0 gives -0.0.
        q = std::copysign(0.0, x / y);
    } else {
        q = std::floor(d);
        // d should be whole, but rounding can leave it just below, as in 2.9999999; floor then
        // gives 2, and this step restores 3.
        if (d - q > 0.5) q += 1;
    }
    *q_out = q;
    *m_out = m;
}

[[noreturn]] void zero_division() {
    pyvm_raise_msg(pyvm_exc.ZeroDivisionError, "division by zero");
}

}  // namespace

PyVmObj pyvm_float_binary_op(uint32_t op, double a, PyVmObj rhs) {
    double b;
    // Complex operands are taken out before the conversion to a double; a becomes a complex value
    // with imaginary part 0.
    if (pyvm_is_complex(rhs)) return pyvm_complex_binary_op(op, a, 0.0, rhs);
    // Null tells the caller that rhs is not a number this code can use.
    if (!pyvm_get_float_maybe(rhs, &b)) return PYVM_NULL;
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
            if (b == 0) zero_division();
            return pyvm_float_new(a / b);
        case PYVM_BINARY_FLOOR_DIVIDE: {
            if (b == 0) zero_division();
            double q, m;
            float_divmod(a, b, &q, &m);
            return pyvm_float_new(q);
        }
        case PYVM_BINARY_MODULO: {
            if (b == 0) zero_division();
            // The same sign correction as in float_divmod without the quotient: 7 modulo -3 has
            // fmod 1 and ends as -2.
            double m = std::fmod(a, b);
            if (m == 0) {
                m = std::copysign(0.0, b);
            } else if ((m < 0) != (b < 0)) {
                m += b;
            }
            return pyvm_float_new(m);
        }
        case PYVM_BINARY_POWER:
            // Zero to a negative finite power is a division by zero; with minus infinity as
            // exponent std::pow gives infinity.
            if (a == 0 && b < 0 && !std::isinf(b)) zero_division();
            // A negative base with a fractional exponent has no real result, and std::pow would
            // return NaN.
            if (a < 0 && b != std::floor(b)) {
                return pyvm_complex_binary_op(op, a, 0.0, pyvm_complex_new(b, 0.0));
            }
            return pyvm_float_new(std::pow(a, b));
        case PYVM_BINARY_DIVMOD: {
            if (b == 0) zero_division();
            double q, m;
            float_divmod(a, b, &q, &m);
            PyVmObj items[2] = {pyvm_float_new(q), pyvm_float_new(m)};
            return pyvm_tuple_new(2, items);
        }
        default:
            return PYVM_NULL;
    }
}

// Fills the slots of an existing record, so pyvm_type_float must be set before this runs.
void pyvm_float_type_build() {
    PyVmType* t = pyvm_ptr<PyVmType>(pyvm_type_float);
    t->print = pyvm_fn(float_print);
    t->binary = pyvm_fn(float_binary);
    t->unary = pyvm_fn(float_unary);
    t->construct = pyvm_fn(float_construct);
}
