// Hash maps and sets.
#include "python/core/engine/pyvm_map.h"

#include <cassert>
#include <vector>

#include "python/core/engine/pyvm_break.h"
#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_map_index.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/objects/pyvm_str.h"
#include "python/core/objects/pyvm_types.h"

namespace {

constexpr uint16_t SIZES[34] = {0,    2,    4,     6,     8,     10,    12,   17,   23,
                                29,   37,   47,    59,    73,    97,    127,  167,  223,
                                293,  389,  521,   691,   919,   1223,  1627, 2161, 3229,
                                4831, 7243, 10861, 16273, 24407, 36607, 54907};
constexpr uint32_t PROBE_POLL = 10000;

// The key that a removed slot leaves: empty when the next slot is empty, else deleted.
PyVmObj removed_key(const PyVmObj* next_key) {
    return *next_key == PYVM_NULL ? PYVM_NULL : PYVM_SENTINEL;
}

void probe_poll(uint32_t* counter) {
    if (*counter > PROBE_POLL) {
        *counter = 0;
        pyvm_break_poll();
    } else {
        ++*counter;
    }
}

// A key with its hash (pyvm_map_key_hash), whether it is a string (interned, or a str or bytes
// record), and whether it is plain (pyvm_map_index_key_is_plain).
struct Key {
    PyVmObj word;
    uint32_t hash;
    bool string;
    bool plain;
};

Key key_of(PyVmObj word) {
    if (pyvm_is_small(word))
        return Key{word, static_cast<uint32_t>(pyvm_small_value(word)), false, true};
    if (pyvm_is_istr(word)) return Key{word, pyvm_istr_hash_of(pyvm_istr_id(word)), true, true};
    if (pyvm_map_key_is_string_record(word)) {
        uint32_t hash = pyvm_ptr<PyVmStr>(word)->hash;  // pyvm_str_hash, when it is known
        return Key{word, hash != 0 ? hash : pyvm_str_hash(word), true, true};
    }
    return Key{word, pyvm_map_key_hash(word), false, false};
}

// Where the probe for a key starts: its hash, taken unsigned, modulo the capacity. The slots a
// table's keys take follow from this, the sizes table and the growth only when no slot is free,
// and a dictionary prints and iterates in slot order: so these three stay as they are.
uint32_t start_slot(const Key& key, uint32_t capacity) {
    return key.hash % capacity;
}

// Equality of a stored key and the key looked up. The answers of the generic equality that
// need no call: two small ints, two interned strings, two strings whose known hashes differ.
bool keys_equal(PyVmObj stored, const Key& key) {
    if (stored == key.word) return true;
    if (pyvm_is_small(stored) && pyvm_is_small(key.word)) return false;
    if (key.string) {
        if (pyvm_is_istr(stored) && pyvm_is_istr(key.word)) return false;
        if (pyvm_map_key_is_string_record(stored)) {
            uint32_t h = pyvm_ptr<PyVmStr>(stored)->hash;
            if (h != 0 && h != key.hash) return false;
        }
    }
    return pyvm_equal(stored, key.word);
}

// A zeroed table of bytes for growth; MemoryError when it cannot be had.
void* growth_table(uint32_t bytes) {
    void* fresh = pyvm_gc_alloc(bytes);
    if (fresh == nullptr) pyvm_alloc_fail(bytes);
    return fresh;
}

PyVmObj key_in(const PyVmMapElem& slot) {
    return slot.key;
}
PyVmObj key_in(PyVmObj slot) {
    return slot;
}

// The first empty slot from at on (there is one).
template <class Slot>
uint32_t next_free(const Slot* slots, uint32_t capacity, uint32_t at) {
    while (key_in(slots[at]) != PYVM_NULL) at = at + 1 == capacity ? 0 : at + 1;
    return at;
}

// Where growth puts each old key: the first empty slot from its start slot (there is one, the
// new table being larger). Large tables find it through a bitmap of their free slots, so that
// long runs of taken slots are not walked slot by slot for every key.
class GrowthPlaces {
  public:
    explicit GrowthPlaces(uint32_t capacity)
        : capacity_(capacity), large_(capacity >= PYVM_MAP_INDEX_MIN_CAPACITY) {
        if (large_) pyvm_free_slots_init(&free_, capacity);
    }
    template <class Slot>
    uint32_t take(const Slot* slots, uint32_t start) {
        if (!large_) return next_free(slots, capacity_, start);
        return pyvm_free_slots_take(&free_, start);
    }
    // The free slots left, for a large table.
    PyVmFreeSlots* free_slots() { return &free_; }

