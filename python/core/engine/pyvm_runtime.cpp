// The runtime operations: start, unary and binary operations, calls, attributes, iteration,
// unpacking, resuming, imports and the raise helpers.
#include "python/core/engine/pyvm_runtime.h"

#include <cstdarg>
#include <cstring>
#include <utility>

#include "base/heap.h"
#include "python/core/engine/pyvm_break.h"
#include "python/core/engine/pyvm_call.h"
#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_nlr.h"
#include "python/core/engine/pyvm_seq.h"
#include "python/core/engine/pyvm_start.h"
#include "python/core/engine/pyvm_state.h"
#include "python/core/engine/pyvm_static.h"
#include "python/core/engine/pyvm_vstr.h"
#include "python/core/objects/pyvm_builtins.h"
#include "python/core/objects/pyvm_class.h"
#include "python/core/objects/pyvm_complex.h"
#include "python/core/objects/pyvm_dict.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_fun.h"
#include "python/core/objects/pyvm_gen.h"
#include "python/core/objects/pyvm_int.h"
#include "python/core/objects/pyvm_list.h"
#include "python/core/objects/pyvm_module.h"
#include "python/core/objects/pyvm_str.h"
#include "python/core/objects/pyvm_tuple.h"
#include "python/core/objects/pyvm_types.h"

// Carries out operations on object words, trying small-int arithmetic first, then the slot
// functions of the operand's type, then methods looked up by name, and raising when nothing
// applies. Method lookup fills a two-word pair, callable and receiver, that calls, iteration,
// resuming and from-imports share. The shared state sits behind pyvm_state, with a heap block and
// a pystack block owned here, so the interpreter must be started before objects are worked on.
// Errors leave by a non-local jump, so code after a raising call runs only if that call was
// wrapped in pyvm_nlr_run.
static_assert(PYQ___contains__ < 256, "operation names are kept in byte tables");

// Indexed by operation code; the entry is the interned name id that pyvm_raise_unsupported_unary
// hands to %q. One byte is enough only while these ids stay below 256.
const uint8_t pyvm_unary_op_names[PYVM_UNARY_COUNT] = {
    0, 0, 0, 0, PYQ___bool__, PYQ___len__, PYQ___hash__, 0};
// The position is the binary operation code, so the table must keep the order of the codes: an
// operation inserted among them needs its entry at the same place, or the error texts name the
// wrong method.
const uint8_t pyvm_binary_op_names[PYVM_BINARY_COUNT] = {PYQ___lt__,
                                                         PYQ___gt__,
                                                         PYQ___eq__,
                                                         PYQ___le__,
                                                         PYQ___ge__,
                                                         0,
                                                         0,
                                                         0,
                                                         0,
                                                         0,
                                                         0,
                                                         0,
                                                         0,
                                                         0,
                                                         PYQ___iadd__,
                                                         PYQ___isub__,
                                                         0,
                                                         0,
                                                         0,
                                                         0,
                                                         0,
                                                         0,
                                                         0,
                                                         0,
                                                         0,
                                                         0,
                                                         PYQ___add__,
                                                         PYQ___sub__,
                                                         0,
                                                         0,
                                                         0,
                                                         0,
                                                         0,
                                                         0,
                                                         PYQ___contains__};

