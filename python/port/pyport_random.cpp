// The generator and the module's functions.
#include "python/port/pyport_random.h"

#include <bit>
#include <cstring>

#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/objects/pyvm_dict.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_fun.h"
#include "python/core/objects/pyvm_int.h"
#include "python/core/objects/pyvm_module.h"
#include "python/core/objects/pyvm_types.h"

// Produces pseudo-random words from one small shared state and builds the script module's
// functions on them. Each function that returns a random value draws through pyport_random_next,
// directly or by way of pyport_random_below or unit, so all advance the same sequence. Seeding
// resets the whole state, and the same seed followed by the same calls gives the same results; the
// starting state equals seed 0.
PyPortRandomState pyport_random_state{0, 69, 233, 0};

uint32_t pyport_random_next() {
    PyPortRandomState& s = pyport_random_state;
    const uint32_t t = s.b * s.c + s.d + s.a;
    const uint32_t r = std::rotl(t, 3);
    s.b = r | 2;
    s.c ^= std::rotl(t, 2);
    // This uses s.c as just updated, so the order of these assignments is part of the sequence.
    s.d = static_cast<uint8_t>(s.d ^ static_cast<uint8_t>(s.c >> 8) ^ static_cast<uint8_t>(r) ^ 1);
    s.a = r;
    return (((s.c << 4) ^ s.d) << 1) ^ (r >> 18) ^ r;
}

uint32_t pyport_random_below(uint32_t n) {
    // The mask grows to the smallest run of one bits that covers n: 5 gives 7. n must not be 0, as
    // no value would then pass the test below and the loop would not end.
    uint32_t mask = 1;
    while ((n & mask) != n) mask = (mask << 1) | 1;
    for (;;) {
        // Values of n or more are drawn again, not folded back by a remainder, which would favour
        // the low ones. For 5, the values 5, 6 and 7 are dropped, so one call may use up several
        // words.
        const uint32_t v = pyport_random_next() & mask;
        if (v < n) return v;
    }
}

void pyport_random_seed(uint32_t n) {
    pyport_random_state = PyPortRandomState{n, 69, 233, 0};
}

