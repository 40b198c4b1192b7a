// The core's static types and constants, and the generic object operations.
#include "python/core/objects/pyvm_types.h"

#include <cstring>
#include <utility>

#include "python/core/engine/pyvm_args.h"
#include "python/core/engine/pyvm_call.h"
#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_print.h"
#include "python/core/engine/pyvm_runtime.h"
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
#include "python/core/objects/pyvm_set.h"
#include "python/core/objects/pyvm_small_types.h"
#include "python/core/objects/pyvm_str.h"
#include "python/core/objects/pyvm_str_format.h"
#include "python/core/objects/pyvm_stream.h"
#include "python/core/objects/pyvm_tuple.h"

// Keeps the words of the built-in types and constants, and runs the operations that work on any
// object. The words are null until pyvm_types_build has run, so nothing here may be used before
// it. An operation first settles the words it can judge directly (small ints, strings, the
// constants), then finds the object's type record and calls the function in the matching slot. A
// slot of 0 means the type lacks the operation, and a PYVM_NULL result means the slot declined it,
// which callers turn into a default instead of an error.
PyVmObj pyvm_type_type = PYVM_NULL;
PyVmObj pyvm_type_none = PYVM_NULL;
PyVmObj pyvm_type_bool = PYVM_NULL;
PyVmObj pyvm_type_ellipsis = PYVM_NULL;
PyVmObj pyvm_type_int = PYVM_NULL;
PyVmObj pyvm_type_str = PYVM_NULL;
PyVmObj pyvm_type_bytes = PYVM_NULL;
PyVmObj pyvm_type_tuple = PYVM_NULL;
PyVmObj pyvm_type_list = PYVM_NULL;
PyVmObj pyvm_type_float = PYVM_NULL;
PyVmObj pyvm_type_slice = PYVM_NULL;
PyVmObj pyvm_type_poly_iter = PYVM_NULL;
PyVmObj pyvm_type_checked_method = PYVM_NULL;

PyVmObj pyvm_none = PYVM_NULL;
PyVmObj pyvm_false = PYVM_NULL;
PyVmObj pyvm_true = PYVM_NULL;
PyVmObj pyvm_ellipsis = PYVM_NULL;

namespace {

// The functions here tell the two records apart by their word and do not read value.
struct PyVmBool {
    PyVmObj type;
    uint32_t value;
};

// size includes the type word, so it is at least 4. The type goes into the first word because
// pyvm_type_of reads it there.
PyVmObj static_record(PyVmObj type, uint32_t size) {
    PyVmObj w = pyvm_static_alloc(size);
    *pyvm_ptr<PyVmObj>(w) = type;
    return w;
}

void write_text(const PyVmPrint* print, const char* text) {
    print->write(print->data, text, static_cast<uint32_t>(std::strlen(text)));
}

// self is the type being printed, so the name comes from its own record; the record of its type
// would give the name of `type` itself.
void type_print(const PyVmPrint* print, PyVmObj self, uint32_t /*kind*/) {
    pyvm_printf(print, "<class '%q'>", pyvm_type_rec(self)->name);
}

}  // namespace

PyVmObj pyvm_generic_unary_op(uint32_t op, PyVmObj o) {
    if (op != PYVM_UNARY_HASH) return PYVM_NULL;
    // The left shift drops the top bit and the signed right shift copies bit 30 into its place, so
    // the result fits a small int. 0x20001000 stays as it is, while 0x40000000 becomes 0xC0000000,
    // which is -1073741824.
    return pyvm_small(static_cast<int32_t>(o << 1) >> 1);
}