  private:
    uint32_t capacity_;
    bool large_;
    PyVmFreeSlots free_;
};

// Moves the map into a table of the next size (MemoryError when it cannot be had). The keys
// are distinct, so each goes to the first empty slot of its probe without comparisons.
void grow_map(PyVmMap* map) {
    uint32_t old_capacity = map->capacity;
    PyVmObj old_table = map->table;
    uint32_t capacity = pyvm_map_next_size(old_capacity);
    void* fresh = growth_table(capacity * sizeof(PyVmMapElem));
    auto* slots = static_cast<PyVmMapElem*>(fresh);
    uint32_t header = (map->header & (PYVM_MAP_FIXED | PYVM_MAP_ORDERED)) | PYVM_MAP_ALL_INTERNED;
    // An index moves along with its keys (the new slot of each old one), and gives their
    // hashes without a read of the keys.
    PyVmMapIndex* index = pyvm_map_index_of(map);
    std::vector<uint32_t> moved(index == nullptr ? 0 : old_capacity, PYVM_MAP_INDEX_NO_PLACE);
    GrowthPlaces places(capacity);
    if (old_table != PYVM_NULL) {
        const PyVmModulo modulo(capacity);
        for (uint32_t i = 0; i < old_capacity; ++i) {
            PyVmMapElem old = pyvm_ptr<PyVmMapElem>(old_table)[i];
            if (old.key == PYVM_NULL || old.key == PYVM_SENTINEL) continue;
            uint32_t hash = index != nullptr ? pyvm_map_index_map_hash(index, old.key, i)
                                             : pyvm_map_key_hash(old.key);
            uint32_t at = places.take(slots, modulo.of(hash));
            if (index != nullptr) moved[i] = at;
            slots[at] = old;
            header += 1u << PYVM_MAP_USED_SHIFT;
            if (!pyvm_is_istr(old.key)) header &= ~PYVM_MAP_ALL_INTERNED;
        }
    }
    map->capacity = capacity;
    map->table = pyvm_heap_word(fresh);
    map->header = header;
    ++pyvm_map_key_epoch;
    if (old_table != PYVM_NULL) pyvm_gc_free(pyvm_ptr<void>(old_table));
    if (index != nullptr)
        pyvm_map_index_move(index, map, moved.data(), places.free_slots());
    else
        pyvm_map_index_build(map);
}

// A probe this long on a large table without an index (one made by copying, or presized) has
// one built for it, unless the last try on that table found a key that needs the probe.
constexpr uint32_t LONG_PROBE = 64;
PyVmObj unindexable_table = PYVM_NULL;
uint32_t unindexable_capacity = 0;

void index_after_long_probe(const PyVmMap* map, uint32_t steps) {
    if (steps < LONG_PROBE || map->capacity < PYVM_MAP_INDEX_MIN_CAPACITY) return;
    if (map->table == unindexable_table && map->capacity == unindexable_capacity) return;
    if (pyvm_map_index_of(map) != nullptr) return;
    if (pyvm_map_index_build(map) == nullptr) {
        unindexable_table = map->table;
        unindexable_capacity = map->capacity;
    }
}

// Removes the key of slot at: used - 1, the slot empty or deleted by the next slot; and from
// index, the table's index or null.
void remove_at(PyVmMap* map, PyVmMapIndex* index, PyVmMapElem* slots, uint32_t at) {
    map->header -= 1u << PYVM_MAP_USED_SHIFT;
    slots[at].key = removed_key(&slots[at + 1 == map->capacity ? 0 : at + 1].key);
    if (index != nullptr) pyvm_map_index_note_remove(index, at);
}

// Stores a new key in slot at: used + 1, value null; an added key that is not interned ends
// comparing by identity. The index, if any, is the caller's to tell.
PyVmMapElem* add_slot(PyVmMap* map, PyVmMapElem* slots, uint32_t at, PyVmObj key) {
    map->header += 1u << PYVM_MAP_USED_SHIFT;
    ++pyvm_map_key_epoch;
    slots[at].key = key;
    slots[at].value = PYVM_NULL;
    if (!pyvm_is_istr(key)) map->header &= ~PYVM_MAP_ALL_INTERNED;
    return &slots[at];
}

// add_slot, recorded in the table's index if it has one: a key that compares by running code
// takes the index away, since only the probe answers for it.
PyVmMapElem* add_at(PyVmMap* map, PyVmMapElem* slots, uint32_t at, const Key& key) {
    PyVmMapElem* added = add_slot(map, slots, at, key.word);
    if (PyVmMapIndex* index = pyvm_map_index_of(map)) {
        if (key.plain)
            pyvm_map_index_note_add(index, pyvm_map_index_hash(key.word, key.hash), at,
                                    PYVM_MAP_INDEX_NO_PLACE);
        else
            pyvm_map_index_drop(map);
    }
    return added;
}

// The look-up through the index: the slot the probe would find, or for an added key the slot
// the probe would take (the first empty or deleted one from the start slot), without probing.
// Null with *fallback set when growth left the table without an index.
PyVmMapElem* indexed_lookup(PyVmMap* map, PyVmMapIndex* index, const Key& key, uint32_t kind,
                            bool* fallback) {
    const uint32_t wide = pyvm_map_index_hash(key.word, key.hash);
    for (;;) {
        PyVmMapElem* slots = pyvm_map_slots(map);
        uint32_t place;
        int64_t found = pyvm_map_index_find(index, map, key.word, wide, &place);
        if (found >= 0) {
            if (kind == PYVM_MAP_REMOVE_IF_FOUND)
                remove_at(map, index, slots, static_cast<uint32_t>(found));
            return &slots[found];
        }
        if (kind != PYVM_MAP_ADD_IF_NOT_FOUND) return nullptr;
        // The start slot (start_slot) by the index's multiplication.
        int64_t free_at = pyvm_map_index_first_free(index, pyvm_map_index_modulo(index, key.hash));
        if (free_at >= 0) {
            auto at = static_cast<uint32_t>(free_at);
            assert(at < map->capacity);
            PyVmMapElem* added = add_slot(map, slots, at, key.word);
            pyvm_map_index_note_add(index, wide, at, place);
            return added;
        }
        grow_map(map);
        index = pyvm_map_index_of(map);
        if (index == nullptr) {
            *fallback = true;
            return nullptr;
        }
    }
}

void grow_set(PyVmSet* set) {
    uint32_t old_capacity = set->capacity;
    PyVmObj old_table = set->table;
    uint32_t capacity = pyvm_map_next_size(old_capacity);
    void* fresh = growth_table(capacity * 4);
    auto* keys = static_cast<PyVmObj*>(fresh);
    uint32_t used = 0;
    if (old_table != PYVM_NULL) {
        GrowthPlaces places(capacity);
        const PyVmModulo modulo(capacity);
        for (uint32_t i = 0; i < old_capacity; ++i) {
            PyVmObj k = pyvm_ptr<PyVmObj>(old_table)[i];
            if (k == PYVM_NULL || k == PYVM_SENTINEL) continue;
            keys[places.take(keys, modulo.of(pyvm_map_key_hash(k)))] = k;
            ++used;
        }
    }
    set->capacity = capacity;
    set->used = used;
    set->table = pyvm_heap_word(fresh);
    if (old_table != PYVM_NULL) pyvm_gc_free(pyvm_ptr<void>(old_table));
}

}  // namespace

