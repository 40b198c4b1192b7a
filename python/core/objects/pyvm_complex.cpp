// The complex type: record, printing, operations, attributes and constructor.
#include "python/core/objects/pyvm_complex.h"

#include <cmath>

#include "python/core/engine/pyvm_args.h"
#include "python/core/engine/pyvm_fmtfloat.h"
#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_print.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/front/pyvm_parsenum.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_int.h"
#include "python/core/objects/pyvm_str.h"
#include "python/core/objects/pyvm_types.h"

// Implements the operation slots of complex objects and the helpers that create and unpack them.
// The static functions are reached through the type record once pyvm_complex_type_build has put
// them in its slots, and that build writes through pyvm_type_complex, so the word must already
// name a record. The arithmetic works on plain doubles: complex_binary unpacks its left operand
// and hands over, which lets a left operand that is not a complex record use the same code.
// Results go out through pyvm_complex_new, and no function here changes a record after that.
PyVmObj pyvm_type_complex = PYVM_NULL;

namespace {

// One part in the float's own printed form.
void print_part(const PyVmPrint* print, double v) {
    char buf[PYVM_FLOAT_BUF];
    int n = pyvm_format_float_repr(buf, v);
    print->write(print->data, buf, static_cast<uint32_t>(n));
}

// A real part of 0 prints "%sj"; otherwise "(%s", "+" unless the imaginary part's sign bit is
// set (NaN always gets it), "%sj)". Both parts in the float's printed form.
void complex_print(const PyVmPrint* print, PyVmObj self, uint32_t /*kind*/) {
    const auto* c = pyvm_ptr<const PyVmComplex>(self);
    // The comparison also holds for -0.0, so a negative zero real part is dropped from the printed
    // text.
    if (c->real == 0) {
        print_part(print, c->imag);
        pyvm_print_str(print, "j");
        return;
    }
    pyvm_print_str(print, "(");
    print_part(print, c->real);
    if (!std::signbit(c->imag) || std::isnan(c->imag)) pyvm_print_str(print, "+");
    print_part(print, c->imag);
    pyvm_print_str(print, "j)");
}

// Operators without a case give null, which tells the caller that the type does not support them.
PyVmObj complex_unary(uint32_t op, PyVmObj self) {
    const auto* c = pyvm_ptr<const PyVmComplex>(self);
    switch (op) {
        case PYVM_UNARY_POSITIVE:
            // Handing back the same object is enough because its parts do not change after
            // creation.
            return self;
        case PYVM_UNARY_NEGATIVE:
            return pyvm_complex_new(-c->real, -c->imag);
        case PYVM_UNARY_BOOL:
            return pyvm_bool(c->real != 0 || c->imag != 0);
        case PYVM_UNARY_HASH: {
            uint32_t h = pyvm_float_hash_word(c->real) ^ pyvm_float_hash_word(c->imag);
            // Drops the top bit and sign-extends from bit 30, so the result lies in -2^30 to
            // 2^30-1. For example 0x40000000 shifts up to 0x80000000 and comes back as
            // -1073741824.
            return pyvm_small(static_cast<int32_t>(h << 1) >> 1);
        }
        case PYVM_UNARY_ABS:
            return pyvm_float_new(std::sqrt(c->real * c->real + c->imag * c->imag));
        default:
            return PYVM_NULL;
    }
}

// The slot is entered with a complex record on the left; the right operand is passed on
// unconverted, since pyvm_complex_binary_op sorts out its type.
PyVmObj complex_binary(uint32_t op, PyVmObj lhs, PyVmObj rhs) {
    const auto* c = pyvm_ptr<const PyVmComplex>(lhs);
    return pyvm_complex_binary_op(op, c->real, c->imag, rhs);
}

void complex_attr(PyVmObj self, uint32_t name, PyVmObj* dest) {
    // A dest[0] that is already filled is left as it is, so this slot only answers reads and the
    // parts cannot be assigned through it.
    if (dest[0] != PYVM_NULL) return;
    const auto* c = pyvm_ptr<const PyVmComplex>(self);
    if (name == PYQ_real) dest[0] = pyvm_float_new(c->real);
    if (name == PYQ_imag) dest[0] = pyvm_float_new(c->imag);
}

// Where the imaginary part of a text such as 1+2j or -1.5e3-2j starts: the position of its
// sign, which stands between a digit or point of the real part (not an exponent letter) and
// one of the imaginary part, in a text that ends in j after its trailing white space; 0 when
// the text has no real part before one.
uint32_t imaginary_part_start(const char* text, uint32_t len) {
    while (len > 0 && (text[len - 1] == ' ' || (text[len - 1] >= 9 && text[len - 1] <= 13))) --len;
    if (len < 2 || (text[len - 1] != 'j' && text[len - 1] != 'J')) return 0;
    // Starts just before the j, which keeps text[i + 1] inside the text, and stops above 0, so a
    // leading sign is no split: "-2j" gives 0. In "1+2j" the scan passes the 2 and returns 1; in
    // "1e+5j" the sign follows an e and is skipped.
    for (uint32_t i = len - 2; i > 0; --i) {
        auto numeral = [](char c) { return (c >= '0' && c <= '9') || c == '.'; };
        if ((text[i] == '+' || text[i] == '-') && numeral(text[i - 1]) && numeral(text[i + 1])) {
            return i;
        }
    }
    return 0;
}

// Takes nothing, one number or text, or two numbers. Text is only recognised in the one-argument
// form.
PyVmObj complex_construct(PyVmObj /*type*/, uint32_t n_args, uint32_t n_kw, const PyVmObj* args) {
    pyvm_arg_check_num(0, 2, n_args, n_kw, false);
    if (n_args == 0) return pyvm_complex_new(0, 0);
    auto parts = [](PyVmObj x, double* re, double* im) {
        if (pyvm_is_complex(x)) {
            pyvm_complex_get(x, re, im);
        } else {
            *re = pyvm_get_float(x);
            *im = 0;
        }
    };
    if (n_args == 1) {
        PyVmObj x = args[0];
        if (pyvm_is_str(x) || pyvm_is_istr(x)) {
            uint32_t len;
            const auto* text = reinterpret_cast<const char*>(pyvm_str_get_data(x, &len));
            // A real and an imaginary part, as a complex number prints: each read by the
            // number parser, the first without an imaginary part.
            if (uint32_t at = imaginary_part_start(text, len); at != 0) {
                double re = pyvm_float_value(pyvm_parse_number(text, at, false, false, nullptr));
                double im, imag_of_imag;
                // The second text begins at the sign, so the parser applies it. For "1+2j" the
                // split is at 1: "1" gives re = 1 and "+2j" gives im = 2. Despite its name,
                // imag_of_imag receives the real part of this second number.
                pyvm_complex_get(pyvm_parse_number(text + at, len - at, true, true, nullptr),
                                 &imag_of_imag, &im);
                return pyvm_complex_new(re + imag_of_imag, im);
            }
            // Texts without a split come here whole: a plain real, a lone imaginary part, or
            // something the parser has to judge.
            return pyvm_parse_number(text, len, true, true, nullptr);
        }
        if (pyvm_is_complex(x)) return x;
        return pyvm_complex_new(pyvm_get_float(x), 0);
    }
    double a, b, c, d;
    parts(args[0], &a, &b);
    parts(args[1], &c, &d);
    // Computes first + second * j, where either argument may itself be complex. With 1+2j and 3+4j
    // this is (1 - 4) + (2 + 3)j = -3+5j.
    return pyvm_complex_new(a - d, b + c);
}

}  // namespace