namespace {

void none_print(const PyVmPrint* print, PyVmObj, uint32_t) {
    write_text(print, "None");
}
void ellipsis_print(const PyVmPrint* print, PyVmObj, uint32_t) {
    write_text(print, "Ellipsis");
}

void bool_print(const PyVmPrint* print, PyVmObj self, uint32_t) {
    write_text(print, self == pyvm_true ? "True" : "False");
}

// Truth needs no conversion because self is already one of the two records. Other operations are
// rerun on small int 1 or 0, so the hash of True is the hash of 1.
PyVmObj bool_unary(uint32_t op, PyVmObj self) {
    if (op == PYVM_UNARY_BOOL) return self;
    if (op == PYVM_UNARY_LEN) return PYVM_NULL;  // a bool has no length, whatever 0 and 1 have
    return pyvm_unary_op(op, pyvm_small(self == pyvm_true ? 1 : 0));
}

// Only the left side is converted. For True + True the operation continues as 1 + True, so the int
// code has to accept a bool on the right.
PyVmObj bool_binary(uint32_t op, PyVmObj lhs, PyVmObj rhs) {
    return pyvm_binary_op(op, pyvm_small(lhs == pyvm_true ? 1 : 0), rhs);
}

PyVmObj bool_construct(PyVmObj /*type*/, uint32_t n_args, uint32_t n_kw, const PyVmObj* args) {
    pyvm_arg_check_num(0, 1, n_args, n_kw, false);
    // The count is tested first, so args is not read for a call without arguments, which gives
    // False.
    return pyvm_bool(n_args == 1 && pyvm_is_true(args[0]));
}

// One type serves many kinds of iterator, since the step function is held per object as a slot
// number. It receives the iterator itself and can advance index there.
PyVmObj poly_iter_next(PyVmObj self) {
    return pyvm_slot<PyVmPolyNextFn>(pyvm_ptr<PyVmPolyIter>(self)->next)(self);
}

void slice_print(const PyVmPrint* print, PyVmObj self, uint32_t) {
    const PyVmSlice* s = pyvm_ptr<const PyVmSlice>(self);
    write_text(print, "slice(");
    pyvm_print_obj(print, s->start, PYVM_PRINT_REPR);
    write_text(print, ", ");
    pyvm_print_obj(print, s->stop, PYVM_PRINT_REPR);
    write_text(print, ", ");
    pyvm_print_obj(print, s->step, PYVM_PRINT_REPR);
    write_text(print, ")");
}

}  // namespace

