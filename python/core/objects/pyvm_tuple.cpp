// The tuple type: construction, printing, hashing, comparison, concatenation, repetition,
// indexing, slicing, iteration, count and index.
#include "python/core/objects/pyvm_tuple.h"

#include <cstring>

#include "python/core/engine/pyvm_break.h"
#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_print.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_seq.h"
#include "python/core/engine/pyvm_static.h"
#include "python/core/objects/pyvm_class.h"
#include "python/core/objects/pyvm_dict.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_fun.h"
#include "python/core/objects/pyvm_list.h"
#include "python/core/objects/pyvm_types.h"

// Implements the immutable tuple as one block: a type word, a length and the items inline. The
// functions are stored as slots in the type record, through which the interpreter reaches them; a
// null result from an operator means that it is not supported. Empty results from construction,
// slicing, concatenation and repetition share one static object, whose identity also seeds the
// hash. pyvm_tuple_type_build therefore has to run before tuples are used, and it needs
// pyvm_type_tuple to exist already.
PyVmObj pyvm_empty_tuple = PYVM_NULL;

namespace {

// Kept so that tuple_operand can recognise types that iterate as tuples by comparing slots.
uint32_t tuple_get_iter_slot = 0;

void tuple_print(const PyVmPrint* print, PyVmObj self, uint32_t /*kind*/) {
    const PyVmTuple* t = pyvm_tuple_rec(self);
    print->write(print->data, "(", 1);
    for (uint32_t i = 0; i < t->len; ++i) {
        if (i > 0) print->write(print->data, ", ", 2);
        pyvm_print_obj(print, t->items[i], PYVM_PRINT_REPR);
    }
    // A single item needs the trailing comma to read as a tuple: (1,) rather than (1).
    if (t->len == 1) print->write(print->data, ",", 1);
    print->write(print->data, ")", 1);
}

PyVmObj tuple_iter_next(PyVmObj self) {
    auto* it = pyvm_ptr<PyVmPolyIter>(self);
    const PyVmTuple* t = pyvm_tuple_rec(it->obj);
    // The index stays put at the end, so further calls keep returning null.
    if (it->index >= t->len) return PYVM_NULL;
    return t->items[it->index++];
}

PyVmObj tuple_get_iter(PyVmObj self, PyVmObj buffer) {
    return pyvm_poly_iter_new(buffer, tuple_iter_next, self);
}

// The tuple part of a right operand: a tuple itself (its type iterates as a tuple), the
// native part of an instance of a class derived from tuple, else null.
PyVmObj tuple_operand(PyVmObj o) {
    // Words that are not pointers have no type record to look at and must be ruled out first.
    if (!pyvm_is_ptr(o)) return PYVM_NULL;
    if (pyvm_type_rec(pyvm_type_of(o))->get_iter == tuple_get_iter_slot) return o;
    return pyvm_instance_cast_to_native(o, pyvm_type_tuple);
}

// Adapts a fixed two-argument entry to pyvm_tuple_count, which takes its arguments as an array.
PyVmObj tuple_count_method(PyVmObj self, PyVmObj value) {
    PyVmObj args[2] = {self, value};
    return pyvm_tuple_count(2, args);
}

}  // namespace

// Tests for the exact type; instances of derived classes do not pass.
bool pyvm_is_tuple(PyVmObj o) {
    return pyvm_is_ptr(o) && pyvm_type_of(o) == pyvm_type_tuple;
}

// Hands out the length and a pointer to the items without copying them. On false, neither output
// is written.
bool pyvm_get_array(PyVmObj o, uint32_t* len, PyVmObj** items) {
    if (pyvm_is_tuple(o)) {
        *len = pyvm_tuple_rec(o)->len;
        *items = pyvm_tuple_rec(o)->items;
        return true;
    }
    if (pyvm_is_list(o)) {
        *len = pyvm_list_rec(o)->len;
        *items = pyvm_list_items(o);
        return true;
    }
    return false;
}

void pyvm_get_array_checked(PyVmObj o, uint32_t* len, PyVmObj** items) {
    if (!pyvm_get_array(o, len, items)) {
        pyvm_raise_fmt(pyvm_exc.TypeError, "object '%s' is not a tuple or list",
                       pyvm_type_name_str(o));
    }
}

// With null items the block comes back with its elements unset, and the caller has to fill all n
// of them, as concatenation and repetition do. A length of 0 makes a fresh object here, so callers
// that want the shared empty tuple test for it first.
PyVmObj pyvm_tuple_new(uint32_t n, const PyVmObj* items) {
    auto* t = static_cast<PyVmTuple*>(pyvm_alloc(sizeof(PyVmTuple) + 4 * n));
    t->type = pyvm_type_tuple;
    t->len = n;
    if (items != nullptr && n != 0) std::memcpy(t->items, items, 4 * n);
    return pyvm_heap_word(t);
}

