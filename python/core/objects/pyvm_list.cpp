// The list type: creation, printing, comparison, concatenation and repetition, indexing and
// slicing (load, store, delete), iteration, the methods and the sort.
#include "python/core/objects/pyvm_list.h"

#include <cstring>

#include "python/core/engine/pyvm_args.h"
#include "python/core/engine/pyvm_break.h"
#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_map.h"
#include "python/core/engine/pyvm_print.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_seq.h"
#include "python/core/engine/pyvm_static.h"
#include "python/core/engine/pyvm_vstr.h"
#include "python/core/objects/pyvm_dict.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_fun.h"
#include "python/core/objects/pyvm_int.h"
#include "python/core/objects/pyvm_tuple.h"
#include "python/core/objects/pyvm_types.h"

namespace {

void list_print(const PyVmPrint* print, PyVmObj self, uint32_t /*kind*/) {
    print->write(print->data, "[", 1);
    for (uint32_t i = 0; i < pyvm_list_rec(self)->len; ++i) {
        if (i > 0) print->write(print->data, ", ", 2);
        pyvm_print_obj(print, pyvm_list_items(self)[i], PYVM_PRINT_REPR);
    }
    print->write(print->data, "]", 1);
}

PyVmObj list_unary(uint32_t op, PyVmObj self) {
    uint32_t len = pyvm_list_rec(self)->len;
    if (op == PYVM_UNARY_BOOL) return pyvm_bool(len != 0);
    if (op == PYVM_UNARY_LEN) return pyvm_small(static_cast<int32_t>(len));
    return PYVM_NULL;
}

PyVmObj list_iter_next(PyVmObj self) {
    auto* it = pyvm_ptr<PyVmPolyIter>(self);
    if (it->index >= pyvm_list_rec(it->obj)->len) return PYVM_NULL;
    return pyvm_list_items(it->obj)[it->index++];
}

PyVmObj list_get_iter(PyVmObj self, PyVmObj buffer) {
    return pyvm_poly_iter_new(buffer, list_iter_next, self);
}

// Gives the item array room for alloc slots (the heap zeroes grown blocks); a failure raises
// MemoryError and leaves the list as it was.
void list_resize(PyVmObj list, uint32_t alloc) {
    PyVmList* l = pyvm_list_rec(list);
    l->items = pyvm_heap_word(pyvm_realloc(pyvm_ptr<void>(l->items), alloc * 4));
    l->alloc = alloc;
}

void list_extend_array(PyVmObj list, uint32_t n, const PyVmObj* items) {
    PyVmList* l = pyvm_list_rec(list);
    if (l->len + n > l->alloc) list_resize(list, l->len + n + 4);
    // items may point into this list's own array (l.extend(l)): copy after the resize.
    std::memmove(pyvm_list_items(list) + l->len, items, 4 * n);
    l->len += n;
}

void list_extend_from(PyVmObj list, PyVmObj iterable) {
    uint32_t n;
    PyVmObj* items;
    if (pyvm_get_array(iterable, &n, &items)) {
        if (iterable == list) {
            list_extend_array(list, n, pyvm_list_items(list));
        } else {
            list_extend_array(list, n, items);
        }
        return;
    }
    PyVmObj iter = pyvm_getiter(iterable, PYVM_NULL);
    PyVmPollCounter poll{0x7FFFFFFF, 1000};
    for (PyVmObj item; (item = pyvm_iternext(iter)) != PYVM_NULL;) {
        poll.step();
        pyvm_list_append(list, item);
    }
}

PyVmObj list_binary(uint32_t op, PyVmObj lhs, PyVmObj rhs) {
    switch (op) {
        case PYVM_BINARY_ADD: {
            if (!pyvm_is_list(rhs)) return PYVM_NULL;
            uint32_t n1 = pyvm_list_rec(lhs)->len, n2 = pyvm_list_rec(rhs)->len;
            PyVmObj r = pyvm_list_new(n1 + n2);
            list_extend_array(r, n1, pyvm_list_items(lhs));
            list_extend_array(r, n2, pyvm_list_items(rhs));
            return r;
        }
        case PYVM_BINARY_INPLACE_ADD:
            list_extend_from(lhs, rhs);
            return lhs;
        case PYVM_BINARY_MULTIPLY:
        case PYVM_BINARY_INPLACE_MULTIPLY: {
            int32_t times;
            if (!pyvm_get_int_maybe(rhs, &times)) return PYVM_NULL;
            if (times < 0) times = 0;
            uint32_t len = pyvm_list_rec(lhs)->len;
            uint64_t total = uint64_t{len} * static_cast<uint32_t>(times);
            if (total > 0x3FFFFFFF) pyvm_alloc_fail(0xFFFFFFFF);
            PyVmObj r = pyvm_list_new(static_cast<uint32_t>(total));
            pyvm_seq_multiply(4, pyvm_list_items(lhs), len, static_cast<uint32_t>(times),
                              pyvm_list_items(r));
            pyvm_list_rec(r)->len = static_cast<uint32_t>(total);
            return r;
        }
        case PYVM_BINARY_CONTAINS: {
            const PyVmObj* items = pyvm_list_items(lhs);
            for (uint32_t i = 0; i < pyvm_list_rec(lhs)->len; ++i) {
                if (pyvm_equal(items[i], rhs)) return pyvm_true;
            }
            return pyvm_false;
        }
        default:
            break;
    }
    if (op > PYVM_BINARY_MORE_EQUAL) return PYVM_NULL;
    if (!pyvm_is_list(rhs)) return op == PYVM_BINARY_EQUAL ? pyvm_false : PYVM_NULL;
    return pyvm_bool(pyvm_seq_cmp_objs(op, pyvm_list_items(lhs), pyvm_list_rec(lhs)->len,
                                       pyvm_list_items(rhs), pyvm_list_rec(rhs)->len));
}

// Replaces the items [start, stop) by a gap of n slots at start: a list that grows gets exactly
// the room it needs; slots freed at the tail are zeroed, so that the collector keeps nothing
// alive through them.
void list_splice(PyVmObj list, uint32_t start, uint32_t stop, uint32_t n) {
    PyVmList* l = pyvm_list_rec(list);
    uint32_t tail = l->len - stop;
    uint32_t old_len = l->len;
    uint32_t new_len = start + n + tail;
    if (new_len > l->alloc) list_resize(list, new_len);
    PyVmObj* items = pyvm_list_items(list);
    std::memmove(items + start + n, items + stop, 4 * tail);
    if (new_len < old_len) std::memset(items + new_len, 0, 4 * (old_len - new_len));
    l->len = new_len;
}

// Removes the item at i as pop does: the following items move down, and the array shrinks to
// half its capacity once the list uses less than half of it.
void list_remove_at(PyVmObj list, uint32_t i) {
    list_splice(list, i, i + 1, 0);
    PyVmList* l = pyvm_list_rec(list);
    if (l->alloc > 4 && 2 * l->len < l->alloc) list_resize(list, l->alloc / 2);
}

PyVmObj list_subscript(PyVmObj self, PyVmObj index, PyVmObj value) {
    PyVmList* l = pyvm_list_rec(self);
    if (pyvm_is_slice(index)) {
        PyVmBoundSlice s;
        bool unit = pyvm_seq_slice_indices(l->len, index, &s);
        if (value == PYVM_SENTINEL) return pyvm_seq_slice_to_list(&s, pyvm_list_items(self));
        if (!unit) pyvm_raise_msg(pyvm_exc.NotImplementedError, nullptr);
        uint32_t start = static_cast<uint32_t>(s.start);
        uint32_t stop = s.stop < s.start ? start : static_cast<uint32_t>(s.stop);
        if (value == PYVM_NULL) {
            list_splice(self, start, stop, 0);
            return pyvm_none;
        }
        uint32_t n;
        PyVmObj* items;
        PyVmObj src = value;
        pyvm_get_array_checked(src, &n, &items);
        if (src == self) {
            src = pyvm_list_new(n);
            list_extend_array(src, n, items);
        }
        list_splice(self, start, stop, n);
        pyvm_get_array(src, &n, &items);
        std::memcpy(pyvm_list_items(self) + start, items, 4 * n);
        return pyvm_none;
    }
    uint32_t i = pyvm_seq_index_checked(pyvm_type_list, l->len, index);
    if (value == PYVM_SENTINEL) return pyvm_list_items(self)[i];
    if (value == PYVM_NULL) {
        list_remove_at(self, i);
        return pyvm_none;
    }
    pyvm_list_items(self)[i] = value;
    return pyvm_none;
}

PyVmObj list_construct(PyVmObj /*type*/, uint32_t n_args, uint32_t n_kw, const PyVmObj* args) {
    pyvm_arg_check_num(0, 1, n_args, n_kw, false);
    PyVmObj l = pyvm_list_new(4);
    if (n_args == 1) list_extend_from(l, args[0]);
    return l;
}

// ---- Methods -----------------------------------------------------------------------------

PyVmObj self_list(PyVmObj self) {
    if (!pyvm_is_list(self)) pyvm_raise_assertion();
    return self;
}

PyVmObj m_append(PyVmObj self, PyVmObj x) {
    pyvm_list_append(self_list(self), x);
    return pyvm_none;
}

PyVmObj m_extend(PyVmObj self, PyVmObj x) {
    list_extend_from(self_list(self), x);
    return pyvm_none;
}

PyVmObj m_clear(PyVmObj self) {
    list_resize(self_list(self), 4);
    std::memset(pyvm_list_items(self), 0, 4 * 4);
    pyvm_list_rec(self)->len = 0;
    return pyvm_none;
}

PyVmObj m_copy(PyVmObj self) {
    PyVmList* l = pyvm_list_rec(self_list(self));
    PyVmObj r = pyvm_list_new(l->len);
    list_extend_array(r, l->len, pyvm_list_items(self));
    return r;
}

PyVmObj m_count(PyVmObj self, PyVmObj x) {
    return pyvm_seq_count(pyvm_list_items(self_list(self)), pyvm_list_rec(self)->len, x);
}

PyVmObj m_index(uint32_t n_args, const PyVmObj* args) {
    PyVmObj self = self_list(args[0]);
    return pyvm_seq_index(pyvm_list_items(self), pyvm_list_rec(self)->len, n_args, args);
}

PyVmObj m_insert(PyVmObj self, PyVmObj at, PyVmObj x) {
    PyVmList* l = pyvm_list_rec(self_list(self));
    int32_t i = pyvm_get_int(at);
    int32_t len = static_cast<int32_t>(l->len);
    if (i < 0) i += len;
    if (i < 0) i = 0;
    if (i > len) i = len;
    // Grows as an append does, then the items from i on move up one place.
    pyvm_list_append(self, pyvm_none);
    PyVmObj* items = pyvm_list_items(self);
    std::memmove(items + i + 1, items + i, 4 * static_cast<uint32_t>(len - i));
    items[i] = x;
    return pyvm_none;
}

PyVmObj m_pop(uint32_t n_args, const PyVmObj* args) {
    PyVmObj self = self_list(args[0]);
    PyVmList* l = pyvm_list_rec(self);
    if (l->len == 0) pyvm_raise_msg(pyvm_exc.IndexError, "pop from empty list");
    uint32_t i = n_args > 1 ? pyvm_seq_index_checked(pyvm_type_list, l->len, args[1]) : l->len - 1;
    PyVmObj item = pyvm_list_items(self)[i];
    list_remove_at(self, i);
    return item;
}

PyVmObj m_remove(PyVmObj self, PyVmObj x) {
    PyVmList* l = pyvm_list_rec(self_list(self));
    for (uint32_t i = 0; i < l->len; ++i) {
        if (pyvm_equal(pyvm_list_items(self)[i], x)) {
            list_remove_at(self, i);
            return pyvm_none;
        }
    }
    pyvm_raise_msg(pyvm_exc.ValueError, "object not in sequence");
}

PyVmObj m_reverse(PyVmObj self) {
    PyVmList* l = pyvm_list_rec(self_list(self));
    PyVmObj* items = pyvm_list_items(self);
    for (uint32_t i = 0, j = l->len; i + 1 < j; ++i, --j) {
        PyVmObj t = items[i];
        items[i] = items[j - 1];
        items[j - 1] = t;
    }
    return pyvm_none;
}

// The quicksort of list.sort: the last item is the pivot, keys are computed at every
// comparison (never cached), and the comparison outcome to follow is True for ascending order,
// False for reverse. Not stable.
struct SortCtx {
    PyVmObj key_fn;  // None for no key
    bool outcome;
    uint32_t steps;
};

PyVmObj sort_key(const SortCtx& ctx, PyVmObj item) {
    if (ctx.key_fn == pyvm_none) return item;
    return pyvm_call(ctx.key_fn, 1, 0, &item);
}

// A float object, tested without a call (the sort's inner loop).
bool is_float_fast(PyVmObj o) {
    return pyvm_is_ptr(o) && *pyvm_ptr<PyVmObj>(o) == pyvm_type_float;
}

bool sort_less(PyVmObj a, PyVmObj b) {
    if (pyvm_is_small(a) && pyvm_is_small(b)) return pyvm_small_value(a) < pyvm_small_value(b);
    if (is_float_fast(a) && is_float_fast(b)) {
        return pyvm_ptr<PyVmFloat>(a)->value < pyvm_ptr<PyVmFloat>(b)->value;
    }
    return pyvm_binary_op(PYVM_BINARY_LESS, a, b) == pyvm_true;
}

// The item at i; a list that a key function or a comparison shortened meanwhile raises
// ValueError instead of reading past its end.
PyVmObj item_at(PyVmObj list, int32_t i) {
    if (static_cast<uint32_t>(i) >= pyvm_list_rec(list)->len) {
        pyvm_raise_msg(pyvm_exc.ValueError, "list modified during sort");
    }
    return pyvm_list_items(list)[i];
}

void sort_step(SortCtx& ctx) {
    if (++ctx.steps > 100) {
        ctx.steps = 0;
        pyvm_break_poll();
    }
}

// After a partition of [head, tail] that stopped with h and t, the parts are [head, t] and
// [h + 1, tail]; t is h or the slot before it, so when t is h the left part keeps the pivot and
// equal keys around it take another order than a split at h alone would give. The smaller
// part is sorted by a call and the larger one by the loop, so the depth stays logarithmic.
bool left_is_smaller(int32_t head, int32_t tail, int32_t h, int32_t t) {
    return t - head + 1 < tail - h;
}

// Sorts items[head..tail] (indices into the list's array, taken again after every call that
// may run Python code, since the array may move).
void quicksort(SortCtx& ctx, PyVmObj list, int32_t head, int32_t tail) {
    pyvm_stack_check();
    while (head < tail) {
        PyVmObj pivot = sort_key(ctx, item_at(list, tail));
        int32_t h = head - 1, t = tail;
        for (;;) {
            do {
                ++h;
                sort_step(ctx);
            } while (h < t && sort_less(sort_key(ctx, item_at(list, h)), pivot) == ctx.outcome);
            do {
                --t;
                sort_step(ctx);
            } while (h < t && sort_less(pivot, sort_key(ctx, item_at(list, t))) == ctx.outcome);
            if (h >= t) break;
            item_at(list, tail);
            PyVmObj* items = pyvm_list_items(list);
            PyVmObj x = items[h];
            items[h] = items[t];
            items[t] = x;
        }
        item_at(list, tail);
        PyVmObj* items = pyvm_list_items(list);
        PyVmObj x = items[h];
        items[h] = items[tail];
        items[tail] = x;
        if (left_is_smaller(head, tail, h, t)) {
            quicksort(ctx, list, head, t);
            head = h + 1;
        } else {
            quicksort(ctx, list, h + 1, tail);
            tail = t;
        }
    }
}

// The quicksort above over an array of small ints and floats (no key, nothing runs Python
// code, so the array cannot move): the same steps and comparisons.
void quicksort_plain(SortCtx& ctx, PyVmObj* items, int32_t head, int32_t tail) {
    pyvm_stack_check();
    while (head < tail) {
        PyVmObj pivot = items[tail];
        int32_t h = head - 1, t = tail;
        for (;;) {
            do {
                ++h;
                sort_step(ctx);
            } while (h < t && sort_less(items[h], pivot) == ctx.outcome);
            do {
                --t;
                sort_step(ctx);
            } while (h < t && sort_less(pivot, items[t]) == ctx.outcome);
            if (h >= t) break;
            PyVmObj x = items[h];
            items[h] = items[t];
            items[t] = x;
        }
        PyVmObj x = items[h];
        items[h] = items[tail];
        items[tail] = x;
        if (left_is_smaller(head, tail, h, t)) {
            quicksort_plain(ctx, items, head, t);
            head = h + 1;
        } else {
            quicksort_plain(ctx, items, h + 1, tail);
            tail = t;
        }
    }
}

const PyVmArgSpec sort_args[] = {
    {PYQ_key, PYVM_ARG_OBJ | PYVM_ARG_KW_ONLY, PYVM_NULL},
    {PYQ_reverse, PYVM_ARG_BOOL | PYVM_ARG_KW_ONLY, PYVM_NULL},
};

PyVmObj m_sort(uint32_t n_args, const PyVmObj* args, PyVmMap* kw) {
    uint32_t out[2];
    PyVmArgSpec spec[2] = {sort_args[0], sort_args[1]};
    spec[0].default_value = pyvm_none;
    spec[1].default_value = pyvm_false;
    pyvm_arg_parse_all(n_args - 1, args + 1, kw, 2, spec, out);
    PyVmObj self = self_list(args[0]);
    pyvm_list_sort(self, out[0], out[1] != 0);
    return pyvm_none;
}

}  // namespace

