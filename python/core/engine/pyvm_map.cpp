// Hash maps and sets.
#include "python/core/engine/pyvm_map.h"

#include "python/core/engine/pyvm_break.h"
#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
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

bool keys_match(PyVmObj stored, PyVmObj key, bool by_identity) {
    return stored == key || (!by_identity && pyvm_equal(stored, key));
}

}  // namespace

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
    }
}

void pyvm_map_init_fixed(PyVmMap* map, PyVmObj table, uint32_t used) {
    map->header =
        (used << PYVM_MAP_USED_SHIFT) | PYVM_MAP_ALL_INTERNED | PYVM_MAP_FIXED | PYVM_MAP_ORDERED;
    map->capacity = used;
    map->table = table;
}

void pyvm_map_rehash(PyVmMap* map) {
    uint32_t old_capacity = map->capacity;
    PyVmObj old_table = map->table;
    uint32_t capacity = pyvm_map_next_size(old_capacity);
    void* slots = pyvm_gc_alloc(capacity * sizeof(PyVmMapElem));
    if (slots == nullptr) pyvm_alloc_fail(capacity * sizeof(PyVmMapElem));
    map->capacity = capacity;
    map->table = pyvm_heap_word(slots);
    map->header = (map->header & (PYVM_MAP_FIXED | PYVM_MAP_ORDERED)) | PYVM_MAP_ALL_INTERNED;
    if (old_table == PYVM_NULL) return;
    for (uint32_t i = 0; i < old_capacity; ++i) {
        PyVmMapElem old = pyvm_ptr<PyVmMapElem>(old_table)[i];
        if (old.key == PYVM_NULL || old.key == PYVM_SENTINEL) continue;
        pyvm_map_lookup(map, old.key, PYVM_MAP_ADD_IF_NOT_FOUND)->value = old.value;
    }
    pyvm_gc_free(pyvm_ptr<void>(old_table));
}

PyVmMapElem* pyvm_map_lookup(PyVmMap* map, PyVmObj key, uint32_t kind) {
    if ((map->header & PYVM_MAP_FIXED) != 0 && kind != PYVM_MAP_LOOKUP) pyvm_raise_assertion();
    bool by_identity = (map->header & PYVM_MAP_ALL_INTERNED) != 0;
    if (by_identity && !pyvm_is_istr(key)) {
        if (pyvm_is_str(key))
            by_identity = false;
        else if (kind != PYVM_MAP_ADD_IF_NOT_FOUND)
            return nullptr;
    }
    if ((map->header & PYVM_MAP_ORDERED) != 0) {
        PyVmMapElem* slots = pyvm_map_slots(map);
        for (uint32_t i = 0; i < pyvm_map_used(map); ++i) {
            if (keys_match(slots[i].key, key, by_identity)) return &slots[i];
        }
        return nullptr;
    }
    if (map->capacity == 0) {
        if (kind != PYVM_MAP_ADD_IF_NOT_FOUND) return nullptr;
        pyvm_map_rehash(map);
    }
    uint32_t hash = pyvm_map_key_hash(key);
    for (;;) {
        uint32_t start = hash % map->capacity, at = start;
        PyVmMapElem* free_slot = nullptr;
        uint32_t counter = 0;
        do {
            probe_poll(&counter);
            PyVmMapElem* slots = pyvm_map_slots(map);
            PyVmMapElem* slot = &slots[at];
            if (slot->key == PYVM_NULL) {
                if (kind != PYVM_MAP_ADD_IF_NOT_FOUND) return nullptr;
                if (free_slot == nullptr) free_slot = slot;
                break;
            }
            if (slot->key == PYVM_SENTINEL) {
                if (free_slot == nullptr) free_slot = slot;
            } else if (keys_match(slot->key, key, by_identity)) {
                if (kind == PYVM_MAP_REMOVE_IF_FOUND) {
                    map->header -= 1u << PYVM_MAP_USED_SHIFT;
                    slot->key = removed_key(&slots[(at + 1) % map->capacity].key);
                }
                return slot;
            }
            at = (at + 1) % map->capacity;
        } while (at != start);
        if (kind != PYVM_MAP_ADD_IF_NOT_FOUND) return nullptr;
        if (free_slot != nullptr) {
            map->header += 1u << PYVM_MAP_USED_SHIFT;
            free_slot->key = key;
            free_slot->value = PYVM_NULL;
            if (!pyvm_is_istr(key)) map->header &= ~PYVM_MAP_ALL_INTERNED;
            return free_slot;
        }
        pyvm_map_rehash(map);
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
    uint32_t old_capacity = set->capacity;
    PyVmObj old_table = set->table;
    uint32_t capacity = pyvm_map_next_size(old_capacity);
    void* keys = pyvm_gc_alloc(capacity * 4);
    if (keys == nullptr) pyvm_alloc_fail(capacity * 4);
    set->capacity = capacity;
    set->used = 0;
    set->table = pyvm_heap_word(keys);
    if (old_table == PYVM_NULL) return;
    for (uint32_t i = 0; i < old_capacity; ++i) {
        PyVmObj k = pyvm_ptr<PyVmObj>(old_table)[i];
        if (k != PYVM_NULL && k != PYVM_SENTINEL) pyvm_set_lookup(set, k, PYVM_SET_ADD);
    }
    pyvm_gc_free(pyvm_ptr<void>(old_table));
}

PyVmObj pyvm_set_lookup(PyVmSet* set, PyVmObj key, uint32_t kind) {
    if (set->capacity == 0) {
        if ((kind & PYVM_SET_ADD) == 0) return PYVM_NULL;
        pyvm_set_rehash(set);
    }
    uint32_t hash = pyvm_map_key_hash(key);
    for (;;) {
        uint32_t start = hash % set->capacity, at = start;
        PyVmObj* free_slot = nullptr;
        uint32_t counter = 0x7FFFFFFF;  // the first probe polls
        do {
            probe_poll(&counter);
            PyVmObj* keys = pyvm_ptr<PyVmObj>(set->table);
            PyVmObj* slot = &keys[at];
            if (*slot == PYVM_NULL) {
                if ((kind & PYVM_SET_ADD) == 0) return PYVM_NULL;
                if (free_slot == nullptr) free_slot = slot;
                break;
            }
            if (*slot == PYVM_SENTINEL) {
                if (free_slot == nullptr) free_slot = slot;
            } else if (pyvm_equal(*slot, key)) {
                PyVmObj found = *slot;
                if ((kind & PYVM_SET_REMOVE) != 0) {
                    --set->used;
                    *slot = removed_key(&keys[(at + 1) % set->capacity]);
                }
                return found;
            }
            at = (at + 1) % set->capacity;
        } while (at != start);
        if ((kind & PYVM_SET_ADD) == 0) return PYVM_NULL;
        if (free_slot != nullptr) {
            ++set->used;
            *free_slot = key;
            return key;
        }
        pyvm_set_rehash(set);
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
