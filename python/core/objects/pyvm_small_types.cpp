// The small built-in types: range and its iterator, map and zip, and the attributes of slices.
#include <cstring>

#include "python/core/engine/pyvm_args.h"
#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_print.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_seq.h"
#include "python/core/engine/pyvm_static.h"
#include "python/core/objects/pyvm_builtins.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_int.h"
#include "python/core/objects/pyvm_small_types.h"
#include "python/core/objects/pyvm_tuple.h"
#include "python/core/objects/pyvm_types.h"

// Provides range, map and zip, the attributes of slices, and function forms of item access and
// membership. A range stores three numbers and computes its length, items and slices from them,
// handing out a separate iterator for each walk. A map or zip instead holds one iterator per
// argument, steps them together through step_all, and is its own iterator, so it can be walked
// once. pyvm_small_types_build connects the handlers and needs pyvm_type_slice to exist already.
PyVmObj pyvm_type_map = PYVM_NULL;
PyVmObj pyvm_type_zip = PYVM_NULL;

namespace {

PyVmObj type_range_iter = PYVM_NULL;

// step must not be 0, since range_len divides by it; range_construct rejects that value.
struct PyVmRange {
    PyVmObj type;
    int32_t start;
    int32_t stop;
    int32_t step;
};
static_assert(sizeof(PyVmRange) == 16);

// Carries its own copy of the bounds, so it needs no reference to the range it came from.
struct RangeIter {
    PyVmObj type;
    int32_t cur;
    int32_t stop;
    int32_t step;
};
static_assert(sizeof(RangeIter) == 16);

// One block holds the record and, behind it, the n iterators. Both types reach them through iters;
// zip leaves fn null.
struct MapZip {
    PyVmObj type;
    uint32_t n;
    PyVmObj fn;  // map only; zip keeps its iterators from here on too
    PyVmObj iters[];
};

// False and True count as 0 and 1. Anything that is not an integer, a float for instance, raises
// TypeError.
int32_t range_arg(PyVmObj o) {
    if (o == pyvm_false) return 0;
    if (o == pyvm_true) return 1;
    if (pyvm_is_small(o)) return pyvm_small_value(o);
    if (pyvm_is_int(o)) return pyvm_int_get_checked(o);
    pyvm_raise_fmt(pyvm_exc.TypeError, "can't convert %s to int", pyvm_type_name_str(o));
}

PyVmObj range_new(int32_t start, int32_t stop, int32_t step) {
    auto* r = static_cast<PyVmRange*>(pyvm_alloc(sizeof(PyVmRange)));
    *r = PyVmRange{pyvm_type_range, start, stop, step};
    return pyvm_heap_word(r);
}

PyVmObj range_construct(PyVmObj /*type*/, uint32_t n_args, uint32_t n_kw, const PyVmObj* args) {
    pyvm_arg_check_num(1, 3, n_args, n_kw, false);
    int32_t start = 0, stop, step = 1;
    // A single argument is the stop, not the start.
    if (n_args == 1) {
        stop = range_arg(args[0]);
    } else {
        start = range_arg(args[0]);
        stop = range_arg(args[1]);
        if (n_args == 3) {
            step = pyvm_get_int(args[2]);
            if (step == 0) pyvm_raise_msg(pyvm_exc.ValueError, "zero step");
        }
    }
    return range_new(start, stop, step);
}

// Division rounded up, away from the start: range(0, 10, 3) gives (10 + 2) / 3 = 4, and range(10,
// 0, -3) gives (-10 - 2) / -3 = 4. The 64-bit sum holds bounds that lie further apart than an
// int32_t can count. A stop on the wrong side gives a negative value, which becomes 0.
int64_t range_len(const PyVmRange* r) {
    int64_t len = r->step > 0 ? (int64_t{r->stop} - r->start + r->step - 1) / r->step
                              : (int64_t{r->stop} - r->start + r->step + 1) / r->step;
    return len < 0 ? 0 : len;
}

void range_print(const PyVmPrint* print, PyVmObj self, uint32_t /*kind*/) {
    const auto* r = pyvm_ptr<PyVmRange>(self);
    pyvm_printf(print, "range(%d, %d", r->start, r->stop);
    if (r->step == 1) {
        pyvm_print_str(print, ")");
    } else {
        pyvm_printf(print, ", %d)", r->step);
    }
}

PyVmObj range_unary(uint32_t op, PyVmObj self) {
    int64_t len = range_len(pyvm_ptr<PyVmRange>(self));
    if (op == PYVM_UNARY_BOOL) return pyvm_bool(len > 0);
    if (op == PYVM_UNARY_LEN) {
        // A small int whenever it fits, as every other length.
        return len <= PYVM_SMALL_MAX ? pyvm_small(static_cast<int32_t>(len))
                                     : pyvm_int_from_ll(len);
    }
    return PYVM_NULL;
}

PyVmObj range_iter_next(PyVmObj self) {
    auto* it = pyvm_ptr<RangeIter>(self);
    // The sign of step decides which side of stop counts as finished.
    if ((it->step > 0 && it->cur < it->stop) || (it->step < 0 && it->cur > it->stop)) {
        int32_t v = it->cur;
        it->cur += it->step;
        return pyvm_int_from_machine(v);
    }
    return PYVM_NULL;
}

PyVmObj range_get_iter(PyVmObj self, PyVmObj buffer) {
    const auto* r = pyvm_ptr<PyVmRange>(self);
    // A buffer passed by the caller saves the heap allocation; it must have room for a RangeIter.
    PyVmObj w = buffer != PYVM_NULL ? buffer : pyvm_heap_word(pyvm_alloc(sizeof(RangeIter)));
    *pyvm_ptr<RangeIter>(w) = RangeIter{type_range_iter, r->start, r->stop, r->step};
    return w;
}

PyVmObj range_subscript(PyVmObj self, PyVmObj index, PyVmObj value) {
    // The sentinel marks a load. Stores and deletes get null, meaning unsupported, as a range
    // cannot be changed.
    if (value != PYVM_SENTINEL) return PYVM_NULL;
    const auto* r = pyvm_ptr<PyVmRange>(self);
    uint32_t len = static_cast<uint32_t>(range_len(r));
    if (pyvm_is_slice(index)) {
        PyVmBoundSlice s;
        pyvm_seq_slice_indices(len, index, &s);
        // Slice positions are mapped onto values: range(0, 10, 2)[1:4] has start 0 + 2 * 1 = 2 and
        // stop 0 + 2 * 4 = 8, giving range(2, 8, 2).
        int32_t stop = r->start + r->step * s.stop;
        // With a negative slice step the bound stop is itself included, so the range's stop moves
        // one step past it. Reversing range(0, 10, 2) with start 4 and stop 0 gives range(8, -2,
        // -2), which still reaches 0.
        if (s.step < 0) stop -= r->step;
        return range_new(r->start + r->step * s.start, stop, r->step * s.step);
    }
    uint32_t i = pyvm_seq_index_checked(pyvm_type_range, len, index);
    return pyvm_int_from_machine(r->start + static_cast<int32_t>(i) * r->step);
}

void range_attr(PyVmObj self, uint32_t name, PyVmObj* dest) {
    // A store or delete arrives with dest[0] set and is left unanswered, so the attributes are
    // read-only.
    if (dest[0] != PYVM_NULL) return;
    const auto* r = pyvm_ptr<PyVmRange>(self);
    if (name == PYQ_start) dest[0] = pyvm_int_from_machine(r->start);
    if (name == PYQ_stop) dest[0] = pyvm_int_from_machine(r->stop);
    if (name == PYQ_step) dest[0] = pyvm_int_from_machine(r->step);
}

PyVmObj map_zip_new(PyVmObj type, PyVmObj fn, uint32_t n, const PyVmObj* iterables) {
    auto* m = static_cast<MapZip*>(pyvm_alloc(sizeof(MapZip) + 4 * n));
    m->type = type;
    m->n = n;
    m->fn = fn;
    PyVmObj w = pyvm_heap_word(m);
    for (uint32_t i = 0; i < n; ++i) {
        // Iterators are taken at construction, so an argument that is not iterable raises here and
        // not at the first step.
        PyVmObj it = pyvm_getiter(iterables[i], PYVM_NULL);
        pyvm_ptr<MapZip>(w)->iters[i] = it;
    }
    return w;
}

PyVmObj map_construct(PyVmObj type, uint32_t n_args, uint32_t n_kw, const PyVmObj* args) {
    // The function and at least one iterable are required, so a map has n of 1 or more.
    pyvm_arg_check_num(2, 0xFFFF, n_args, n_kw, false);
    return map_zip_new(type, args[0], n_args - 1, args + 1);
}

PyVmObj zip_construct(PyVmObj type, uint32_t n_args, uint32_t n_kw, const PyVmObj* args) {
    pyvm_arg_check_num(0, 0xFFFF, n_args, n_kw, false);
    return map_zip_new(type, PYVM_NULL, n_args, args);
}

// Steps every iterator of a map or zip once into a new array of n words; null when one is
// exhausted (the iterators before it have advanced).
PyVmObj* step_all(PyVmObj self, uint32_t n) {
    // Asking for one word even when n is 0 keeps a null return for exhaustion alone.
    auto* values = static_cast<PyVmObj*>(pyvm_alloc(4 * (n == 0 ? 1 : n)));
    for (uint32_t i = 0; i < n; ++i) {
        PyVmObj v = pyvm_iternext(pyvm_ptr<MapZip>(self)->iters[i]);
        if (v == PYVM_NULL) {
            pyvm_gc_free(values);
            return nullptr;
        }
        values[i] = v;
    }
    return values;
}

PyVmObj map_iter_next(PyVmObj self) {
    uint32_t n = pyvm_ptr<MapZip>(self)->n;
    PyVmObj* values = step_all(self, n);
    if (values == nullptr) return PYVM_NULL;
    return pyvm_call(pyvm_ptr<MapZip>(self)->fn, n, 0, values);
}

PyVmObj zip_iter_next(PyVmObj self) {
    uint32_t n = pyvm_ptr<MapZip>(self)->n;
    // Without this check step_all would succeed with no values, and zip() would yield empty tuples
    // without end.
    if (n == 0) return PYVM_NULL;
    PyVmObj* values = step_all(self, n);
    if (values == nullptr) return PYVM_NULL;
    PyVmObj t = pyvm_tuple_new(n, values);
    // The tuple does not rely on the array, so it is given back at once.
    pyvm_gc_free(values);
    return t;
}

void slice_attr(PyVmObj self, uint32_t name, PyVmObj* dest) {
    if (dest[0] != PYVM_NULL) return;
    const auto* s = pyvm_ptr<PyVmSlice>(self);
    if (name == PYQ_start) dest[0] = s->start;
    if (name == PYQ_stop) dest[0] = s->stop;
    if (name == PYQ_step) dest[0] = s->step;
}

}  // namespace