// The order matters: type words first, then the constants that store them, then the builders of
// the object modules, which can rely on both.
void pyvm_types_build() {
    pyvm_type_type = pyvm_static_alloc(sizeof(PyVmType));
    PyVmType* tt = pyvm_ptr<PyVmType>(pyvm_type_type);
    // `type` is its own type, so its word has to exist before its record can be written. This link
    // is what makes pyvm_is_type accept `type` itself.
    tt->type = pyvm_type_type;
    tt->name = PYQ_type;
    tt->print = pyvm_fn(type_print);

    pyvm_type_none = pyvm_static_type(PYQ_NoneType);
    pyvm_type_bool = pyvm_static_type(PYQ_bool);
    pyvm_type_ellipsis = pyvm_static_type(PYQ_EMPTY);
    pyvm_type_int = pyvm_static_type(PYQ_int);
    pyvm_type_str = pyvm_static_type(PYQ_str);
    pyvm_type_bytes = pyvm_static_type(PYQ_bytes);
    pyvm_type_tuple = pyvm_static_type(PYQ_tuple);
    pyvm_type_list = pyvm_static_type(PYQ_list);
    pyvm_type_float = pyvm_static_type(PYQ_float);
    pyvm_type_complex = pyvm_static_type(PYQ_complex);
    pyvm_type_slice = pyvm_static_type(PYQ_slice);
    pyvm_type_poly_iter = pyvm_static_type(PYQ_iterator);
    pyvm_type_checked_method = pyvm_static_type(PYQ_checked_method);

    pyvm_ptr<PyVmType>(pyvm_type_none)->print = pyvm_fn(none_print);
    // This slot gives None a hash. It declines bool and len, so None is false only because
    // pyvm_is_true tests for it by word.
    pyvm_ptr<PyVmType>(pyvm_type_none)->unary = pyvm_fn(pyvm_generic_unary_op);
    pyvm_ptr<PyVmType>(pyvm_type_ellipsis)->print = pyvm_fn(ellipsis_print);
    PyVmType* tb = pyvm_ptr<PyVmType>(pyvm_type_bool);
    tb->print = pyvm_fn(bool_print);
    tb->unary = pyvm_fn(bool_unary);
    tb->binary = pyvm_fn(bool_binary);
    tb->construct = pyvm_fn(bool_construct);
    // Copies the word of int, so int has to be built before this line. It lets pyvm_is_subclass
    // climb from bool to int.
    tb->parent = pyvm_type_int;
    PyVmType* ti = pyvm_ptr<PyVmType>(pyvm_type_poly_iter);
    ti->get_iter = pyvm_fn(pyvm_identity_getiter);
    ti->iter_next = pyvm_fn(poly_iter_next);
    pyvm_ptr<PyVmType>(pyvm_type_slice)->print = pyvm_fn(slice_print);
    pyvm_ptr<PyVmType>(pyvm_type_checked_method)->call = pyvm_fn(pyvm_call_method_checked);

    // None and Ellipsis consist of the type word alone, hence 4 bytes; their identity is their
    // address.
    pyvm_none = static_record(pyvm_type_none, 4);
    pyvm_false = static_record(pyvm_type_bool, sizeof(PyVmBool));
    pyvm_true = static_record(pyvm_type_bool, sizeof(PyVmBool));
    pyvm_ptr<PyVmBool>(pyvm_true)->value = 1;
    pyvm_ellipsis = static_record(pyvm_type_ellipsis, 4);

    pyvm_int_type_build();
    pyvm_float_type_build();
    pyvm_complex_type_build();
    pyvm_str_types_build();
    pyvm_tuple_type_build();
    pyvm_list_type_build();
    pyvm_dict_type_build();
    pyvm_exception_types_build();
    pyvm_fun_types_build();
    pyvm_list_methods_build();
    pyvm_class_types_build();
    pyvm_int_methods_build();
    pyvm_dict_methods_build();
    pyvm_tuple_methods_build();
    pyvm_set_type_build();
    pyvm_small_types_build();
    pyvm_gen_methods_build();
    pyvm_module_type_build();
    pyvm_str_format_build();
    pyvm_builtins_build();
    pyvm_stream_types_build();
}

bool pyvm_get_float_maybe(PyVmObj o, double* out) {
    if (o == pyvm_false || o == pyvm_true) {
        *out = o == pyvm_true ? 1.0 : 0.0;
    } else if (pyvm_is_small(o)) {
        *out = pyvm_small_value(o);
    } else if (pyvm_is_int(o)) {
        *out = pyvm_int_as_float(o);
    } else if (pyvm_is_float(o)) {
        *out = pyvm_float_value(o);
    } else {
        // out is left unwritten here, so callers may read it only after a true result.
        return false;
    }
    return true;
}

bool pyvm_is_callable(PyVmObj o) {
    if (pyvm_is_small(o) || pyvm_is_istr(o)) return false;
    if (pyvm_is_type(o)) return true;
    // For instances of classes the answer depends on the class, so this test must precede the
    // plain look at the call slot.
    if (pyvm_is_instance_of_class(o)) return pyvm_instance_is_callable(o);
    return pyvm_type_rec(pyvm_type_of(o))->call != 0;
}

double pyvm_get_float(PyVmObj o) {
    double d;
    if (!pyvm_get_float_maybe(o, &d)) {
        pyvm_raise_fmt(pyvm_exc.TypeError, "can't convert %s to float", pyvm_type_name_str(o));
    }
    return d;
}

// Reached when a word is neither a small int, an interned string nor a pointer. It must not
// return, because pyvm_type_of would go on to load from that word.
void pyvm_type_of_null() {
    pyvm_raise_assertion();
}

