// The dict type: creation, store, look-up and removal, printing, the operations, iteration,
// the methods and the three views; and the fixed method tables of the built-in types.
#include "python/core/objects/pyvm_dict.h"

#include <cstring>

#include "python/core/engine/pyvm_args.h"
#include "python/core/engine/pyvm_break.h"
#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_map_index.h"
#include "python/core/engine/pyvm_nlr.h"
#include "python/core/engine/pyvm_print.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_static.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_fun.h"
#include "python/core/objects/pyvm_small_types.h"
#include "python/core/objects/pyvm_tuple.h"
#include "python/core/objects/pyvm_types.h"

// Implements dicts as a type word followed by a map, with the hashing and slot handling left to
// pyvm_map_lookup. Printing, comparing, iterating, merging and popitem all walk the table through
// next_slot, so they share one order, that of the slots. Views and iterators keep a reference to
// the dict rather than a copy of its entries, and so follow later changes. Operations that change
// a dict given by the program call check_mutable first, because pyvm_dict_store does not.
// pyvm_dict_type_build has to run before pyvm_dict_methods_build and pyvm_static_locals, which
// both use the type word it sets.
PyVmObj pyvm_type_dict = PYVM_NULL;

namespace {

PyVmObj type_dict_view = PYVM_NULL;
PyVmObj type_dict_iter = PYVM_NULL;

// The values also index view_names, so both lists must keep the same order.
enum : uint32_t { KIND_ITEMS = 0, KIND_KEYS = 1, KIND_VALUES = 2 };

// The position is a slot number, not a count of entries: index is the next slot to examine, and
// kind selects what dict_iter_next returns from it.
struct DictIter {
    PyVmObj type;
    uint32_t kind;
    PyVmObj dict;
    uint32_t index;
};
// The record may be written into a buffer supplied by the caller of get_iter, so a change of its
// size concerns those callers as well.
static_assert(sizeof(DictIter) == 16);

struct DictView {
    PyVmObj type;
    PyVmObj dict;
    uint32_t kind;
};

// Raises TypeError, without a message, when the map is marked fixed. It must come before the first
// write, since nothing is undone afterwards.
void check_mutable(PyVmObj d) {
    if ((pyvm_dict_map(d)->header & PYVM_MAP_FIXED) != 0)
        pyvm_raise_msg(pyvm_exc.TypeError, nullptr);
}

// The next used slot from *index on, or null.
const PyVmMapElem* next_slot(PyVmObj d, uint32_t* index) {
    const PyVmMap* m = pyvm_dict_map(d);
    while (*index < m->capacity) {
        // The index moves on before the slot is tested, so the next call resumes behind the one
        // returned. With slots 0 and 3 of 4 in use, the calls return slot 0 (index 1), slot 3
        // (index 4) and then null.
        const PyVmMapElem* e = &pyvm_map_slots(m)[(*index)++];
        // Neither a null nor a sentinel key is an entry; both kinds of slot may lie between used
        // ones, so the walk must go on to the full capacity.
        if (e->key != PYVM_NULL && e->key != PYVM_SENTINEL) return e;
    }
    return nullptr;
}

void dict_print(const PyVmPrint* print, PyVmObj self, uint32_t /*kind*/) {
    print->write(print->data, "{", 1);
    bool first = true;
    uint32_t i = 0;
    for (const PyVmMapElem* e; (e = next_slot(self, &i)) != nullptr;) {
        if (!first) print->write(print->data, ", ", 2);
        first = false;
        pyvm_print_obj(print, e->key, PYVM_PRINT_REPR);
        print->write(print->data, ": ", 2);
        pyvm_print_obj(print, e->value, PYVM_PRINT_REPR);
    }
    print->write(print->data, "}", 1);
}

PyVmObj dict_unary(uint32_t op, PyVmObj self) {
    uint32_t used = pyvm_map_used(pyvm_dict_map(self));
    if (op == PYVM_UNARY_BOOL) return pyvm_bool(used != 0);
    if (op == PYVM_UNARY_LEN) return pyvm_small(static_cast<int32_t>(used));
    return PYVM_NULL;
}

PyVmObj dict_binary(uint32_t op, PyVmObj lhs, PyVmObj rhs) {
    if (op == PYVM_BINARY_CONTAINS) {
        return pyvm_bool(pyvm_map_lookup(pyvm_dict_map(lhs), rhs, PYVM_MAP_LOOKUP) != nullptr);
    }
    if (op == PYVM_BINARY_EQUAL) {
        // Anything but an exact dict on the right is simply unequal; no error is raised and no
        // null returned.
        if (!pyvm_is_ptr(rhs) || pyvm_type_of(rhs) != pyvm_type_dict) return pyvm_false;
        // With equal counts, one direction is enough: if each left key is found on the right, the
        // right has no room for an extra one. {1: 2} and {1: 2, 3: 4} already differ here, with 1
        // against 2.
        if (pyvm_map_used(pyvm_dict_map(lhs)) != pyvm_map_used(pyvm_dict_map(rhs)))
            return pyvm_false;
        uint32_t i = 0;
        for (const PyVmMapElem* e; (e = next_slot(lhs, &i)) != nullptr;) {
            PyVmMapElem* o = pyvm_map_lookup(pyvm_dict_map(rhs), e->key, PYVM_MAP_LOOKUP);
            if (o == nullptr || !pyvm_equal(e->value, o->value)) return pyvm_false;
        }
        return pyvm_true;
    }
    return PYVM_NULL;
}

// Null signals the end. Keys and values are returned straight from the slot, while items need a
// new tuple at each step, which can fail for lack of memory.
PyVmObj dict_iter_next(PyVmObj self) {
    auto* it = pyvm_ptr<DictIter>(self);
    const PyVmMapElem* e = next_slot(it->dict, &it->index);
    if (e == nullptr) return PYVM_NULL;
    if (it->kind == KIND_KEYS) return e->key;
    if (it->kind == KIND_VALUES) return e->value;
    PyVmObj pair[2] = {e->key, e->value};
    return pyvm_tuple_new(2, pair);
}

// Builds the iterator in the caller's buffer when there is one, which saves an allocation; with a
// null buffer it goes on the heap. The buffer must hold a whole DictIter.
PyVmObj iter_new(PyVmObj dict, uint32_t kind, PyVmObj buffer) {
    PyVmObj w = buffer != PYVM_NULL ? buffer : pyvm_heap_word(pyvm_alloc(sizeof(DictIter)));
    *pyvm_ptr<DictIter>(w) = DictIter{type_dict_iter, kind, dict, 0};
    return w;
}

PyVmObj dict_get_iter(PyVmObj self, PyVmObj buffer) {
    return iter_new(self, KIND_KEYS, buffer);
}

// The value argument selects the operation: the sentinel reads, null deletes and anything else is
// stored. Only the store checks for a fixed map here, because pyvm_dict_delete makes that check
// itself.
PyVmObj dict_subscript(PyVmObj self, PyVmObj index, PyVmObj value) {
    if (value == PYVM_SENTINEL) return pyvm_dict_lookup(self, index);
    if (value == PYVM_NULL) {
        pyvm_dict_delete(self, index);
    } else {
        check_mutable(self);
        pyvm_dict_store(self, index, value);
    }
    return pyvm_none;
}

// Shared by the constructor and the update method. Here n_args leaves out the dict itself, and kw
// is null when there are no keywords.
void update(PyVmObj self, uint32_t n_args, const PyVmObj* args, PyVmMap* kw) {
    check_mutable(self);
    if (n_args > 1) {
        // The counts in the message include the dict itself: two positional arguments are reported
        // as 3 where at most 2 are expected.
        pyvm_raise_fmt(pyvm_exc.TypeError, "function expected at most %d arguments, got %d", 2,
                       n_args + 1);
    }
    if (n_args == 1) {
        PyVmObj other = args[0];
        if (pyvm_is_dict(other)) {
            // Merging a dict into itself would only rewrite the values it has, so the walk is
            // skipped.
            if (other != self) {
                uint32_t i = 0;
                for (const PyVmMapElem* e; (e = next_slot(other, &i)) != nullptr;) {
                    pyvm_dict_store(self, e->key, e->value);
                }
            }
        } else {
            PyVmObj iter = pyvm_getiter(other, PYVM_NULL);
            // The length of the iterable is unknown and it may not end, so the loop polls as it
            // goes.
            PyVmPollCounter poll{0x7FFFFFFF, 1000};
            for (PyVmObj item; (item = pyvm_iternext(iter)) != PYVM_NULL;) {
                poll.step();
                PyVmObj inner = pyvm_getiter(item, PYVM_NULL);
                PyVmObj k = pyvm_iternext(inner);
                PyVmObj v = k == PYVM_NULL ? PYVM_NULL : pyvm_iternext(inner);
                // Each item must yield exactly two values: a missing key or value leaves v null,
                // and a third value is caught by the extra step. Pairs stored before a bad item
                // stay: with [(1, 2), (3,)] the error leaves key 1 in the dict.
                if (v == PYVM_NULL || pyvm_iternext(inner) != PYVM_NULL) {
                    pyvm_raise_msg(pyvm_exc.ValueError, "dict update sequence has wrong length");
                }
                pyvm_dict_store(self, k, v);
            }
        }
    }
    // Keywords are stored after the positional argument and so win over it: dict({'a': 1}, a=2)
    // holds 2.
    if (kw != nullptr) {
        for (uint32_t i = 0; i < kw->capacity; ++i) {
            const PyVmMapElem* e = &pyvm_map_slots(kw)[i];
            if (e->key != PYVM_NULL && e->key != PYVM_SENTINEL)
                pyvm_dict_store(self, e->key, e->value);
        }
    }
}

PyVmObj dict_construct(PyVmObj /*type*/, uint32_t n_args, uint32_t n_kw, const PyVmObj* args) {
    PyVmObj d = pyvm_dict_new(0);
    if (n_args + n_kw == 0) return d;
    // The keyword pairs lie directly behind the positional arguments, name then value. The map is
    // laid over them where they are, so normally nothing is copied.
    PyVmObj words = pyvm_word_of(args + n_args);
    PyVmMap kw;
    pyvm_map_init_fixed(&kw, n_kw == 0 ? PYVM_NULL : words, n_kw);
    // A null word means that the argument address cannot be expressed as an object word, which the
    // map needs for its table. The pairs, 8 bytes each, are then copied to the heap and the map is
    // set up again over the copy.
    if (n_kw != 0 && words == PYVM_NULL) {
        auto* copy = static_cast<PyVmObj*>(pyvm_alloc(8 * n_kw));
        std::memcpy(copy, args + n_args, 8 * n_kw);
        pyvm_map_init_fixed(&kw, pyvm_heap_word(copy), n_kw);
    }
    update(d, n_args, args, n_kw == 0 ? nullptr : &kw);
    return d;
}

// ---- Views --------------------------------------------------------------------------------

const char* const view_names[3] = {"dict_items", "dict_keys", "dict_values"};

PyVmObj view_new(PyVmObj dict, uint32_t kind) {
    auto* v = static_cast<DictView*>(pyvm_alloc(sizeof(DictView)));
    *v = DictView{type_dict_view, dict, kind};
    return pyvm_heap_word(v);
}

PyVmObj view_get_iter(PyVmObj self, PyVmObj buffer) {
    const auto* v = pyvm_ptr<DictView>(self);
    return iter_new(v->dict, v->kind, buffer);
}

// Prints the form dict_keys([1, 2]); items appear as tuples because they come from the same
// dict_iter_next that a loop uses.
void view_print(const PyVmPrint* print, PyVmObj self, uint32_t /*kind*/) {
    const auto* v = pyvm_ptr<DictView>(self);
    pyvm_print_str(print, view_names[v->kind]);
    pyvm_print_str(print, "([");
    PyVmObj it = iter_new(v->dict, v->kind, PYVM_NULL);
    bool first = true;
    PyVmPollCounter poll{0x7FFFFFFF, 1000};
    for (PyVmObj item; (item = dict_iter_next(it)) != PYVM_NULL;) {
        poll.step();
        if (!first) pyvm_print_str(print, ", ");
        first = false;
        pyvm_print_obj(print, item, PYVM_PRINT_REPR);
    }
    pyvm_print_str(print, "])");
}

// Only a keys view can answer `in` by a hash look-up, and it borrows the dict's own test. For
// items and values the null leaves the question to the caller.
PyVmObj view_binary(uint32_t op, PyVmObj lhs, PyVmObj rhs) {
    const auto* v = pyvm_ptr<DictView>(lhs);
    if (op == PYVM_BINARY_CONTAINS && v->kind == KIND_KEYS) return dict_binary(op, v->dict, rhs);
    return PYVM_NULL;
}

// ---- Methods ------------------------------------------------------------------------------

PyVmObj self_dict(PyVmObj self) {
    // A method can be fetched from the type and called with any object as self, so the type is
    // tested before the word is read as a dict.
    if (!pyvm_is_dict(self)) pyvm_raise_assertion();
    return self;
}

PyVmObj m_clear(PyVmObj self) {
    check_mutable(self_dict(self));
    PyVmMap* m = pyvm_dict_map(self);
    // The ordered flag belongs to the dict and not to its contents, so it is saved and put on the
    // empty map. Without this a cleared ordered dict would lose its ordering.
    uint32_t ordered = m->header & PYVM_MAP_ORDERED;
    pyvm_map_index_drop(m);  // the old table is left to the collector
    PyVmMap fresh;
    pyvm_map_init(&fresh, 0);
    fresh.header |= ordered;
    *m = fresh;
    return pyvm_none;
}

// Makes a shallow copy by duplicating the raw table, so keys and values are shared and nothing is
// hashed again. This works only because the new table has the same capacity, on which slot
// positions depend.
PyVmObj m_copy(PyVmObj self) {
    const PyVmMap* m = pyvm_dict_map(self_dict(self));
    PyVmObj d = pyvm_dict_new(m->capacity);
    PyVmMap* dm = pyvm_dict_map(d);
    if (m->capacity != 0) std::memcpy(pyvm_map_slots(dm), pyvm_map_slots(m), 8 * m->capacity);
    // The header brings along the count of used slots and the flags. The fixed flag is removed so
    // that a copy of a fixed table can be changed.
    dm->header = m->header & ~PYVM_MAP_FIXED;
    return d;
}

// Bound as a class method, so args[0] is the class, which is not used: the result is a plain dict.
// One value object is shared by all keys, so a list passed as the value is the same list under
// each of them.
PyVmObj m_fromkeys(uint32_t n_args, const PyVmObj* args) {
    PyVmObj value = n_args > 2 ? args[2] : pyvm_none;
    // Presized to the iterable's length when it has one: the capacity decides the key order.
    // (A class's __len__ may answer a negative number: no presizing then.)
    PyVmObj len_obj = pyvm_len_maybe(args[1]);
    int32_t len = len_obj == PYVM_NULL ? 0 : pyvm_get_int(len_obj);
    PyVmObj d = pyvm_dict_new(len < 0 ? 0 : static_cast<uint32_t>(len));
    PyVmObj iter = pyvm_getiter(args[1], PYVM_NULL);
    PyVmPollCounter poll{0x7FFFFFFF, 1000};
    for (PyVmObj item; (item = pyvm_iternext(iter)) != PYVM_NULL;) {
        poll.step();
        pyvm_dict_store(d, item, value);
    }
    return d;
}

// A missing key gives the default, or None, and is not added to the dict.
PyVmObj m_get(uint32_t n_args, const PyVmObj* args) {
    PyVmMapElem* e = pyvm_map_lookup(pyvm_dict_map(self_dict(args[0])), args[1], PYVM_MAP_LOOKUP);
    if (e != nullptr) return e->value;
    return n_args > 2 ? args[2] : pyvm_none;
}

// The three view methods differ only in the kind they pass; none copies entries, so their cost
// does not grow with the dict.
PyVmObj m_items(PyVmObj self) {
    return view_new(self_dict(self), KIND_ITEMS);
}
PyVmObj m_keys(PyVmObj self) {
    return view_new(self_dict(self), KIND_KEYS);
}
PyVmObj m_values(PyVmObj self) {
    return view_new(self_dict(self), KIND_VALUES);
}

PyVmObj m_pop(uint32_t n_args, const PyVmObj* args) {
    PyVmObj self = self_dict(args[0]);
    check_mutable(self);
    PyVmMapElem* e = pyvm_map_lookup(pyvm_dict_map(self), args[1], PYVM_MAP_REMOVE_IF_FOUND);
    // The slot returned by the removal still holds the value, so it is read at once, before
    // another map operation can reuse the slot.
    if (e != nullptr) return e->value;
    if (n_args > 2) return args[2];
    pyvm_nlr_jump(pyvm_exception_new_arg(pyvm_exc.KeyError, args[1]));
}

// Takes the first used slot in table order, which need not be the entry added last.
PyVmObj m_popitem(PyVmObj self) {
    check_mutable(self_dict(self));
    uint32_t i = 0;
    const PyVmMapElem* e = next_slot(self, &i);
    if (e == nullptr) pyvm_raise_msg(pyvm_exc.KeyError, "popitem(): dictionary is empty");
    PyVmObj pair[2] = {e->key, e->value};
    // The tuple is made before the entry is removed. If the allocation raises, the dict is still
    // complete, and the local pair keeps the key for the look-up that follows.
    PyVmObj t = pyvm_tuple_new(2, pair);
    pyvm_map_lookup(pyvm_dict_map(self), pair[0], PYVM_MAP_REMOVE_IF_FOUND);
    return t;
}

PyVmObj m_setdefault(uint32_t n_args, const PyVmObj* args) {
    PyVmObj self = self_dict(args[0]);
    check_mutable(self);
    PyVmMapElem* e = pyvm_map_lookup(pyvm_dict_map(self), args[1], PYVM_MAP_ADD_IF_NOT_FOUND);
    // A null value marks a slot that the look-up has just added, so one look-up serves both cases.
    // With {1: 5}, setdefault(1, 9) returns 5, while setdefault(2, 9) finds null, stores 9 and
    // returns it.
    if (e->value == PYVM_NULL) e->value = n_args > 2 ? args[2] : pyvm_none;
    return e->value;
}

PyVmObj m_update(uint32_t n_args, const PyVmObj* args, PyVmMap* kw) {
    update(self_dict(args[0]), n_args - 1, args + 1, kw);
    return pyvm_none;
}

// Erases the function's signature so that one table can hold them all. The argument counts given
// beside each function are then the only record of how to call it, and must match its parameters.
template <class F>
PyVmAnyFn any(F fn) {
    return reinterpret_cast<PyVmAnyFn>(fn);
}

}  // namespace