namespace {

void* interp_heap = nullptr;
void* interp_pystack = nullptr;
uint32_t interp_heap_generation = 0;  // a heap_free_all since the start freed both already
PyVmStart interp_services{};          // the running interpreter's services

PyVmState& st() {
    return *pyvm_state;
}

// A machine result as a small int or, outside the small range, a big int.
PyVmObj int_result(int64_t v) {
    return pyvm_int_from_i64_fit(v);
}

// The small-int fast path of pyvm_binary_op; null when the operation is none of these.
PyVmObj small_binary(uint32_t op, int32_t a, int32_t b, PyVmObj lhs, PyVmObj rhs) {
    // Whatever the quick routine settles returns here. The switch selects on the code from
    // pyvm_binary_plain, while the big-int and float calls below still receive the original op.
    if (PyVmObj quick; pyvm_small_binary_quick(op, a, b, &quick)) return quick;
    switch (pyvm_binary_plain(op)) {
        case PYVM_BINARY_OR:
            return pyvm_small(a | b);
        case PYVM_BINARY_XOR:
            return pyvm_small(a ^ b);
        case PYVM_BINARY_AND:
            return pyvm_small(a & b);
        case PYVM_BINARY_LSHIFT:
            // A negative count must be refused before the bounds below are shifted by b, because
            // shifting a machine int by a negative count is undefined. The bounds are shifted
            // right instead of a being shifted left, so the test itself cannot overflow; b < 32
            // has to be tested first for the same reason.
            if (b < 0) pyvm_raise_msg(pyvm_exc.ValueError, "negative shift count");
            // -1 << 31 passes the bounds but leaves the small range: the result is checked too.
            if (b < 32 && a >= (PYVM_SMALL_MIN >> b) && a <= (PYVM_SMALL_MAX >> b)) {
                // Multiplying by a 64-bit power of two avoids left-shifting a negative number: a =
                // 3, b = 4 gives 3 * 16 = 48.
                return int_result(static_cast<int64_t>(a) * (int64_t{1} << b));
            }
            // The big-int routine gets the left operand as a big int and the right one unchanged.
            return pyvm_int_binary(op, pyvm_int_from_ll(a), rhs);
        case PYVM_BINARY_RSHIFT:
            if (b < 0) pyvm_raise_msg(pyvm_exc.ValueError, "negative shift count");
            // A machine shift by 32 or more is undefined, so the count is held at 31, which
            // already leaves only the sign: 5 >> 40 gives 0 and -5 >> 40 gives -1.
            return pyvm_small(a >> (b >= 32 ? 31 : b));
        case PYVM_BINARY_ADD:
            // Widening one operand first makes the sum exact in 64 bits; int_result then decides
            // between a small and a big int.
            return int_result(int64_t{a} + b);
        case PYVM_BINARY_SUBTRACT:
            return int_result(int64_t{a} - b);
        case PYVM_BINARY_MULTIPLY:
            // The check has to precede the product, since a signed 32-bit overflow is undefined
            // and pyvm_small below does no range handling of its own.
            if (pyvm_small_int_mul_overflow(a, b))
                return pyvm_int_binary(op, pyvm_int_from_ll(a), rhs);
            return pyvm_small(a * b);
        case PYVM_BINARY_FLOOR_DIVIDE:
            if (b == 0) pyvm_raise_msg(pyvm_exc.ZeroDivisionError, "division by zero");
            // The quotient goes through int_result because the most negative small int divided by
            // -1 lands just above the largest one. A remainder is smaller in magnitude than b, so
            // the modulo case can use pyvm_small.
            return int_result(pyvm_small_int_floor_div(a, b));
        case PYVM_BINARY_TRUE_DIVIDE:
            if (b == 0) pyvm_raise_msg(pyvm_exc.ZeroDivisionError, "division by zero");
            return pyvm_float_new(static_cast<double>(a) / b);
        case PYVM_BINARY_MODULO:
            if (b == 0) pyvm_raise_msg(pyvm_exc.ZeroDivisionError, "division by zero");
            return pyvm_small(pyvm_small_int_mod(a, b));
        case PYVM_BINARY_POWER: {
            // A negative exponent is worked out in floating point; the loop below relies on b
            // being zero or more.
            if (b < 0) return pyvm_float_binary_op(op, a, rhs);
            int32_t result = 1, base = a;
            // Square-and-multiply over the bits of b. For 3 ** 5: b = 5 is odd, so result = 3 and
            // base = 9; b = 2 is even, so base = 81; b = 1 is odd, so result = 243 and the loop
            // ends. With b = 0 the loop is skipped and the result is 1.
            while (b > 0) {
                if ((b & 1) != 0) {
                    if (pyvm_small_int_mul_overflow(result, base)) {
                        // By now base and b may have been changed by earlier rounds, so the
                        // big-int computation starts over from the original lhs and rhs instead of
                        // continuing from the partial result.
                        return pyvm_int_binary(op, pyvm_int_from_ll(pyvm_small_value(lhs)), rhs);
                    }
                    result *= base;
                }
                // Leaving before the last squaring matters: that square would not be used, yet its
                // overflow would send a result that fits to the big-int routine.
                if (b == 1) break;
                b /= 2;
                if (pyvm_small_int_mul_overflow(base, base)) {
                    return pyvm_int_binary(op, pyvm_int_from_ll(pyvm_small_value(lhs)), rhs);
                }
                base *= base;
            }
            return pyvm_small(result);
        }
        case PYVM_BINARY_DIVMOD: {
            if (b == 0) pyvm_raise_msg(pyvm_exc.ZeroDivisionError, "division by zero");
            // Quotient first, then remainder. Only the quotient can leave the small range.
            PyVmObj items[2] = {int_result(pyvm_small_int_floor_div(a, b)),
                                pyvm_small(pyvm_small_int_mod(a, b))};
            return pyvm_tuple_new(2, items);
        }
        default:
            // Null tells pyvm_binary_op to raise the unsupported-types error with the original
            // operands.
            return PYVM_NULL;
    }
}

// Tests a raised exception against the right side of an except clause, a single type or a tuple of
// types. Tuple items are checked in order and only as far as needed: with (ValueError, 3), a
// ValueError matches before the 3 is looked at, while another exception reaches the 3 and raises
// TypeError. An empty tuple matches nothing.
bool exception_match(PyVmObj lhs, PyVmObj rhs) {
    if (pyvm_exception_is_type(rhs)) return pyvm_exception_matches(lhs, rhs);
    if (pyvm_is_tuple(rhs)) {
        const PyVmTuple* t = pyvm_tuple_rec(rhs);
        for (uint32_t i = 0; i < t->len; ++i) {
            PyVmObj item = t->items[i];
            if (!pyvm_exception_is_type(item)) {
                pyvm_raise_unsupported_binary(PYVM_BINARY_EXCEPTION_MATCH, lhs, item);
            }
            if (pyvm_exception_matches(lhs, item)) return true;
        }
        return false;
    }
    pyvm_raise_unsupported_binary(PYVM_BINARY_EXCEPTION_MATCH, lhs, rhs);
}

// Runs body; AttributeError (or a subclass) is swallowed, anything else raised again.
template <class Body>
void swallow_attribute_error(Body&& body) {
    // pyvm_nlr_run gives null when the body finished and the exception object when it raised, so
    // both must be told apart before the type is tested.
    PyVmObj raised = pyvm_nlr_run(body);
    if (raised != PYVM_NULL && !pyvm_exception_matches(raised, pyvm_exc.AttributeError)) {
        pyvm_nlr_jump(raised);
    }
}

// A type object is reported under its own name, any other object under the name of its type, so
// the text shows which of the two was searched.
[[noreturn]] void raise_no_attribute(PyVmObj obj, uint32_t name) {
    if (pyvm_is_type(obj)) {
        pyvm_raise_fmt(pyvm_exc.AttributeError, "type object '%q' has no attribute '%q'",
                       pyvm_type_rec(obj)->name, name);
    }
    pyvm_raise_fmt(pyvm_exc.AttributeError, "'%s' object has no attribute '%q'",
                   pyvm_type_name_str(obj), name);
}

[[noreturn]] void need_more(uint32_t have) {
    pyvm_raise_fmt(pyvm_exc.ValueError, "need more than %d values to unpack", have);
}

// The item iterator of the __getitem__ protocol: {type, method pair (2 words), index}.
struct IndexIter {
    PyVmObj type;
    PyVmObj method[2];
    uint32_t index;
};
// The iterator is written into 16-byte buffers, either one passed in by the caller or one from
// pyvm_alloc(16). A larger record would run past their end.
static_assert(sizeof(IndexIter) == 16);
// Created once by pyvm_init and kept across restarts, since it is held outside the roots that each
// start clears.
PyVmObj index_iter_type = PYVM_NULL;

// Calls the stored __getitem__ pair with the current index, starting at 0, and gives null at the
// end of the items. The index moves on only after a call that returned, so an exception leaves it
// where it was.
PyVmObj index_iter_next(PyVmObj self) {
    auto* it = pyvm_ptr<IndexIter>(self);
    PyVmObj arg = pyvm_small(static_cast<int32_t>(it->index));
    PyVmObj value = PYVM_NULL;
    PyVmObj raised = pyvm_nlr_run([&] { value = pyvm_call_method(it->method, 1, &arg); });
    if (raised != PYVM_NULL) {
        // Only these two types exactly end the items; a subclass of either is raised on.
        PyVmObj type = pyvm_type_of(raised);
        if (type == pyvm_exc.IndexError || type == pyvm_exc.StopIteration) return PYVM_NULL;
        pyvm_nlr_jump(raised);
    }
    ++pyvm_ptr<IndexIter>(self)->index;
    return value;
}

}  // namespace