PyVmObj pyvm_tuple_construct(PyVmObj /*type*/, uint32_t n_args, uint32_t n_kw,
                             const PyVmObj* args) {
    if (n_kw != 0) pyvm_raise_msg(pyvm_exc.TypeError, "function does not take keyword arguments");
    if (n_args > 1) {
        pyvm_raise_fmt(pyvm_exc.TypeError, "function expected at most %d arguments, got %d", 1,
                       n_args);
    }
    if (n_args == 0) return pyvm_empty_tuple;
    // A tuple cannot change, so the argument itself can serve as the result.
    if (pyvm_is_tuple(args[0])) return args[0];
    PyVmObj iter = pyvm_getiter(args[0], PYVM_NULL);
    // The number of items is not known ahead, so they gather in a scratch array that doubles when
    // full. Nine items take it from 4 to 8 to 16 slots, and the tuple made at the end has exactly
    // 9.
    uint32_t alloc = 4, len = 0;
    auto* array = static_cast<PyVmObj*>(pyvm_alloc(alloc * 4));
    PyVmPollCounter poll{0x7FFFFFFF, 1000};
    for (PyVmObj item; (item = pyvm_iternext(iter)) != PYVM_NULL;) {
        if (poll.count > poll.every && pyvm_break_pending()) pyvm_gc_free(array);
        poll.step();
        if (len == alloc) {
            alloc *= 2;
            array = static_cast<PyVmObj*>(pyvm_realloc(array, alloc * 4));
        }
        array[len++] = item;
    }
    PyVmObj t = len == 0 ? pyvm_empty_tuple : pyvm_tuple_new(len, array);
    pyvm_gc_free(array);
    return t;
}

PyVmObj pyvm_tuple_unary(uint32_t op, PyVmObj self) {
    const PyVmTuple* t = pyvm_tuple_rec(self);
    switch (op) {
        case PYVM_UNARY_BOOL:
            return pyvm_bool(t->len != 0);
        case PYVM_UNARY_LEN:
            return pyvm_small(static_cast<int32_t>(t->len));
        case PYVM_UNARY_HASH: {
            uint32_t h = pyvm_empty_tuple;  // the seed: the empty tuple's identity
            for (uint32_t i = 0; i < t->len; ++i) {
                // Adds up the item hashes with 32-bit wrapping. A sum ignores order, so (1, 2) and
                // (2, 1) share a hash and have to be told apart by comparison.
                h += static_cast<uint32_t>(
                    pyvm_small_value(pyvm_unary_op(PYVM_UNARY_HASH, t->items[i])));
            }
            return pyvm_small(static_cast<int32_t>(h));
        }
        default:
            return PYVM_NULL;
    }
}

PyVmObj pyvm_tuple_binary(uint32_t op, PyVmObj lhs, PyVmObj rhs) {
    uint32_t plain = pyvm_binary_plain(op);
    switch (plain) {
        case PYVM_BINARY_LESS:
        case PYVM_BINARY_MORE:
        case PYVM_BINARY_EQUAL:
        case PYVM_BINARY_LESS_EQUAL:
        case PYVM_BINARY_MORE_EQUAL: {
            PyVmObj other = tuple_operand(rhs);
            // Equality with something that is not a tuple is simply false, while an ordering has
            // no answer and is reported as unsupported.
            if (other == PYVM_NULL) return plain == PYVM_BINARY_EQUAL ? pyvm_false : PYVM_NULL;
            const PyVmTuple* a = pyvm_tuple_rec(lhs);
            const PyVmTuple* b = pyvm_tuple_rec(other);
            return pyvm_bool(pyvm_seq_cmp_objs(plain, a->items, a->len, b->items, b->len));
        }
        case PYVM_BINARY_ADD: {
            PyVmObj other = tuple_operand(rhs);
            if (other == PYVM_NULL) return PYVM_NULL;
            uint32_t la = pyvm_tuple_rec(lhs)->len, lb = pyvm_tuple_rec(other)->len;
            if (la + lb == 0) return pyvm_empty_tuple;
            PyVmObj t = pyvm_tuple_new(la + lb, nullptr);
            // Both operands are looked up again after the allocation rather than through pointers
            // taken before it. The right-hand items start at index la: lengths 2 and 3 fill 0 to 1
            // and 2 to 4.
            std::memcpy(pyvm_tuple_rec(t)->items, pyvm_tuple_rec(lhs)->items, 4 * la);
            std::memcpy(pyvm_tuple_rec(t)->items + la, pyvm_tuple_rec(other)->items, 4 * lb);
            return t;
        }
        case PYVM_BINARY_MULTIPLY: {
            int32_t n;
            if (!pyvm_get_int_maybe(rhs, &n)) return PYVM_NULL;
            uint32_t len = pyvm_tuple_rec(lhs)->len;
            // Zero and negative counts give the empty tuple, which also makes the cast of n to
            // unsigned below exact.
            if (n <= 0 || len == 0) return pyvm_empty_tuple;
            // Multiplied in 64 bits so that the limit test sees the true size: 65536 items
            // repeated 65536 times would wrap to 0 in 32 bits.
            uint64_t total = uint64_t{len} * static_cast<uint32_t>(n);
            if (total > PYVM_SMALL_MAX) pyvm_alloc_fail(0xFFFFFFFF);
            PyVmObj t = pyvm_tuple_new(static_cast<uint32_t>(total), nullptr);
            pyvm_seq_multiply(4, pyvm_tuple_rec(lhs)->items, len, static_cast<uint32_t>(n),
                              pyvm_tuple_rec(t)->items);
            return t;
        }
        default:
            return PYVM_NULL;
    }
}