// Copies the entries into static storage and wraps them as a dict, so elems may be a local array.
// An empty list still reserves one entry, which avoids a request for zero bytes.
PyVmObj pyvm_static_locals(const PyVmMapElem* elems, uint32_t n) {
    PyVmObj table = pyvm_static_alloc(8 * (n == 0 ? 1 : n));
    std::memcpy(pyvm_ptr<PyVmMapElem>(table), elems, 8 * n);
    PyVmObj d = pyvm_static_alloc(sizeof(PyVmDict));
    pyvm_ptr<PyVmDict>(d)->type = pyvm_type_dict;
    pyvm_map_init_fixed(pyvm_dict_map(d), table, n);
    return d;
}

void pyvm_dict_type_build() {
    pyvm_type_dict = pyvm_static_type(PYQ_dict);
    PyVmType* t = pyvm_ptr<PyVmType>(pyvm_type_dict);
    t->print = pyvm_fn(dict_print);
    t->unary = pyvm_fn(dict_unary);
    t->binary = pyvm_fn(dict_binary);
    t->get_iter = pyvm_fn(dict_get_iter);
    t->subscript = pyvm_fn(dict_subscript);
    t->construct = pyvm_fn(dict_construct);

    type_dict_iter = pyvm_static_type(PYQ_iterator);
    PyVmType* ti = pyvm_ptr<PyVmType>(type_dict_iter);
    // An iterator returns itself when asked for one, so it can be used directly in a for loop.
    ti->get_iter = pyvm_fn(pyvm_identity_getiter);
    ti->iter_next = pyvm_fn(dict_iter_next);

    type_dict_view = pyvm_static_type(PYQ_dict_view);
    PyVmType* tv = pyvm_ptr<PyVmType>(type_dict_view);
    tv->print = pyvm_fn(view_print);
    tv->get_iter = pyvm_fn(view_get_iter);
    tv->binary = pyvm_fn(view_binary);
}