// ---- Start ---------------------------------------------------------------------------------

void pyvm_init() {
    // Clearing the roots comes first, because the fields set and the dictionaries stored below
    // would otherwise be wiped again.
    PyVmRoots& r = st().roots;
    r = PyVmRoots{};
    r.last_pool = pyvm_istr_static_pool();
    // This exception is built in place inside the roots, so pyvm_raise_keyboard_interrupt can
    // raise it by address without allocating.
    r.keyboard_interrupt =
        PyVmException{pyvm_exc.KeyboardInterrupt, 0, 0, PYVM_NULL, pyvm_empty_tuple};
    r.emergency = PyVmException{pyvm_exc.MemoryError, 0, 0, PYVM_NULL, pyvm_empty_tuple};
    st().istr_chunk = PYVM_NULL;
    st().istr_chunk_capacity = 0;
    st().istr_chunk_used = 0;
    st().opt_level = 0;
    // The type outlives a restart, so a second start must reuse it instead of making another.
    if (index_iter_type == PYVM_NULL) {
        index_iter_type = pyvm_static_type(PYQ_iterator);
        PyVmType* t = pyvm_ptr<PyVmType>(index_iter_type);
        t->get_iter = pyvm_fn(pyvm_identity_getiter);
        t->iter_next = pyvm_fn(index_iter_next);
    }
    r.loaded_modules = pyvm_dict_new(3);
    r.main_dict = pyvm_dict_new(1);
    pyvm_dict_store(r.main_dict, pyvm_istr_word(PYQ___name__), pyvm_istr_word(PYQ___main__));
    // At the top level locals and globals are the same dictionary, so a name stored through one is
    // found through the other.
    r.locals = r.main_dict;
    r.globals = r.main_dict;
}

bool pyvm_interp_start(const void* stack_top) {
    return pyvm_interp_start_sized(stack_top, PYVM_HEAP_SIZE);
}

bool pyvm_interp_start_sized(const void* stack_top, uint32_t heap_size) {
    PyVmStart start{};
    start.stack_top = stack_top;
    start.heap_size = heap_size;
    return pyvm_interp_start_with(start);
}

const PyVmStart& pyvm_start_services() {
    return interp_services;
}

bool pyvm_interp_start_with(const PyVmStart& start) {
    const void* stack_top = start.stack_top;
    const uint32_t heap_size = start.heap_size;
    pyvm_static_init();
    pyvm_interp_stop();
    void* heap = heap_alloc(heap_size);
    void* pystack = heap_alloc(PYVM_PYSTACK_SIZE);
    if (heap == nullptr || pystack == nullptr) {
        heap_free(heap);
        heap_free(pystack);
        return false;
    }
    interp_heap = heap;
    interp_pystack = pystack;
    interp_heap_generation = heap_generation();
    interp_services = start;
    st().nlr_top = nullptr;
    pyvm_gc_init(heap, heap_size);
    pyvm_gc_set_stack_top(stack_top);
    pyvm_pystack_init(pystack, PYVM_PYSTACK_SIZE);
    pyvm_stack_init(stack_top, PYVM_STACK_LIMIT);
    PyVmObj raised = pyvm_nlr_run([] { pyvm_init(); });
    return raised == PYVM_NULL;
}

void pyvm_interp_stop() {
    if (interp_heap != nullptr && heap_generation() == interp_heap_generation) {
        heap_free(interp_heap);
        heap_free(interp_pystack);
    }
    interp_heap = nullptr;
    interp_pystack = nullptr;
    interp_services = PyVmStart{};
    pyvm_space_base[PYVM_SPACE_HEAP] = nullptr;
    pyvm_space_size[PYVM_SPACE_HEAP] = 0;
    pyvm_space_base[PYVM_SPACE_PYSTACK] = nullptr;
    pyvm_space_size[PYVM_SPACE_PYSTACK] = 0;
    st().pystack_start = st().pystack_end = st().pystack_cur = nullptr;
}

// ---- Operations ----------------------------------------------------------------------------