namespace {

[[noreturn]] void value_error() {
    pyvm_raise_msg(pyvm_exc.ValueError, nullptr);
}

PyVmObj int_word(int64_t v) {
    return pyvm_int_from_ll(v);
}

double unit() {
    const uint32_t h = pyport_random_next();
    const uint32_t l = pyport_random_next();
    // The exponent bits of 1.0 with 52 random bits below them make a double from 1 up to but not
    // including 2; taking 1 away gives 0 <= x < 1.
    const uint64_t bits = (static_cast<uint64_t>((h & 0xFFFFF) | 0x3FF00000) << 32) | l;
    double x = 0;
    std::memcpy(&x, &bits, sizeof x);
    return x - 1.0;
}

PyVmObj r_seed(PyVmObj n) {
    pyport_random_seed(static_cast<uint32_t>(pyvm_get_int(n)));
    return pyvm_none;
}

PyVmObj r_getrandbits(PyVmObj n_obj) {
    const int32_t n = pyvm_get_int(n_obj);
    if (n == 0 || n > 32) value_error();
    // 8 bits shift by 24 and leave 0xFF; 32 bits shift by 0 and keep the whole word.
    const uint32_t mask = 0xFFFFFFFFu >> ((32 - n) & 31);
    return pyvm_int_from_ull(pyport_random_next() & mask);
}

PyVmObj r_randrange(uint32_t n_args, const PyVmObj* args) {
    if (n_args == 1) {
        const int32_t stop = pyvm_get_int(args[0]);
        if (stop <= 0) value_error();
        return int_word(pyport_random_below(static_cast<uint32_t>(stop)));
    }
    // The ends are held in 64 bits so that their difference cannot overflow: -2000000000 to
    // 2000000000 spans 4000000000, which still fits the unsigned word.
    const int64_t start = pyvm_get_int(args[0]);
    const int64_t stop = pyvm_get_int(args[1]);
    if (n_args == 2) {
        if (start >= stop) value_error();
        return int_word(start + pyport_random_below(static_cast<uint32_t>(stop - start)));
    }
    const int64_t step = pyvm_get_int(args[2]);
    if (step == 0) value_error();
    // The number of steps is rounded up. 0 to 10 by 3 gives 12 / 3 = 4 values, 0, 3, 6 and 9; 10
    // to 0 by -3 gives -12 / -3 = 4. A step leading away from stop gives no positive count.
    const int64_t n =
        step > 0 ? (stop - start + step - 1) / step : (stop - start + step + 1) / step;
    if (n <= 0) value_error();
    return int_word(start + step * pyport_random_below(static_cast<uint32_t>(n)));
}

PyVmObj r_randint(PyVmObj a_obj, PyVmObj b_obj) {
    const int64_t a = pyvm_get_int(a_obj);
    const int64_t b = pyvm_get_int(b_obj);
    if (b < a) value_error();
    // Both ends can come up: 1 and 6 give a count of 6.
    return int_word(a + pyport_random_below(static_cast<uint32_t>(b - a + 1)));
}

PyVmObj r_choice(PyVmObj seq) {
    const PyVmObj len = pyvm_len_maybe(seq);
    if (len == PYVM_NULL) {
        pyvm_raise_fmt(pyvm_exc.TypeError, "object of type '%s' has no len()",
                       pyvm_type_name_str(seq));
    }
    const int32_t n = pyvm_get_int(len);
    if (n <= 0) pyvm_raise_msg(pyvm_exc.IndexError, nullptr);
    const uint32_t index = pyport_random_below(static_cast<uint32_t>(n));
    return pyvm_subscr(seq, pyvm_small(static_cast<int32_t>(index)), PYVM_SENTINEL);
}

PyVmObj r_random() {
    return pyvm_float_new(unit());
}

PyVmObj r_uniform(PyVmObj a_obj, PyVmObj b_obj) {
    double a = 0;
    double b = 0;
    if (!pyvm_get_float_maybe(a_obj, &a)) {
        pyvm_raise_fmt(pyvm_exc.TypeError, "can't convert %s to float", pyvm_type_name_str(a_obj));
    }
    if (!pyvm_get_float_maybe(b_obj, &b)) {
        pyvm_raise_fmt(pyvm_exc.TypeError, "can't convert %s to float", pyvm_type_name_str(b_obj));
    }
    // b may be below a: with 5 and 2 the result runs from 5 down towards 2.
    return pyvm_float_new(a + (b - a) * unit());
}

template <class F>
PyVmAnyFn any(F fn) {
    return reinterpret_cast<PyVmAnyFn>(fn);
}

struct Entry {
    const char* name;
    PyVmObj function;
};

// The function objects live in the interpreter's static area, made once for the program.
Entry* entries() {
    static Entry table[] = {
        {"getrandbits", pyvm_builtin_fixed_static(1, any(r_getrandbits))},
        {"seed", pyvm_builtin_fixed_static(1, any(r_seed))},
        {"randrange", pyvm_builtin_var_static(pyvm_sig(1, 3, false), any(r_randrange))},
        {"randint", pyvm_builtin_fixed_static(2, any(r_randint))},
        {"choice", pyvm_builtin_fixed_static(1, any(r_choice))},
        {"random", pyvm_builtin_fixed_static(0, any(r_random))},
        {"uniform", pyvm_builtin_fixed_static(2, any(r_uniform))},
    };
    return table;
}

}  // namespace

void pyport_random_module_install() {
    // A built-in module as math is: a fixed table of __name__ and the seven functions. Two of
    // the names are interned at run time, so the table is made at every interpreter start.
    constexpr uint32_t kFunctions = 7;
    PyVmMapElem table[kFunctions + 1];
    table[0] = PyVmMapElem{pyvm_istr_word(PYQ___name__), pyvm_istr_word(PYQ_random)};
    for (uint32_t i = 0; i < kFunctions; ++i) {
        // Rows are read by index with no end check, so kFunctions must match the table in
        // entries().
        const Entry& e = entries()[i];
        table[i + 1] = PyVmMapElem{pyvm_istr_word(pyvm_istr_intern_cstr(e.name)), e.function};
    }
    pyvm_module_add_builtin(pyvm_module_new_fixed(table, kFunctions + 1));
}