// The right operand is converted before the operator is looked at, so one that is not a number
// raises TypeError for every operator, equality included.
PyVmObj pyvm_complex_binary_op(uint32_t op, double a, double b, PyVmObj rhs) {
    double c, d;
    if (pyvm_is_complex(rhs)) {
        pyvm_complex_get(rhs, &c, &d);
    } else if (pyvm_get_float_maybe(rhs, &c)) {
        d = 0;
    } else {
        pyvm_raise_fmt(pyvm_exc.TypeError, "can't convert %s to complex", pyvm_type_name_str(rhs));
    }
    switch (pyvm_binary_plain(op)) {
        case PYVM_BINARY_EQUAL:
            return pyvm_bool(a == c && b == d);
        case PYVM_BINARY_ADD:
            return pyvm_complex_new(a + c, b + d);
        case PYVM_BINARY_SUBTRACT:
            return pyvm_complex_new(a - c, b - d);
        case PYVM_BINARY_MULTIPLY:
            return pyvm_complex_new(a * c - b * d, a * d + b * c);
        case PYVM_BINARY_FLOOR_DIVIDE:
            // The raise does not return, so control does not run on into the true division below.
            pyvm_raise_msg(pyvm_exc.TypeError, "can't do truncated division of a complex number");
        case PYVM_BINARY_TRUE_DIVIDE: {
            if (d == 0) {
                if (c == 0) pyvm_raise_msg(pyvm_exc.ZeroDivisionError, "complex division by zero");
                return pyvm_complex_new(a / c, b / c);
            }
            // A purely imaginary divisor needs no squares: (1+2j) / 2j is 2/2 and -1/2, thus
            // 1-0.5j.
            if (c == 0) return pyvm_complex_new(b / d, -a / d);
            double den = c * c + d * d;
            // rc and rd are the parts of the divisor's reciprocal, by which the left operand is
            // then multiplied. For (1+2j) / (1+1j), den is 2, rc 0.5 and rd -0.5, giving 1.5+0.5j.
            double rc = c / den, rd = -d / den;
            return pyvm_complex_new(a * rc - b * rd, a * rd + b * rc);
        }
        case PYVM_BINARY_POWER: {
            double r = std::sqrt(a * a + b * b);
            // A zero base is handled apart because its logarithm is not finite. Exponent 0 gives
            // 1, a positive real exponent gives 0, and a negative or complex one raises.
            if (r == 0) {
                if (d == 0 && c >= 0) return pyvm_complex_new(c == 0 ? 1 : 0, b);
                pyvm_raise_msg(pyvm_exc.ZeroDivisionError, "0.0 to a complex power");
            }
            double ln = std::log(r), arg = std::atan2(b, a);
            // Uses z**w = exp(w * ln z), with ln + arg*j as the logarithm of the base. For 1j**2,
            // ln is 0 and arg is pi/2, so x3 = 0 and y3 = pi, which gives -1 and an imaginary part
            // close to 0.
            double x3 = c * ln - d * arg, y3 = d * ln + c * arg;
            return pyvm_complex_new(std::exp(x3) * std::cos(y3), std::exp(x3) * std::sin(y3));
        }
        default:
            return PYVM_NULL;
    }
}

void pyvm_complex_type_build() {
    PyVmType* t = pyvm_ptr<PyVmType>(pyvm_type_complex);
    t->print = pyvm_fn(complex_print);
    t->unary = pyvm_fn(complex_unary);
    t->binary = pyvm_fn(complex_binary);
    t->attr = pyvm_fn(complex_attr);
    t->construct = pyvm_fn(complex_construct);
}

PyVmObj pyvm_complex_new(double real, double imag) {
    auto* c = static_cast<PyVmComplex*>(pyvm_alloc(sizeof(PyVmComplex)));
    c->type = pyvm_type_complex;
    c->real = real;
    c->imag = imag;
    return pyvm_heap_word(c);
}

bool pyvm_is_complex(PyVmObj o) {
    // Compares the type word itself, so an instance of a user class derived from complex does not
    // pass; its own type word is that class.
    return pyvm_is_ptr(o) && pyvm_type_of(o) == pyvm_type_complex;
}

void pyvm_complex_get(PyVmObj o, double* real, double* imag) {
    const auto* c = pyvm_ptr<const PyVmComplex>(o);
    *real = c->real;
    *imag = c->imag;
}
