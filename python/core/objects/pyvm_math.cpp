// The math module: the host library's double functions over Python numbers.
#include <cmath>

#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_map.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_static.h"
#include "python/core/objects/pyvm_dict.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_fun.h"
#include "python/core/objects/pyvm_int.h"
#include "python/core/objects/pyvm_module.h"
#include "python/core/objects/pyvm_tuple.h"
#include "python/core/objects/pyvm_types.h"

namespace {

double arg(PyVmObj x) {
    return pyvm_get_float(x);
}

// Doesn't return, so the checks below need no else branch: code after a failed test is reached
// only with acceptable values.
[[noreturn]] void domain() {
    pyvm_raise_msg(pyvm_exc.ValueError, "math domain error");
}

// A result is a domain error only when the function itself produced the NaN or infinity:
// sqrt(-1.0) gives NaN and exp(1000.0) overflows to inf, so both raise ValueError. A NaN argument
// passes through, as does an infinity from an infinite x, such as exp(inf).
PyVmObj check1(double x, double r) {
    if ((std::isnan(r) && !std::isnan(x)) || (std::isinf(r) && !std::isinf(x))) domain();
    return pyvm_float_new(r);
}

// The same rule for two arguments: fmod(1.0, 0.0) is NaN from two numbers and raises, while a NaN
// in either argument may yield NaN.
PyVmObj check2(double x, double y, double r) {
    if ((std::isnan(r) && !std::isnan(x) && !std::isnan(y)) || (std::isinf(r) && !std::isinf(x))) {
        domain();
    }
    return pyvm_float_new(r);
}

// F is a template argument, so each instance is a plain function of one object that fits the
// method table without carrying any state.
template <double (*F)(double)>
PyVmObj one(PyVmObj x) {
    double v = arg(x);
    return check1(v, F(v));
}

// The arguments are converted in separate statements, since C++ leaves the evaluation order within
// a call open; x comes first.
template <double (*F)(double, double)>
PyVmObj two(PyVmObj x, PyVmObj y) {
    double a = arg(x);
    double b = arg(y);
    return check2(a, b, F(a, b));
}

// These wrappers pick the double overload of each library function and give one and two a function
// of exact type to instantiate on.
double d_sqrt(double x) {
    return std::sqrt(x);
}
double d_exp(double x) {
    return std::exp(x);
}
double d_log10(double x) {
    return std::log10(x);
}
double d_cosh(double x) {
    return std::cosh(x);
}
double d_sinh(double x) {
    return std::sinh(x);
}
double d_tanh(double x) {
    return std::tanh(x);
}
double d_cos(double x) {
    return std::cos(x);
}
double d_sin(double x) {
    return std::sin(x);
}
double d_tan(double x) {
    return std::tan(x);
}
double d_acos(double x) {
    return std::acos(x);
}
double d_asin(double x) {
    return std::asin(x);
}
double d_atan(double x) {
    return std::atan(x);
}
double d_fabs(double x) {
    return std::fabs(x);
}
double d_pow(double x, double y) {
    return std::pow(x, y);
}
// The first argument is the ordinate, despite its name: atan2(1.0, 0.0) is pi/2.
double d_atan2(double x, double y) {
    return std::atan2(x, y);
}
// The result takes the sign of x: fmod(-7.0, 3.0) is -1.0, where Python's % gives 2.
double d_fmod(double x, double y) {
    return std::fmod(x, y);
}

// ceil and floor hand infinities and NaN back unchanged, so both are stopped here, before the
// conversion.
PyVmObj to_int(double r) {
    if (std::isinf(r)) pyvm_raise_msg(pyvm_exc.OverflowError, "can't convert inf to int");
    if (std::isnan(r)) pyvm_raise_msg(pyvm_exc.ValueError, "can't convert NaN to int");
    return pyvm_int_from_float(r);
}

PyVmObj m_ceil(PyVmObj x) {
    return to_int(std::ceil(arg(x)));
}
PyVmObj m_floor(PyVmObj x) {
    return to_int(std::floor(arg(x)));
}

// Tests its arguments beforehand instead of using check1, so log(0) raises rather than giving
// -inf; NaN fails both comparisons and passes through. With a base it divides two natural
// logarithms: log(8, 2) is about 2.079 / 0.693, or 3.
PyVmObj m_log(uint32_t n_args, const PyVmObj* args) {
    double x = arg(args[0]);
    if (x <= 0) domain();
    if (n_args == 1) return pyvm_float_new(std::log(x));
    double b = arg(args[1]);
    if (b <= 0) domain();
    // log(1) is 0 and would be the divisor below.
    if (b == 1) pyvm_raise_msg(pyvm_exc.ZeroDivisionError, "division by zero");
    return pyvm_float_new(std::log(x) / std::log(b));
}

// Splits x into a fraction of magnitude 0.5 up to but excluding 1 and a power of two: 8.0 gives
// (0.5, 4), and zero gives (0.0, 0).
PyVmObj m_frexp(PyVmObj x) {
    int e = 0;
    double m = std::frexp(arg(x), &e);
    PyVmObj items[2] = {pyvm_float_new(m), pyvm_small(e)};
    return pyvm_tuple_new(2, items);
}

// Computes x * 2**e, so ldexp(0.75, 4) is 12.0; the exponent is converted before x.
PyVmObj m_ldexp(PyVmObj x, PyVmObj e) {
    int32_t n = pyvm_get_int(e);
    return pyvm_float_new(std::ldexp(arg(x), n));
}

// The fractional part comes first and both parts keep the sign of x: -3.25 gives (-0.25, -3.0).
PyVmObj m_modf(PyVmObj x) {
    double ip = 0;
    double fp = std::modf(arg(x), &ip);
    PyVmObj items[2] = {pyvm_float_new(fp), pyvm_float_new(ip)};
    return pyvm_tuple_new(2, items);
}

// The cast drops the parameter list, so the compiler can't check that the argument count
// registered with a function matches it.
template <class F>
PyVmAnyFn any(F fn) {
    return reinterpret_cast<PyVmAnyFn>(fn);
}

PyVmObj static_float(double v) {
    PyVmObj w = pyvm_static_alloc(sizeof(PyVmFloat));
    auto* f = pyvm_ptr<PyVmFloat>(w);
    f->type = pyvm_type_float;
    f->value = v;
    return w;
}

}  // namespace