void pyvm_dict_methods_build() {
    PyVmType* t = pyvm_ptr<PyVmType>(pyvm_type_dict);
    // The counts include self: get takes 2 to 3, being self, key and an optional default. The true
    // given for update makes it accept keywords, in line with the extra kw parameter of m_update.
    const PyVmMapElem methods[] = {
        {pyvm_istr_word(PYQ_clear), pyvm_builtin_fixed_static(1, any(m_clear))},
        {pyvm_istr_word(PYQ_copy), pyvm_builtin_fixed_static(1, any(m_copy))},
        {pyvm_istr_word(PYQ_fromkeys),
         pyvm_classmethod_static(pyvm_builtin_var_static(pyvm_sig(2, 3, false), any(m_fromkeys)))},
        {pyvm_istr_word(PYQ_get), pyvm_builtin_var_static(pyvm_sig(2, 3, false), any(m_get))},
        {pyvm_istr_word(PYQ_items), pyvm_builtin_fixed_static(1, any(m_items))},
        {pyvm_istr_word(PYQ_keys), pyvm_builtin_fixed_static(1, any(m_keys))},
        {pyvm_istr_word(PYQ_pop), pyvm_builtin_var_static(pyvm_sig(2, 3, false), any(m_pop))},
        {pyvm_istr_word(PYQ_popitem), pyvm_builtin_fixed_static(1, any(m_popitem))},
        {pyvm_istr_word(PYQ_setdefault),
         pyvm_builtin_var_static(pyvm_sig(2, 3, false), any(m_setdefault))},
        {pyvm_istr_word(PYQ_update),
         pyvm_builtin_var_static(pyvm_sig(1, PYVM_SIG_NO_MAX, true), any(m_update))},
        {pyvm_istr_word(PYQ_values), pyvm_builtin_fixed_static(1, any(m_values))},
        {pyvm_istr_word(PYQ___getitem__), pyvm_builtin_fixed_static(2, any(pyvm_op_getitem))},
        {pyvm_istr_word(PYQ___setitem__), pyvm_builtin_fixed_static(3, any(pyvm_op_setitem))},
        {pyvm_istr_word(PYQ___delitem__), pyvm_builtin_fixed_static(2, any(pyvm_op_delitem))},
    };
    t->locals = pyvm_static_locals(methods, sizeof(methods) / sizeof(methods[0]));
}