PyVmObj pyvm_tuple_subscript(PyVmObj self, PyVmObj index, PyVmObj value) {
    // The sentinel marks a read. Other values ask for a change, which a tuple does not support.
    if (value != PYVM_SENTINEL) return PYVM_NULL;
    uint32_t len = pyvm_tuple_rec(self)->len;
    if (pyvm_is_slice(index)) {
        PyVmBoundSlice b;
        if (!pyvm_seq_slice_indices(len, index, &b)) {
            pyvm_raise_msg(pyvm_exc.NotImplementedError,
                           "only slices with step=1 (aka None) are supported");
        }
        // For five items and the slice [1:3], start is 1 and stop is 3, so two items are copied
        // from index 1 on.
        auto n = static_cast<uint32_t>(b.stop - b.start);
        if (n == 0) return pyvm_empty_tuple;
        return pyvm_tuple_new(n, pyvm_tuple_rec(self)->items + b.start);
    }
    // The index is turned into a checked position first; the type is passed along with the length.
    return pyvm_tuple_rec(self)->items[pyvm_seq_index_checked(pyvm_type_of(self), len, index)];
}

PyVmObj pyvm_tuple_count(uint32_t /*n_args*/, const PyVmObj* args) {
    const PyVmTuple* t = pyvm_tuple_rec(args[0]);
    return pyvm_seq_count(t->items, t->len, args[1]);
}

// The whole argument array is handed on, since up to two optional arguments may follow the value.
PyVmObj pyvm_tuple_index(uint32_t n_args, const PyVmObj* args) {
    const PyVmTuple* t = pyvm_tuple_rec(args[0]);
    return pyvm_seq_index(t->items, t->len, n_args, args);
}

void pyvm_tuple_type_build() {
    PyVmType* t = pyvm_ptr<PyVmType>(pyvm_type_tuple);
    t->print = pyvm_fn(tuple_print);
    t->construct = pyvm_fn(pyvm_tuple_construct);
    t->unary = pyvm_fn(pyvm_tuple_unary);
    t->binary = pyvm_fn(pyvm_tuple_binary);
    t->subscript = pyvm_fn(pyvm_tuple_subscript);
    tuple_get_iter_slot = pyvm_fn(tuple_get_iter);
    t->get_iter = tuple_get_iter_slot;
    // Only the type word is written here, so the length has to be zero already in the static
    // block.
    pyvm_empty_tuple = pyvm_static_alloc(sizeof(PyVmTuple));
    pyvm_tuple_rec(pyvm_empty_tuple)->type = pyvm_type_tuple;
}

// The argument counts include the tuple itself: count takes exactly one value, and index takes a
// value and up to two more.
void pyvm_tuple_methods_build() {
    const PyVmMapElem methods[] = {
        {pyvm_istr_word(PYQ_count),
         pyvm_builtin_fixed_static(2, reinterpret_cast<PyVmAnyFn>(tuple_count_method))},
        {pyvm_istr_word(PYQ_index),
         pyvm_builtin_var_static(pyvm_sig(2, 4, false),
                                 reinterpret_cast<PyVmAnyFn>(pyvm_tuple_index))},
    };
    pyvm_ptr<PyVmType>(pyvm_type_tuple)->locals = pyvm_static_locals(methods, 2);
}