PyVmObj pyvm_unary_op(uint32_t op, PyVmObj x) {
    // Truth is defined for objects of every kind through pyvm_is_true, so negation is settled
    // before the small-int and type-slot routes.
    if (op == PYVM_UNARY_NOT) return pyvm_bool(!pyvm_is_true(x));
    if (pyvm_is_small(x)) {
        int32_t v = pyvm_small_value(x);
        switch (op) {
            case PYVM_UNARY_POSITIVE:
            case PYVM_UNARY_HASH:
                return x;
            case PYVM_UNARY_NEGATIVE:
                // Negation is done in 64 bits because the most negative small int has no small
                // counterpart.
                return int_result(-int64_t{v});
            case PYVM_UNARY_INVERT:
                // ~v equals -v - 1, so 5 gives -6 and the largest small int gives the smallest; no
                // range check is needed.
                return pyvm_small(~v);
            case PYVM_UNARY_BOOL:
                return pyvm_bool(v != 0);
            case PYVM_UNARY_ABS:
                return v >= 0 ? x : int_result(-int64_t{v});
            default:
                break;
        }
    } else if (op == PYVM_UNARY_HASH && pyvm_is_str_or_bytes(x)) {
        return pyvm_small(static_cast<int32_t>(pyvm_str_hash(x)));
    } else {
        const PyVmType* t = pyvm_type_rec(pyvm_type_of(x));
        // A slot answers null for an operation it does not handle, which falls through to the
        // TypeError at the end.
        if (t->unary != 0) {
            PyVmObj r = pyvm_slot<PyVmUnaryFn>(t->unary)(op, x);
            if (r != PYVM_NULL) return r;
        }
    }
    pyvm_raise_unsupported_unary(op, x);
}

// Identity, equality and exception matching are decided before any type slot is asked. Then come
// two small ints, a small int with a float or complex, the slot of the left operand's type, and
// for containment a walk over the items. Whatever remains raises TypeError.
PyVmObj pyvm_binary_op(uint32_t op, PyVmObj lhs, PyVmObj rhs) {
    if (op == PYVM_BINARY_IS) return pyvm_bool(lhs == rhs);
    if (op == PYVM_BINARY_EQUAL) return pyvm_bool(pyvm_equal(lhs, rhs));
    // Inequality is derived from pyvm_equal, so the two answers cannot disagree.
    if (op == PYVM_BINARY_NOT_EQUAL) return pyvm_bool(!pyvm_equal(lhs, rhs));
    if (op == PYVM_BINARY_EXCEPTION_MATCH) return pyvm_bool(exception_match(lhs, rhs));
    if (pyvm_is_small(lhs)) {
        if (pyvm_is_small(rhs) && op <= PYVM_BINARY_DIVMOD) {
            PyVmObj r = small_binary(op, pyvm_small_value(lhs), pyvm_small_value(rhs), lhs, rhs);
            if (r == PYVM_NULL) pyvm_raise_unsupported_binary(op, lhs, rhs);
            return r;
        }
        // Only a small int on the left needs this step; with the float or complex on the left, the
        // slot of its own type receives the operation.
        if (pyvm_is_float(rhs) || pyvm_is_complex(rhs)) {
            PyVmObj r = pyvm_float_binary_op(op, pyvm_small_value(lhs), rhs);
            if (r == PYVM_NULL) pyvm_raise_unsupported_binary(op, lhs, rhs);
            return r;
        }
    }
    // "x in c" is turned into "c contains x", so that the slot lookup below asks the container's
    // type and not the item's.
    if (op == PYVM_BINARY_IN) {
        op = PYVM_BINARY_CONTAINS;
        std::swap(lhs, rhs);
    }
    const PyVmType* t = pyvm_type_rec(pyvm_type_of(lhs));
    if (t->binary != 0) {
        PyVmObj r = pyvm_slot<PyVmBinaryFn>(t->binary)(op, lhs, rhs);
        if (r != PYVM_NULL) return r;
    }
    // A container whose slot gave no answer is searched item by item, stopping at the first equal
    // one. An iterator that never ends is walked until a match or an exception.
    if (op == PYVM_BINARY_CONTAINS) {
        PyVmObj iter = pyvm_getiter(lhs, PYVM_NULL);
        PyVmPollCounter poll{0x7FFFFFFF, 1000};
        for (PyVmObj item; (item = pyvm_iternext(iter)) != PYVM_NULL;) {
            poll.step();
            if (pyvm_equal(item, rhs)) return pyvm_true;
        }
        return pyvm_false;
    }
    pyvm_raise_unsupported_binary(op, lhs, rhs);
}

// The call slot of the object's type has priority. A type object without one is called through its
// own construct slot, which is how an instance is made.
PyVmObj pyvm_call(PyVmObj fn, uint32_t n_args, uint32_t n_kw, const PyVmObj* args) {
    const PyVmType* t = pyvm_type_rec(pyvm_type_of(fn));
    if (t->call != 0) return pyvm_slot<PyVmCallFn>(t->call)(fn, n_args, n_kw, args);
    if (pyvm_is_type(fn) && pyvm_type_rec(fn)->construct != 0) {
        return pyvm_slot<PyVmConstructFn>(pyvm_type_rec(fn)->construct)(fn, n_args, n_kw, args);
    }
    pyvm_raise_fmt(pyvm_exc.TypeError, "'%s' object is not callable", pyvm_type_name_str(fn));
}

// ---- Attributes and methods ------------------------------------------------------------------

