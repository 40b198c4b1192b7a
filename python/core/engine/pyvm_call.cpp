// Star calls and checked methods.
#include "python/core/engine/pyvm_call.h"

#include <cstring>

#include "python/core/engine/pyvm_break.h"
#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/objects/pyvm_class.h"
#include "python/core/objects/pyvm_dict.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_str.h"
#include "python/core/objects/pyvm_tuple.h"
#include "python/core/objects/pyvm_types.h"

namespace {

// The flat array under construction: the top block of the Python stack, grown in place.
struct Flat {
    // Has to be the top block again whenever ensure runs, so anything put on the Python stack
    // between two pushes must be released first.
    PyVmObj* words;
    uint32_t used;
    // Counted in words, like used; only the allocation calls convert to bytes.
    uint32_t room;

    void ensure(uint32_t more) {
        if (used + more <= room) return;
        // Doubling keeps repeated pushes cheap when the length is unknown: a full array of 5 words
        // that needs one more grows to 10.
        uint32_t grown = room * 2 < 4 ? 4 : room * 2;
        while (grown < used + more) grown *= 2;
        // The array is the top block: freeing and allocating again keeps its address and words.
        pyvm_pystack_free(words);
        words = static_cast<PyVmObj*>(pyvm_pystack_alloc(4 * grown));
        room = grown;
    }
    void push(PyVmObj w) {
        ensure(1);
        words[used++] = w;
    }
};

// Gives a keyword name in interned form, because binding finds parameters by comparing name words.
// A key that is not a string raises TypeError.
PyVmObj key_word(PyVmObj key) {
    if (pyvm_is_istr(key)) return key;
    if (!pyvm_is_str(key)) {
        pyvm_raise_fmt(pyvm_exc.TypeError, "can't convert '%q' object to %q implicitly",
                       pyvm_type_name(key), static_cast<uint32_t>(PYQ_str));
    }
    return pyvm_str_intern(key);
}

}  // namespace

// Estimates the room first, then appends in the order a plain call expects. The estimate only
// saves regrowing, since push checks the room itself. The caller owns the finished block and must
// free it.
void pyvm_call_prepare_star_args(uint32_t packed, bool has_self, const PyVmObj* block,
                                 PyVmStarArgs* out) {
    // A packed value of 0x0203 means 3 positional words and 2 pairs, so kw starts 3 words after
    // positional, the * object is kw[4] and the ** object kw[5].
    uint32_t n_args = packed & 0xFF, n_kw = (packed >> 8) & 0xFF;
    const PyVmObj* self = block + 1;
    const PyVmObj* positional = self + (has_self ? 1 : 0);
    const PyVmObj* kw = positional + n_args;
    PyVmObj star = kw[2 * n_kw], dstar = kw[2 * n_kw + 1];

    uint32_t star_len = 0;
    PyVmObj* star_items = nullptr;
    bool star_array = star != PYVM_NULL && pyvm_get_array(star, &star_len, &star_items);
    uint32_t dstar_len =
        dstar != PYVM_NULL && pyvm_is_dict(dstar) ? pyvm_map_used(pyvm_dict_map(dstar)) : 0;
    // Self, two positional words, one pair and a * array of 3 items give 1 + 2 + 2 + 4 = 9 words.
    // An iterable of unknown length starts with 4 and grows.
    uint32_t room = (has_self ? 1 : 0) + n_args + 2 * (n_kw + dstar_len) +
                    (star == PYVM_NULL ? 1
                     : star_array      ? star_len + 1
                                       : 4);
    Flat flat{static_cast<PyVmObj*>(pyvm_pystack_alloc(4 * room)), 0, room};
    if (has_self) flat.push(*self);
    for (uint32_t i = 0; i < n_args; ++i) flat.push(positional[i]);
    if (star_array) {
        // The copy bypasses push, so room for all its words has to be ensured beforehand.
        flat.ensure(star_len);
        pyvm_get_array(star, &star_len, &star_items);
        std::memcpy(flat.words + flat.used, star_items, 4 * star_len);
        flat.used += star_len;
    } else if (star != PYVM_NULL) {
        PyVmObj iter = pyvm_getiter(star, PYVM_NULL);
        // Lets a break request stop an iterator that never ends; the high start value makes the
        // first step poll.
        PyVmPollCounter poll{0x7FFFFFFF, 1000};
        for (PyVmObj item; (item = pyvm_iternext(iter)) != PYVM_NULL;) {
            poll.step();
            flat.push(item);
        }
    }
    // Taken between the two halves: self and the * items are counted as positional, and everything
    // pushed later belongs to a pair.
    uint32_t positional_count = flat.used;
    for (uint32_t i = 0; i < 2 * n_kw; ++i) flat.push(kw[i]);
    if (dstar != PYVM_NULL && pyvm_is_dict(dstar)) {
        const PyVmMap* m = pyvm_dict_map(dstar);
        // Entries may lie anywhere in the table, so the walk covers its capacity, not its used
        // count, and skips slots without a live key.
        for (uint32_t i = 0; i < m->capacity; ++i) {
            PyVmMapElem e = pyvm_map_slots(m)[i];
            if (e.key == PYVM_NULL || e.key == PYVM_SENTINEL) continue;
            PyVmObj name = key_word(e.key);
            flat.push(name);
            flat.push(e.value);
        }
    } else if (dstar != PYVM_NULL) {
        // keys() is asked first; __getitem__ only for a key it gives.
        PyVmObj keys[2], getitem[2] = {PYVM_NULL, PYVM_NULL};
        pyvm_load_method(dstar, PYQ_keys, keys);
        PyVmObj iter = pyvm_getiter(pyvm_call_method(keys, 0, nullptr), PYVM_NULL);
        PyVmPollCounter poll{0x7FFFFFFF, 1000};
        for (PyVmObj key; (key = pyvm_iternext(iter)) != PYVM_NULL;) {
            poll.step();
            PyVmObj name = key_word(key);
            // Loaded once, at the first key; an object whose keys() yields nothing is never asked
            // for __getitem__.
            if (getitem[0] == PYVM_NULL) pyvm_load_method(dstar, PYQ___getitem__, getitem);
            // The look-up uses the key as the iterator gave it, while the interned name goes into
            // the array.
            PyVmObj value = pyvm_call_method(getitem, 1, &key);
            flat.push(name);
            flat.push(value);
        }
    }
    *out = PyVmStarArgs{positional_count, (flat.used - positional_count) / 2, flat.words};
}