uint64_t pyvm_map_key_epoch = 0;

uint32_t pyvm_map_next_size(uint32_t capacity) {
    uint32_t x = capacity + 1;
    for (uint16_t size : SIZES) {
        if (size >= x) return size;
    }
    return (x + x / 2) | 1;
}

uint32_t pyvm_map_key_hash(PyVmObj key) {
    if (pyvm_is_istr(key)) return pyvm_istr_hash_of(pyvm_istr_id(key));
    if (pyvm_is_small(key)) return static_cast<uint32_t>(pyvm_small_value(key));
    if (pyvm_is_str_or_bytes(key)) return pyvm_str_hash(key);
    const PyVmType* t = pyvm_type_rec(pyvm_type_of(key));
    PyVmObj h = t->unary == 0 ? PYVM_NULL : pyvm_slot<PyVmUnaryFn>(t->unary)(PYVM_UNARY_HASH, key);
    if (h == PYVM_NULL) pyvm_raise_unsupported_unary(PYVM_UNARY_HASH, key);
    if (!pyvm_is_small(h)) pyvm_raise_assertion();
    return static_cast<uint32_t>(pyvm_small_value(h));
}

void pyvm_map_init(PyVmMap* map, uint32_t capacity) {
    map->header = PYVM_MAP_ALL_INTERNED;
    map->capacity = capacity;
    map->table = PYVM_NULL;
    if (capacity != 0) {
        void* slots = pyvm_gc_alloc(capacity * sizeof(PyVmMapElem));
        if (slots == nullptr) pyvm_alloc_fail(capacity * sizeof(PyVmMapElem));
        map->table = pyvm_heap_word(slots);
        ++pyvm_map_key_epoch;
    }
}