void pyvm_convert_member(PyVmObj type, PyVmObj self, PyVmObj member, PyVmObj* dest) {
    // Turns a member found in a type's locals into the pair used by pyvm_call_method: dest[0] is
    // what to call and dest[1] the first argument to put in front, if any. Several branches write
    // dest[0] alone, so the caller must have set dest[1] to null.
    if (pyvm_is_ptr(member)) {
        PyVmObj mt = pyvm_type_of(member);
        if (mt == pyvm_type_staticmethod) {
            dest[0] = pyvm_method_wrapper_fun(member);
            return;
        }
        if (mt == pyvm_type_classmethod) {
            dest[0] = pyvm_method_wrapper_fun(member);
            dest[1] = type;
            return;
        }
        // A method of a built-in type read through the type checks its first argument when
        // called, so that it never works on an object of another layout.
        if (self == PYVM_NULL && pyvm_fun_is_builtin(member)) {
            dest[0] = pyvm_checked_method_new(type, member);
            return;
        }
        // Python functions, closures and generator functions bind to self. When the lookup went
        // through the type, self is null and the pair stays unbound. Other values, such as a class
        // constant, are handed out unchanged below.
        uint32_t name = pyvm_type_name(member);
        if (name == PYQ_function || name == PYQ_closure || name == PYQ_generator) {
            dest[0] = member;
            dest[1] = self;
            return;
        }
    }
    dest[0] = member;
}

// Looks a name up without raising for a missing one: dest[0] stays null then, and callers must
// test it. The type's attr slot goes first and can leave dest[0] null to let the type's locals be
// searched.
void pyvm_load_method_maybe(PyVmObj obj, uint32_t name, PyVmObj* dest) {
    dest[0] = dest[1] = PYVM_NULL;
    PyVmObj type = pyvm_type_of(obj);
    const PyVmType* t = pyvm_type_rec(type);
    // A type with a native iter_next slot needs no __next__ entry: the pair becomes the builtin
    // next with the object as its argument.
    if (name == PYQ___next__ && t->iter_next != 0) {
        dest[0] = pyvm_builtins_lookup(PYQ_next);
        dest[1] = obj;
        return;
    }
    if (t->attr != 0) {
        pyvm_slot<PyVmAttrFn>(t->attr)(obj, name, dest);
        if (dest[0] != PYVM_NULL) return;
    }
    if (t->locals != PYVM_NULL) {
        if (!pyvm_is_dict(t->locals)) pyvm_raise_assertion();
        PyVmObj member = pyvm_dict_get(t->locals, pyvm_istr_word(name));
        if (member != PYVM_NULL) pyvm_convert_member(type, obj, member, dest);
    }
}

void pyvm_load_method(PyVmObj obj, uint32_t name, PyVmObj* dest) {
    pyvm_load_method_maybe(obj, name, dest);
    if (dest[0] == PYVM_NULL) raise_no_attribute(obj, name);
}

// For lookups where an AttributeError raised by the attr slot should count as an absent name;
// other exceptions still reach the caller.
void pyvm_load_method_protected(PyVmObj obj, uint32_t name, PyVmObj* dest) {
    dest[0] = dest[1] = PYVM_NULL;
    swallow_attribute_error([&] { pyvm_load_method_maybe(obj, name, dest); });
}

PyVmObj pyvm_load_attr(PyVmObj obj, uint32_t name) {
    PyVmObj dest[2];
    pyvm_load_method(obj, name, dest);
    return dest[0];
}

void pyvm_store_attr(PyVmObj obj, uint32_t name, PyVmObj value) {
    // The sentinel in dest[0] marks a store for the same slot function that serves loads. The slot
    // sets dest[0] to null once it has stored the value; left as it was, the store is refused with
    // AttributeError.
    PyVmObj dest[2] = {PYVM_SENTINEL, value};
    const PyVmType* t = pyvm_type_rec(pyvm_type_of(obj));
    if (t->attr != 0) {
        pyvm_slot<PyVmAttrFn>(t->attr)(obj, name, dest);
        if (dest[0] == PYVM_NULL) return;
    }
    pyvm_raise_fmt(pyvm_exc.AttributeError, "'%s' object has no attribute '%q'",
                   pyvm_type_name_str(obj), name);
}

// Calls a pair filled by the lookup functions. With a receiver, the arguments are copied behind it
// into a pystack block: two arguments need 4 * 3 = 12 bytes, laid out as receiver, first, second.
// args may be null when n_args is 0, hence the guarded copy.
PyVmObj pyvm_call_method(const PyVmObj* dest, uint32_t n_args, const PyVmObj* args) {
    if (dest[1] == PYVM_NULL) return pyvm_call(dest[0], n_args, 0, args);
    auto* all = static_cast<PyVmObj*>(pyvm_pystack_alloc(4 * (n_args + 1)));
    all[0] = dest[1];
    if (n_args != 0) std::memcpy(all + 1, args, 4 * n_args);
    PyVmObj r = pyvm_call(dest[0], n_args + 1, 0, all);
    pyvm_pystack_free(all);
    return r;
}

// One entry for three operations, told apart by value: null deletes, the sentinel reads, anything
// else is stored. A null answer from the slot means unsupported, and the same distinction then
// picks the error text.
PyVmObj pyvm_subscr(PyVmObj obj, PyVmObj index, PyVmObj value) {
    const PyVmType* t = pyvm_type_rec(pyvm_type_of(obj));
    if (t->subscript != 0) {
        PyVmObj r = pyvm_slot<PyVmSubscriptFn>(t->subscript)(obj, index, value);
        if (r != PYVM_NULL) return r;
    }
    if (value == PYVM_NULL) {
        pyvm_raise_fmt(pyvm_exc.TypeError, "'%s' object does not support item deletion",
                       pyvm_type_name_str(obj));
    }
    if (value == PYVM_SENTINEL) {
        pyvm_raise_fmt(pyvm_exc.TypeError, "'%s' object is not subscriptable",
                       pyvm_type_name_str(obj));
    }
    pyvm_raise_fmt(pyvm_exc.TypeError, "'%s' object does not support item assignment",
                   pyvm_type_name_str(obj));
}