void pyvm_list_sort(PyVmObj list, PyVmObj key_fn, bool reverse) {
    uint32_t n = pyvm_list_rec(list)->len;
    if (n < 2) return;
    SortCtx ctx{key_fn == PYVM_NULL ? pyvm_none : key_fn, !reverse, 0};
    if (ctx.key_fn == pyvm_none) {
        // Small ints and floats compare without running Python code: the same quicksort
        // straight on the item array.
        bool plain = true;
        for (uint32_t i = 0; plain && i < n; ++i) {
            PyVmObj o = pyvm_list_items(list)[i];
            plain = pyvm_is_small(o) || is_float_fast(o);
        }
        if (plain) {
            quicksort_plain(ctx, pyvm_list_items(list), 0, static_cast<int32_t>(n) - 1);
            return;
        }
    }
    quicksort(ctx, list, 0, static_cast<int32_t>(n) - 1);
}

bool pyvm_is_list(PyVmObj o) {
    return pyvm_is_ptr(o) && pyvm_type_of(o) == pyvm_type_list;
}

PyVmObj pyvm_list_new(uint32_t capacity) {
    if (capacity < 4) capacity = 4;
    PyVmObj items = pyvm_heap_word(pyvm_alloc(capacity * 4));
    auto* l = static_cast<PyVmList*>(pyvm_alloc(sizeof(PyVmList)));
    *l = PyVmList{pyvm_type_list, capacity, 0, items};
    return pyvm_heap_word(l);
}