void pyvm_map_init_fixed(PyVmMap* map, PyVmObj table, uint32_t used) {
    map->header =
        (used << PYVM_MAP_USED_SHIFT) | PYVM_MAP_ALL_INTERNED | PYVM_MAP_FIXED | PYVM_MAP_ORDERED;
    map->capacity = used;
    map->table = table;
}

void pyvm_map_rehash(PyVmMap* map) {
    grow_map(map);
}

PyVmMapElem* pyvm_map_lookup(PyVmMap* map, PyVmObj key_word, uint32_t kind) {
    if ((map->header & PYVM_MAP_FIXED) != 0 && kind != PYVM_MAP_LOOKUP) pyvm_raise_assertion();
    bool by_identity = (map->header & PYVM_MAP_ALL_INTERNED) != 0;
    if (by_identity && !pyvm_is_istr(key_word)) {
        if (pyvm_is_str(key_word))
            by_identity = false;
        else if (kind != PYVM_MAP_ADD_IF_NOT_FOUND)
            return nullptr;
    }
    if ((map->header & PYVM_MAP_ORDERED) != 0) {
        PyVmMapElem* slots = pyvm_map_slots(map);
        for (uint32_t i = 0; i < pyvm_map_used(map); ++i) {
            if (slots[i].key == key_word || (!by_identity && pyvm_equal(slots[i].key, key_word)))
                return &slots[i];
        }
        return nullptr;
    }
    if (map->capacity == 0) {
        if (kind != PYVM_MAP_ADD_IF_NOT_FOUND) return nullptr;
        pyvm_map_rehash(map);
    }
    Key key = key_of(key_word);
    if (key.plain) {
        if (PyVmMapIndex* index = pyvm_map_index_of(map)) {
            bool fallback = false;
            PyVmMapElem* e = indexed_lookup(map, index, key, kind, &fallback);
            if (!fallback) return e;
        }
    }
    uint32_t steps = 0;
    for (;;) {
        // An __eq__ written in Python may change the map under the probe: it starts again on the
        // map as it then is.
        const uint32_t capacity = map->capacity;
        const PyVmObj table = map->table;
        if (capacity == 0) {
            if (kind != PYVM_MAP_ADD_IF_NOT_FOUND) return nullptr;
            pyvm_map_rehash(map);
            continue;
        }
        PyVmMapElem* slots = pyvm_ptr<PyVmMapElem>(table);
        uint32_t start = start_slot(key, capacity), at = start;
        PyVmMapElem* free_slot = nullptr;
        uint32_t counter = 0;
        bool changed = false;
        do {
            probe_poll(&counter);
            ++steps;
            PyVmMapElem* slot = &slots[at];
            PyVmObj stored = slot->key;
            if (stored == PYVM_NULL) {
                if (kind != PYVM_MAP_ADD_IF_NOT_FOUND) {
                    index_after_long_probe(map, steps);
                    return nullptr;
                }
                if (free_slot == nullptr) free_slot = slot;
                break;
            }
            if (stored == PYVM_SENTINEL) {
                if (free_slot == nullptr) free_slot = slot;
            } else if (by_identity ? stored == key_word : keys_equal(stored, key)) {
                if (map->table != table || map->capacity != capacity) {
                    changed = true;
                    break;
                }
                if (kind == PYVM_MAP_REMOVE_IF_FOUND)
                    remove_at(map, pyvm_map_index_of(map), slots, at);
                index_after_long_probe(map, steps);
                return slot;
            } else if (map->table != table || map->capacity != capacity) {
                changed = true;
                break;
            }
            at = at + 1 == capacity ? 0 : at + 1;
        } while (at != start);
        if (changed) continue;
        if (kind != PYVM_MAP_ADD_IF_NOT_FOUND) {
            index_after_long_probe(map, steps);
            return nullptr;
        }
        if (free_slot == nullptr) {
            pyvm_map_rehash(map);
            continue;
        }
        PyVmMapElem* added = add_at(map, slots, static_cast<uint32_t>(free_slot - slots), key);
        index_after_long_probe(map, steps);
        return added;
    }
}