PyVmObj pyvm_index_iter_new(const PyVmObj* method, PyVmObj buffer) {
    if (buffer == PYVM_NULL) buffer = pyvm_heap_word(pyvm_alloc(16));
    *pyvm_ptr<IndexIter>(buffer) = IndexIter{index_iter_type, {method[0], method[1]}, 0};
    return buffer;
}

// ---- Iteration ---------------------------------------------------------------------------------

PyVmObj pyvm_identity_getiter(PyVmObj self, PyVmObj /*buffer*/) {
    // For objects that are their own iterators. pyvm_getiter recognises this function in the
    // get_iter slot and returns the object without needing a buffer.
    return self;
}

// A buffer from the caller must hold 16 bytes, and the returned iterator may live inside it, so it
// must not be used after the buffer is gone. With a null buffer the space comes from the heap.
PyVmObj pyvm_getiter(PyVmObj obj, PyVmObj buffer) {
    const PyVmType* t = pyvm_type_rec(pyvm_type_of(obj));
    static const uint32_t identity = pyvm_fn(pyvm_identity_getiter);
    if (t->get_iter == identity) return obj;
    if (t->get_iter != 0) {
        if (buffer == PYVM_NULL) buffer = pyvm_heap_word(pyvm_alloc(16));
        return pyvm_slot<PyVmGetIterFn>(t->get_iter)(obj, buffer);
    }
    PyVmObj dest[2];
    // A type without get_iter can still be iterated if it has __getitem__: the items are read at
    // 0, 1, 2 and so on by the index iterator.
    pyvm_load_method_maybe(obj, PYQ___getitem__, dest);
    if (dest[0] != PYVM_NULL) {
        if (buffer == PYVM_NULL) buffer = pyvm_heap_word(pyvm_alloc(16));
        *pyvm_ptr<IndexIter>(buffer) = IndexIter{index_iter_type, {dest[0], dest[1]}, 0};
        return buffer;
    }
    pyvm_raise_fmt(pyvm_exc.TypeError, "'%s' object is not iterable", pyvm_type_name_str(obj));
}

// Unlike pyvm_iternext, this lets a StopIteration from a __next__ method travel on to the caller,
// so the end shows up either as null from a slot or as that exception.
PyVmObj pyvm_iternext_allow_raise(PyVmObj it) {
    const PyVmType* t = pyvm_type_rec(pyvm_type_of(it));
    if (t->iter_next != 0) return pyvm_slot<PyVmIterNextFn>(t->iter_next)(it);
    PyVmObj dest[2];
    pyvm_load_method_maybe(it, PYQ___next__, dest);
    if (dest[0] != PYVM_NULL) return pyvm_call_method(dest, 0, nullptr);
    pyvm_raise_fmt(pyvm_exc.TypeError, "'%s' object is not an iterator", pyvm_type_name_str(it));
}

PyVmObj pyvm_iternext(PyVmObj it) {
    // Iterators can wrap other iterators and recurse through this function, so the stack is
    // checked on every step.
    pyvm_stack_check();
    const PyVmType* t = pyvm_type_rec(pyvm_type_of(it));
    if (t->iter_next != 0) return pyvm_slot<PyVmIterNextFn>(t->iter_next)(it);
    PyVmObj dest[2];
    pyvm_load_method_maybe(it, PYQ___next__, dest);
    if (dest[0] == PYVM_NULL) {
        pyvm_raise_fmt(pyvm_exc.TypeError, "'%s' object is not an iterator",
                       pyvm_type_name_str(it));
    }
    PyVmObj value = PYVM_NULL;
    PyVmObj raised = pyvm_nlr_run([&] { value = pyvm_call_method(dest, 0, nullptr); });
    if (raised == PYVM_NULL) return value;
    // StopIteration is the normal end and becomes null, the same answer a native slot gives; any
    // other exception is raised again.
    if (pyvm_exception_matches(raised, pyvm_exc.StopIteration)) return PYVM_NULL;
    pyvm_nlr_jump(raised);
}

// Always gives back something that can be raised: a class is called without arguments, an instance
// is used as it is, and anything else yields a TypeError instance, which is returned and not
// raised here.
PyVmObj pyvm_make_raise_obj(PyVmObj obj) {
    if (pyvm_exception_is_type(obj)) return pyvm_call(obj, 0, 0, nullptr);
    if (pyvm_exception_is_instance(obj)) return obj;
    return pyvm_exception_new_msg(pyvm_exc.TypeError, "exceptions must derive from BaseException");
}

