// The set type: records, printing, iteration, operators and methods.
#include "python/core/objects/pyvm_set.h"

#include <cstring>

#include "python/core/engine/pyvm_args.h"
#include "python/core/engine/pyvm_break.h"
#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_nlr.h"
#include "python/core/engine/pyvm_print.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_static.h"
#include "python/core/objects/pyvm_dict.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_fun.h"
#include "python/core/objects/pyvm_small_types.h"
#include "python/core/objects/pyvm_types.h"

// Implements Python's set on top of the PyVmSet hash table. Operators and methods meet in a few
// helpers: for_each walks a set or another iterable, and the update, difference and intersection
// helpers pass each item to pyvm_set_lookup to find, add or remove it. Forms that must leave their
// operands alone work on a new set, and in-place forms change the left one. The set operators take
// a set on the right, while the methods also accept other iterables. pyvm_set_type_build has to
// run before a set is made, because new sets copy pyvm_type_set and pyvm_is_set compares against
// it.
PyVmObj pyvm_type_set = PYVM_NULL;

namespace {

// Does not check the type: the caller must know that s is a set, which the methods establish
// through self_set.
PyVmSet* set_of(PyVmObj s) {
    return &pyvm_ptr<PyVmSetObj>(s)->set;
}

// Null and the sentinel both mean that a slot holds no item, so every walk over the table has to
// skip the two.
bool used_slot(PyVmObj k) {
    return k != PYVM_NULL && k != PYVM_SENTINEL;
}

// Copies the table word for word with no hashing. This needs the new table to have the same
// capacity, since an item's place depends on it; slots without an item are copied too, so lookups
// run through the copy as through the original.
PyVmObj set_copy(PyVmObj s) {
    const PyVmSet* from = set_of(s);
    PyVmObj r = pyvm_setobj_new(from->capacity, nullptr);
    PyVmSet* to = set_of(r);
    // With capacity 0 there are no slots to copy, and the table words are not touched.
    if (from->capacity != 0) {
        std::memcpy(pyvm_ptr<PyVmObj>(to->table), pyvm_ptr<PyVmObj>(from->table),
                    4 * from->capacity);
    }
    to->used = from->used;
    return r;
}

// Mode 0 neither adds nor removes, and a null answer means the item is absent.
bool contains(PyVmObj s, PyVmObj item) {
    return pyvm_set_lookup(set_of(s), item, 0) != PYVM_NULL;
}

// Runs fn on every item of any iterable (a set's slots directly).
template <class F>
void for_each(PyVmObj iterable, F fn) {
    // Capacity and table are read again on each turn, and fn must not add new items to, or remove
    // items from, the set being walked. The helpers below see to this when both operands are the
    // same set.
    if (pyvm_is_set(iterable)) {
        const PyVmSet* s = set_of(iterable);
        for (uint32_t i = 0; i < s->capacity; ++i) {
            PyVmObj k = pyvm_ptr<PyVmObj>(s->table)[i];
            if (used_slot(k)) fn(k);
        }
        return;
    }
    PyVmObj iter = pyvm_getiter(iterable, PYVM_NULL);
    PyVmPollCounter poll{0x7FFFFFFF, 1000};
    for (PyVmObj item; (item = pyvm_iternext(iter)) != PYVM_NULL;) {
        poll.step();
        fn(item);
    }
}

// for_each has no early exit, so after the first miss the flag just spares the remaining lookups.
// An empty a is a subset of anything. b must be a set, as contains reads it as one.
bool is_subset(PyVmObj a, PyVmObj b) {
    bool all = true;
    for_each(a, [&](PyVmObj k) {
        if (all && !contains(b, k)) all = false;
    });
    return all;
}

// Updating a set with itself is harmless: each add meets an item that is already there.
void update(PyVmObj s, PyVmObj other) {
    for_each(other, [&](PyVmObj k) { pyvm_set_add(s, k); });
}

void difference_update(PyVmObj s, PyVmObj other) {
    // Emptying the set at once avoids removing items from the very table being walked.
    if (other == s) {
        pyvm_set_init(set_of(s), 0);
        return;
    }
    // Items of other that s lacks are passed over, since the result of the lookup is ignored.
    for_each(other, [&](PyVmObj k) { pyvm_set_lookup(set_of(s), k, PYVM_SET_REMOVE); });
}

// A set intersected with itself is a copy, its slots as they are.
PyVmObj intersection(PyVmObj s, PyVmObj other) {
    if (other == s) return set_copy(s);
    PyVmObj r = pyvm_setobj_new(0, nullptr);
    // Walking other and looking up in s lets other be any iterable. Repeated items collapse as
    // they are added to r.
    for_each(other, [&](PyVmObj k) {
        if (contains(s, k)) pyvm_set_add(r, k);
    });
    return r;
}

// Keeps the items of other that s holds, in a table built for them; with itself nothing changes.
void intersection_update(PyVmObj s, PyVmObj other) {
    if (other == s) return;
    // The result is complete before s is touched, so an exception while walking other leaves s as
    // it was. s then takes over r's table, and r is not used again.
    PyVmObj r = intersection(s, other);
    *set_of(s) = *set_of(r);
}

// The items of other toggle in s. An iterable that is not a set is made into one first, so an
// item it yields twice still counts once: toggling per yielded item would take a repeated item
// out again, and the difference of {1} and [2, 2] must hold 2.
void symmetric_update(PyVmObj s, PyVmObj other) {
    // When other is s itself a separate set is filled as well, because toggling would otherwise
    // remove items from the table being walked. The result is then empty.
    PyVmObj o = pyvm_is_set(other) && other != s ? other : pyvm_setobj_new(0, nullptr);
    if (o != other) update(o, other);
    for_each(o, [&](PyVmObj k) {
        // A single lookup removes the item or reports that it was absent, and an absent one is
        // added. With s = {1, 2} and o = {2, 3}, 2 goes out and 3 comes in, leaving {1, 3}.
        if (pyvm_set_lookup(set_of(s), k, PYVM_SET_REMOVE) == PYVM_NULL) pyvm_set_add(s, k);
    });
}

void set_print(const PyVmPrint* print, PyVmObj self, uint32_t /*kind*/) {
    const PyVmSet* s = set_of(self);
    // An empty set is written "set()", since "{}" is an empty dict in Python.
    if (s->used == 0) {
        pyvm_print_str(print, "set()");
        return;
    }
    pyvm_print_str(print, "{");
    bool first = true;
    for (uint32_t i = 0; i < s->capacity; ++i) {
        PyVmObj k = pyvm_ptr<PyVmObj>(s->table)[i];
        if (!used_slot(k)) continue;
        if (!first) pyvm_print_str(print, ", ");
        first = false;
        // Items are printed in their repr form whatever kind the set itself is printed in, and
        // they come in table order, not in order of insertion.
        pyvm_print_obj(print, k, PYVM_PRINT_REPR);
    }
    pyvm_print_str(print, "}");
}

// A null answer says the operator is not supported.
PyVmObj set_unary(uint32_t op, PyVmObj self) {
    uint32_t used = set_of(self)->used;
    if (op == PYVM_UNARY_BOOL) return pyvm_bool(used != 0);
    if (op == PYVM_UNARY_LEN) return pyvm_small(static_cast<int32_t>(used));
    return PYVM_NULL;
}

// index counts slots, not items, and is moved on before returning, so the next call resumes behind
// the item. With slots null, 5, sentinel, 7 the calls give 5 (index 2), 7 (index 4), then null.
PyVmObj set_iter_next(PyVmObj self) {
    auto* it = pyvm_ptr<PyVmPolyIter>(self);
    const PyVmSet* s = set_of(it->obj);
    while (it->index < s->capacity) {
        PyVmObj k = pyvm_ptr<PyVmObj>(s->table)[it->index++];
        if (used_slot(k)) return k;
    }
    return PYVM_NULL;
}

PyVmObj set_get_iter(PyVmObj self, PyVmObj buffer) {
    return pyvm_poly_iter_new(buffer, set_iter_next, self);
}

PyVmObj set_binary(uint32_t op, PyVmObj lhs, PyVmObj rhs) {
    // Comes before the type check below, because here rhs is the item looked for and may be of any
    // type.
    if (op == PYVM_BINARY_CONTAINS) return pyvm_bool(contains(lhs, rhs));
    if (!pyvm_is_set(rhs)) return PYVM_NULL;
    uint32_t n1 = set_of(lhs)->used, n2 = set_of(rhs)->used;
    switch (op) {
        case PYVM_BINARY_LESS:
            // A subset of equal size is the same set, so differing counts make the subset a proper
            // one: {1} < {1, 2} holds, {1} < {1} does not.
            return pyvm_bool(n1 != n2 && is_subset(lhs, rhs));
        case PYVM_BINARY_MORE:
            return pyvm_bool(n1 != n2 && is_subset(rhs, lhs));
        case PYVM_BINARY_EQUAL:
            // With equal counts one direction is enough, as neither side has room for an extra
            // item.
            return pyvm_bool(n1 == n2 && is_subset(lhs, rhs));
        case PYVM_BINARY_LESS_EQUAL:
            return pyvm_bool(is_subset(lhs, rhs));
        case PYVM_BINARY_MORE_EQUAL:
            return pyvm_bool(is_subset(rhs, lhs));
        case PYVM_BINARY_INPLACE_OR:
            // In-place operators return lhs itself, so other references to the set see the change.
            update(lhs, rhs);
            return lhs;
        case PYVM_BINARY_INPLACE_XOR:
            symmetric_update(lhs, rhs);
            return lhs;
        case PYVM_BINARY_INPLACE_AND:
            intersection_update(lhs, rhs);
            return lhs;
        case PYVM_BINARY_INPLACE_SUBTRACT:
            difference_update(lhs, rhs);
            return lhs;
        case PYVM_BINARY_OR: {
            PyVmObj r = set_copy(lhs);
            update(r, rhs);
            return r;
        }
        case PYVM_BINARY_XOR: {
            PyVmObj r = set_copy(lhs);
            symmetric_update(r, rhs);
            return r;
        }
        case PYVM_BINARY_AND:
            // Needs no copy beforehand, because intersection returns a new set even when both
            // operands are the same.
            return intersection(lhs, rhs);
        case PYVM_BINARY_SUBTRACT: {
            PyVmObj r = set_copy(lhs);
            difference_update(r, rhs);
            return r;
        }
        default:
            return PYVM_NULL;
    }
}

PyVmObj set_construct(PyVmObj /*type*/, uint32_t n_args, uint32_t n_kw, const PyVmObj* args) {
    pyvm_arg_check_num(0, 1, n_args, n_kw, false);
    PyVmObj s = pyvm_setobj_new(0, nullptr);
    if (n_args == 1) update(s, args[0]);
    return s;
}

// A method can be called through the type with any first argument. This check raises before
// another object's memory is read as a set.
PyVmObj self_set(PyVmObj o) {
    if (!pyvm_is_set(o)) pyvm_raise_assertion();
    return o;
}

PyVmObj m_add(PyVmObj self, PyVmObj x) {
    pyvm_set_add(self_set(self), x);
    return pyvm_none;
}
PyVmObj m_clear(PyVmObj self) {
    pyvm_set_init(set_of(self_set(self)), 0);
    return pyvm_none;
}
PyVmObj m_copy(PyVmObj self) {
    return set_copy(self_set(self));
}
// Unlike m_remove, says nothing when the item is absent.
PyVmObj m_discard(PyVmObj self, PyVmObj x) {
    pyvm_set_lookup(set_of(self_set(self)), x, PYVM_SET_REMOVE);
    return pyvm_none;
}
PyVmObj m_difference(uint32_t n_args, const PyVmObj* args) {
    // Each further argument is taken away from the same copy; with none, the result is a plain
    // copy.
    PyVmObj r = set_copy(self_set(args[0]));
    for (uint32_t i = 1; i < n_args; ++i) difference_update(r, args[i]);
    return r;
}
PyVmObj m_difference_update(uint32_t n_args, const PyVmObj* args) {
    for (uint32_t i = 1; i < n_args; ++i) difference_update(self_set(args[0]), args[i]);
    return pyvm_none;
}
PyVmObj m_intersection(PyVmObj self, PyVmObj other) {
    return intersection(self_set(self), other);
}
PyVmObj m_intersection_update(PyVmObj self, PyVmObj other) {
    intersection_update(self_set(self), other);
    return pyvm_none;
}
PyVmObj m_isdisjoint(PyVmObj self, PyVmObj other) {
    // As in is_subset, the walk runs to the end, but lookups stop after the first shared item. An
    // empty other counts as disjoint.
    bool disjoint = true;
    for_each(other, [&](PyVmObj k) {
        if (disjoint && contains(self_set(self), k)) disjoint = false;
    });
    return pyvm_bool(disjoint);
}
PyVmObj m_issubset(PyVmObj self, PyVmObj other) {
    // is_subset looks items up in its second operand, so an iterable that is not a set has to be
    // gathered into one first.
    PyVmObj o = pyvm_is_set(other) ? other : pyvm_setobj_new(0, nullptr);
    if (o != other) update(o, other);
    return pyvm_bool(is_subset(self_set(self), o));
}
PyVmObj m_issuperset(PyVmObj self, PyVmObj other) {
    PyVmObj o = pyvm_is_set(other) ? other : pyvm_setobj_new(0, nullptr);
    if (o != other) update(o, other);
    return pyvm_bool(is_subset(o, self_set(self)));
}
PyVmObj m_pop(PyVmObj self) {
    PyVmSet* s = set_of(self_set(self));
    // Tested before the pop so that an empty set raises the KeyError with this message.
    if (s->used == 0) pyvm_raise_msg(pyvm_exc.KeyError, "pop from an empty set");
    return pyvm_set_pop(s);
}
PyVmObj m_remove(PyVmObj self, PyVmObj x) {
    // The removing lookup is also the membership test. The KeyError carries the missing item
    // itself, not a text.
    if (pyvm_set_lookup(set_of(self_set(self)), x, PYVM_SET_REMOVE) == PYVM_NULL) {
        pyvm_nlr_jump(pyvm_exception_new_arg(pyvm_exc.KeyError, x));
    }
    return pyvm_none;
}
PyVmObj m_symmetric_difference(PyVmObj self, PyVmObj other) {
    PyVmObj r = set_copy(self_set(self));
    symmetric_update(r, other);
    return r;
}
PyVmObj m_symmetric_difference_update(PyVmObj self, PyVmObj other) {
    symmetric_update(self_set(self), other);
    return pyvm_none;
}
PyVmObj m_union(PyVmObj self, PyVmObj other) {
    PyVmObj r = set_copy(self_set(self));
    update(r, other);
    return r;
}
PyVmObj m_update(uint32_t n_args, const PyVmObj* args) {
    for (uint32_t i = 1; i < n_args; ++i) update(self_set(args[0]), args[i]);
    return pyvm_none;
}

// Erases the function's type so that all methods fit one table. The argument count registered
// beside each entry must match the real signature, self included: 2 for m_add, 1 for m_clear.
template <class F>
PyVmAnyFn any(F fn) {
    return reinterpret_cast<PyVmAnyFn>(fn);
}

}  // namespace