uint32_t pyvm_type_name(PyVmObj o) {
    return pyvm_type_rec(pyvm_type_of(o))->name;
}
const char* pyvm_type_name_str(PyVmObj o) {
    return pyvm_istr_str(pyvm_type_name(o));
}

bool pyvm_is_type(PyVmObj o) {
    // The pointer test comes first because pyvm_type_of raises on a null word.
    return pyvm_is_ptr(o) && pyvm_type_of(o) == pyvm_type_type;
}

// Single parents are followed in the loop and only tuples of bases recurse, which is why the stack
// is checked on entry. For bool against int, the first pass moves sub to the parent int and the
// second pass matches.
bool pyvm_is_subclass(PyVmObj sub, PyVmObj type) {
    pyvm_stack_check();
    for (;;) {
        if (sub == type) return true;
        if (!pyvm_is_type(sub)) return false;
        PyVmObj parent = pyvm_type_rec(sub)->parent;
        if (parent == PYVM_NULL) return false;
        if (pyvm_is_tuple(parent)) {
            const PyVmTuple* bases = pyvm_tuple_rec(parent);
            for (uint32_t i = 0; i < bases->len; ++i) {
                if (pyvm_is_subclass(bases->items[i], type)) return true;
            }
            // Each base was already searched together with its own ancestors, so nothing is left
            // to climb.
            return false;
        }
        sub = parent;
    }
}

bool pyvm_is_true(PyVmObj o) {
    if (o == pyvm_false || o == pyvm_none) return false;
    if (o == pyvm_true) return true;
    if (pyvm_is_small(o)) return pyvm_small_value(o) != 0;
    if (pyvm_is_str_or_bytes(o)) {
        uint32_t len;
        pyvm_str_get_data(o, &len);
        return len != 0;
    }
    const PyVmType* t = pyvm_type_rec(pyvm_type_of(o));
    if (t->unary != 0) {
        auto unary = pyvm_slot<PyVmUnaryFn>(t->unary);
        PyVmObj r = unary(PYVM_UNARY_BOOL, o);
        // Only the pyvm_true record counts as true. A slot that answered small int 1 would make
        // the object false.
        if (r != PYVM_NULL) return r == pyvm_true;
        r = unary(PYVM_UNARY_LEN, o);
        // Length is asked only after bool was declined, and a zero length makes the object false.
        // If both are declined, the object is true.
        if (r != PYVM_NULL) return r != pyvm_small(0);
    }
    return true;
}

bool pyvm_equal(PyVmObj a, PyVmObj b) {
    // A NaN, or a complex number with a NaN part, is not equal to itself.
    if (a == b && !pyvm_is_float(a) && !pyvm_is_complex(a)) return true;
    // Identical words were handled above, so None cannot match here, and the other object's binary
    // slot is not asked.
    if (a == pyvm_none || b == pyvm_none) return false;
    pyvm_stack_check();  // equality of nested containers recurses
    // Puts the object with a binary slot of its own on the left: for 1 and True, the bool slot is
    // called with True and 1. A small int still on the left afterwards means both are small.
    if (pyvm_is_small(a) && !pyvm_is_small(b)) std::swap(a, b);
    if (pyvm_is_str_or_bytes(a) || pyvm_is_str_or_bytes(b)) {
        if (!pyvm_is_str_or_bytes(a) || !pyvm_is_str_or_bytes(b)) return false;
        // A str and a bytes differ even when their contents are the same.
        if (pyvm_is_str(a) != pyvm_is_str(b)) return false;
        return pyvm_str_equal(a, b);
    }
    if (pyvm_is_small(a)) return false;  // two different small ints
    const PyVmType* t = pyvm_type_rec(pyvm_type_of(a));
    if (t->binary == 0) return false;
    // A declined comparison returns PYVM_NULL, which is not pyvm_true and so reads as unequal. The
    // type of b is not tried in turn.
    return pyvm_slot<PyVmBinaryFn>(t->binary)(PYVM_BINARY_EQUAL, a, b) == pyvm_true;
}