PyVmObj pyvm_dict_new(uint32_t capacity) {
    auto* d = static_cast<PyVmDict*>(pyvm_alloc(sizeof(PyVmDict)));
    d->type = pyvm_type_dict;
    PyVmObj w = pyvm_heap_word(d);
    PyVmMap map;
    pyvm_map_init(&map, capacity);
    *pyvm_dict_map(w) = map;
    return w;
}

bool pyvm_is_dict(PyVmObj o) {
    // An exact match of the type word; an instance of a user class derived from dict carries its
    // own class there and does not pass.
    return pyvm_is_ptr(o) && pyvm_type_of(o) == pyvm_type_dict;
}

// Adds the key or replaces the value of an equal one. It does not test for a fixed map, so callers
// working on a dict that may be fixed must call check_mutable first.
void pyvm_dict_store(PyVmObj dict, PyVmObj key, PyVmObj value) {
    pyvm_map_lookup(pyvm_dict_map(dict), key, PYVM_MAP_ADD_IF_NOT_FOUND)->value = value;
}

// Returns null for a missing key, for callers that treat absence as normal; pyvm_dict_lookup
// raises KeyError with the key instead.
PyVmObj pyvm_dict_get(PyVmObj dict, PyVmObj key) {
    PyVmMapElem* e = pyvm_map_lookup(pyvm_dict_map(dict), key, PYVM_MAP_LOOKUP);
    return e == nullptr ? PYVM_NULL : e->value;
}

PyVmObj pyvm_dict_lookup(PyVmObj dict, PyVmObj key) {
    PyVmMapElem* e = pyvm_map_lookup(pyvm_dict_map(dict), key, PYVM_MAP_LOOKUP);
    if (e == nullptr) pyvm_nlr_jump(pyvm_exception_new_arg(pyvm_exc.KeyError, key));
    return e->value;
}

void pyvm_dict_delete(PyVmObj dict, PyVmObj key) {
    // Checked before the look-up, so a fixed dict raises TypeError even when the key is absent.
    check_mutable(dict);
    if (pyvm_map_lookup(pyvm_dict_map(dict), key, PYVM_MAP_REMOVE_IF_FOUND) == nullptr) {
        pyvm_nlr_jump(pyvm_exception_new_arg(pyvm_exc.KeyError, key));
    }
}