PyVmVmReturn pyvm_resume(PyVmObj obj, PyVmObj send, PyVmObj throw_value, PyVmObj* out) {
    // Generator instances resume through their own frames; every other object answers through
    // its iterator protocol or its send/throw/close methods.
    if (pyvm_is_ptr(obj) && pyvm_type_of(obj) == pyvm_type_gen_instance) {
        return pyvm_gen_resume(obj, send, throw_value, out);
    }
    const PyVmType* t = pyvm_type_rec(pyvm_type_of(obj));
    PyVmObj dest[2];
    // No thrown value and None sent is a plain next step, the case an ordinary iterator can
    // answer.
    if (throw_value == PYVM_NULL && send == pyvm_none) {
        if (t->iter_next != 0) {
            *out = pyvm_slot<PyVmIterNextFn>(t->iter_next)(obj);
            return *out == PYVM_NULL ? PYVM_RETURN_NORMAL : PYVM_RETURN_YIELD;
        }
        pyvm_load_method(obj, PYQ___next__, dest);
        // An exception from __next__, StopIteration included, is reported as the result and does
        // not jump past the caller.
        PyVmObj raised = pyvm_nlr_run([&] { *out = pyvm_call_method(dest, 0, nullptr); });
        if (raised == PYVM_NULL) return PYVM_RETURN_YIELD;
        *out = raised;
        return PYVM_RETURN_EXCEPTION;
    }
    if (throw_value == PYVM_NULL) {
        pyvm_load_method(obj, PYQ_send, dest);
        *out = pyvm_call_method(dest, 1, &send);
        return PYVM_RETURN_YIELD;
    }
    // GeneratorExit asks the object to finish, so close is preferred to throw. A successful close
    // ends it normally with a null result; an object without close hands the exception back.
    if (pyvm_exception_matches(throw_value, pyvm_exc.GeneratorExit)) {
        pyvm_load_method_maybe(obj, PYQ_close, dest);
        if (dest[0] != PYVM_NULL) {
            pyvm_call_method(dest, 0, nullptr);
            *out = PYVM_NULL;
            return PYVM_RETURN_NORMAL;
        }
        *out = pyvm_make_raise_obj(throw_value);
        return PYVM_RETURN_EXCEPTION;
    }
    pyvm_load_method_maybe(obj, PYQ_throw, dest);
    if (dest[0] != PYVM_NULL) {
        *out = pyvm_call_method(dest, 1, &throw_value);
        return PYVM_RETURN_YIELD;
    }
    *out = pyvm_make_raise_obj(throw_value);
    return PYVM_RETURN_EXCEPTION;
}

// ---- Unpacking -------------------------------------------------------------------------------

void pyvm_unpack_sequence(PyVmObj seq, uint32_t n, PyVmObj* dest) {
    // Fills dest in reverse, so dest[0] receives the last item: 1, 2, 3 with n = 3 gives 3, 2, 1.
    // The length must match n exactly.
    uint32_t len;
    PyVmObj* items;
    if (pyvm_get_array(seq, &len, &items)) {
        if (len < n) need_more(len);
        if (len > n)
            pyvm_raise_fmt(pyvm_exc.ValueError, "too many values to unpack (expected %d)", n);
        for (uint32_t i = 0; i < n; ++i) dest[i] = items[n - 1 - i];
        return;
    }
    PyVmObj iter = pyvm_getiter(seq, PYVM_NULL);
    for (uint32_t i = 0; i < n; ++i) {
        PyVmObj item = pyvm_iternext(iter);
        if (item == PYVM_NULL) need_more(i);
        dest[n - 1 - i] = item;
    }
    // Only asking for one more item shows that the iterator has ended; with too many items, one
    // beyond n has therefore been consumed.
    if (pyvm_iternext(iter) != PYVM_NULL) {
        pyvm_raise_fmt(pyvm_exc.ValueError, "too many values to unpack (expected %d)", n);
    }
}

// packed carries the number of targets before the starred one in its low byte and the number after
// it in the next. dest needs before + 1 + after words and is filled in reverse. For a, *b, c = 1,
// 2, 3, 4, packed is 0x0101 and dest becomes 4, [2, 3], 1.
void pyvm_unpack_ex(PyVmObj seq, uint32_t packed, PyVmObj* dest) {
    uint32_t before = packed & 0xFF, after = (packed >> 8) & 0xFF;
    uint32_t len;
    PyVmObj* items;
    if (pyvm_get_array(seq, &len, &items)) {
        if (len < before + after) need_more(len);
        for (uint32_t i = 0; i < after; ++i) dest[i] = items[len - 1 - i];
        uint32_t middle = len - before - after;
        PyVmObj list = pyvm_list_new(middle);
        for (uint32_t i = 0; i < middle; ++i) pyvm_list_append(list, items[before + i]);
        dest[after] = list;
        for (uint32_t i = 0; i < before; ++i) dest[after + 1 + i] = items[before - 1 - i];
        return;
    }
    PyVmObj iter = pyvm_getiter(seq, PYVM_NULL);
    for (uint32_t i = 0; i < before; ++i) {
        PyVmObj item = pyvm_iternext(iter);
        if (item == PYVM_NULL) need_more(i);
        dest[after + before - i] = item;
    }
    // The end of an iterator is not known in advance, so everything after the leading targets is
    // gathered first. In the example above the list is 2, 3, 4; the 4 is then taken from its end.
    PyVmObj list = pyvm_list_new(4);
    PyVmPollCounter poll{0, 1000};
    for (PyVmObj item; (item = pyvm_iternext(iter)) != PYVM_NULL;) {
        poll.step();
        pyvm_list_append(list, item);
    }
    uint32_t rest = pyvm_list_rec(list)->len;
    if (rest < after) need_more(before);
    for (uint32_t i = 0; i < after; ++i) dest[i] = pyvm_list_items(list)[rest - 1 - i];
    // The trailing items must be copied out before the list is shortened to the part the starred
    // target keeps.
    pyvm_list_rec(list)->len = rest - after;
    dest[after] = list;
}

// ---- Imports -----------------------------------------------------------------------------------