void pyvm_set_init(PyVmSet* set, uint32_t capacity) {
    set->capacity = capacity;
    set->used = 0;
    set->table = PYVM_NULL;
    if (capacity != 0) {
        void* keys = pyvm_gc_alloc(capacity * 4);
        if (keys == nullptr) pyvm_alloc_fail(capacity * 4);
        set->table = pyvm_heap_word(keys);
    }
}

void pyvm_set_rehash(PyVmSet* set) {
    grow_set(set);
}

PyVmObj pyvm_set_lookup(PyVmSet* set, PyVmObj key_word, uint32_t kind) {
    if (set->capacity == 0) {
        if ((kind & PYVM_SET_ADD) == 0) return PYVM_NULL;
        pyvm_set_rehash(set);
    }
    Key key = key_of(key_word);
    for (;;) {
        const uint32_t capacity = set->capacity;
        const PyVmObj table = set->table;
        if (capacity == 0) {
            if ((kind & PYVM_SET_ADD) == 0) return PYVM_NULL;
            pyvm_set_rehash(set);
            continue;
        }
        PyVmObj* keys = pyvm_ptr<PyVmObj>(table);
        uint32_t start = start_slot(key, capacity), at = start;
        PyVmObj* free_slot = nullptr;
        uint32_t counter = 0x7FFFFFFF;  // the first probe polls
        bool changed = false;
        do {
            probe_poll(&counter);
            PyVmObj* slot = &keys[at];
            PyVmObj stored = *slot;
            if (stored == PYVM_NULL) {
                if ((kind & PYVM_SET_ADD) == 0) return PYVM_NULL;
                if (free_slot == nullptr) free_slot = slot;
                break;
            }
            if (stored == PYVM_SENTINEL) {
                if (free_slot == nullptr) free_slot = slot;
                at = at + 1 == capacity ? 0 : at + 1;
                continue;
            }
            bool equal = keys_equal(stored, key);
            if (set->table != table || set->capacity != capacity) {
                changed = true;
                break;
            }
            if (equal) {
                if ((kind & PYVM_SET_REMOVE) != 0) {
                    --set->used;
                    *slot = removed_key(&keys[at + 1 == capacity ? 0 : at + 1]);
                }
                return stored;
            }
            at = at + 1 == capacity ? 0 : at + 1;
        } while (at != start);
        if (changed) continue;
        if ((kind & PYVM_SET_ADD) == 0) return PYVM_NULL;
        if (free_slot == nullptr) {
            pyvm_set_rehash(set);
            continue;
        }
        ++set->used;
        *free_slot = key_word;
        return key_word;
    }
}

PyVmObj pyvm_set_pop(PyVmSet* set) {
    PyVmObj* keys = set->table == PYVM_NULL ? nullptr : pyvm_ptr<PyVmObj>(set->table);
    for (uint32_t i = 0; i < set->capacity; ++i) {
        PyVmObj k = keys[i];
        if (k == PYVM_NULL || k == PYVM_SENTINEL) continue;
        --set->used;
        keys[i] = removed_key(&keys[(i + 1) % set->capacity]);
        return k;
    }
    return PYVM_NULL;
}