bool pyvm_get_int_maybe(PyVmObj o, int32_t* out) {
    if (o == pyvm_false || o == pyvm_true) {
        *out = o == pyvm_true ? 1 : 0;
        return true;
    }
    // False reports a wrong type only, floats included. An integer too wide for 32 bits is left to
    // the check in pyvm_int_get_checked.
    if (!pyvm_is_int(o)) return false;
    *out = pyvm_int_get_checked(o);
    return true;
}

int32_t pyvm_get_int(PyVmObj o) {
    int32_t v;
    if (!pyvm_get_int_maybe(o, &v)) {
        pyvm_raise_fmt(pyvm_exc.TypeError, "can't convert %s to int", pyvm_type_name_str(o));
    }
    return v;
}

// PYVM_NULL covers small ints, types without a unary slot and slots that decline, as the one of
// bool does.
PyVmObj pyvm_len_maybe(PyVmObj o) {
    if (pyvm_is_str_or_bytes(o)) {
        uint32_t len;
        pyvm_str_get_data(o, &len);
        return pyvm_small(static_cast<int32_t>(len));
    }
    if (pyvm_is_small(o)) return PYVM_NULL;
    const PyVmType* t = pyvm_type_rec(pyvm_type_of(o));
    if (t->unary == 0) return PYVM_NULL;
    return pyvm_slot<PyVmUnaryFn>(t->unary)(PYVM_UNARY_LEN, o);
}

void pyvm_print_obj(const PyVmPrint* print, PyVmObj o, uint32_t kind) {
    // Self-containing structures stop at the stack check instead of exhausting the stack.
    pyvm_stack_check();
    const PyVmType* t = pyvm_type_rec(pyvm_type_of(o));
    if (t->print != 0) {
        pyvm_slot<PyVmPrintFn>(t->print)(print, o, kind);
    } else {
        pyvm_printf(print, "<%q>", t->name);
    }
}

bool pyvm_get_buffer(PyVmObj o, PyVmBufferInfo* info) {
    if (pyvm_is_small(o)) return false;
    const PyVmType* t = pyvm_type_rec(pyvm_type_of(o));
    if (t->get_buffer == 0) return false;
    // The slot signals success with 0, the reverse of this function's result; info is meaningful
    // only after true.
    return pyvm_slot<PyVmGetBufferFn>(t->get_buffer)(o, info, PYVM_BUFFER_READ) == 0;
}

// The parts are stored unchecked. An absent one must be passed as None, because slice_print prints
// all three and a null word would raise in pyvm_type_of.
PyVmObj pyvm_slice_new(PyVmObj start, PyVmObj stop, PyVmObj step) {
    auto* s = static_cast<PyVmSlice*>(pyvm_alloc(sizeof(PyVmSlice)));
    *s = PyVmSlice{pyvm_type_slice, start, stop, step};
    return pyvm_heap_word(s);
}

bool pyvm_is_slice(PyVmObj o) {
    return pyvm_is_ptr(o) && pyvm_type_of(o) == pyvm_type_slice;
}

// A given buffer is overwritten whole, index restarting at 0, and nothing is allocated for the
// iterator. It must hold 16 bytes and last as long as the iterator is used.
PyVmObj pyvm_poly_iter_new(PyVmObj buffer, PyVmPolyNextFn next, PyVmObj obj) {
    PyVmObj w = buffer != PYVM_NULL ? buffer : pyvm_heap_word(pyvm_alloc(sizeof(PyVmPolyIter)));
    *pyvm_ptr<PyVmPolyIter>(w) = PyVmPolyIter{pyvm_type_poly_iter, pyvm_fn(next), obj, 0};
    return w;
}