void pyvm_list_extend(PyVmObj list, PyVmObj iterable) {
    list_extend_from(list, iterable);
}

PyVmObj pyvm_list_from_iterable(PyVmObj iterable) {
    PyVmObj l = pyvm_list_new(4);
    list_extend_from(l, iterable);
    return l;
}

void pyvm_list_append(PyVmObj list, PyVmObj item) {
    PyVmList* l = pyvm_list_rec(list);
    if (l->len == l->alloc) {
        uint32_t alloc = l->alloc * 2;
        l->items = pyvm_heap_word(pyvm_realloc(pyvm_ptr<void>(l->items), alloc * 4));
        l->alloc = alloc;
    }
    pyvm_list_items(list)[l->len++] = item;
}

void pyvm_list_type_build() {
    PyVmType* t = pyvm_ptr<PyVmType>(pyvm_type_list);
    t->print = pyvm_fn(list_print);
    t->unary = pyvm_fn(list_unary);
    t->binary = pyvm_fn(list_binary);
    t->get_iter = pyvm_fn(list_get_iter);
    t->subscript = pyvm_fn(list_subscript);
    t->construct = pyvm_fn(list_construct);
}

void pyvm_list_methods_build() {
    PyVmType* t = pyvm_ptr<PyVmType>(pyvm_type_list);
    const PyVmMapElem methods[] = {
        {pyvm_istr_word(PYQ_append),
         pyvm_builtin_fixed_static(2, reinterpret_cast<PyVmAnyFn>(m_append))},
        {pyvm_istr_word(PYQ_clear),
         pyvm_builtin_fixed_static(1, reinterpret_cast<PyVmAnyFn>(m_clear))},
        {pyvm_istr_word(PYQ_copy),
         pyvm_builtin_fixed_static(1, reinterpret_cast<PyVmAnyFn>(m_copy))},
        {pyvm_istr_word(PYQ_count),
         pyvm_builtin_fixed_static(2, reinterpret_cast<PyVmAnyFn>(m_count))},
        {pyvm_istr_word(PYQ_extend),
         pyvm_builtin_fixed_static(2, reinterpret_cast<PyVmAnyFn>(m_extend))},
        {pyvm_istr_word(PYQ_index),
         pyvm_builtin_var_static(pyvm_sig(2, 4, false), reinterpret_cast<PyVmAnyFn>(m_index))},
        {pyvm_istr_word(PYQ_insert),
         pyvm_builtin_fixed_static(3, reinterpret_cast<PyVmAnyFn>(m_insert))},
        {pyvm_istr_word(PYQ_pop),
         pyvm_builtin_var_static(pyvm_sig(1, 2, false), reinterpret_cast<PyVmAnyFn>(m_pop))},
        {pyvm_istr_word(PYQ_remove),
         pyvm_builtin_fixed_static(2, reinterpret_cast<PyVmAnyFn>(m_remove))},
        {pyvm_istr_word(PYQ_reverse),
         pyvm_builtin_fixed_static(1, reinterpret_cast<PyVmAnyFn>(m_reverse))},
        {pyvm_istr_word(PYQ_sort),
         pyvm_builtin_var_static(pyvm_sig(1, 1, true), reinterpret_cast<PyVmAnyFn>(m_sort))},
    };
    t->locals = pyvm_static_locals(methods, sizeof(methods) / sizeof(methods[0]));
}