PyVmObj pyvm_call_star_args(uint32_t packed, bool has_self, const PyVmObj* block) {
    PyVmStarArgs flat;
    pyvm_call_prepare_star_args(packed, has_self, block, &flat);
    PyVmObj result = pyvm_call(block[0], flat.n_args, flat.n_kw, flat.args);
    // The array must outlive the call, which reads its arguments from it.
    pyvm_pystack_free(flat.args);
    return result;
}

PyVmObj pyvm_checked_method_new(PyVmObj declared, PyVmObj function) {
    auto* m = static_cast<PyVmCheckedMethod*>(pyvm_alloc(sizeof(PyVmCheckedMethod)));
    *m = PyVmCheckedMethod{pyvm_type_checked_method, declared, function};
    return pyvm_heap_word(m);
}

// The first argument is the receiver and must be of the declared type or derived from it; the
// other arguments pass through unchecked.
PyVmObj pyvm_call_method_checked(PyVmObj wrapper, uint32_t n_args, uint32_t n_kw,
                                 const PyVmObj* args) {
    const auto* m = pyvm_ptr<const PyVmCheckedMethod>(wrapper);
    // An exact type match forwards the caller's array without a copy. With no arguments there is
    // no receiver to test, and args[0] must not be read.
    if (n_args == 0 || pyvm_type_of(args[0]) == m->declared) {
        return pyvm_call(m->function, n_args, n_kw, args);
    }
    // An instance of a class derived from the type hands over its part of that type (a dict
    // subclass calling dict.__setitem__(self, ...)).
    PyVmObj part = pyvm_instance_cast_to_native(args[0], m->declared);
    if (part == PYVM_NULL) {
        pyvm_raise_fmt(pyvm_exc.TypeError, "argument should be a '%q' not a '%q'",
                       pyvm_type_rec(m->declared)->name, pyvm_type_name(args[0]));
    }
    // The caller's array is const, so replacing the receiver takes a copy: 2 positional words and
    // 1 pair make 4 words, or 16 bytes.
    uint32_t n = n_args + 2 * n_kw;
    auto* all = static_cast<PyVmObj*>(pyvm_pystack_alloc(4 * n));
    std::memcpy(all, args, 4 * n);
    all[0] = part;
    PyVmObj r = pyvm_call(m->function, n_args, n_kw, all);
    pyvm_pystack_free(all);
    return r;
}