// The pointer test comes first because other words, such as small ints, have no type field to
// read. The match is exact.
bool pyvm_is_set(PyVmObj o) {
    return pyvm_is_ptr(o) && pyvm_type_of(o) == pyvm_type_set;
}

PyVmObj pyvm_setobj_new(uint32_t n, const PyVmObj* items) {
    auto* s = static_cast<PyVmSetObj*>(pyvm_alloc(sizeof(PyVmSetObj)));
    s->type = pyvm_type_set;
    PyVmObj w = pyvm_heap_word(s);
    PyVmSet set;
    // The table is set up in a local, and the record is looked up from w again afterwards to
    // receive it. With items null the set stays empty but has n slots, which set_copy relies on.
    pyvm_set_init(&set, n);
    *set_of(w) = set;
    if (items != nullptr) {
        for (uint32_t i = 0; i < n; ++i) pyvm_set_add(w, items[i]);
    }
    return w;
}

void pyvm_set_add(PyVmObj set, PyVmObj item) {
    pyvm_set_lookup(set_of(set), item, PYVM_SET_ADD);
}

void pyvm_set_type_build() {
    pyvm_type_set = pyvm_static_type(PYQ_set);
    PyVmType* t = pyvm_ptr<PyVmType>(pyvm_type_set);
    t->print = pyvm_fn(set_print);
    t->construct = pyvm_fn(set_construct);
    t->unary = pyvm_fn(set_unary);
    t->binary = pyvm_fn(set_binary);
    t->get_iter = pyvm_fn(set_get_iter);
    // At least one argument, self, and no upper limit.
    const uint32_t var = pyvm_sig(1, PYVM_SIG_NO_MAX, false);
    const PyVmMapElem methods[] = {
        {pyvm_istr_word(PYQ_add), pyvm_builtin_fixed_static(2, any(m_add))},
        {pyvm_istr_word(PYQ_clear), pyvm_builtin_fixed_static(1, any(m_clear))},
        {pyvm_istr_word(PYQ_copy), pyvm_builtin_fixed_static(1, any(m_copy))},
        {pyvm_istr_word(PYQ_discard), pyvm_builtin_fixed_static(2, any(m_discard))},
        {pyvm_istr_word(PYQ_difference), pyvm_builtin_var_static(var, any(m_difference))},
        {pyvm_istr_word(PYQ_difference_update),
         pyvm_builtin_var_static(var, any(m_difference_update))},
        {pyvm_istr_word(PYQ_intersection), pyvm_builtin_fixed_static(2, any(m_intersection))},
        {pyvm_istr_word(PYQ_intersection_update),
         pyvm_builtin_fixed_static(2, any(m_intersection_update))},
        {pyvm_istr_word(PYQ_isdisjoint), pyvm_builtin_fixed_static(2, any(m_isdisjoint))},
        {pyvm_istr_word(PYQ_issubset), pyvm_builtin_fixed_static(2, any(m_issubset))},
        {pyvm_istr_word(PYQ_issuperset), pyvm_builtin_fixed_static(2, any(m_issuperset))},
        {pyvm_istr_word(PYQ_pop), pyvm_builtin_fixed_static(1, any(m_pop))},
        {pyvm_istr_word(PYQ_remove), pyvm_builtin_fixed_static(2, any(m_remove))},
        {pyvm_istr_word(PYQ_symmetric_difference),
         pyvm_builtin_fixed_static(2, any(m_symmetric_difference))},
        {pyvm_istr_word(PYQ_symmetric_difference_update),
         pyvm_builtin_fixed_static(2, any(m_symmetric_difference_update))},
        {pyvm_istr_word(PYQ_union), pyvm_builtin_fixed_static(2, any(m_union))},
        {pyvm_istr_word(PYQ_update), pyvm_builtin_var_static(var, any(m_update))},
        {pyvm_istr_word(PYQ___contains__), pyvm_builtin_fixed_static(2, any(pyvm_op_contains))},
    };
    t->locals = pyvm_static_locals(methods, sizeof(methods) / sizeof(methods[0]));
}