PyVmObj pyvm_math_module_build() {
    auto f1 = [](PyVmAnyFn fn) { return pyvm_builtin_fixed_static(1, fn); };
    auto f2 = [](PyVmAnyFn fn) { return pyvm_builtin_fixed_static(2, fn); };
    const PyVmMapElem entries[] = {
        {pyvm_istr_word(PYQ___name__), pyvm_istr_word(PYQ_math)},
        {pyvm_istr_word(PYQ_e), static_float(2.718281828459045)},
        {pyvm_istr_word(PYQ_pi), static_float(3.141592653589793)},
        {pyvm_istr_word(PYQ_sqrt), f1(any(one<d_sqrt>))},
        {pyvm_istr_word(PYQ_pow), f2(any(two<d_pow>))},
        {pyvm_istr_word(PYQ_exp), f1(any(one<d_exp>))},
        {pyvm_istr_word(PYQ_log), pyvm_builtin_var_static(pyvm_sig(1, 2, false), any(m_log))},
        {pyvm_istr_word(PYQ_log10), f1(any(one<d_log10>))},
        {pyvm_istr_word(PYQ_cosh), f1(any(one<d_cosh>))},
        {pyvm_istr_word(PYQ_sinh), f1(any(one<d_sinh>))},
        {pyvm_istr_word(PYQ_tanh), f1(any(one<d_tanh>))},
        {pyvm_istr_word(PYQ_cos), f1(any(one<d_cos>))},
        {pyvm_istr_word(PYQ_sin), f1(any(one<d_sin>))},
        {pyvm_istr_word(PYQ_tan), f1(any(one<d_tan>))},
        {pyvm_istr_word(PYQ_acos), f1(any(one<d_acos>))},
        {pyvm_istr_word(PYQ_asin), f1(any(one<d_asin>))},
        {pyvm_istr_word(PYQ_atan), f1(any(one<d_atan>))},
        {pyvm_istr_word(PYQ_atan2), f2(any(two<d_atan2>))},
        {pyvm_istr_word(PYQ_ceil), f1(any(m_ceil))},
        {pyvm_istr_word(PYQ_fabs), f1(any(one<d_fabs>))},
        {pyvm_istr_word(PYQ_floor), f1(any(m_floor))},
        {pyvm_istr_word(PYQ_fmod), f2(any(two<d_fmod>))},
        {pyvm_istr_word(PYQ_frexp), f1(any(m_frexp))},
        {pyvm_istr_word(PYQ_ldexp), f2(any(m_ldexp))},
        {pyvm_istr_word(PYQ_modf), f1(any(m_modf))},
    };
    // The count is repeated as a literal in the call below; this stops the build when an entry is
    // added or removed without updating it.
    static_assert(sizeof(entries) / sizeof(entries[0]) == 25, "the math table has 25 entries");
    PyVmObj g = pyvm_static_locals(entries, 25);
    return pyvm_module_static(PYQ_math, g);
}