PyVmObj pyvm_import_from(PyVmObj module, uint32_t name) {
    PyVmObj dest[2];
    pyvm_load_method_maybe(module, name, dest);
    // Only a plain value, one without a receiver, is an importable name. A name found together
    // with a receiver ends in the ImportError below, because the package test applies only to a
    // missing name.
    if (dest[0] != PYVM_NULL && dest[1] == PYVM_NULL) return dest[0];
    bool package = false;
    PyVmObj globals = PYVM_NULL;
    if (dest[0] == PYVM_NULL && pyvm_is_ptr(module) && pyvm_type_of(module) == pyvm_type_module) {
        globals = pyvm_module_globals(module);
        package = pyvm_dict_get(globals, pyvm_istr_word(PYQ___path__)) != PYVM_NULL;
    }
    if (!package) pyvm_raise_fmt(pyvm_exc.ImportError, "cannot import name %q", name);
    // A submodule of the package: PACKAGE.NAME, imported as its leaf.
    PyVmObj pkg_name = pyvm_dict_get(globals, pyvm_istr_word(PYQ___name__));
    uint32_t plen, nlen;
    const uint8_t* ptext = pyvm_str_get_data(pkg_name, &plen);
    const uint8_t* ntext = pyvm_istr_data(name, &nlen);
    // Room for both names and the dot: "pkg" and "mod" take 3 + 1 + 3 = 7 bytes. The text is
    // interned before the block is given back.
    auto* full = static_cast<uint8_t*>(pyvm_pystack_alloc(plen + 1 + nlen));
    std::memcpy(full, ptext, plen);
    full[plen] = '.';
    std::memcpy(full + plen + 1, ntext, nlen);
    uint32_t id = pyvm_istr_intern(plen + 1 + nlen, full);
    pyvm_pystack_free(full);
    // The order is that of Python's __import__: name, globals, locals, fromlist, level. A true
    // fromlist asks for the submodule itself and not the top package; level 0 makes the name
    // absolute.
    PyVmObj args[5] = {pyvm_istr_word(id), pyvm_none, pyvm_none, pyvm_true, pyvm_small(0)};
    return pyvm_import(5, args);
}

void pyvm_import_all(PyVmObj module) {
    // Every public name of the module's globals into the current locals.
    PyVmObj globals = module;
    // A dictionary is accepted in place of a module and used directly as the source of names;
    // anything else fails the assertion.
    if (pyvm_is_ptr(module) && pyvm_type_of(module) == pyvm_type_module) {
        globals = pyvm_module_globals(module);
    }
    if (!pyvm_is_dict(globals)) pyvm_raise_assertion();
    const PyVmMap* m = pyvm_dict_map(globals);
    for (uint32_t i = 0; i < m->capacity; ++i) {
        PyVmMapElem e = pyvm_map_slots(m)[i];
        // The walk covers the whole table, so slots without a live entry, marked by a null or
        // sentinel key, are passed over.
        if (e.key == PYVM_NULL || e.key == PYVM_SENTINEL) continue;
        uint32_t len;
        const uint8_t* text = pyvm_str_get_data(e.key, &len);
        if (len != 0 && text[0] == '_') continue;
        pyvm_dict_store(st().roots.locals, e.key, e.value);
    }
}

// ---- Raising ---------------------------------------------------------------------------------

void pyvm_raise_msg(PyVmObj type, const char* msg) {
    // Without a message the exception is created with no arguments. Otherwise the text goes
    // through "%s", so percent signs in it are printed and not taken as conversions.
    if (msg == nullptr) pyvm_nlr_jump(pyvm_call(type, 0, 0, nullptr));
    pyvm_nlr_jump(pyvm_exception_new_msg(type, "%s", msg));
}

void pyvm_raise_fmt(PyVmObj type, const char* format, ...) {
    va_list args;
    va_start(args, format);
    PyVmObj e = pyvm_exception_new_vmsg(type, format, args);
    // The argument list must be closed before the jump, because nothing after pyvm_nlr_jump runs.
    va_end(args);
    pyvm_nlr_jump(e);
}

void pyvm_alloc_fail(uint32_t n) {
    // A locked heap is reported separately, since the failure then says nothing about the size
    // requested.
    if (st().gc_lock_depth != 0) {
        pyvm_raise_msg(pyvm_exc.MemoryError, "memory allocation failed, heap is locked");
    }
    pyvm_raise_fmt(pyvm_exc.MemoryError, "memory allocation failed, allocating %u bytes", n);
}

void pyvm_raise_oserror(int32_t error_number) {
    pyvm_nlr_jump(pyvm_exception_new_arg(pyvm_exc.OSError, pyvm_small(error_number)));
}

// The argument is an already interned string, so raising this needs no message formatting when the
// recursion limit is hit.
void pyvm_raise_recursion() {
    pyvm_nlr_jump(pyvm_exception_new_arg(pyvm_exc.RuntimeError, pyvm_istr_word(PYQ_max_recursion)));
}

void pyvm_raise_assertion() {
    pyvm_nlr_jump(pyvm_exception_new(pyvm_exc.AssertionError, 0, 0, nullptr));
}

// Raises the exception kept in the roots, the same object each time, which works even when the
// heap is full.
void pyvm_raise_keyboard_interrupt() {
    // The request is taken: a script that catches the interrupt goes on.
    break_requested.store(0);
    pyvm_nlr_jump(pyvm_word_of(&st().roots.keyboard_interrupt));
}

void pyvm_raise_unsupported_unary(uint32_t op, PyVmObj x) {
    // A code beyond the table falls back to name id 0 instead of reading past its end.
    pyvm_raise_fmt(pyvm_exc.TypeError, "unsupported type for %q: '%s'",
                   op < PYVM_UNARY_COUNT ? pyvm_unary_op_names[op] : 0, pyvm_type_name_str(x));
}

void pyvm_raise_unsupported_binary(uint32_t op, PyVmObj lhs, PyVmObj rhs) {
    pyvm_raise_fmt(pyvm_exc.TypeError, "unsupported types for %q: '%s', '%s'",
                   op < PYVM_BINARY_COUNT ? pyvm_binary_op_names[op] : 0, pyvm_type_name_str(lhs),
                   pyvm_type_name_str(rhs));
}

int32_t pyvm_break_polls = 0;

void pyvm_break_poll_whole() {
    // The counter is reset before the check, because a pending break leaves by a jump and a later
    // reset would be skipped.
    pyvm_break_polls = 0;
    if (busy_poll_break() != 0) pyvm_raise_keyboard_interrupt();
}