// The third argument of pyvm_subscr selects the access: the sentinel loads, null deletes, and any
// other word is stored.
PyVmObj pyvm_op_getitem(PyVmObj self, PyVmObj index) {
    return pyvm_subscr(self, index, PYVM_SENTINEL);
}

PyVmObj pyvm_op_setitem(PyVmObj self, PyVmObj index, PyVmObj value) {
    pyvm_subscr(self, index, value);
    return pyvm_none;
}

PyVmObj pyvm_op_delitem(PyVmObj self, PyVmObj index) {
    pyvm_subscr(self, index, PYVM_NULL);
    return pyvm_none;
}

// As a method the container comes first, but the "in" operator takes the item on its left, so the
// operands change places.
PyVmObj pyvm_op_contains(PyVmObj self, PyVmObj item) {
    return pyvm_binary_op(PYVM_BINARY_IN, item, self);
}

void pyvm_small_types_build() {
    pyvm_type_range = pyvm_static_type(PYQ_range);
    PyVmType* t = pyvm_ptr<PyVmType>(pyvm_type_range);
    t->construct = pyvm_fn(range_construct);
    t->print = pyvm_fn(range_print);
    t->unary = pyvm_fn(range_unary);
    t->get_iter = pyvm_fn(range_get_iter);
    t->subscript = pyvm_fn(range_subscript);
    t->attr = pyvm_fn(range_attr);
    type_range_iter = pyvm_static_type(PYQ_iterator);
    PyVmType* ti = pyvm_ptr<PyVmType>(type_range_iter);
    ti->get_iter = pyvm_fn(pyvm_identity_getiter);
    ti->iter_next = pyvm_fn(range_iter_next);

    pyvm_type_map = pyvm_static_type(PYQ_map);
    PyVmType* tm = pyvm_ptr<PyVmType>(pyvm_type_map);
    tm->construct = pyvm_fn(map_construct);
    // iter() on a map returns the map itself, so a second loop goes on where the first one
    // stopped.
    tm->get_iter = pyvm_fn(pyvm_identity_getiter);
    tm->iter_next = pyvm_fn(map_iter_next);
    pyvm_type_zip = pyvm_static_type(PYQ_zip);
    PyVmType* tz = pyvm_ptr<PyVmType>(pyvm_type_zip);
    tz->construct = pyvm_fn(zip_construct);
    tz->get_iter = pyvm_fn(pyvm_identity_getiter);
    tz->iter_next = pyvm_fn(zip_iter_next);

    pyvm_ptr<PyVmType>(pyvm_type_slice)->attr = pyvm_fn(slice_attr);
}
